#include "core/throw_error.h"
#include "engine/scene/component_class.h"
#include "game/battle/combat/combat_effect_system.h"
#include "game/battle/combat/combat_util.h"
#include "game/battle/combat/position_target.h"
#include "game/battle/combat/search_strategy.h"
#include "game/battle/formation/unit_formation_controller.h"
#include "game/battle/skills/boss/boss_skill_preview.h"
#include "game/battle/skills/boss/boss_skill_shapes.h"
#include "game/battle/status/unit_status_component.h"
#include "game/battle/units/character_controller.h"
#include "game/battle/world/dungeon_manager.h"
#include "game/battle/world/world_grid.h"
#include "game/battle/world/world_instance.h"
#include "game/info/enemy_skill_info.h"
#include "game/stats/skill_properties.h"
#include "game/stats/unit_stat_component.h"

#include <fmt/core.h>

// The bosses of the challenge dungeon. Their skills look for a condition on whomever they hit (burning, asleep,
// stunned, bleeding) and punish it, heal the boss from it, or hand over to a harsher stage of the skill when a blow
// fails.

namespace Kelvo::Marchfall::Dungeon {

using Id = BossStateId;
using Type = StatusEffect::Type;
using Tag = StatusEffect::Tag;
using CombatEffectSystem::ResultType;
namespace Props = SkillStatInfoExtension;

namespace {

/// The unit of the world with that id, when it still stands and carries a status of the tag.
UnitController* unitWithTag(int targetId, Tag tag) {
    UnitController* unit = CombatUtil::findUnit(targetId);
    return unit && unit->status().hasActiveTag(tag) ? unit : nullptr;
}

/// A fixed heal of that much, from the boss.
TargetingStatsPtr healStats(const UnitController& boss, BigInt amount) {
    return TargetingStats::createHealStats(boss.targetId(),
                                           HealRequest::createStatic(std::move(amount), IgnoreType::None));
}

/// A status of the type from the boss, built by the factory's rules from the skill's block and a fixed duration.
TargetingStatsPtr timedStatus(const UnitController& boss, Type type, float duration, const PropertyBlock& properties) {
    return TargetingStats::createStatusEffectStats(
        boss.targetId(),
        StatusEffect::Factory::createRequest(type, StatusEffect::Behaviour::Default, duration, properties));
}

/// "<sub-skill>_<key>" of the parent's row.
std::string subKey(int subSkillIndex, const char* key) {
    return fmt::format("{}_{}", subSkillIndex, key);
}

/// Adds a timed list of its own to a skill, played at the boss over the cast: `_castActions`, each once when the
/// state's time reaches it. The delays that name an animation event take its time, and all go in order of time.
template <class Base>
class WithCastActions : public Base {
public:
    void getActions(ActionEventList& actionEvents) const override {
        Base::getActions(actionEvents);
        ActionEventHolderExtension::appendTo(actionEvents, _castActions);
    }

protected:
    /// The record that the cast action carries.
    virtual TargetingStatsPtr castStats() = 0;

    void onCreated() override {
        Base::onCreated();
        this->resolveDelays(_castActions);
    }
    void _onEnterInner(Id prevState, const std::any& param) override {
        Base::_onEnterInner(prevState, param);
        currentCastActionIndex = 0;
    }
    void _updateInner(float deltaTime) override {
        Base::_updateInner(deltaTime);
        while (this->inState() && currentCastActionIndex < _castActions.size() &&
               this->hasReached(_castActions[currentCastActionIndex].delay))
            this->doActionOnSelf(_castActions[currentCastActionIndex++], castStats());
    }

    std::size_t currentCastActionIndex = 0;
    std::vector<ActionEventHolderDelayed> _castActions;

