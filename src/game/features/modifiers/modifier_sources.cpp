/*
 * Turns the records of six features into modifiers in force, and takes them back when a record
 * changes or goes. Sources subscribes one follower to each controller's map; most followers swap
 * what they remember for an id against what the new record gives, and treat a null record as
 * giving nothing. Pets take a second path as well: their actions are summed by kind into petSums.
 * The combat power does not use any of this state: addToCombatPower reads the controllers and
 * helpers afresh when it is called.
 */
#include "game/features/modifiers/modifier_sources.h"

#include "core/log.h"
#include "core/observable/change_scope.h"
#include "core/observable/collections.h"
#include "core/observable/follow_entries.h"
#include "core/singleton.h"
#include "core/text/parse.h"
#include "core/time/date_time.h"
#include "framework/economy/currency_item.h"
#include "framework/subscription/subscription_controller.h"
#include "game/features/codex/codex_controller.h"
#include "game/features/heroes/character_helper.h"
#include "game/features/influence/influence_controller.h"
#include "game/features/pets/pet_gallery_controller.h"
#include "game/features/relics/relic_controller.h"
#include "game/features/relics/relic_helper.h"
#include "game/features/traits/trait_controller.h"
#include "game/features/traits/trait_helper.h"
#include "game/info/character_info.h"
#include "game/info/pet_info.h"
#include "game/stats/reward_drop_request.h"
#include "runtime/time/synchronized_time.h"

#include <algorithm>
#include <vector>

namespace Kelvo::Marchfall {

using namespace Dungeon;

namespace {

using Actions = std::vector<GlobalModifier::ConditionModifierData>;

constexpr int firstInfluenceModifierId = 5656;
constexpr std::string_view extraGoldPrefix = "subscription-monthCardExtraGold-";

/// The bonuses by type and class that the records of one feature have put in force.
class ConditionalBonuses {
public:
    // Swaps all the bonuses of one owner; an empty list just takes the old ones back. The old ones
    // must go first: they are removed by skill id, so a new action with the same skill id would be
    // removed along with them if it were added earlier.
    void replace(const std::string& ownerId, const Actions& actions) {
        for (const auto& [skillId, modifier] : std::exchange(byOwner[ownerId], {})) {
            modifier->setExpired();
            GlobalModifier::removeConditionalModifiers(skillId);
        }
        for (const auto& action : actions) {
            const GlobalModifierPtr modifier = GlobalModifier::createModifier(action);
            if (!modifier)
                continue;
            // One entry is kept per modifier, however many conditions it has: an action with two
            // conditions is remembered once here and registered twice below, both times with the
            // same modifier. An action that makes no modifier leaves nothing to take back.
            byOwner[ownerId].emplace_back(action.actionSkillId, modifier);
            for (const GlobalModifier::ConditionKey kind : action.conditions)
                GlobalModifier::addConditionalModifiersToDictionary(action.actionSkillId, modifier, kind);
        }
    }

private:
    std::map<std::string, std::vector<std::pair<std::string, GlobalModifierPtr>>> byOwner;
};

GlobalModifierPtr createInfluenceModifier(const InfluenceRecord& record) {
    using enum GlobalModifier::Stat;
    // Each type gets an id of its own: an enum value of 1 gives 5656 + 1 = 5657. The stat modifier
    // and the global modifier around it carry the same id.
    const int id = firstInfluenceModifierId + static_cast<int>(record.type);
    const auto stat = record.type == InfluenceType::Attack    ? AttackDamage
                      : record.type == InfluenceType::Defense ? Defense
                                                              : MaxHealth;
    return std::make_shared<GlobalModifier>(
        stat, std::make_shared<UnitStatModifier::BigIntBaseAdd>(record.getModifierValue(), id), id);
}

Actions collectionEffectOf(const PetItem& pet) {
    Actions actions;
    // Without a row for this star and level the list stays empty, so the pet grants nothing. A
    // command that cannot be read is logged and skipped, and the rest of the effect still counts.
    if (const auto* effect = PetModifiers::tryGetCollectionEffect(pet.templateId(), pet.level(), pet.starLevel())) {
        for (const auto& [command, condition] : *effect) {
            if (const auto action = GlobalModifier::tryGetAction(command))
                actions.push_back({*action, GlobalModifier::getConditions(condition)});
            else
                LogUtil::logError("PetModifiers: Error: " + command);
        }
    }
    return actions;
}

void followCodex(const std::string& id, const CodexModifierRecord& record) {
    // An empty codexModifierId means that the entry grants nothing, so its bonus is taken out.
    // Otherwise upsert puts the new modifier in place of the one under the same id.
    if (record.codexModifierId.empty()) {
        GlobalModifier::codexModifiers()->removeIfPresent(id);
        return;
    }
    const auto action = GlobalModifier::tryGetAction(record.modifier());
    if (const GlobalModifierPtr modifier = action ? GlobalModifier::createModifier(*action) : nullptr)
        GlobalModifier::codexModifiers()->upsert(id, modifier);
}

/// The last part of such a card's id is its bonus on gold.
void followMonthCard(const std::string& id, const SubscriptionPtr& card) {
    if (!id.starts_with(extraGoldPrefix))
        return;
    // Expires the card's old bonus for online and offline rewards before anything else, so that a
    // renewed card does not count twice and a card that is gone or has run out ends with none.
    for (const bool isOnline : {true, false})
        RewardDropModifier::expireRecord(isOnline, id);
    const TimeSpan timeLeft = card ? SynchronizedTime::timeUntil(card->expireAt) : TimeSpan::zero();
    if (timeLeft <= TimeSpan::zero())
        return;
    // Reads what follows the last hyphen: "subscription-monthCardExtraGold-0.5" gives 0.5. The
    // bonus is then added with the time left as its duration.
    const std::optional<float> bonus = tryParseFloat(id.substr(id.rfind('-') + 1));
    if (!bonus)
        return LogUtil::logError("The month card's id does not end in its bonus: " + id);
    for (const bool isOnline : {true, false})
        RewardDropModifier::addRewardDropModifier({isOnline, CurrencyIds::softCurrency, id, *bonus, timeLeft});
}

/// Remembers what each record has put in force, to take it back when the record changes.
class Sources : public Singleton<Sources> {
public:
    // The members are all initialised before this body runs, so a follower that is called while it
    // is being subscribed finds its maps ready.
    Sources() {
        regs += followEntries(InfluenceController::instance().influenceMap(),
                              std::bind_front(&Sources::followInfluence, this));
        regs +=
            followEntries(RelicController::instance().relicRecordMap(), std::bind_front(&Sources::followRelic, this));
        regs += followEntries(TraitController::instance().traitMap(), std::bind_front(&Sources::followTrait, this));
        regs += followEntries(PetGalleryController::instance().petMap(), std::bind_front(&Sources::followPet, this));
        regs += followEntries(CodexController::instance().codexModifierMap(), followCodex);
        regs += followEntries(SubscriptionController::instance().subscriptions(), followMonthCard);
    }

