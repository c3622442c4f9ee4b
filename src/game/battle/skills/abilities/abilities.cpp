// The ability shapes, and every hero's and squad's ability: most as a row over a shape, the rest as classes of their
// own.

#include "core/containers/property_block.h"
#include "game/battle/combat/combat_effect_system.h"
#include "game/battle/formation/unit_group.h"
#include "game/battle/skills/abilities/ability_templates.h"
#include "game/battle/skills/skill_rows.h"
#include "game/battle/status/unit_status_component.h"
#include "game/stats/unit_stat_component.h"

namespace Kelvo::Marchfall::Dungeon::Skill {

using SkillStatInfoExtension::ensureGetFloat;
using StatusEffect::Type;
namespace Factory = StatusEffect::Factory;

// Shapes

void CharacterAbilityAttackState_CircleAttack_SelfBuff::onHit_doAction(const HitResponse&,
                                                                       const ActionEventHolderDelayed& action,
                                                                       const TargetingStatsPtr& stats) {
    // The action lands on the caster, whichever unit was hit.
    unit->doAction(action, stats, unit);
}

void CharacterAbilityAttackState_SingleAttack_SelfBuff::onHit_doAction(const HitResponse&,
                                                                       const ActionEventHolderDelayed& action,
                                                                       const TargetingStatsPtr& stats) {
    // The blow may land after the caster has fallen, and a fallen caster gets no buff.
    if (unit->isAlive())
        OnHit_doActionOnTarget(action, stats, unit->targetId());
}

void SelfBuffOnlyAbilityState::_doAction(const ActionEventHolderDelayed& action) {
    // No hit is needed here: the buff goes straight to the caster at the time of each action.
    if (unit->isAlive())
        unit->doAction(action, _buffStats, unit);
}

void CharacterClassBuffAbilityState::getActions(ActionEventList& actionEvents) const {
    CharacterHitCbAbilityAttackState::getActions(actionEvents);
    // Adds the cast actions to those of the base, so that whoever asks the state for its actions
    // learns of both lists.
    ActionEventHolderExtension::appendTo(actionEvents, _castActions);
}

void CharacterClassBuffAbilityState::onCreated() {
    CharacterHitCbAbilityAttackState::onCreated();
    resolveDelays(_castActions);
}

void CharacterClassBuffAbilityState::_onEnterInner(CharacterStateId prevState, const std::any& param) {
    CharacterHitCbAbilityAttackState::_onEnterInner(prevState, param);
    // The state object is entered again for later casts, and without this the cast actions would
    // play only the first time.
    currentCastActionIndex = 0;
}

void CharacterClassBuffAbilityState::_updateInner(float deltaTime) {
    CharacterHitCbAbilityAttackState::_updateInner(deltaTime);
    // A loop and not a single test, because one long frame can pass several times at once: with
    // delays of 0.1, 0.2 and 0.5 and the timer at 0.3, the first two play in this update.
    // inState() is asked before each one, since an action may end the state.
    while (inState() && currentCastActionIndex < _castActions.size() &&
           hasReached(_castActions[currentCastActionIndex].delay))
        unit->doAction(_castActions[currentCastActionIndex++], _targetingStats, unit);
}

void CharacterClassBuffAbilityState::_doAction(const ActionEventHolderDelayed& action) {
    // The actions of the ability go to the formation's units of targetClass, while the cast
    // actions above go to the caster alone.
    for (const TargetHandle& member : formationUnits(*unit, constants.targetClass))
        doActionOnSpecificIfValid(action, _targetingStats, member.get());
}

namespace {

// Classes of their own

/// Actions of the cast that play on the caster at their times, besides those toward the target.
class CastActionsAbilityState : public CharacterHitCbAbilityAttackState {
public:
    using CharacterHitCbAbilityAttackState::CharacterHitCbAbilityAttackState;

