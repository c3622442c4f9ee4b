#include "game/battle/world/auto_use_potion_system.h"

#include "core/events/registration.h"
#include "core/events/smart_event.h"
#include "core/futures/validation.h"
#include "core/numbers/big_int_float.h"
#include "core/observable/map.h"
#include "core/singleton.h"
#include "framework/economy/inventory_controller.h"
#include "framework/errors/error_handler.h"
#include "framework/options/options_controller.h"
#include "game/battle/units/character_controller.h"
#include "game/info/consumable_info.h"
#include "game/stats/unit_stat_component.h"

namespace Kelvo::Marchfall::Dungeon {
namespace {

/// Null for an empty stack, and for a consumable that is no potion.
const ConsumableInfo* potionOf(const StackableItem& stack) {
    const ConsumableInfo* info = ConsumableInfo::manager().tryGetValue(stack.templateId());
    return info && info->category == ConsumableCategory::Potion && !stack.isZero() ? info : nullptr;
}

} // namespace

AutoUsePotionSystem::AutoUsePotionSystem()
    : consumables(InventoryController::instance().getStackableMap(ItemTypes::Consumable)),
      optionRegs(std::make_unique<RegistrationGroup>()), potionReg(std::make_unique<Registration>()),
      formationRegs(std::make_unique<RegistrationGroup>()) {
    const auto preferences = OptionsController::instance().preferences();
    *optionRegs += preferences->monitor(OptionTypes::USING_POTION_ID, [this] { monitorPotion(); });
    // A refill writes the chosen potion into the preferences that are announcing the new rule.
    *optionRegs += preferences->monitor(OptionTypes::REFILL_POTION_SETTING, [this] {
        OptionsController::instance().preferences()->afterAnnouncing([this] { refillIfEmpty(); });
    });
    monitorPotion();
    refillIfEmpty();
}

AutoUsePotionSystem::~AutoUsePotionSystem() = default;

void AutoUsePotionSystem::start(WorldStateID state, const std::vector<CharacterController*>& characters,
                                const BattleOptions& choices) {
    currentState = state;
    choices_ = &choices;
    for (const CharacterController* character : characters) {
        *formationRegs += character->stat().CurrentHealth().explicitHandle(
            [this, character](const BigInt& health) { onCharacterHpChange(*character, health); });
    }
}

void AutoUsePotionSystem::clear() {
    formationRegs->unregister();
    currentState = WorldStateID::Complete;
    choices_ = nullptr;
}

bool AutoUsePotionSystem::mayDrink() const {
    if (!systemEnabled || !dispenser || !choices_)
        return false;
    const BattleOptions& choices = *choices_;
    return choices.autoUsePotion() && (!choices.onlyUsePotionInBossBattle() || currentState == WorldStateID::FightBoss);
}

void AutoUsePotionSystem::onCharacterHpChange(const CharacterController& character, const BigInt& health) {
    if (!mayDrink() || !character.isAlive())
        return;
    const BigInt& maxHealth = character.stat().MaxHealth.finalValue();
    if (maxHealth.isZero() || BigIntFloat::divideToFloat01(health, maxHealth) > choices_->autoUsePotionThreshold())
        return;
    // A potion heals the whole team before its cooldown begins, and each heal is a change of health that comes back
    // here: without the guard, a second hero below the threshold would drink another potion in the same moment.
    if (drinking || !refillIfEmpty() || dispenser->isInCooldown())
        return;
    // The potion heals this very character too, whose change of health is still being announced: it is drunk as soon
    // as every handler has heard that change, and its heal is then a change of its own. By then the battle may have
    // moved on, as the last handlers can end it, or another character may have drunk first.
    character.stat().CurrentHealth().afterAnnouncing([this] {
        if (!mayDrink() || drinking || !refillIfEmpty() || dispenser->isInCooldown())
            return;
        drinking = true;
        const struct Drunk {
            bool& drinking;
            ~Drunk() { drinking = false; }
        } drunk{drinking};
        ErrorHandler::handleError(dispenser->useOne(OptionsController::instance().usingPotionId()));
    });
}

bool AutoUsePotionSystem::isEmptyPotion() const {
    const StackableItemPtr stack = InventoryController::instance().tryGetStackableItem(
        ItemTypes::Consumable, OptionsController::instance().usingPotionId());
    return !stack || !potionOf(*stack);
}

bool AutoUsePotionSystem::refillIfEmpty() {
    if (!isEmptyPotion())
        return true;
    const auto rule = static_cast<RefillType>(OptionsController::instance().refillPotionSetting());
    if (rule != RefillType::HighestGrade && rule != RefillType::LowestGrade)
        return false;

    const ConsumableInfo* best = nullptr;
    const auto isBetter = [&](const ConsumableInfo& potion) {
        return !best ||
               (rule == RefillType::HighestGrade ? potion.rarity < best->rarity : potion.rarity > best->rarity);
    };
    for (const auto& [templateId, stack] : consumables->entries()) {
        if (const ConsumableInfo* potion = potionOf(*stack); potion && isBetter(*potion))
            best = potion;
    }
    if (best)
        OptionsController::instance().setUsingPotionId(best->templateId);
    return best != nullptr;
}

void AutoUsePotionSystem::monitorPotion() {
    // The choice changes mostly while the pack announces a change: a refill as the last of a potion goes, or the first
    // potion won. Neither misses anything of the new potion's stock, which a refill has just read.
    *potionReg =
        consumables->monitorFollowing(OptionsController::instance().usingPotionId(), [this] { refillIfEmpty(); });
}

ZU_SINGLETON_ACCESSORS(AutoUsePotionSystem)

} // namespace Kelvo::Marchfall::Dungeon