    ENGINE_FIELDS(Base, _castActions)
};

// ---- Boss 1003: fire ----

/// A blast that heals the boss by a share of what it dealt to those already burning.
class Boss_ChallengeDungeon_1003AbilityState_4 final : public BossAtMarkedPoints<BossHitCbAbilityAttackState> {
    void start() override {
        BossAtMarkedPoints::start();
        percentageHeal = Props::ensureGetFloat(properties(), "percentageHeal", 0);
    }
    TargetingStatsPtr createTargetingStats() override {
        const auto attack = TargetingStats::createAttackStats(unit->targetId(), createAttackRequest(), onHitCallback());
        return SectorAreaTargetingStats::create(*attack, 360, Props::radius(properties()), unit->targetLayerMask());
    }
    void onHit_doAction(const HitResponse& response, const ActionEventHolderDelayed& onHitAction) override {
        if (!hasFlag(response.combatResultType, ResultType::Hit) || !unitWithTag(response.targetId, Tag::Burn))
            return;
        OnHit_doActionOnSelf(onHitAction,
                             healStats(*unit, CombatEffectSystem::scaled(response.totalDamageDealt, percentageHeal)));
    }

    float percentageHeal = 0;
};

/// A blast after which every burning unit it hit bursts, hurting those around it by a share of its own health.
class Boss_ChallengeDungeon_1003AbilityState_5 final : public BossAtMarkedPoints<BossHitCbAbilityAttackState> {
    void start() override {
        BossAtMarkedPoints::start();
        radius = Props::ensureGetFloat(properties(), "radius", 0);
        hpPercentDamage = Props::ensureGetFloat(properties(), "hpPercentDamage", 0);
        onHitRadius = Props::ensureGetFloat(properties(), "onHitRadius", 0);
    }
    TargetingStatsPtr createTargetingStats() override {
        const auto attack = TargetingStats::createAttackStats(unit->targetId(), createAttackRequest(), onHitCallback());
        return SectorAreaTargetingStats::create(*attack, 360, radius, unit->targetLayerMask());
    }
    void onHit_doAction(const HitResponse& response, const ActionEventHolderDelayed& onHitAction) override {
        if (!hasFlag(response.combatResultType, ResultType::Hit))
            return;
        const UnitController* burning = unitWithTag(response.targetId, Tag::Burn);
        if (!burning)
            return;
        const BigInt amount = CombatEffectSystem::scaled(burning->stat().MaxHealth.finalValue(), hpPercentDamage);
        const auto blast = TargetingStats::createAttackStats(
            unit->targetId(), AttackRequest::createStatic(amount, Type::Unknown, IgnoreType::None));
        OnHit_doActionOnTarget(onHitAction,
                               SectorAreaTargetingStats::create(*blast, 360, onHitRadius, unit->targetLayerMask()),
                               response.targetId);
    }

    float radius = 0;
    float hpPercentDamage = 0;
    float onHitRadius = 0;
};

// ---- Boss 1008: curses and weakness ----

/// Curses every opponent on the field, with the status that its template names.
class Boss_ChallengeDungeon_1008AbilityState_3 final : public WithCastActions<BossSkillState> {
    bool givesStatus() const override { return true; }
    void start() override {
        WithCastActions::start();
        duration = Props::ensureGetFloat(properties(), "duration", 0);
    }
    TargetingStatsPtr castStats() override { return curse(); }
    void _doAction(const ActionEventHolderDelayed& action) override {
        // A delivery may end a life: the receivers are held by handle meanwhile.
        std::vector<TargetHandle> opponents;
        for (UnitController* opponent : unit->getTargetUnitsInWorld())
            opponents.emplace_back(opponent);
        for (const TargetHandle& opponent : opponents)
            doActionOnSpecificIfValid(action, curse(), opponent.get());
    }
    TargetingStatsPtr curse() const { return timedStatus(*unit, constants.statusType, duration, properties()); }