    void getActions(ActionEventList& actionEvents) const override {
        CharacterHitCbAbilityAttackState::getActions(actionEvents);
        ActionEventHolderExtension::appendTo(actionEvents, _castActions);
    }

protected:
    // A subclass overrides this to give the cast actions an effect; as it stands they carry empty
    // stats.
    virtual void playCastAction(const ActionEventHolderDelayed& action) {
        unit->doAction(action, TargetingStats::empty(), unit);
    }
    /// Whether the cast actions go in order of time, or stay in the order of the template, so that one that comes
    /// first in the template holds back those after it until it is due.
    virtual bool sortsCastActions() const { return true; }

    void onCreated() override {
        CharacterHitCbAbilityAttackState::onCreated();
        if (sortsCastActions())
            return resolveDelays(_castActions);
        // Only the times are filled in and the order is kept. With delays of 0.5 and 0.2 in that
        // order, nothing plays at 0.2, and both play in turn once 0.5 is reached.
        for (ActionEventHolderDelayed& action : _castActions)
            action.delay = eventTimeOr(action.delayKey, action.delay);
    }
    void _onEnterInner(CharacterStateId prevState, const std::any& param) override {
        CharacterHitCbAbilityAttackState::_onEnterInner(prevState, param);
        currentCastActionIndex = 0;
    }
    void _updateInner(float deltaTime) override {
        CharacterHitCbAbilityAttackState::_updateInner(deltaTime);
        // The index has moved on before playCastAction() runs, so an action that leads back into
        // this state does not play twice.
        while (inState() && currentCastActionIndex < _castActions.size() &&
               hasReached(_castActions[currentCastActionIndex].delay))
            playCastAction(_castActions[currentCastActionIndex++]);
    }

    std::size_t currentCastActionIndex = 0;
    std::vector<ActionEventHolderDelayed> _castActions;

    ENGINE_FIELDS(CharacterHitCbAbilityAttackState, _castActions)
};

// The share is taken of the receiver's full health, not of the sender's: with a share of 0.05, a
// unit with a maximum of 2000 gets 100, whoever heals it. The sender is named only as the source.
// The callback in `onHit` is what lets a status follow the heal; an empty one means a plain heal.
TargetingStatsPtr healOf(const UnitController& sender, const UnitController& receiver, float share,
                         TargetingStats::OnHit onHit) {
    const BigInt amount = CombatEffectSystem::scaled(receiver.stat().MaxHealth.finalValue(), share);
    return TargetingStats::createHealStats(
        sender.targetId(), HealRequest::create(sender.targetId(), amount, IgnoreType::None), std::move(onHit));
}

/// Heals every living unit of the weakest group, and raises the accuracy of each one healed.
class Hero1009AbilityState final : public CastActionsAbilityState {
    bool sortsCastActions() const override { return false; }
    bool givesStatus() const override { return true; }
    void readNumbers() override {
        healShare = ensureGetFloat(extraData(), "percentageHeal", 0);
        accuracy = readStatus(constants.statusType);
    }
    // The group is chosen once for the cast, so all of its actions heal the same group even if
    // another becomes weaker meanwhile. The empty stats stand in for an attack, as the heals are
    // built later for each member.
    TargetingStatsPtr createTargetingStats() override {
        IFormationUnitGroup* weakest = lowestHealthGroup(*unit);
        _targetGroup = weakest ? weakest->shared_from_this() : nullptr;
        return TargetingStats::empty();
    }
    void _doAction(const ActionEventHolderDelayed& action) override {
        if (!_targetGroup)
            return;
        // The members are first gathered as handles, so the loop that heals does not walk the
        // group's own list while the actions take effect. A handle that no longer finds its unit
        // is passed over.
        UnitHandles members;
        for (CharacterController* member : _targetGroup->units())
            members.emplace_back(member);
        for (const TargetHandle& handle : members) {
            if (UnitController* member = handle.unit(); member && member->isAlive())
                unit->doAction(action, healOf(*unit, *member, healShare, hitCallback()), member);
        }
    }
    // Reached through the hitCallback() given to each heal, so the accuracy goes to units whose
    // heal has landed and not to the whole group at once.
    TargetingStatsPtr onHit_createTargetingStats(const HitResponse&) override { return statusFromCaster(accuracy); }
    void release() override {
        // Sharing ownership keeps the group alive during the cast; it has to be let go here, or
        // the state would hold on to a group it no longer uses.
        _targetGroup.reset();
        CastActionsAbilityState::release();
    }

