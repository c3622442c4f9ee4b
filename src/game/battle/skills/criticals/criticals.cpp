// The critical-attack shapes, and every hero's and squad's critical attack: most as a row over a shape, the rest as
// classes of their own.

#include "core/containers/ordered_map.h"
#include "game/battle/combat/combat_effect_system.h"
#include "game/battle/effects/dungeon_scheduler.h"
#include "game/battle/skills/criticals/critical_templates.h"
#include "game/battle/skills/skill_rows.h"
#include "game/battle/status/status_effect.h"
#include "game/battle/status/status_group.h"
#include "game/battle/status/unit_status_component.h"
#include "game/stats/unit_stat_component.h"

namespace Kelvo::Marchfall::Dungeon::Skill {

using CombatEffectSystem::ResultType;
using SkillStatInfoExtension::ensureGetFloat;
using StatusEffect::Type;
namespace Factory = StatusEffect::Factory;

// Shapes

bool CharacterHitCbCriticalAttackState::dropsHit(ResultType flags) const {
    // Either bit is enough to drop the hit: a result that carries both Hit and IsBlocked still
    // leaves IsBlocked after the mask, so the test is true. Only a result with neither bit goes on
    // to the on-hit actions.
    return (flags & (ResultType::IsBlocked | ResultType::Miss)) != ResultType::None;
}

// The request is built once here and reused by every hit of the box, so the status type must
// already stand in the constants when the numbers are read.
void CharacterCriticalAttackState_BoxAttack_TargetNerf::readNumbers() {
    readSize();
    nerf = readStatus(constants.statusType);
}

void CharacterCriticalAttackState_SingleAttack_SelfBuff::onHit_doAction(const HitResponse&,
                                                                        const ActionEventHolderDelayed& action,
                                                                        const TargetingStatsPtr& stats) {
    // The closure holds `action` by reference and `stats` by value. The action must therefore
    // belong to a list that outlives the delay, while the record stays alive after this call
    // returns.
    playAfter(action.delay, 0.01f,
              guarded<CharacterCriticalAttackState_SingleAttack_SelfBuff>(
                  [&action, stats](CharacterCriticalAttackState_SingleAttack_SelfBuff& state) {
                      // The hit response is ignored: whoever was struck, the record goes to the
                      // caster, looked up through the state when the action plays.
                      state.doActionOnSpecificIfValid(action, stats, state.unit);
                  }));
}

void CharacterCriticalAttackState_SingleAttack_TeamBuff::onHit_doAction(const HitResponse&,
                                                                        const ActionEventHolderDelayed& action,
                                                                        const TargetingStatsPtr& stats) {
    // `action.delay` is not read here, so the whole loop runs within the hit. One shared record
    // serves every member that passes the class filter.
    for (const TargetHandle& member : formationUnits(*unit, constants.targetClass))
        doActionOnSpecificIfValid(action, stats, member.get());
}

// The response names its target only by id, so the target is looked up again. If it is gone, is
// not a unit or is of another class, the base handler is not called and no on-hit action runs for
// this hit.
void TargetClassAdditionalAttackCriticalState::_onHit(const HitResponse& response) {
    ITarget* hit = findWorldTarget(response.targetId);
    UnitController* unitHit = hit ? hit->asUnit() : nullptr;
    if (unitHit && unitHit->matchClassFilter(constants.targetClass))
        CharacterHitCbCriticalAttackState::_onHit(response);
}

TargetingStatsPtr AttackOnlyCriticalState::createTargetingStats() {
    // The prediction needs the finished record, so it comes after the blow is built and before the
    // record is returned. Without a valid target the step is skipped and the record goes out
    // without a prediction.
    TargetingStatsPtr stats = singleAttack(false);
    if (isTargetValid())
        target->predictEffect(*stats, 1);
    return stats;
}

namespace {

// Classes of their own

/// An area whose every hit sends a status to the formation's units of `targetClass`, each through the on-hit
/// actions, delayed ones by the scheduler.
class FormationOrderCriticalState : public CharacterHitCbCriticalAttackState {
protected:
    bool givesStatus() const override { return true; }
    void readNumbers() override {
        readSector();
        order = readStatus(constants.statusType);
    }
    // `forwardAngle` is filled by readSector(), so readNumbers() has to run before this for the
    // sector to have its angle.
    TargetingStatsPtr createTargetingStats() override { return sectorAttack(forwardAngle); }
    TargetingStatsPtr onHit_createTargetingStats(const HitResponse&) override { return statusFromCaster(order); }
    void onHit_doAction(const HitResponse&, const ActionEventHolderDelayed& action,
                        const TargetingStatsPtr& stats) override {
        // The loop runs for each hit and each action: with one action, three units hit and four
        // matching members, the order is sent twelve times. Members are passed by id, not by
        // pointer.
        for (const TargetHandle& member : formationUnits(*unit, constants.targetClass))
            OnHit_doActionOnTarget(action, stats, member.targetId());
    }

