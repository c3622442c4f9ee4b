/*
 * Implements boss skills as states that a component registry takes in. A state reads its numbers
 * from the skill's data, wraps an attack or status in targeting stats and hands these to an
 * action; whatever follows a landed blow starts from a callback carried by the attack. The beast's
 * third skill spans several states: a chooser forwards the fight to single blows or to a marked
 * area, and both strike states share a base that counts hits and turns them into attack on exit.
 * Its companion skill waits for a load to succeed and listens for a boss's death.
 */
#include "core/error_ptr.h"
#include "core/events/registration.h"
#include "core/futures/aggregate.h"
#include "core/log.h"
#include "core/numbers/big_int_float.h"
#include "core/throw_error.h"
#include "engine/scene/component_class.h"
#include "game/battle/combat/combat_effect_system.h"
#include "game/battle/combat/combat_util.h"
#include "game/battle/combat/position_target.h"
#include "game/battle/effects/action_event.h"
#include "game/battle/effects/dungeon_scheduler.h"
#include "game/battle/effects/dungeon_time.h"
#include "game/battle/effects/preload_list.h"
#include "game/battle/enemies/boss_camp.h"
#include "game/battle/skills/boss/boss_skill_preview.h"
#include "game/battle/skills/boss/boss_skill_shapes.h"
#include "game/battle/status/status_effect.h"
#include "game/battle/status/unit_status_component.h"
#include "game/battle/world/dungeon_manager.h"
#include "game/battle/world/world_instance.h"
#include "game/info/enemy_info.h"
#include "game/info/enemy_skill_info.h"
#include "game/stats/skill_properties.h"
#include "game/stats/unit_stat_component.h"
#include "runtime/pooling/pool_preload.h"
#include "runtime/pooling/template_pool.h"

#include <algorithm>

// The bosses that guard the side dungeons. Each leans on one trick: healing from its blows, answering the target's
// class, shielding itself, or growing stronger with every blow that lands and calling a companion to its side.

namespace Kelvo::Marchfall::Dungeon {

using Id = BossStateId;
using Type = StatusEffect::Type;
using Tag = StatusEffect::Tag;
using CombatEffectSystem::ResultType;
namespace Props = SkillStatInfoExtension;

namespace {

/// The combat target of the parameter, when it is a unit.
const UnitController* targetUnitOf(const std::any& param) {
    // Null for any other target, so callers test the result before asking for its class.
    return BossSkillParam::from(param).target.unit();
}

// ---- Artifacts: the vault's curator ----

/// Wraps itself in a slow heal: the status of its template.
class Boss_SideDungeon_ArtifactsAbilityState_5 final : public BossSkillState {
    bool givesStatus() const override { return true; }
    void _doAction(const ActionEventHolderDelayed& action) override {
        // The stats are built anew for each action of the cast.
        doActionOnSelf(action, createStatusStats(constants.statusType));
    }
};

/// A slab that heals the boss by a share of the damage it deals.
class Boss_SideDungeon_ArtifactsAbilityState_6 final : public BossAtMarkedPoints<BossHitCbAbilityAttackState> {
    TargetingStatsPtr createTargetingStats() override {
        // The hit callback travels inside the attack, and the box then wraps that attack, so each
        // unit the box reaches reports back on its own.
        const auto attack = TargetingStats::createAttackStats(unit->targetId(), createAttackRequest(), onHitCallback());
        return BoxAreaTargetingStats::create(*attack, Props::size(properties()), unit->targetLayerMask());
    }
    void onHit_doAction(const HitResponse& response, const ActionEventHolderDelayed& onHitAction) override {
        // The share is used as it stands, with no division by 100 here: 0.2 of 500 damage dealt
        // makes a heal of 100. Without the property the share is 0, and a heal of nothing is still
        // sent.
        const float share = Props::ensureGetFloat(properties(), "percentageHeal", 0);
        const BigInt amount = CombatEffectSystem::scaled(response.totalDamageDealt, share);
        // The amount is fixed at the moment of the hit and comes from the damage dealt, not from
        // the damage requested.
        OnHit_doActionOnSelf(onHitAction, TargetingStats::createHealStats(
                                              unit->targetId(), HealRequest::createStatic(amount, IgnoreType::None)));
    }
};

// ---- The keeper of battle lore ----

/// A shockwave about the boss that throws back and slows all it hits; each of them rolls the critical.
class Boss_SideDungeon_EXPAbilityState_3 final : public BossHitCbAbilityAttackState {
    TargetingStatsPtr createTargetingStats() override {
        const auto attack =
            TargetingStats::createAttackStats(unit->targetId(), createCalculateOnHitAttackRequest(), onHitCallback());
        // 360 degrees close the sector into a full circle, so the boss's facing does not matter.
        return SectorAreaTargetingStats::create(*attack, 360, Props::radius(properties()), unit->targetLayerMask());
    }
    void _doAction(const ActionEventHolderDelayed& action, const TargetingStatsPtr& stats) override {
        // Performed on the boss itself rather than on its target, which is what centres the wave
        // on the boss.
        doActionOnSelf(action, stats);
    }
    void onHit_doAction(const HitResponse& response, const ActionEventHolderDelayed& onHitAction) override {
        // Both statuses go to the unit named in the response, which need not be the unit the boss
        // was fighting.
        OnHit_doActionOnTarget(onHitAction, createStatusStats(Type::Knockback), response.targetId);
        OnHit_doActionOnTarget(onHitAction, createStatusStats(Type::MovementSpeedDown), response.targetId);
    }
};

/// The stun as a blow, for a target that does not fight from afar.
class Boss_SideDungeon_EXPAbilityState_5_1 final : public BossAbilityAttackState_SingleAttack_TargetNerf {
    bool _isReady(const std::any& param) override {
        const UnitController* victim = targetUnitOf(param);
        // The base conditions come first, then a unit must be there. For a given unit this class
        // test is the exact opposite of the one in the blast form, so the two are never ready
        // together; without a unit neither is.
        return BossAbilityAttackState_SingleAttack_TargetNerf::_isReady(param) && victim &&
               !victim->matchClassFilter(UnitClass::Ranged);
    }
};

/// The same stun as a blast, for a target that does; both forms count down the cooldown of the first.
class Boss_SideDungeon_EXPAbilityState_5_2 final : public BossAbilityAttackState_SectorAttack_TargetNerf {
public:
    // Reading and starting the cooldown have to be redirected together. With only one of them
    // changed, the blast would start a cooldown that it does not check, or check one that it does
    // not start.
    bool isInCooldown() const override { return unit->isSkillInCooldown(sharedCooldownIndex); }
    void startSkillCooldown(float cooldown) override { unit->startSkillCooldown(sharedCooldownIndex, cooldown); }

private:
    // Must stay equal to the index under which the stun as a blow counts its cooldown.
    static constexpr int sharedCooldownIndex = 5;