    std::shared_ptr<IFormationUnitGroup> _targetGroup;
    float healShare = 0;
    StatusEffect::Request accuracy;
};

/// A bleeding circle, after each blow of which the caster is charged with electricity.
class Hero1011AbilityState final : public CharacterAbilityAttackState_CircleAttack_TargetNerf {
    void readNumbers() override {
        // The base reads what its own bleeding circle needs; left out, only the electricity would
        // be set up.
        CharacterAbilityAttackState_CircleAttack_TargetNerf::readNumbers();
        electrifyDuration = ensureGetFloat(extraData(), "electrifyDuration", 10);
        electrify = Factory::createRequest(Type::ElectricShock, StatusEffect::Behaviour::Default, electrifyDuration,
                                           extraData());
    }
    void _doAction(const ActionEventHolderDelayed& action) override {
        CharacterAbilityAttackState_CircleAttack_TargetNerf::_doAction(action);
        // The blow itself may end the state, and then the charge is dropped. It is given once for
        // each action of the ability, however many units the circle reached.
        if (inState())
            unit->takeEffect(*statusFromCaster(electrify));
    }

    float electrifyDuration = 10;
    StatusEffect::Request electrify;
};

/// A circle that does more to the poisoned, and purifies the caster for every unit it reaches.
class Hero1012AbilityState final : public CharacterAbilityAttackState_SingleAttack_SelfBuff {
    ResultType hitFailResultType() const override { return ResultType(-1); }
    void readNumbers() override {
        CharacterAbilityAttackState_SingleAttack_SelfBuff::readNumbers();
        // The base shape strikes a single target, so the radius that sectorAttack() needs has to
        // be read here.
        readRadius();
        poisonBonus = ensureGetFloat(extraData(), "conditionalFinalDamageMultiplier", 0);
    }
    TargetingStatsPtr createTargetingStats() override {
        TargetingStatsPtr stats = sectorAttack(360);
        // The bonus is attached to the request, not worked into the damage, because a single
        // request serves the whole circle and only some of the units in it may be poisoned. With
        // the default of 0 it adds nothing.
        stats->attackRequest->multipliers.addTargetStatusAdditive(StatusEffect::Tag::Poison, poisonBonus);
        return stats;
    }

    float poisonBonus = 0;
};

/// A taunt (or whatever status the skill names), in a new block of its own: level 1, and the skill's duration for it.
StatusEffect::Request tauntOf(Type type, const PropertyBlock& properties) {
    return Factory::createRequest(type, 1, StatusEffect::Behaviour::Default,
                                  SkillStatInfoExtension::duration_statusType(properties, type), {});
}

/// Taunts every unit in a circle, and for each one gives the whole formation an evasion order.
class Hero1015AbilityState final : public CharacterHitCbAbilityAttackState {
public:
    // The evasion actions have no clock in this state; they are played from _onHit(), yet they are
    // still reported here with the rest.
    void getActions(ActionEventList& actionEvents) const override {
        CharacterHitCbAbilityAttackState::getActions(actionEvents);
        ActionEventHolderExtension::appendTo(actionEvents, evasionCommandActionEvents);
    }

private:
    bool givesStatus() const override { return true; }
    void readNumbers() override {
        readRadius();
        taunt = tauntOf(constants.statusType, extraData());
        // Level and duration are looked up under EvasionOrder, apart from those of the taunt, so
        // one skill can carry numbers for both.
        evasion = Factory::createRequest(
            Type::EvasionOrder, SkillStatInfoExtension::statusEffectLevel_statusType(extraData(), Type::EvasionOrder),
            StatusEffect::Behaviour::Default,
            SkillStatInfoExtension::duration_statusType(extraData(), Type::EvasionOrder), {});
    }
    TargetingStatsPtr createTargetingStats() override { return sectorAttack(360); }
    TargetingStatsPtr onHit_createTargetingStats(const HitResponse&) override { return statusFromCaster(taunt); }
    void _onHit(const HitResponse& response) override {
        // The base handles the hit first, which is what brings the taunt from
        // onHit_createTargetingStats() to the unit hit.
        CharacterHitCbAbilityAttackState::_onHit(response);
        const TargetingStatsPtr order = statusFromCaster(evasion);
        for (const ActionEventHolderDelayed& action : evasionCommandActionEvents) {
            // The orders multiply: three units hit, one evasion action and a formation of eight
            // make 24 of them. The stats are built once for each hit and shared by all of that
            // hit's orders.
            for (const TargetHandle& member : formationUnits(*unit))
                OnHit_doActionOnTarget(action, order, member.targetId());
        }
    }