    StatusEffect::Request order;
};

/// A defense order to the formation for every unit hit, and once a cast a heal of itself by `healActionEvents`.
class Hero1015CriticalState final : public FormationOrderCriticalState {
public:
    // The heal actions live in a list of their own, so they are appended to what the base gathers.
    // Without this, a caller that asks the state for its actions would not learn of them.
    void getActions(ActionEventList& actionEvents) const override {
        FormationOrderCriticalState::getActions(actionEvents);
        ActionEventHolderExtension::appendTo(actionEvents, healActionEvents);
    }

private:
    void readNumbers() override {
        FormationOrderCriticalState::readNumbers();
        healShare = ensureGetFloat(extraData(), "percentageHeal", 0);
    }
    void _onEnterInner(CharacterStateId prevState, const std::any& param) override {
        FormationOrderCriticalState::_onEnterInner(prevState, param);
        // The flag outlives a single cast, so it is cleared on each entry. Left set, it would let
        // the hero heal itself on the first cast and on none after.
        healed = false;
    }
    // The order part runs for every hit, and the heal part only for the first that arrives after
    // entry. With three units hit, the orders go out three times and the heal once.
    void _onHit(const HitResponse& response) override {
        FormationOrderCriticalState::_onHit(response);
        if (healed)
            return;
        // The flag is raised before any heal action is started, so another hit handled while these
        // run would already find it set.
        healed = true;
        // The amount comes from the hero's own full health at the moment of the first hit, not
        // from the damage dealt. The hero is both the sender and the receiver of the heal.
        const BigInt amount = CombatEffectSystem::scaled(unit->stat().MaxHealth.finalValue(), healShare);
        const TargetingStatsPtr heal = TargetingStats::createHealStats(
            unit->targetId(), HealRequest::create(unit->targetId(), amount, IgnoreType::None));
        for (const ActionEventHolderDelayed& action : healActionEvents)
            OnHit_doActionOnTarget(action, heal, unit->targetId());
    }

    // Kept apart from the on-hit actions because those go to the formation for every hit, while
    // these go to the hero once a cast.
    std::vector<ActionEventHolderDelayed> healActionEvents;
    bool healed = false;
    float healShare = 0;

    ENGINE_FIELDS(FormationOrderCriticalState, healActionEvents)
};

/// An order to the formation that carries an immunity, which each receiver keeps for as long as it holds an order of
/// that type from this hero.
class OrderWithImmunityCriticalState : public CharacterHitCbCriticalAttackState {
protected:
    // Each subclass fixes the immunity's type here, while the order's type comes from the
    // constants.
    explicit OrderWithImmunityCriticalState(Type attached) : attached(attached) {}