    bool _isReady(const std::any& param) override {
        const UnitController* victim = targetUnitOf(param);
        return BossAbilityAttackState_SectorAttack_TargetNerf::_isReady(param) && victim &&
               victim->matchClassFilter(UnitClass::Ranged);
    }
};

// ---- The mastery orbs' keeper ----

/// A slab that makes the boss harder to hit with every unit it reaches.
class Boss_SideDungeon_MasteryOrbAbilityState_4 final : public BossAbilityAttackState_BoxAttack_TargetNerf {
    void onHit_doAction(const HitResponse& /*response*/, const ActionEventHolderDelayed& onHitAction) override {
        // Runs once per hit, so a slab that reaches three units asks for the status three times.
        // The nerf type configured for the skill lands on the boss here, not on the unit that was
        // hit.
        OnHit_doActionOnSelf(onHitAction, createStatusStats(nerfType()));
    }
};

/// Raises a shield that blocks blows: the status of its template.
class Boss_SideDungeon_MasteryOrbAbilityState_5 final : public BossSkillState {
    bool givesStatus() const override { return true; }
    // The status is prepared once on entry, and every action of the cast then hands out the same
    // stats.
    void _onEnterInner(Id prevState, const std::any& param) override {
        BossSkillState::_onEnterInner(prevState, param);
        if (!enteredWithoutSkill())
            _buffStats = createStatusStats(constants.statusType);
    }
    void _doAction(const ActionEventHolderDelayed& action) override {
        // A boss that dies during the cast raises no shield.
        if (unit->isAlive())
            doActionOnSelf(action, _buffStats);
    }
    void release() override {
        // Drops the shared stats before the base releases its own part; the next entry with a
        // skill builds them again.
        _buffStats.reset();
        BossSkillState::release();
    }