    std::vector<ActionEventHolderDelayed> evasionCommandActionEvents;
    StatusEffect::Request taunt;
    StatusEffect::Request evasion;

    ENGINE_FIELDS(CharacterHitCbAbilityAttackState, evasionCommandActionEvents)
};

/// Heals every living unit of the formation, and gives each one healed a regeneration.
class Hero1018AbilityState final : public CastActionsAbilityState {
    bool sortsCastActions() const override { return false; }
    bool givesStatus() const override { return true; }
    void readNumbers() override {
        healShare = ensureGetFloat(extraData(), "percentageHeal", 0);
        regeneration = readStatus(constants.statusType);
    }
    // There is nothing to prepare for the cast as a whole, since each heal depends on its
    // receiver's full health and is built in _doAction().
    TargetingStatsPtr createTargetingStats() override { return nullptr; }
    void _doAction(const ActionEventHolderDelayed& action) override {
        for (const TargetHandle& handle : formationUnits(*unit)) {
            // With a share of 0.1, members with a maximum of 1000 and 3000 get 100 and 300 from
            // the same action. The fallen are passed over, so this does not revive anyone.
            if (UnitController* member = handle.unit(); member && member->isAlive())
                unit->doAction(action, healOf(*unit, *member, healShare, hitCallback()), member);
        }
    }
    TargetingStatsPtr onHit_createTargetingStats(const HitResponse&) override { return statusFromCaster(regeneration); }

    float healShare = 0;
    StatusEffect::Request regeneration;
};

/// A blow that strikes once more for each on-hit action, if the unit hit is of `targetClass` or carries a status of
/// `bonusTag`.
class AdditionalBlowAbilityState : public CharacterHitCbAbilityAttackState {
    TargetingStatsPtr createTargetingStats() override { return singleAttack(); }
    void _onHit(const HitResponse& response) override {
        ITarget* found = findWorldTarget(response.targetId);
        UnitController* hit = found ? found->asUnit() : nullptr;
        if (!hit)
            return;
        // A bonusTag, when set, decides alone, and targetClass is then not looked at. Without one
        // the class filter decides.
        const bool qualifies = constants.bonusTag ? hit->status().hasActiveTag(*constants.bonusTag)
                                                  : hit->matchClassFilter(constants.targetClass);
        // The base's _onHit() is what plays the on-hit actions, so a unit that does not qualify
        // takes the first blow and nothing more.
        if (qualifies)
            CharacterHitCbAbilityAttackState::_onHit(response);
    }
    /// A fresh blow, which reports nothing, so that it cannot chain.
    TargetingStatsPtr onHit_createTargetingStats(const HitResponse&) override { return singleAttack(false); }
};

/// Heals the weakest unit of the formation; with a `statusType`, gives it that status too.
class WeakestHealAbilityState : public CharacterHitCbAbilityAttackState {
    void readNumbers() override {
        healShare = ensureGetFloat(extraData(), "percentageHeal", 0);
        // Unknown stands for a skill that only heals. `boost` is then left empty and must not be
        // used, and _doAction() guards that by leaving out the callback.
        if (constants.statusType != Type::Unknown)
            boost = readStatus(constants.statusType);
    }
    TargetingStatsPtr createTargetingStats() override {
        // Chosen at the start of the cast, so later actions stay with this unit even when another
        // has become the weakest. It is kept as a handle, because it may be gone by the time an
        // action is due.
        _targetUnit = lowestHealthUnit(*unit);
        return nullptr;
    }
    void _doAction(const ActionEventHolderDelayed& action) override {
        UnitController* weakest = _targetUnit.unit();
        if (!weakest)
            return;
        const bool boosts = constants.statusType != Type::Unknown;
        // The choice is made by low health, but the amount is a share of full health: a unit at
        // 200 of 1000 with a share of 0.3 is given 300. It is worked out at each action, so a
        // change of the maximum during the cast counts.
        const BigInt amount = CombatEffectSystem::scaled(weakest->stat().MaxHealth.finalValue(), healShare);
        const TargetingStatsPtr heal = TargetingStats::createHealStats(
            weakest->targetId(), HealRequest::create(unit->targetId(), amount, IgnoreType::None),
            boosts ? hitCallback() : TargetingStats::OnHit());
        unit->doAction(action, heal, weakest);
    }
    TargetingStatsPtr onHit_createTargetingStats(const HitResponse& response) override {
        return TargetingStats::createStatusEffectStats(response.targetId, boost);
    }
    void release() override {
        _targetUnit.reset();
        CharacterHitCbAbilityAttackState::release();
    }