    bool givesStatus() const override { return true; }
    void readNumbers() override {
        // The hero's id of this life: its orders are the ones that keep the immunity.
        const int heroId = unit->targetId();
        const std::string carrierGroup = StatusEffectUtil::getGroupName(constants.statusType);
        // True when the receiver has no such group, when the entry is empty, or when nothing held
        // in it was sent by this hero. If heroes 7 and 9 both gave the order and the one from 7
        // ends, the immunity from 7 is over although the order from 9 is still held.
        const auto isOrderGone = [heroId, carrierGroup](UnitController& receiver) {
            const auto* group = receiver.status().statusGroups().find(carrierGroup);
            return !group || !*group || !(*group)->visitHeld([heroId](const StatusEffect::Instance& instance) {
                return instance.senderId() == heroId;
            });
        };
        // The immunity has no time limit, so this predicate is what ends it. The predicate
        // captures copies of the id and the group name, not this state, because receivers may go
        // on testing it after the critical attack is over.
        immunity = immunityRequest(StatusEffect::Behaviour::CreateCustom(isOrderGone));
        order = readStatus(constants.statusType);
    }
    // Virtual so that a subclass can build the request with other arguments around the same
    // predicate. Readers of `immunity` rely on the behaviour given here being passed on; without
    // it the immunity would no longer follow the order.
    virtual StatusEffect::Request immunityRequest(StatusEffect::Behaviour behaviour) const {
        return Factory::createRequest(attached, behaviour, StatusEffect::forever, extraData());
    }
    // The order is sent in the hero's id, which is what the predicate compares with. The immunity
    // follows from the order's own response, so only units that the order reached receive it, and
    // it is sent in the receiver's id instead. The callback has its own copy of the request, so it
    // needs nothing from this state when it runs.
    TargetingStatsPtr onHit_createTargetingStats(const HitResponse&) override {
        return TargetingStats::createStatusEffectStats(
            unit->targetId(), order, [immunity = immunity](const HitResponse& reached) {
                ITarget* receiver = findWorldTarget(reached.targetId);
                // The receiver is found by id when the response comes and may be gone by then, in
                // which case no immunity is given.
                if (receiver)
                    receiver->takeEffect(*TargetingStats::createStatusEffectStats(reached.targetId, immunity));
            });
    }

    Type attached;
    StatusEffect::Request order;
    StatusEffect::Request immunity;
};

/// A box that gives the formation an accuracy order, and with it an immunity to silence.
class Hero1012CriticalState final : public OrderWithImmunityCriticalState {
public:
    Hero1012CriticalState() : OrderWithImmunityCriticalState(Type::ImmuneSilence) {}

private:
    // The base builds the order and the immunity; the box size is read on top of them. Dropping
    // the base call would leave both requests unfilled.
    void readNumbers() override {
        OrderWithImmunityCriticalState::readNumbers();
        readSize();
    }
    TargetingStatsPtr createTargetingStats() override { return boxAttack(); }
    void onHit_doAction(const HitResponse&, const ActionEventHolderDelayed& action,
                        const TargetingStatsPtr& stats) override {
        // No class filter is passed, so the order goes to the formation's units whatever their
        // class.
        for (const TargetHandle& member : formationUnits(*unit))
            OnHit_doActionOnTarget(action, stats, member.targetId());
    }
};

/// A circle that gives the living formation a defense order, and with it a holy immunity.
class Hero1019CriticalState final : public OrderWithImmunityCriticalState {
public:
    Hero1019CriticalState() : OrderWithImmunityCriticalState(Type::HolyImmunity) {}

private:
    void readNumbers() override {
        OrderWithImmunityCriticalState::readNumbers();
        readRadius();
    }
    // This form of the request names the status group outright, derived from the same `attached`
    // type, so the type and its group cannot drift apart.
    StatusEffect::Request immunityRequest(StatusEffect::Behaviour behaviour) const override {
        return Factory::createRequest(attached, 1, std::move(behaviour), StatusEffect::forever,
                                      StatusEffectUtil::getGroupName(attached), extraData());
    }
    TargetingStatsPtr createTargetingStats() override { return sectorAttack(360); }
    void onHit_doAction(const HitResponse&, const ActionEventHolderDelayed& action,
                        const TargetingStatsPtr& stats) override {
        for (const TargetHandle& member : formationUnits(*unit)) {
            // Validity is tested when the hit is handled, not when a delayed action plays, so a
            // member that falls in between has already passed this check.
            if (member.getValid())
                OnHit_doActionOnTarget(action, stats, member.targetId());
        }
    }
};

/// A box that heals the caster by a share of the damage it dealt.
class Hero1008CriticalState final : public CharacterHitCbCriticalAttackState {
    void readNumbers() override {
        readSize();
        healShare = ensureGetFloat(extraData(), "percentageHeal", 0);
    }
    TargetingStatsPtr createTargetingStats() override { return boxAttack(); }
    TargetingStatsPtr onHit_createTargetingStats(const HitResponse& response) override {
        // Each hit makes a heal of its own from the damage of that hit alone. A box that deals 100
        // to one unit and 300 to another yields two heals, one a share of 100 and one a share of
        // 300, not one heal from 400.
        const BigInt amount = CombatEffectSystem::scaled(response.totalDamageDealt, healShare);
        return TargetingStats::createHealStats(unit->targetId(),
                                               HealRequest::create(unit->targetId(), amount, IgnoreType::None));
    }
    void onHit_doAction(const HitResponse&, const ActionEventHolderDelayed& action,
                        const TargetingStatsPtr& stats) override {
        // The amount was fixed in `stats` at the hit; only its delivery waits. The action is held
        // by reference, so it must outlive the delay.
        DungeonTime::dungeonScheduler().addTask(
            action.delay, guarded<Hero1008CriticalState>([&action, stats](Hero1008CriticalState& state) {
                state.doActionOnSpecificIfValid(action, stats, state.unit);
            }));
    }