    float duration = 0;
};

/// A blast that blinds the units it hits, and leaves the boss easier to hit each time.
class Boss_ChallengeDungeon_1008AbilityState_4 final : public BossAtMarkedPoints<BossHitCbAbilityAttackState> {
    void start() override {
        BossAtMarkedPoints::start();
        const PropertyBlock& block = properties();
        damageMultiplier = Props::ensureGetFloat(block, "damageMultiplier", 1);
        radius = Props::ensureGetFloat(block, "radius", 0);
        statusEffectLevel = Props::statusEffectLevel_statusType(block, Type::FinalAccuracyDown);
        duration = Props::ensureGetFloat(block, "duration", 0);
        evaStatusEffectLevel = Props::ensureGetInt(block, "evaStatusEffectLevel", 6);
        evaDuration = Props::ensureGetFloat(block, "evaDuration", 10);
    }
    TargetingStatsPtr createTargetingStats() override {
        const auto attack = TargetingStats::createAttackStats(
            unit->targetId(), makeAttackRequest(*unit, damageMultiplier, getCriticalChanceOnTarget()), onHitCallback());
        return SectorAreaTargetingStats::create(*attack, 360, radius, unit->targetLayerMask());
    }
    void onHit_doAction(const HitResponse& response, const ActionEventHolderDelayed& onHitAction) override {
        using StatusEffect::Factory::createRequest;
        const auto blind = TargetingStats::createStatusEffectStats(
            unit->targetId(),
            createRequest(Type::FinalAccuracyDown, statusEffectLevel, StatusEffect::Behaviour::Default, duration,
                          StatusEffectUtil::getGroupName(Type::FinalAccuracyDown), properties()));
        OnHit_doActionOnTarget(onHitAction, blind, response.targetId);
        const auto exposed = TargetingStats::createStatusEffectStats(
            unit->targetId(),
            createRequest(Type::FinalEvasionDown, evaStatusEffectLevel, StatusEffect::Behaviour::Default, evaDuration,
                          StatusEffectUtil::getGroupName(Type::FinalEvasionDown), properties()));
        OnHit_doActionOnSelf(onHitAction, exposed);
    }

    float damageMultiplier = 1;
    float radius = 0;
    int statusEffectLevel = 1;
    float duration = 0;
    int evaStatusEffectLevel = 6;
    float evaDuration = 10;
};

/// A blast that drives whomever it hits mad (the status of its template): in front of the boss (5), or all around it
/// (6), by the opening of its template. The frontal blast files its madness under madness's own key, the ring under
/// paralysis's; a hero caught by both stays mad until the later of the two ends.
class MadnessBlastState : public BossAtMarkedPoints<BossHitCbAbilityAttackState> {
protected:
    /// The status whose key the madness is filed under.
    virtual Type groupType() const = 0;

    bool givesStatus() const override { return true; }
    void start() override {
        BossAtMarkedPoints::start();
        damageMultiplier = Props::ensureGetFloat(properties(), "damageMultiplier", 1);
        radius = Props::ensureGetFloat(properties(), "radius", 0);
        duration = Props::ensureGetFloat(properties(), "duration", 0);
    }
    TargetingStatsPtr createTargetingStats() override {
        const auto attack = TargetingStats::createAttackStats(
            unit->targetId(), makeAttackRequest(*unit, damageMultiplier, getCriticalChanceOnTarget()), onHitCallback());
        return SectorAreaTargetingStats::create(*attack, sectorAngle(), radius, unit->targetLayerMask());
    }
    void onHit_doAction(const HitResponse& response, const ActionEventHolderDelayed& onHitAction) override {
        const auto madness = TargetingStats::createStatusEffectStats(
            unit->targetId(),
            StatusEffect::Factory::createRequest(constants.statusType, 1, StatusEffect::Behaviour::Default, duration,
                                                 StatusEffectUtil::getGroupName(groupType()), properties()));
        OnHit_doActionOnTarget(onHitAction, madness, response.targetId);
    }