    // The pointer is const and the map is changed in place, so whoever got it from
    // cumulatedPetModifiers() sees later sums too.
    const MutableMapPtr<std::string, float> petSums = MutableMap<std::string, float>::create();

private:
    // Stores the new modifier, or null without a record, and expires the one it displaces before
    // the new one is added, so that the two are not in force together.
    void followInfluence(InfluenceType type, const InfluencePtr& record) {
        if (const auto old = std::exchange(influence[type], record ? createInfluenceModifier(*record) : nullptr))
            old->setExpired();
        if (record)
            GlobalModifier::addUnconditionalModifier(influence[type]);
    }

    void followRelic(const std::string& id, const RelicPtr& relic) {
        relics.replace(id, relic ? RelicHelper::getRelicActions(relic->relicInfo(), relic->levelRecord.level())
                                 : Actions());
    }

    void followTrait(const std::string& id, const TraitPtr& trait) {
        // A trait that is gone is looked up at level 0, and both of its kinds of bonus are
        // replaced by what the helper gives for that level.
        const int level = trait ? trait->levelRecord.level() : 0;
        traits.replace(id, TraitHelper::getTraitAccumulateBuff(id, level));
        // The old drop bonuses are removed before the new ones are added: removal goes by reward
        // kind, template and skill, which a new level's bonus may share with the old one.
        for (const auto& old : std::exchange(traitDrops[id], TraitHelper::getTraitRewardDropBonus(id, level)))
            RewardDropModifier::removeRewardDropModifier(old.isOnlineReward, old.templateId, old.skillId);
        for (const RewardDropModifier::Request& bonus : traitDrops[id])
            RewardDropModifier::addRewardDropModifier(bonus);
    }