    float healShare = 0;
};

/// A burning box, each hit of which shortens the caster's cooldown.
class Hero1003CriticalState final : public CharacterCriticalAttackState_BoxAttack_TargetNerf {
    void readNumbers() override {
        CharacterCriticalAttackState_BoxAttack_TargetNerf::readNumbers();
        // A second status beside the nerf. Its type is set in code, while the nerf's type comes
        // from the constants.
        cooldownReduction = readStatus(Type::CooldownReduction);
    }
    void _onHit(const HitResponse& response) override {
        CharacterCriticalAttackState_BoxAttack_TargetNerf::_onHit(response);
        // The caster takes the reduction directly, without an on-hit action or a delay, and once
        // for each hit: four units hit means it is applied four times in one cast.
        if (hasFlag(response.combatResultType, ResultType::Hit))
            unit->takeEffect(*statusFromCaster(cooldownReduction));
    }

    StatusEffect::Request cooldownReduction;
};

/// A circle of gravity, each clean hit of which makes the whole formation find weak points more often.
class Hero1013CriticalState final : public CharacterCriticalAttackState_CircleAttack_TargetNerf {
    void readNumbers() override {
        CharacterCriticalAttackState_CircleAttack_TargetNerf::readNumbers();
        // The fields keep the template's values, the defaults of every life of a pooled unit.
        const int level = SkillStatInfoExtension::ensureGetInt(extraData(), "buffLevel", buffLevel);
        const float duration = ensureGetFloat(extraData(), "buffDuration", buffDuration);
        // The values read go into the request and are never written back to the fields. If they
        // were, the numbers of one life would become the defaults of the next.
        vulnerability = Factory::createRequest(Type::VulnerableHitChanceOrder, level, StatusEffect::Behaviour::Default,
                                               duration, extraData());
    }
    void _onHit(const HitResponse& response) override {
        CharacterCriticalAttackState_CircleAttack_TargetNerf::_onHit(response);
        // Both tests are needed, since a result may carry Hit and IsBlocked together: it passes
        // the first and is stopped by the second. The nerf of the base has been handled before
        // this point either way.
        if (!hasFlag(response.combatResultType, ResultType::Hit) ||
            hasFlag(response.combatResultType, ResultType::IsBlocked))
            return;
        // One record is built for the hit and shared by all members. It is applied at once, and a
        // handle that no longer yields a target is skipped.
        const TargetingStatsPtr order = statusFromCaster(vulnerability);
        for (const TargetHandle& member : formationUnits(*unit)) {
            if (ITarget* receiver = member.get())
                receiver->takeEffect(*order);
        }
    }

    int buffLevel = 5;
    float buffDuration = 2;
    StatusEffect::Request vulnerability;