    float damageMultiplier = 1;
    float radius = 0;
    float duration = 0;
};

class Boss_ChallengeDungeon_1008AbilityState_5 final : public MadnessBlastState {
    Type groupType() const override { return constants.statusType; }
};
class Boss_ChallengeDungeon_1008AbilityState_6 final : public MadnessBlastState {
    Type groupType() const override { return Type::Paralyse; }
};

// ---- Boss 1015: a duel of accuracy, and punishments for each failure ----

/// A blow that lands with exactly `hitChance`, whatever the boss's accuracy and the target's evasion. When it misses
/// or is blocked, the boss leaps at the character farthest away and bursts with poison there.
class Boss_ChallengeDungeon_1015AbilityState_3 final : public BossAtAttackTarget<BossHitCbAbilityAttackState> {
    void start() override {
        BossAtAttackTarget::start();
        damageMultiplier = Props::ensureGetFloat(properties(), "damageMultiplier", 1);
        hitChance = Props::ensureGetFloat(properties(), "hitChance", 0.5f);
    }
    bool isOnHitFailed(ResultType /*result*/) const override { return false; }
    TargetingStatsPtr createTargetingStats() override {
        const UnitController* victim = target.unit();
        const BigInt accuracy =
            victim ? CombatEffectSystem::getExactHitChanceAccuracy(hitChance, victim->stat().Evasion.finalValue())
                   : BigInt(0);
        const AttackRequest request =
            AttackRequest::create(*unit, {.damageMultiplier = damageMultiplier,
                                          .accuracy = accuracy,
                                          .criticalChance = CriticalChance{unit->stat().CriticalChance.finalValue()},
                                          .vulnerableHitChance = {CombatEffectSystem::isAbleToVulnerableHit(
                                              unit->context().random(), unit->stat())}});
        return TargetingStats::createAttackStats(unit->targetId(), request, onHitCallback());
    }
    void onHit_doAction(const HitResponse& response, const ActionEventHolderDelayed& /*onHitAction*/) override {
        if (!hasFlag(response.combatResultType, ResultType::Miss) &&
            !hasFlag(response.combatResultType, ResultType::IsBlocked))
            return;
        // A blow that lands after the cast is over leaves the boss to whatever it does by then.
        if (!inState())
            return;
        CombatStateParam fight = sameFight();
        fight.targetLocked = true;
        stateMachine().forceGoToState(
            BossStateIdHelper::getBossSubSkillPreviewStartStateId(skillIndex(), onFailedSubSkillIndex), fight);
    }

    float damageMultiplier = 1;
    float hitChance = 0.5f;
    int onFailedSubSkillIndex = 1;

    ENGINE_FIELDS(BossAtAttackTarget, onFailedSubSkillIndex)
};

/// The lead-in of the punishment: the boss leaps next to the character its strategy picks, farthest by default.
class Boss_ChallengeDungeon_1015SubSkillPreviewStartState_3_1 final : public BossSubSkillPreviewStartState {
    void onCreated() override {
        BossSubSkillPreviewStartState::onCreated();
        resolveSnapDelay(snapConfig, eventTimeOr(snapConfig.snapDelayKey, snapConfig.snapDelay));
    }
    void start() override {
        BossSubSkillPreviewStartState::start();
        _searchStrategy = SearchStrategy::Factory::create(searchStrategyType, *unit);
    }
    void _updateInner(float deltaTime) override {
        BossSubSkillPreviewStartState::_updateInner(deltaTime);
        if (!inState() || !crossesNow(stateTimerFrame(), deltaTime, snapConfig.snapDelay * actionDelayScalar))
            return;
        if (ITarget* found = _searchStrategy ? _searchStrategy->trySearchCombatTarget() : nullptr)
            snapTo(*found);
    }
    void release() override {
        reservedWorldGrid.free();
        BossSubSkillPreviewStartState::release();
    }

    void snapTo(const ITarget& found) {
        const Engine::Vec2 there = found.targetingPosition();
        const float side = there.x >= unit->position().x ? 1.f : -1.f;
        if (reservedWorldGrid.reserve(
                WorldGrid::getAvailablePosition(there + snapConfig.snapOffset * Engine::Vec2(side, 1.f), {side, 0.f})))
            unit->setPositionClamped(reservedWorldGrid.position());
        unit->faceTowardsTarget(found);
    }