    TargetingStatsPtr _buffStats;
};

// ---- The beast of the hunt ----

/// Chooses its strikes by its own state: single blows while it is taunted, an area otherwise.
class Boss_SideDungeon_PetAbilityState_3 final : public BossSkillState {
    // This state only decides. It leaves for a sub-skill while it is still being entered, so the
    // choice is made once, and a taunt that starts or ends later does not change the strikes under
    // way.
    void _onEnterInner(Id prevState, const std::any& param) override {
        BossSkillState::_onEnterInner(prevState, param);
        if (enteredWithoutSkill())
            return;
        // The fight is handed on with its target locked, so the sub-skill takes over the fight
        // this state was entered with.
        CombatStateParam fight = sameFight();
        fight.targetLocked = true;
        // A taunted boss goes straight to its blows. Otherwise it enters the preview of the area
        // strikes first, so that the marker is shown before they fall.
        if (unit->status().hasActiveTag(Tag::Taunt))
            stateMachine().forceGoToState(
                BossStateIdHelper::getBossSubSkillStateId(skillIndex(), singleAttackSubSkillIndex), fight);
        else
            stateMachine().forceGoToState(
                BossStateIdHelper::getBossSubSkillPreviewStartStateId(skillIndex(), areaAttackSubSkillIndex), fight);
    }
    // Empty because the sub-skill states do the striking.
    void _doAction(const ActionEventHolderDelayed& /*action*/) override {}

    // These two indices must match the `_subSkillIndex` of the strike states, 1 for the single
    // blows and 2 for the area.
    int singleAttackSubSkillIndex = 1;
    int areaAttackSubSkillIndex = 2;

    ENGINE_FIELDS(BossSkillState, singleAttackSubSkillIndex, areaAttackSubSkillIndex)
};

/// Strikes whose every clean hit adds `attackUp` to the boss's attack, for the rest of its fight, once the strikes are
/// over. `onHitActions` show each hit on the boss.
class AttackBuildingStrikes : public BossSubSkillState {
public:
    void getActions(ActionEventList& actionEvents) const override {
        BossSubSkillState::getActions(actionEvents);
        // The hit actions are played from the hit callback and not through `_doAction`, so they
        // are listed here beside those of the base.
        ActionEventHolderExtension::appendTo(actionEvents, onHitActions);
    }

protected:
    int subSkillIndex() const override { return _subSkillIndex; }
    /// Whether the strikes that landed nothing still leave their (empty) gain.
    virtual bool keepsEmptyGain() const = 0;

    // Values are read again on each entry, and the fallbacks used here (1 and 0.01) replace the
    // field defaults. The count restarts at 0, so a gain covers one cast only.
    void _onEnterInner(Id prevState, const std::any& param) override {
        BossSubSkillState::_onEnterInner(prevState, param);
        damageMultiplier = Props::ensureGetFloat(properties(), "damageMultiplier", 1);
        attackUp = Props::ensureGetFloat(properties(), "attackUp", 0.01f);
        totalHit = 0;
    }
    // The gain is added once, on leaving, so the strikes of a cast do not profit from their own
    // hits. With `attackUp` at 0.01, seven counted hits add 0.07. A hit has to land before this
    // point to be part of the sum.
    void _onExit(Id nextState) override {
        BossSubSkillState::_onExit(nextState);
        if (totalHit == 0 && !keepsEmptyGain())
            return;
        // A fresh effect id makes the gain of each cast a modifier of its own, beside those of
        // earlier casts.
        unit->stat().AttackDamage.addModifier(
            std::make_shared<UnitStatModifier::FloatBasePercentAdd>(attackUp * static_cast<float>(totalHit),
                                                                    StatusEffect::Factory::nextUniqueEffectId()),
            false);
    }

    // Built per strike, so the critical chance is asked for again each time.
    AttackRequest strikeRequest() { return makeAttackRequest(*unit, damageMultiplier, getCriticalChanceOnTarget()); }
    TargetingStats::OnHit countingOnHit() {
        // A hit may land after the state or the boss is gone. The callback therefore holds handles
        // to both and does nothing unless both still resolve.
        return [self = Engine::Handle<AttackBuildingStrikes>(this),
                caster = TargetHandle(unit)](const HitResponse& response) {
            if (AttackBuildingStrikes* state = self.get(); state && caster.get())
                state->onHit(response);
        };
    }