    TargetHandle _targetUnit;
    float healShare = 0;
    StatusEffect::Request boost;
};

/// Heals the caster at its cast times, and every living unit of the formation with its actions, each by a share of
/// its current health.
class Squad40AbilityState final : public CastActionsAbilityState {
    // The template's share stays the default of every life of a pooled unit; the row's share is the life's own.
    void readNumbers() override { healShare = ensureGetFloat(extraData(), "percentageHeal", healPercentage); }
    TargetingStatsPtr createTargetingStats() override { return nullptr; }
    // Works from the health the receiver has at that moment, so the weaker a unit is, the less it
    // gets: at a share of 0.025, a unit at 800 health gets 20 and one at 400 gets 10. Each call
    // reads the health anew, so a later action counts what an earlier one restored.
    TargetingStatsPtr healFor(const UnitController& receiver, int senderId) const {
        const BigInt amount = CombatEffectSystem::scaled(receiver.stat().CurrentHealth().getValue(), healShare);
        return TargetingStats::createHealStats(senderId, HealRequest::createStatic(amount, IgnoreType::None));
    }
    // Gives the inherited cast actions a heal for the caster, in place of the empty stats they
    // would carry.
    void playCastAction(const ActionEventHolderDelayed& action) override {
        unit->doAction(action, healFor(*unit, unit->targetId()), unit);
    }
    void _doAction(const ActionEventHolderDelayed& action) override {
        for (const TargetHandle& handle : formationUnits(*unit)) {
            if (UnitController* member = handle.unit(); member && member->isAlive())
                unit->doAction(action, healFor(*member, member->targetId()), member);
        }
    }

    float healPercentage = 0.025f; ///< as the template sets it
    // Set by readNumbers() from the skill's row, with healPercentage as the fallback: a template
    // value of 0.03 holds when the row names none, while a row value of 0.05 applies here and
    // leaves healPercentage at 0.03.
    float healShare = 0.025f;