    SnapConfig snapConfig;
    SearchStrategy::Type searchStrategyType = SearchStrategy::Type::FurthestCharacter;
    std::unique_ptr<SearchStrategy> _searchStrategy;
    StandingCell reservedWorldGrid;

    ENGINE_FIELDS(BossSubSkillPreviewStartState, snapConfig, searchStrategyType)
};

/// The punishment of a failed blow: a burst of venom (the status of its template) over a half circle in front of the
/// boss.
class Boss_ChallengeDungeon_1015AbilityState_3_OnFailure final : public BossSubSkillState {
    int subSkillIndex() const override { return _subSkillIndex; }
    bool givesStatus() const override { return true; }
    void start() override {
        BossSubSkillState::start();
        _damageMultiplier = Props::ensureGetFloat(properties(), subKey(_subSkillIndex, "damageMultiplier"), 2);
        _radius = Props::ensureGetFloat(properties(), subKey(_subSkillIndex, "radius"), 40);
        // The row names the venom's length by this one key, whatever the sub-skill's index.
        poisonDuration = Props::ensureGetFloat(properties(), "2_duration", 5);
        _poisonStats = timedStatus(*unit, constants.statusType, poisonDuration, properties());
    }
    void _doAction(const ActionEventHolderDelayed& action) override {
        const auto attack = TargetingStats::createAttackStats(
            unit->targetId(), makeAttackRequest(*unit, _damageMultiplier, getCriticalChanceOnTarget()), poisonOnHit());
        doActionOnPositionTarget(action,
                                 SectorAreaTargetingStats::create(*attack, 180, _radius, unit->targetLayerMask()));
    }
    /// Outlives the cast and the boss's life, so it holds the record itself.
    TargetingStats::OnHit poisonOnHit() const {
        return [poison = _poisonStats](const HitResponse& response) {
            if (!hasFlag(response.combatResultType, ResultType::Hit) ||
                hasFlag(response.combatResultType, ResultType::IsBlocked) ||
                hasFlag(response.combatResultType, ResultType::Miss))
                return;
            if (UnitController* victim = CombatUtil::findUnit(response.targetId); victim && poison)
                victim->takeEffect(*poison);
        };
    }

    int _subSkillIndex = 1;
    float _damageMultiplier = 2;
    float _radius = 40;
    float poisonDuration = 5;
    TargetingStatsPtr _poisonStats;

    ENGINE_FIELDS(BossSubSkillState, _subSkillIndex)
};

/// Chooses its punishment by the target's state: an area for one that cannot move, a single blow otherwise.
class Boss_ChallengeDungeon_1015AbilityState_4 final : public BossSkillState {
    void _onEnterInner(Id prevState, const std::any& param) override {
        BossSkillState::_onEnterInner(prevState, param);
        if (enteredWithoutSkill())
            return;
        static constexpr Tag helpless[]{Tag::Stun, Tag::Sleep};
        const UnitController* victim = target.unit();
        CombatStateParam fight = sameFight();
        fight.targetLocked = true;
        if (victim && victim->status().hasActiveTag(helpless))
            stateMachine().forceGoToState(
                BossStateIdHelper::getBossSubSkillPreviewStartStateId(skillIndex(), areaAttackSubSkillIndex), fight);
        else
            stateMachine().forceGoToState(
                BossStateIdHelper::getBossSubSkillStateId(skillIndex(), singleAttackSubSkillIndex), fight);
    }
    void _doAction(const ActionEventHolderDelayed& /*action*/) override {
        logNewError<NotImplementedException>("Boss_ChallengeDungeon_1015AbilityState_4._doAction should not be called");
    }

    int singleAttackSubSkillIndex = 1;
    int areaAttackSubSkillIndex = 2;