    int _subSkillIndex = 1;
    float damageMultiplier = 0.3f;
    float attackUp = 0.01f;
    int totalHit = 0;

private:
    void onHit(const HitResponse& response) {
        // Clean means flagged as a hit and not flagged as blocked; a response carrying both flags
        // adds nothing.
        if (!hasFlag(response.combatResultType, ResultType::Hit) ||
            hasFlag(response.combatResultType, ResultType::IsBlocked))
            return;
        // Counted before the checks below, so the gain does not depend on there being effects to
        // show or a target still in the world.
        ++totalHit;
        const WorldInstance* world = DungeonManager::getWorld();
        if (onHitActions.empty() || !world || !world->tryGetTarget(response.targetId))
            return;
        // Empty stats: these actions are there to be seen and bring no damage or status of their
        // own.
        for (const ActionEventHolderDelayed& action : onHitActions)
            doActionOnSelf(action, TargetingStats::empty());
    }

    std::vector<ActionEventHolderDelayed> onHitActions;

    ENGINE_FIELDS(BossSubSkillState, _subSkillIndex, onHitActions)
};

// Single blows at the attack target. A cast that lands nothing still adds a modifier, worth 0,
// when it ends.
class Boss_SideDungeon_PetAbilityState_3_1 final : public AttackBuildingStrikes {
    bool keepsEmptyGain() const override { return true; }
    void _doAction(const ActionEventHolderDelayed& action) override {
        doActionOnAttackTarget(action,
                               TargetingStats::createAttackStats(unit->targetId(), strikeRequest(), countingOnHit()));
    }
};

// Blows over a box, each unit in it counting as a hit of its own: two strikes that cleanly hit
// three units each count as six. A cast without a clean hit adds no modifier.
class Boss_SideDungeon_PetAbilityState_3_2 final : public AttackBuildingStrikes {
public:
    // The base starts at 1, the index of the single blows, so the area form has to set its own.
    Boss_SideDungeon_PetAbilityState_3_2() { _subSkillIndex = 2; }

private:
    bool keepsEmptyGain() const override { return false; }
    void _onEnterInner(Id prevState, const std::any& param) override {
        AttackBuildingStrikes::_onEnterInner(prevState, param);
        size = Props::size(properties());
    }
    void _doAction(const ActionEventHolderDelayed& action) override {
        const auto attack = TargetingStats::createAttackStats(unit->targetId(), strikeRequest(), countingOnHit());
        // Aimed at a position target rather than at the unit being fought.
        doActionOnPositionTarget(action, BoxAreaTargetingStats::create(*attack, size, unit->targetLayerMask()));
    }

    Engine::Vec2 size{40, 75};
};

/// The marker of the area strikes: a box before the boss, as long as the parent's row warns.
class Boss_SideDungeon_PetAbilityState_3_2_Preview final : public BossSubSkillPreviewState {
public:
    // Clearing and disposing both let go of the marker's position, which this state creates itself
    // for each preview.
    void clear() override {
        _singlePreviewTarget.reset();
        BossSubSkillPreviewState::clear();
    }
    void dispose() override {
        _singlePreviewTarget.reset();
        BossSubSkillPreviewState::dispose();
    }

private:
    void onSkillSet(const EnemySkillInfo& skillInfo) override {
        // A row without a duration counts as 0, which leads to the untimed box below.
        previewDuration = skillInfo.previewDuration.value_or(0);
    }
    // Read through the same helper as the size of the strikes, so that the marker can match the
    // area they cover.
    void onSkillPropertiesSet(const PropertyBlock& properties) override { size = Props::size(properties); }
    TargetingStatsPtr createPreviewStats() override {
        // Only left or right is kept: the box points along (1, 0) or (-1, 0), however the target
        // stands above or below the boss.
        const Engine::Vec2 facing{
            unit->currentHorizontalFacingDirection() == HorizontalFacingDirection::Right ? 1.f : -1.f, 0.f};
        const int markerId = target ? target->targetId() : 0;
        // Kept in a member because `getSkillPositionTargets` hands out the same position
        // afterwards; until this has run, that list is empty.
        _singlePreviewTarget = TargetHandle(std::make_shared<PositionTarget>(
            markerId, unit->position(), static_cast<float>(roundToEven(size.x)), facing));
        const BoxAreaTargetingStats area(*TargetingStats::create(markerId, TargetingStatsType::Damage, {}, {}, {}),
                                         size, unit->targetLayerMask(), UnitClass::ALL);
        // Below 0.01 there is no time to show, so a plain box is returned: a duration of 0 takes
        // this path, one of 1.5 the timed preview.
        if (previewDuration < 0.01f)
            return std::make_shared<BoxAreaTargetingStats>(area);
        return std::make_shared<PreviewBoxAreaTargetingStats>(area, previewDuration);
    }
    std::vector<TargetHandle> getSkillPositionTargets() const override {
        return _singlePreviewTarget ? std::vector{_singlePreviewTarget} : std::vector<TargetHandle>{};
    }