    ENGINE_FIELDS(CharacterCriticalAttackState_CircleAttack_TargetNerf, buffLevel, buffDuration)
};

/// A blow that heals the caster by a share of its full health.
class Squad32CriticalState final : public CharacterHitCbCriticalAttackState {
    void readNumbers() override { healShare = ensureGetFloat(extraData(), "percentageHeal", 0); }
    TargetingStatsPtr createTargetingStats() override { return singleAttack(); }
    TargetingStatsPtr onHit_createTargetingStats(const HitResponse&) override {
        // Full health is read when the hit lands, so a change to it between the start of the blow
        // and its hit counts.
        const BigInt amount = CombatEffectSystem::scaled(unit->stat().MaxHealth.finalValue(), healShare);
        return TargetingStats::createHealStats(unit->targetId(),
                                               HealRequest::create(unit->targetId(), amount, IgnoreType::None));
    }
    void onHit_doAction(const HitResponse&, const ActionEventHolderDelayed& action,
                        const TargetingStatsPtr& stats) override {
        // The action is played at once by the caster on itself; its delay is not read here.
        unit->doAction(action, stats, unit);
    }

    float healShare = 0;
};

/// A blow whose hit gives the weakest unit of the formation a regeneration.
class Squad35CriticalState final : public CharacterHitCbCriticalAttackState {
    bool givesStatus() const override { return true; }
    void readNumbers() override { regeneration = readStatus(constants.statusType); }
    TargetingStatsPtr createTargetingStats() override { return singleAttack(); }
    void _onHit(const HitResponse& response) override {
        // Must come before the base handler, which leads to the actions that use this handle. A
        // second hit before a delayed action plays replaces the handle, and that action then goes
        // to the newer choice.
        _targetHealUnit = lowestHealthUnit(*unit);
        CharacterHitCbCriticalAttackState::_onHit(response);
    }
    TargetingStatsPtr onHit_createTargetingStats(const HitResponse&) override { return statusFromCaster(regeneration); }
    void onHit_doAction(const HitResponse&, const ActionEventHolderDelayed& action,
                        const TargetingStatsPtr& stats) override {
        // The weakest as it stands when the action plays; none once the state is left.
        playAfter(action.delay, 0.01f, guarded<Squad35CriticalState>([&action, stats](Squad35CriticalState& self) {
                      if (ITarget* weakest = self._targetHealUnit.get())
                          self.doActionOnSpecificIfValid(action, stats, weakest);
                  }));
    }
    // Clears the handle so that it does not carry over into a later use of this state, then lets
    // the base release its own part.
    void release() override {
        _targetHealUnit.reset();
        CharacterHitCbCriticalAttackState::release();
    }

    // A handle and not a bare pointer, because the unit may be gone before a delayed action plays;
    // the closure tests what it yields.
    TargetHandle _targetHealUnit;
    StatusEffect::Request regeneration;
};

/// A blow whose hit, unless blocked, heals every tank of the formation by a share of its full health.
class Squad23CriticalState final : public CharacterHitCbCriticalAttackState {
    // Replaces the rule of the base and looks at the blocked flag alone.
    bool dropsHit(ResultType flags) const override { return hasFlag(flags, ResultType::IsBlocked); }
    void readNumbers() override { healShare = ensureGetFloat(extraData(), "percentageHeal", 0); }
    TargetingStatsPtr createTargetingStats() override { return singleAttack(); }
    // The base handler is not called: this method walks the on-hit actions itself, because each
    // tank needs a record with its own amount. Two tanks and three actions make six scheduled
    // tasks.
    void _onHit(const HitResponse&) override {
        for (const TargetHandle& member : formationUnits(*unit, UnitClass::Tank)) {
            UnitController* tank = member.unit();
            if (!tank)
                continue;
            // The share is taken from the tank's full health, not the caster's, though the caster
            // is named as the sender of the heal.
            const BigInt amount = CombatEffectSystem::scaled(tank->stat().MaxHealth.finalValue(), healShare);
            const TargetingStatsPtr heal = TargetingStats::createHealStats(
                unit->targetId(), HealRequest::create(unit->targetId(), amount, IgnoreType::None));
            for (const ActionEventHolderDelayed& action : onHitActionEvents) {
                // A spawning action without a template has nothing to spawn, so it is passed over;
                // the other actions for this tank still run.
                if (action.eventType == ActionEventType::SpawnInstance && !action.template_)
                    continue;
                // The tank is kept as a handle and resolved when the task runs, while the amount
                // stays as it was at the hit.
                DungeonTime::dungeonScheduler().addTask(
                    action.delay, guarded<Squad23CriticalState>([&action, heal, member](Squad23CriticalState& state) {
                        state.doActionOnSpecificIfValid(action, heal, member.get());
                    }));
            }
        }
    }