    ENGINE_FIELDS(BossSkillState, singleAttackSubSkillIndex, areaAttackSubSkillIndex)
};

/// A punishing blow that silences its target (the status of its template), once for each of `onHitActions`, when it
/// misses or is blocked.
class SilencingOnFailureState : public BossSubSkillState {
public:
    void getActions(ActionEventList& actionEvents) const override {
        BossSubSkillState::getActions(actionEvents);
        ActionEventHolderExtension::appendTo(actionEvents, onHitActions);
    }

protected:
    int subSkillIndex() const override { return _subSkillIndex; }
    bool givesStatus() const override { return true; }
    void start() override {
        BossSubSkillState::start();
        damageMultiplier = Props::ensureGetFloat(properties(), subKey(_subSkillIndex, "damageMultiplier"), 1);
        statusDuration = Props::ensureGetFloat(properties(), "duration", 0);
    }

    TargetingStatsPtr attackStats() {
        return TargetingStats::createAttackStats(
            unit->targetId(),
            makeAttackRequest(*unit, damageMultiplier, CriticalChance{unit->stat().CriticalChance.finalValue()}),
            silenceOnFailure());
    }

    int _subSkillIndex = 1;
    float damageMultiplier = 1;
    float statusDuration = 0;

private:
    TargetingStats::OnHit silenceOnFailure() {
        return [self = Engine::Handle<SilencingOnFailureState>(this),
                caster = TargetHandle(unit)](const HitResponse& response) {
            SilencingOnFailureState* state = self.get();
            if (!state || !caster)
                return;
            if (!hasFlag(response.combatResultType, ResultType::Miss) &&
                !hasFlag(response.combatResultType, ResultType::IsBlocked))
                return;
            const WorldInstance* world = DungeonManager::getWorld();
            ITarget* victim = world ? world->tryGetTarget(response.targetId) : nullptr;
            if (!victim)
                return;
            const TargetHandle held(victim);
            for (const ActionEventHolderDelayed& action : state->onHitActions) {
                state->doActionOnSpecificIfValid(
                    action,
                    timedStatus(*state->unit, state->constants.statusType, state->statusDuration, state->properties()),
                    held.get());
            }
        };
    }

    std::vector<ActionEventHolderDelayed> onHitActions;

    ENGINE_FIELDS(BossSubSkillState, _subSkillIndex, onHitActions)
};

/// The single blow, at the target.
class Boss_ChallengeDungeon_1015AbilityState_4_1 final : public SilencingOnFailureState {
    void _doAction(const ActionEventHolderDelayed& action) override { doActionOnAttackTarget(action, attackStats()); }
};

/// The blow over a circle about the target.
class Boss_ChallengeDungeon_1015AbilityState_4_2 final : public SilencingOnFailureState {
    void start() override {
        SilencingOnFailureState::start();
        radius = Props::ensureGetFloat(properties(), subKey(_subSkillIndex, "radius"), 4);
    }
    void _doAction(const ActionEventHolderDelayed& action) override {
        doActionOnAttackTarget(action,
                               SectorAreaTargetingStats::create(*attackStats(), 360, radius, unit->targetLayerMask()));
    }

    float radius = 4;
};

/// A sweep before the boss that drains what it deals, or, from a unit it failed to hurt, gives the target the status of
/// its template, which strips its boons.
class Boss_ChallengeBoss_1015AbilityState_5 final : public BossAtMarkedPoints<BossHitCbAbilityAttackState> {
    bool givesStatus() const override { return true; }
    void start() override {
        BossAtMarkedPoints::start();
        radius = Props::ensureGetFloat(properties(), "radius", 0);
        percentageHeal = Props::ensureGetFloat(properties(), "percentageHeal", 0);
    }
    bool isOnHitFailed(ResultType /*result*/) const override { return false; }
    TargetingStatsPtr createTargetingStats() override {
        const auto attack = TargetingStats::createAttackStats(unit->targetId(), createAttackRequest(), onHitCallback());
        return SectorAreaTargetingStats::create(*attack, 180, radius, unit->targetLayerMask());
    }
    void onHit_doAction(const HitResponse& response, const ActionEventHolderDelayed& onHitAction) override {
        if (hasFlag(response.combatResultType, ResultType::Hit)) {
            OnHit_doActionOnSelf(
                onHitAction, healStats(*unit, CombatEffectSystem::scaled(response.totalDamageDealt, percentageHeal)));
            return;
        }
        if (ITarget* fighting = target.get())
            fighting->takeEffect(*createStatusStats(constants.statusType));
    }