    Engine::Vec2 size{};
    TargetHandle _singlePreviewTarget;
};

/// Calls another boss to the fight, once that one's template and effects are loaded; when the companion falls, its
/// caller grows keener, by `critUpActions`, with the status of its template.
class Boss_SideDungeon_PetAbilityState_4 final : public BossSkillState {
public:
    void getActions(ActionEventList& actionEvents) const override {
        BossSkillState::getActions(actionEvents);
        ActionEventHolderExtension::appendTo(actionEvents, critUpActions);
    }

private:
    bool givesStatus() const override { return true; }
    // Watches for boss deaths and starts loading the companion. If its id is unknown, the error is
    // logged rather than thrown and the future stays empty, so the boss fights on with this skill
    // never ready.
    void start() override {
        BossSkillState::start();
        // Forgets the load of an earlier start; otherwise a failed lookup below would leave the
        // old success in place.
        preloadFuture.reset();
        const WorldInstance* world = DungeonManager::getWorld();
        if (BossCamp* camp = world ? world->bossCamp() : nullptr)
            bossDeathWatch = camp->onBossDieEvent().subscribe([this](BossController* boss) {
                if (boss)
                    onBossDie(*boss);
            });
        spawnBossEnemyId = Props::ensureGetString(properties(), "spawnBossEnemyId", "");
        const EnemyInfo* companion = EnemyInfo::manager().tryGetValue(spawnBossEnemyId);
        if (!companion) {
            LogUtil::logException(
                newError<ArgumentException>("Boss enemy not found for spawnBossEnemyId: " + spawnBossEnemyId));
            return;
        }
        // Two stages in one future: first the pool for the companion's template, then the effects
        // of every action that template lists. It succeeds only when both have.
        preloadFuture =
            preloadPool<UnitController>(TemplatePoolManager::instance(), companion->templatePath, 5, true, false)
                .flatmap([](TemplatePool* pool) {
                    PreloadList effects;
                    for (const ActionEventHolder* holder : pool->getTemplate<UnitController>().getActionEvents())
                        ActionEventHandler::active().preload(*holder, effects, 1);
                    return futures::all(effects);
                });
    }
    bool _isReady(const std::any& param) override {
        // No load, an unfinished one and a failed one all hold the skill back alike.
        return BossSkillState::_isReady(param) && preloadFuture && preloadFuture->isSuccess();
    }
    void _doAction(const ActionEventHolderDelayed& action) override {
        doActionOnAttackTarget(action, SpawnBossEnemyTargetingStats::create(unit->targetId(), spawnBossEnemyId));
    }

    void onBossDie(const BossController& boss) {
        // The match is by enemy id, so the death of any boss with that id counts. A caller that is
        // dead itself gains nothing.
        if (boss.enemyId() != spawnBossEnemyId || !unit->isAlive())
            return;
        for (const ActionEventHolderDelayed& action : critUpActions) {
            // Delays up to 0.01 are performed at once; an action with a delay of 0.5 goes to the
            // dungeon's scheduler instead. Each action applies the status, so two actions apply it
            // twice.
            if (action.delay <= 0.01f) {
                doActionOnSelf(action, createStatusStats(constants.statusType));
                continue;
            }
            // The handles are resolved when the task runs, and the status is built only then; if
            // the state or the boss has gone, the task does nothing.
            DungeonTime::dungeonScheduler().addTask(
                action.delay, [self = Engine::Handle<Boss_SideDungeon_PetAbilityState_4>(this),
                               caster = TargetHandle(unit), &action] {
                    // The holder belongs to the boss's template, which lives as long as the boss's object.
                    if (Boss_SideDungeon_PetAbilityState_4* state = self.get(); state && caster.get())
                        state->doActionOnSelf(action, state->createStatusStats(state->constants.statusType));
                });
        }
    }

    std::string spawnBossEnemyId;
    std::vector<ActionEventHolderDelayed> critUpActions;
    // Empty until a start has found the companion's row; after that it tells whether the companion
    // is loaded.
    std::optional<Future<>> preloadFuture;
    Registration bossDeathWatch; // ends with the state, so it may capture `this`

