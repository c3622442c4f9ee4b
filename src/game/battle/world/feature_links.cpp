/*
 * Ties the battle to the consumables, the pets and the player's options, so that those features
 * need not know the battle. Heals and the loss of a pet arrive as events, while the automatic
 * potion user gets two functions to call. `healFormation` and `isPotionInCooldown` share the
 * `healing` flag.
 */
#include "game/battle/world/feature_links.h"

#include "core/events/smart_event.h"
#include "core/futures/validation.h"
#include "core/numbers/big_int_float.h"
#include "core/singleton.h"
#include "framework/formation/formation_controller.h"
#include "framework/options/options_controller.h"
#include "game/battle/effects/targeting_stats.h"
#include "game/battle/units/character_controller.h"
#include "game/battle/world/auto_use_potion_system.h"
#include "game/battle/world/dungeon_manager.h"
#include "game/battle/world/world_instance.h"
#include "game/features/consumables/consumable_controller.h"
#include "game/features/pets/pet_gallery_controller.h"
#include "game/stats/unit_stat_component.h"

namespace Kelvo::Marchfall::Dungeon {
namespace {

/// While a potion heals the team. Its cooldown begins only after the heal, whose changes of health the automatic
/// potion user hears: it must not take that moment for one in which another potion may be drunk.
bool healing = false;

void healFormation(float ratio) {
    if (!DungeonManager::getWorld())
        return;
    healing = true;
    // Its destructor lowers the flag on every way out, even when an effect throws; a flag left up
    // would block automatic potions for good.
    const struct Healed {
        ~Healed() { healing = false; }
    } healed;
    for (CharacterController* character : DungeonManager::getFormationCharacters()) {
        // A potion does not revive the dead.
        if (!character->isAlive())
            continue;
        // Each character gets a share of its own maximum: a ratio of 0.3 heals one with 1000 by
        // 300.
        const BigInt health = (BigIntFloat(character->getStat()->MaxHealth.finalValue()) * ratio).toBigInt();
        character->takeEffect(
            *TargetingStats::createHealStats(character->targetId(), HealRequest::createStatic(health, IgnoreType{})));
    }
}

void restartWithoutPet() {
    if (WorldInstance* world = DungeonManager::getWorld())
        world->restartStage(FormationController::DEFAULT_FORMATION_KEY,
                            OptionsController::instance().formationSelection());
}

bool isPotionInCooldown() {
    return healing ||
           ConsumableController::instance().isInCooldown(ConsumableController::CONSUMABLE_USE_POTION_RECORD_ID);
}

// Drinks a single potion and passes on only whether that worked, with the exception if it did not.
Validation<> drinkPotion(const std::string& templateId) {
    const auto used = ConsumableController::instance().useConsumable({templateId, 1});
    return used.hasException() ? Validation<>(used.exception()) : Validation<>::success();
}

// A singleton, so that a battle scene loaded again does not subscribe twice. The subscriptions
// outlast the scene, which is why both handlers first check for a world.
struct Links : Singleton<Links> {
    Registration healing = ConsumableController::instance().onHeal().subscribe(healFormation);
    Registration pet = PetGalleryController::instance().onActivePetRemoved().subscribe(restartWithoutPet);
};

} // namespace

void linkBattleToFeatures() {
    Links::instance();
    AutoUsePotionSystem::instance().setDispenser({isPotionInCooldown, drinkPotion});
}

} // namespace Kelvo::Marchfall::Dungeon