    float radius = 0;
    float percentageHeal = 0;
};

// ---- Boss 1020: sleep, then punish the afflicted ----

/// A wave that poisons and paralyses the sleepers it reaches, and does nothing to anyone awake.
class Boss_ChallengeDungeon_1020AbilityState_4 final : public BossSkillState {
    void start() override {
        BossSkillState::start();
        radius = Props::radius(properties());
        const auto areaOf = [&](Type type) {
            return SectorAreaTargetingStats::create(*createStatusStats(type), 360, radius, unit->targetLayerMask());
        };
        poisonStats = areaOf(Type::Poison);
        paralysisStats = areaOf(Type::Paralyse);
    }
    void _doAction(const ActionEventHolderDelayed& action) override {
        const auto wave =
            TargetingStats::create(unit->targetId(), TargetingStatsType::Unknown, {}, {}, {},
                                   [poison = poisonStats, paralysis = paralysisStats](const HitResponse& response) {
                                       UnitController* sleeper = unitWithTag(response.targetId, Tag::Sleep);
                                       if (!sleeper || !poison || !paralysis)
                                           return;
                                       const TargetHandle held(sleeper);
                                       sleeper->takeEffect(*poison->clone());
                                       if (UnitController* still = held.unit())
                                           still->takeEffect(*paralysis->clone());
                                   });
        doActionOnPositionTarget(action, SectorAreaTargetingStats::create(*wave, 360, radius, unit->targetLayerMask()));
    }

    float radius = 0;
    TargetingStatsPtr poisonStats;
    TargetingStatsPtr paralysisStats;
};

/// Marks every character that sleeps, is poisoned or paralysed, each with a blow that grows with its afflictions.
class Boss_ChallengeDungeon_1020AbilityState_5_SkillPreview final : public BossSkillPreviewState {
    void start() override {
        BossSkillPreviewState::start();
        radius = Props::radius(properties());
        markDuration = BossSkillPreviewState::previewDuration();
        damageMultiplierAddPerStatus = Props::ensureGetFloat(properties(), "damageMultiplierAddPerStatus", 1);
    }
    TargetingStatsPtr createPreviewStats() override {
        const SectorAreaTargetingStats area(
            *TargetingStats::create(unit->targetId(), TargetingStatsType::Damage, {}, {}, {}), 360, radius,
            unit->targetLayerMask(), UnitClass::ALL);
        return std::make_shared<PreviewSectorAreaTargetingStats>(area, markDuration);
    }
    /// Made anew at each call: the afflictions of that moment decide who is marked, and how hard.
    std::vector<TargetHandle> getSkillPositionTargets() const override {
        static constexpr Tag afflictions[]{Tag::Sleep, Tag::Poison, Tag::Paralyse};
        statusCombatTargets.clear();
        if (DungeonManager::instance()) {
            ITarget* fighting = target.get();
            for (const UnitGroupPtr& group : DungeonManager::getFormation().unitGroups()) {
                if (!group)
                    continue;
                for (CharacterController* character : *group) {
                    if (!character)
                        continue;
                    const auto count = std::ranges::count_if(
                        afflictions, [&](Tag tag) { return character->status().hasActiveTag(tag); });
                    const float multiplier = damageMultiplierAddPerStatus * static_cast<float>(count);
                    if (multiplier < 0.001f)
                        continue;
                    // Each blow decides its own critical, against the telegraph's target.
                    const bool critical = CombatEffectSystem::isAbleToCriticalHit(
                        unit->context().random(), unit->stat(), fighting ? fighting->getStat() : nullptr);
                    statusCombatTargets.push_back(std::make_shared<CombatPositionTarget>(
                        character->targetId(), character->position(), radius,
                        makeAttackRequest(*unit, multiplier,
                                          critical ? CriticalChance::Success : CriticalChance::Fail)));
                }
            }
        }
        return {statusCombatTargets.begin(), statusCombatTargets.end()};
    }