    ENGINE_FIELDS(CastActionsAbilityState, healPercentage)
};

/// Taunts every unit in a circle, and raises its own defense at the times of `_defenseUpActions`.
class Squad71AbilityState final : public CharacterHitCbAbilityAttackState {
public:
    void getActions(ActionEventList& actionEvents) const override {
        CharacterHitCbAbilityAttackState::getActions(actionEvents);
        ActionEventHolderExtension::appendTo(actionEvents, _defenseUpActions);
    }

private:
    void onCreated() override {
        CharacterHitCbAbilityAttackState::onCreated();
        // The loop in _updateInner() stops at the first action that is not yet due, so an early
        // one placed behind a later one would be held back without this.
        ActionEventHolderExtension::sortByDelay(_defenseUpActions);
    }
    bool givesStatus() const override { return true; }
    void readNumbers() override {
        readRadius();
        taunt = tauntOf(constants.statusType, extraData());
        // Built once along with the numbers and reused for each of the defense actions, as it does
        // not depend on a target.
        _defenseUpStats = statusFromCaster(Factory::createRequest(
            Type::FinalDefenseUp,
            SkillStatInfoExtension::statusEffectLevel_statusType(extraData(), Type::FinalDefenseUp),
            StatusEffect::Behaviour::Default,
            SkillStatInfoExtension::duration_statusType(extraData(), Type::FinalDefenseUp), {}));
    }
    TargetingStatsPtr createTargetingStats() override { return sectorAttack(360); }
    TargetingStatsPtr onHit_createTargetingStats(const HitResponse&) override { return statusFromCaster(taunt); }
    void _updateInner(float deltaTime) override {
        CharacterHitCbAbilityAttackState::_updateInner(deltaTime);
        // The defense follows the clock and not the hits, so it rises even when the circle reaches
        // nobody. Leaving the state early drops the actions still to come.
        while (inState() && defenseUpActionIndex < _defenseUpActions.size() &&
               hasReached(_defenseUpActions[defenseUpActionIndex].delay))
            unit->doAction(_defenseUpActions[defenseUpActionIndex++], _defenseUpStats, unit);
    }
    void _onExit(CharacterStateId nextState) override {
        CharacterHitCbAbilityAttackState::_onExit(nextState);
        // Back to the first action on the way out, so the next cast finds the whole list ahead of
        // it.
        defenseUpActionIndex = 0;
    }

    std::size_t defenseUpActionIndex = 0;
    std::vector<ActionEventHolderDelayed> _defenseUpActions;
    TargetingStatsPtr _defenseUpStats;
    StatusEffect::Request taunt;

    ENGINE_FIELDS(CharacterHitCbAbilityAttackState, _defenseUpActions)
};

/// Heals itself by a share of its full health.
class Squad100AbilityState final : public CharacterHitCbAbilityAttackState {
    void readNumbers() override { healShare = ensureGetFloat(extraData(), "percentageHeal", 0); }
    TargetingStatsPtr createTargetingStats() override {
        // Fixed for the whole cast: with a full health of 5000 and a share of 0.1, each action
        // heals 500, and two actions give 1000. The empty callback means nothing follows the heal.
        _healStats = healOf(*unit, *unit, healShare, {});
        return nullptr;
    }
    void _doAction(const ActionEventHolderDelayed& action) override { unit->doAction(action, _healStats, unit); }
    void release() override {
        // The stats belong to one cast, so they are not kept once the state is released.
        _healStats.reset();
        CharacterHitCbAbilityAttackState::release();
    }

    TargetingStatsPtr _healStats;
    float healShare = 0;
};

// The classes that are a shape and nothing more, each under its own name. Their templates give their constants.

constexpr const char* circleNerfs[]{"Hero1001AbilityState", "Hero1004AbilityState", "Hero1005AbilityState",
                                    "Hero1007AbilityState", "Hero1008AbilityState", "Hero1016AbilityState",
                                    "Hero1020AbilityState", "Squad38AbilityState",  "Squad78AbilityState"};

// Like the other lists, this array is a template argument of registerNames() below, so it has to
// stay a constant at namespace scope. The list a name stands in decides its shape.
constexpr const char* circleSelfBuffs[]{"Squad103AbilityState"};

constexpr const char* circleTeamBuffs[]{"Hero1017AbilityState", "Squad30AbilityState"};

constexpr const char* singleSelfBuffs[]{"Squad10AbilityState",  "Squad18AbilityState", "Squad29AbilityState",
                                        "Squad37AbilityState",  "Squad55AbilityState", "Squad65AbilityState",
                                        "Squad112AbilityState", "Squad123AbilityState"};

constexpr const char* singleNerfs[]{"Squad3AbilityState",   "Squad4AbilityState",  "Squad9AbilityState",
                                    "Squad11AbilityState",  "Squad17AbilityState", "Squad21AbilityState",
                                    "Squad33AbilityState",  "Squad42AbilityState", "Squad53AbilityState",
                                    "Squad113AbilityState", "Squad114AbilityState"};

// These differ from the two lists before in who gains or suffers from the hit: here the formation,
// there the caster or the target.
constexpr const char* singleTeamBuffs[]{"Hero1006AbilityState", "Hero1013AbilityState", "Squad36AbilityState",
                                        "Squad45AbilityState",  "Squad54AbilityState",  "Squad61AbilityState"};

constexpr const char* selfBuffsOnly[]{"Squad6AbilityState",  "Squad7AbilityState",  "Squad13AbilityState",
                                      "Squad14AbilityState", "Squad72AbilityState", "Squad75AbilityState",
                                      "Squad106AbilityState"};

// For abilities that serve the formation's units of one class; which class is left to the
// constants.
constexpr const char* classBuffs[]{"Hero1002AbilityState", "Hero1019AbilityState", "Squad19AbilityState",
                                   "Squad23AbilityState"};

constexpr const char* attacksOnly[]{"Squad109AbilityState"};
constexpr const char* circlesOnly[]{"Squad12AbilityState"};
constexpr const char* classBonuses[]{"Squad84AbilityState"};
constexpr const char* statusBonuses[]{"Squad111AbilityState"};

// Whether the second blow asks for a class or for a status is not settled here but by bonusTag in
// the constants.
constexpr const char* additionalBlows[]{"Squad25AbilityState", "Squad93AbilityState"};

// One shape serves both the plain heal and the heal with a status, depending on statusType.
constexpr const char* weakestHeals[]{"Squad26AbilityState", "Squad60AbilityState"};

} // namespace
} // namespace Kelvo::Marchfall::Dungeon::Skill