    void followPet(const std::string& id, const PetItemPtr& pet) {
        const Actions actions = pet ? collectionEffectOf(*pet) : Actions();
        pets.replace(id, actions);
        // The new effect has to be stored before the kinds are noticed below, since sumPetActions
        // reads petEffects.
        const Actions old = std::exchange(petEffects[id], actions);
        // A pet's new star mostly raises the kinds of bonus it had: each kind is summed again once.
        std::vector<const std::string*> kinds;
        // Takes the kinds of both effects, since one that only the old effect had must be summed
        // again to lose its share. Old kinds A and B with new kinds B and C give A, B and C. The
        // pointers reach into two local lists that live until the function returns.
        for (const Actions* effect : {&old, &actions})
            for (const auto& action : *effect)
                if (std::none_of(kinds.begin(), kinds.end(),
                                 [&](const std::string* kind) { return *kind == action.skillActionType; }))
                    kinds.push_back(&action.skillActionType);
        for (const std::string* kind : kinds)
            kindChanged.notice(*kind);
    }

    /// Afresh, so that no rounding is left behind.
    void sumPetActions(const std::string& actionType) {
        float sum = 0;
        for (const auto& [id, effect] : petEffects) {
            for (const auto& action : effect)
                sum += action.skillActionType == actionType ? action.skillValue : 0;
        }
        // A kind that no pet grants any more stays in the map with the sum 0.
        petSums->upsert(actionType, sum);
    }

    std::map<InfluenceType, GlobalModifierPtr> influence;
    ConditionalBonuses relics;
    ConditionalBonuses traits;
    ConditionalBonuses pets;
    std::map<std::string, std::vector<RewardDropModifier::Request>> traitDrops;
    std::map<std::string, Actions> petEffects;
    /// An advance of every pet sums each kind once, when it ends.
    GatheredKeys<std::string> kindChanged{[this](const std::string& kind) { sumPetActions(kind); }};
    // Declared last and so destroyed first: the subscriptions end while the maps that their
    // handlers use still exist.
    RegistrationGroup regs;
};

// Adds the account-wide share to one hero's figure. Influence is optional, and a type without a
// record adds zero; relics count by the hero's own type and class.
void addToCombatPower(const CharacterInfo& info, bool withInfluence, CharacterHelper::CombatPowerStats& stats) {
    const auto influenceOf = [](InfluenceType type) {
        const InfluencePtr record = InfluenceController::instance().influenceMap()->valueOr(type);
        return record ? record->getModifierValue() : BigInt();
    };
    if (withInfluence) {
        stats.health.addSumOfBaseAddValue(influenceOf(InfluenceType::Health));
        stats.attack.addSumOfBaseAddValue(influenceOf(InfluenceType::Attack));
        stats.defense.addSumOfBaseAddValue(influenceOf(InfluenceType::Defense));
    }
    for (const auto& action : RelicHelper::getRelicActionsByCondition({info.type, info.class_}))
        stats.addBuff(action.skillActionType, action.skillValue);
    // A trait counts for every hero, whomever it reaches in battle. The pets' collection effects, which act in
    // battle as well, are no part of the figure.
    for (const TraitPtr& trait : TraitController::instance().traitMap()->valueList()) {
        for (const auto& buff : TraitHelper::getTraitAccumulateBuff(trait->traitId, trait->levelRecord.level()))
            stats.addBuff(buff.skillActionType, buff.skillValue);
    }
}

} // namespace

void registerModifierSources() {
    Sources::instance();
    CharacterHelper::addCombatPowerSource(addToCombatPower);
}

// Finds the row by pet and star, then the entry by level. Levels count from 1, so level 3 reads
// levelInfos[2]; level 0, or one past the last entry, is logged and gives null like a missing row.
// The result points into the table, and the caller does not own it.
const std::vector<StringPair>* PetModifiers::tryGetCollectionEffect(const std::string& petId, int level,
                                                                    int starLevel) {
    const PetCollectionEffectInfo* effect = PetCollectionEffectInfo::manager().tryGetValue({petId, starLevel});
    if (effect && level >= 1 && level <= std::ssize(effect->levelInfos))
        return &effect->levelInfos[level - 1].actions;
    LogUtil::logError("No collection effect found for pet " + petId + ".");
    return nullptr;
}

MapPtr<std::string, float> PetModifiers::cumulatedPetModifiers() {
    return Sources::instance().petSums;
}

} // namespace Kelvo::Marchfall