    float radius = 0;
    float markDuration = 0;
    float damageMultiplierAddPerStatus = 1;
    mutable std::vector<std::shared_ptr<CombatPositionTarget>> statusCombatTargets;
};

/// Strikes each character its telegraph marked with the blow made for it, stunning whomever it hits (the status of its
/// template); its timed cast actions shake the ground about the boss.
class Boss_ChallengeDungeon_1020AbilityState_5 final : public WithCastActions<BossHitCbAbilityAttackState> {
    bool givesStatus() const override { return true; }
    void start() override {
        WithCastActions::start();
        stunDuration = Props::ensureGetFloat(properties(), "duration", 0);
        radius = Props::ensureGetFloat(properties(), "radius", 0);
        damageMultiplierAddPerStatus = Props::ensureGetFloat(properties(), "damageMultiplierAddPerStatus", 1);
    }
    TargetingStatsPtr castStats() override {
        const auto quake = TargetingStats::createAttackStats(
            unit->targetId(),
            AttackRequest::create(*unit, {.damageMultiplier = damageMultiplierAddPerStatus,
                                          .criticalChance = CriticalChance::Fail,
                                          .vulnerableHitChance = VulnerableHitChance::Fail}),
            onHitCallback());
        return SectorAreaTargetingStats::create(*quake, 360, radius, unit->targetLayerMask());
    }
    TargetingStatsPtr createTargetingStats() override { return TargetingStats::empty(); }
    void _doAction(const ActionEventHolderDelayed& /*action*/, const TargetingStatsPtr& /*stats*/) override {}
    void _doAction(const ActionEventHolderDelayed& action) override {
        const std::vector<TargetHandle> marked = positionTargets();
        for (const TargetHandle& point : marked) {
            const auto* mark = dynamic_cast<const CombatPositionTarget*>(point.get());
            if (!mark)
                continue;
            const auto blow = TargetingStats::createAttackStats(unit->targetId(), mark->attackRequest, onHitCallback());
            doActionOnSpecificIfValid(
                action, SectorAreaTargetingStats::create(*blow, 360, radius, unit->targetLayerMask()), point.get());
        }
    }
    void onHit_doAction(const HitResponse& response, const ActionEventHolderDelayed& onHitAction) override {
        OnHit_doActionOnTarget(onHitAction, timedStatus(*unit, constants.statusType, stunDuration, properties()),
                               response.targetId);
    }

    float stunDuration = 0;
    float radius = 0;
    float damageMultiplierAddPerStatus = 1;
};

} // namespace

void registerChallengeBossSkills(Engine::ComponentRegistry& registry) {
    registry.add<Boss_ChallengeDungeon_1003AbilityState_4, Boss_ChallengeDungeon_1003AbilityState_5>();
    registry.add<Boss_ChallengeDungeon_1008AbilityState_3, Boss_ChallengeDungeon_1008AbilityState_4,
                 Boss_ChallengeDungeon_1008AbilityState_5, Boss_ChallengeDungeon_1008AbilityState_6>();
    registry.add<Boss_ChallengeDungeon_1015AbilityState_3, Boss_ChallengeDungeon_1015SubSkillPreviewStartState_3_1,
                 Boss_ChallengeDungeon_1015AbilityState_3_OnFailure, Boss_ChallengeDungeon_1015AbilityState_4,
                 Boss_ChallengeDungeon_1015AbilityState_4_1, Boss_ChallengeDungeon_1015AbilityState_4_2,
                 Boss_ChallengeBoss_1015AbilityState_5>();
    registry.add<Boss_ChallengeDungeon_1020AbilityState_4, Boss_ChallengeDungeon_1020AbilityState_5_SkillPreview,
                 Boss_ChallengeDungeon_1020AbilityState_5>();
}

} // namespace Kelvo::Marchfall::Dungeon