namespace Kelvo::Marchfall::Dungeon {

void registerAbilitySkills(Engine::ComponentRegistry& registry) {
    using namespace Skill;
    // These shapes can be asked for directly by their own names. Two of them, the plain attack and
    // the plain circle, are registered again below under the names of squads.
    registry.addAs<AttackOnlyAbilityState>("AttackOnlyAbilityState");
    registry.addAs<BoxAttackOnlyAbilityState>("BoxAttackOnlyAbilityState");
    registry.addAs<CircleAttackOnlyAbilityState>("CircleAttackOnlyAbilityState");
    registry.addAs<DummyAbilityState>("DummyAbilityState");
    // These classes are local to this file, so registering them here is the only way for other
    // code to reach them.
    registry.add<Hero1009AbilityState, Hero1011AbilityState, Hero1012AbilityState, Hero1015AbilityState,
                 Hero1018AbilityState, Squad40AbilityState, Squad71AbilityState, Squad100AbilityState>();
    // From here on one class is registered under many names. A name added to a list above needs no
    // further change here, but a new list needs a line of its own.
    registerNames<CharacterAbilityAttackState_CircleAttack_TargetNerf, circleNerfs>(registry);
    registerNames<CharacterAbilityAttackState_CircleAttack_SelfBuff, circleSelfBuffs>(registry);
    registerNames<CharacterAbilityAttackState_CircleAttack_TeamBuff, circleTeamBuffs>(registry);
    registerNames<CharacterAbilityAttackState_SingleAttack_SelfBuff, singleSelfBuffs>(registry);
    registerNames<CharacterAbilityAttackState_SingleAttack_TargetNerf, singleNerfs>(registry);
    registerNames<CharacterAbilityAttackState_SingleAttack_TeamBuff, singleTeamBuffs>(registry);
    registerNames<SelfBuffOnlyAbilityState, selfBuffsOnly>(registry);
    registerNames<CharacterClassBuffAbilityState, classBuffs>(registry);
    registerNames<AttackOnlyAbilityState, attacksOnly>(registry);
    registerNames<CircleAttackOnlyAbilityState, circlesOnly>(registry);
    registerNames<TargetClassAdditiveDamageAbilityState, classBonuses>(registry);
    registerNames<TargetStatusAdditiveDamageAbilityState, statusBonuses>(registry);
    registerNames<AdditionalBlowAbilityState, additionalBlows>(registry);
    registerNames<WeakestHealAbilityState, weakestHeals>(registry);
}

} // namespace Kelvo::Marchfall::Dungeon