    float healShare = 0;
};

// The classes that are a shape and nothing more, each under its own name. Their templates give their constants.

constexpr const char* circleNerfs[]{"Hero1002CriticalState", "Hero1004CriticalState", "Hero1007CriticalState",
                                    "Hero1011CriticalState", "Hero1018CriticalState", "Squad18CriticalState",
                                    "Squad19CriticalState",  "Squad27CriticalState",  "Squad61CriticalState",
                                    "Squad117CriticalState"};

// These lists are template arguments of registerNames, so they must stay constants with static
// storage. Each list goes with one shape, and a name's place in a list decides which code runs for
// it.
constexpr const char* singleNerfs[]{"Hero1006CriticalState", "Squad22CriticalState",  "Squad26CriticalState",
                                    "Squad30CriticalState",  "Squad38CriticalState",  "Squad54CriticalState",
                                    "Squad81CriticalState",  "Squad110CriticalState", "Squad111CriticalState"};

constexpr const char* selfBuffs[]{"Squad16CriticalState", "Squad20CriticalState", "Squad29CriticalState",
                                  "Squad42CriticalState", "Squad45CriticalState", "Squad53CriticalState",
                                  "Squad68CriticalState", "Squad84CriticalState", "Squad109CriticalState",
                                  "Squad123CriticalState"};

constexpr const char* teamBuffs[]{"Hero1009CriticalState", "Squad39CriticalState", "Squad40CriticalState",
                                  "Squad114CriticalState"};

// Hero1015 builds on the same shape but is absent here, because it has a class of its own and is
// registered by that.
constexpr const char* formationOrders[]{"Hero1001CriticalState", "Hero1005CriticalState", "Hero1016CriticalState",
                                        "Hero1017CriticalState", "Hero1020CriticalState"};

constexpr const char* classBonuses[]{"Squad17CriticalState"};

constexpr const char* statusBonuses[]{"Squad33CriticalState", "Squad36CriticalState", "Squad37CriticalState"};

constexpr const char* additionalAttacks[]{"Squad122CriticalState"};

} // namespace
} // namespace Kelvo::Marchfall::Dungeon::Skill

namespace Kelvo::Marchfall::Dungeon {

// A critical attack with code of its own is added by its class. A name that needs only a shape
// goes into the list of that shape, where one class is registered under many names. A new entry
// should take just one of these two routes.
void registerCriticalSkills(Engine::ComponentRegistry& registry) {
    using namespace Skill;
    registry.add<CharacterHitKnockBackCriticalState>();
    registry.addAs<AttackOnlyCriticalState>("AttackOnlyCriticalState");
    registry.addAs<CircleAttackOnlyCriticalState>("CircleAttackOnlyCriticalState");
    registry.addAs<DummyCriticalState>("DummyCriticalState");
    registry.add<Hero1003CriticalState, Hero1008CriticalState, Hero1012CriticalState, Hero1013CriticalState,
                 Hero1015CriticalState, Hero1019CriticalState, Squad23CriticalState, Squad32CriticalState,
                 Squad35CriticalState>();
    // All names in a list run the same class, so what sets one apart from another is the data of
    // its template, such as the status type.
    registerNames<CharacterCriticalAttackState_CircleAttack_TargetNerf, circleNerfs>(registry);
    registerNames<CharacterCriticalAttackState_SingleAttack_TargetNerf, singleNerfs>(registry);
    registerNames<CharacterCriticalAttackState_SingleAttack_SelfBuff, selfBuffs>(registry);
    registerNames<CharacterCriticalAttackState_SingleAttack_TeamBuff, teamBuffs>(registry);
    registerNames<FormationOrderCriticalState, formationOrders>(registry);
    registerNames<TargetClassAdditiveDamageCriticalState, classBonuses>(registry);
    registerNames<TargetStatusAdditiveDamageCriticalState, statusBonuses>(registry);
    registerNames<TargetClassAdditionalAttackCriticalState, additionalAttacks>(registry);
}

} // namespace Kelvo::Marchfall::Dungeon