    ENGINE_FIELDS(BossSkillState, critUpActions)
};

/// A blow that grows with the target's wounds: each percent of health it lacks adds `attackUp` to the blow.
class Boss_SideDungeon_PetAbilityState_5 final : public BossSkillState {
    void _onEnterInner(Id prevState, const std::any& param) override {
        BossSkillState::_onEnterInner(prevState, param);
        if (enteredWithoutSkill())
            return;
        damageMultiplier = Props::ensureGetFloat(properties(), "damageMultiplier", 1);
        attackUp = Props::ensureGetFloat(properties(), "attackUp", 0.03f);
    }
    void _doAction(const ActionEventHolderDelayed& action) override {
        AttackRequest request = makeAttackRequest(*unit, damageMultiplier, getCriticalChanceOnTarget());
        // At 40% health the target lacks 0.6, which is 60 percent points; times 0.03 this adds 1.8
        // to the percentage sum. At full health it adds 0. Health is read per action, so a later
        // blow of the cast sees the wounds left by earlier ones.
        request.multipliers.finalValue.addSumOfBaseAddPercent((1 - healthShareOf(target.unit())) / 0.01f * attackUp);
        doActionOnAttackTarget(action, TargetingStats::createAttackStats(unit->targetId(), request));
    }

    /// Of the unit's full health, between 0 and 1; whole without a unit.
    static float healthShareOf(const UnitController* victim) {
        if (!victim)
            return 1;
        const BigInt& full = victim->stat().MaxHealth.finalValue();
        // A maximum of zero or less would make the division meaningless and counts as no health
        // left, which gives the largest bonus. A missing unit returned 1 above and gives none.
        return full.sign() > 0 ? BigIntFloat::divideToFloat01(victim->stat().CurrentHealth().getValue(), full) : 0;
    }

    float damageMultiplier = 1;
    float attackUp = 0.03f;
};

/// The beast's critical attack falls on everyone about its target.
class Boss_SideDungeon_PetCriticalState final : public BossAttackActionState {
    // Takes the place of the critical attack among the boss's states, with its numbers coming from
    // the row of skill 2.
    Id state() const override { return Id::CriticalAttack; }
    int skillIndex() const override { return 2; }

    void _onEnterInner(Id prevState, const std::any& param) override {
        BossAttackActionState::_onEnterInner(prevState, param);
        // Without a row there is nothing to read, and no new stats are prepared for this entry.
        if (!skillInfo)
            return;
        damageMultiplier = Props::ensureGetFloat(skillInfo->extraData, "damageMultiplier", 1);
        radius = Props::ensureGetFloat(skillInfo->extraData, "radius", 0);
        // The critical is set as a success beforehand, so nothing is rolled for the units in the
        // circle.
        const auto attack = TargetingStats::createAttackStats(
            unit->targetId(), makeAttackRequest(*unit, damageMultiplier, CriticalChance::Success));
        targetingStats = SectorAreaTargetingStats::create(*attack, 360, radius, unit->targetLayerMask());
    }
    // Performed on the attack target, which puts the circle about that unit and not about the
    // boss. All actions of a cast share the stats made on entry.
    void _doAction(const ActionEventHolderDelayed& action) override { doActionOnAttackTarget(action, targetingStats); }
    void release() override {
        targetingStats.reset();
        BossAttackActionState::release();
    }

    float damageMultiplier = 1;
    float radius = 20;
    TargetingStatsPtr targetingStats;
};

} // namespace

// The states sit in an unnamed namespace, so this function is how they reach the rest of the
// program; a new state must be added here. `AttackBuildingStrikes` is left out because it is
// abstract and serves only as a base.
void registerSideDungeonBossSkills(Engine::ComponentRegistry& registry) {
    registry.add<Boss_SideDungeon_ArtifactsAbilityState_5, Boss_SideDungeon_ArtifactsAbilityState_6>();
    registry.add<Boss_SideDungeon_EXPAbilityState_3, Boss_SideDungeon_EXPAbilityState_5_1,
                 Boss_SideDungeon_EXPAbilityState_5_2>();
    registry.add<Boss_SideDungeon_MasteryOrbAbilityState_4, Boss_SideDungeon_MasteryOrbAbilityState_5>();
    registry.add<Boss_SideDungeon_PetAbilityState_3, Boss_SideDungeon_PetAbilityState_3_1,
                 Boss_SideDungeon_PetAbilityState_3_2, Boss_SideDungeon_PetAbilityState_3_2_Preview,
                 Boss_SideDungeon_PetAbilityState_4, Boss_SideDungeon_PetAbilityState_5,
                 Boss_SideDungeon_PetCriticalState>();
}

} // namespace Kelvo::Marchfall::Dungeon
