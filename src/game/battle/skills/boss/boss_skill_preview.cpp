/*
 * Runs the warning phase of boss skills and sub-skills as states of the boss's state machine. A
 * lead-in state waits out its duration and passes its entry parameter to a marker state. On entry
 * the marker state builds an area and fixes the points it covers, and its actions then play on
 * those points. When its timer runs out, it hands the same points and the target to the skill
 * state in a `BossSkillParam`. Points and area are made together in `createPreviewStats`, so that
 * call has to come before actions or the handover can use them.
 */
#include "game/battle/skills/boss/boss_skill_preview.h"

#include "core/log.h"
#include "engine/scene/component_class.h"
#include "game/battle/combat/combat_effect_system.h"
#include "game/battle/combat/position_target.h"
#include "game/battle/world/battle_context.h"
#include "game/info/enemy_skill_info.h"
#include "game/stats/skill_properties.h"

#include <cmath>
#include <fmt/core.h>

namespace Kelvo::Marchfall::Dungeon {

using Id = BossStateId;
using SkillStatInfoExtension::ensureGetFloat;

namespace {

// Callers keep this pointer and test it before use; a boss whose skill state is not found is
// simply never ready for the lead-in or the marker.
BossSkillState* skillStateOf(const IStateMachine<BossStateId>& machine, BossStateId id) {
    return machine.tryGetStateAs<BossSkillState>(id);
}

/// The direction the boss faces, as a nudge for the points it marks at its own feet.
Engine::Vec2 facingOf(const UnitController& boss) {
    // Every facing other than Right counts as left, so x is always 1 or -1 and never zero.
    return {boss.currentHorizontalFacingDirection() == HorizontalFacingDirection::Right ? 1.f : -1.f, 0.f};
}

/// A marker that warns of an area and delivers nothing; without a lasting warning, the plain area.
template <class Area, class... Shape>
TargetingStatsPtr makeMarker(int senderId, int layers, float previewDuration, Shape... shape) {
    // The shape arguments go to the area's constructor ahead of the layers, so a caller must pass
    // them in that area's own order: a size for a box, an angle and then a radius for a sector.
    const Area area(*TargetingStats::create(senderId, TargetingStatsType::Damage, {}, {}, {}), shape..., layers,
                    UnitClass::ALL);
    // Zero and negative durations also end here. A sub-skill whose row has no duration arrives
    // with 0 and gets the plain area.
    if (previewDuration < 0.01f)
        return std::make_shared<Area>(area);
    return std::make_shared<PreviewAreaTargetingStats<Area>>(area, previewDuration);
}

// A null pointer and a plain area without the preview interface both fail the cast, so callers
// need not check which kind they hold.
void expireMarker(const TargetingStatsPtr& marker) {
    if (auto* preview = dynamic_cast<IPreviewTargetingStats*>(marker.get()))
        preview->setExpired();
}

// 0 stands for no target, so a marker can still be built after the target is gone.
int targetIdOf(const TargetHandle& target) {
    return target ? target->targetId() : 0;
}

} // namespace

int roundToEven(float value) {
    return static_cast<int>(std::nearbyint(value));
}

// ---- The lead-in ----

void BossSkillPreviewStartState::onSetUnit() {
    skillState = skillStateOf(stateMachine(), BossStateIdHelper::getBossSkillStateId(previewSkillIndex));
}

// The lead-in is ready only if the whole chain can follow: the marker state must be open and the
// skill must accept the same parameter.
bool BossSkillPreviewStartState::_isReady(const std::any& param) {
    return stateMachine().canGoToState(getSkillPreviewStateId()) && skillState && skillState->isReady(param);
}

// The cooldown is started here once for the whole chain; the marker state skips its own start when
// it is entered from a lead-in.
void BossSkillPreviewStartState::_onEnterInner(Id prevState, const std::any& entryParam) {
    BossCombatState::_onEnterInner(prevState, entryParam);
    param = entryParam;
    if (skillState)
        skillState->startSkillCooldown();
}

void BossSkillPreviewStartState::_updateInner(float deltaTime) {
    BossCombatState::_updateInner(deltaTime);
    if (!inState() || stateTimerFrame() <= stateDuration)
        return;
    // Both may be refused while casting is banned; then the lead-in waits and asks again.
    const std::any kept = param;
    // If the marker state refuses, the skill is tried directly with the same parameter. The local
    // copy keeps that parameter intact for the second try, whatever the first one does to the
    // member.
    if (!stateMachine().tryGoToState(getSkillPreviewStateId(), kept))
        stateMachine().tryGoToState(BossStateIdHelper::getBossSkillStateId(previewSkillIndex), kept);
}

// No area exists yet during the lead-in, so its actions carry the empty stats.
void BossSkillPreviewStartState::doAction(const ActionEventHolderDelayed& action) {
    unit->doAction(action, TargetingStats::empty(), target.get());
}

void BossSkillPreviewStartState::release() {
    param.reset();
    BossCombatState::release();
}

// ---- The marker of a skill ----

void BossSkillPreviewState::onSetUnit() {
    // A missing row is logged but not fatal: the pointer stays null, `previewDuration()` then
    // gives 0, and the entry goes straight on to the skill.
    skillInfo_ = EnemySkillInfo::manager().tryGetValue({unit->enemyId(), previewSkillIndex});
    if (!skillInfo_) {
        LogUtil::logError(fmt::format("Cannot find enemy skill info, enemyId: {} skillIndex: {}", unit->enemyId(),
                                      previewSkillIndex));
    }
    skillState = skillStateOf(stateMachine(), getSkillStateId());
}

void BossSkillPreviewState::start() {
    BossCombatState::start();
    unit->startSkillCooldown(previewSkillIndex, ensureGetFloat(properties(), "initialCoolDown", noCooldown));
}

bool BossSkillPreviewState::_isReady(const std::any& param) {
    return stateMachine().canGoToState(getSkillStateId()) && skillState && skillState->isReady(param);
}

float BossSkillPreviewState::previewDuration() const {
    return skillInfo_ && skillInfo_->previewDuration ? *skillInfo_->previewDuration : 0;
}

// The result is not stored, so a caller that needs one answer for both the marker and the strike
// has to keep it.
CriticalChance BossSkillPreviewState::getCriticalChanceOnTarget() {
    ITarget* victim = target.get();
    return CombatEffectSystem::isAbleToCriticalHit(unit->context().random(), unit->stat(),
                                                   victim ? victim->getStat() : nullptr)
               ? CriticalChance::Success
               : CriticalChance::Fail;
}

void BossSkillPreviewState::_onEnterInner(Id prevState, const std::any& param) {
    BossCombatState::_onEnterInner(prevState, param);
    // The cooldown starts before a marker without a length hands over: the skill, entered from here, starts none.
    if (!isSkillPreviewStartStateId(prevState))
        unit->startSkillCooldown(previewSkillIndex, ensureGetFloat(properties(), "coolDown", noCooldown));
    // A length of 0.005 skips the marker, while 1.5 shows one. The original parameter is passed on
    // because no points have been fixed. The return matters: a marker built after the handover
    // would belong to a state that has already been left.
    if (std::abs(previewDuration()) < 0.01f) {
        stateMachine().forceGoToState(getSkillStateId(), param);
        return;
    }
    // This also fixes the strike points, from where the boss or target stands at this moment.
    _targetingStats = createPreviewStats();
}

void BossSkillPreviewState::_updateInner(float deltaTime) {
    BossCombatState::_updateInner(deltaTime);
    if (inState() && stateTimerFrame() > stateDuration)
        stateMachine().forceGoToState(getSkillStateId(), BossSkillParam::create(getSkillPositionTargets(), target));
}

// One area object serves all the points, and a point whose handle is no longer valid is skipped.
void BossSkillPreviewState::doAction(const ActionEventHolderDelayed& action) {
    for (const TargetHandle& point : getSkillPositionTargets()) {
        if (ITarget* there = point.getValid())
            unit->doAction(action, _targetingStats, there);
    }
}

// This runs at the normal end as well as on an interruption. The marker is only expired here; the
// reference to it is dropped in `clear` or `dispose`.
void BossSkillPreviewState::_onExit(Id nextState) {
    BossCombatState::_onExit(nextState);
    // A marker cut short is taken down at once.
    expireMarker(_targetingStats);
}

void BossSkillPreviewState::clearTargetingStats() {
    _targetingStats.reset();
}

void BossSkillPreviewState::clear() {
    clearTargetingStats();
    BossCombatState::clear();
}

void BossSkillPreviewState::dispose() {
    clearTargetingStats();
    BossCombatState::dispose();
}

// ---- The lead-in of a sub-skill ----

void BossSubSkillPreviewStartState::_onEnterInner(Id prevState, const std::any& entryParam) {
    // Unlike the lead-in of a whole skill, this one starts no cooldown and only holds the
    // parameter for the handover.
    BossCombatState::_onEnterInner(prevState, entryParam);
    param = entryParam;
}

void BossSubSkillPreviewStartState::_updateInner(float deltaTime) {
    BossCombatState::_updateInner(deltaTime);
    // The move is forced because the sub-skill's marker state always answers false to `_isReady`.
    // It gets a copy of the parameter, so resetting the member cannot affect it.
    if (inState() && stateTimerFrame() > stateDuration)
        stateMachine().forceGoToState(getSkillPreviewStateId(), std::any(param));
}

void BossSubSkillPreviewStartState::release() {
    param.reset();
    BossCombatState::release();
}

// ---- The marker of a sub-skill ----

void BossSubSkillPreviewState::onSkillPropertiesSet(const PropertyBlock& properties) {
    // Sub-skill 2 reads "2_previewDuration". A missing key gives 0.
    previewDuration = ensureGetFloat(properties, fmt::format("{}_previewDuration", subSkillIndex), 0);
}

void BossSubSkillPreviewState::_onEnterInner(Id prevState, const std::any& param) {
    BossCombatState::_onEnterInner(prevState, param);
    const EnemySkillInfo* skillInfo = EnemySkillInfo::manager().tryGetValue({unit->enemyId(), skillIndex});
    if (!skillInfo) {
        LogUtil::logError(
            fmt::format("No skill info found for enemyId: {}, skillIndex: {}", unit->enemyId(), skillIndex));
        // Without a row no marker is made and the duration is left as it was, but the update still
        // hands over to the sub-skill when the timer passes it.
        return;
    }
    onSkillSet(*skillInfo);
    // This has to run before the duration and the marker are worked out, since both use the values
    // it reads. With a scalar of 1, an animation of 2 and a row length of 1.5, the state lasts 2;
    // with an animation of 1 it lasts 1.5.
    onSkillPropertiesSet(skillInfo->extraData);
    // The length is the row's, read just now, so that the strike comes when the marker says.
    stateDuration = actionDelayScalar * std::max(animationDuration, getStateDuration());
    _targetingStats = createPreviewStats();
}

void BossSubSkillPreviewState::_updateInner(float deltaTime) {
    BossCombatState::_updateInner(deltaTime);
    if (inState() && stateTimerFrame() > stateDuration)
        stateMachine().forceGoToState(getSkillStateId(), BossSkillParam::create(getSkillPositionTargets(), target));
}

void BossSubSkillPreviewState::doAction(const ActionEventHolderDelayed& action) {
    for (const TargetHandle& point : getSkillPositionTargets()) {
        if (ITarget* there = point.getValid())
            unit->doAction(action, _targetingStats, there);
    }
}

void BossSubSkillPreviewState::clear() {
    clearTargetingStats();
    BossCombatState::clear();
}

void BossSubSkillPreviewState::dispose() {
    clearTargetingStats();
    BossCombatState::dispose();
}

namespace {

/// A marker at one point, which the skill then strikes.
template <class Base>
class SinglePointPreview : public Base {
public:
    void clear() override {
        clearPreviewTarget();
        Base::clear();
    }
    void dispose() override {
        clearPreviewTarget();
        Base::dispose();
    }

protected:
    // Before a marker is made, and after a clear, the list is empty, so actions do nothing.
    std::vector<TargetHandle> getSkillPositionTargets() const override {
        return _singlePreviewTarget ? std::vector{_singlePreviewTarget} : std::vector<TargetHandle>{};
    }
    // The point is built from a position passed by value, with the target's id beside it, so later
    // movement of the target does not reach the value given here. `this->` is needed because
    // `target` comes from a base that is a template parameter.
    void markAt(Engine::Vec2 position, float targetingSize, Engine::Vec2 direction = {}) {
        _singlePreviewTarget = TargetHandle(
            std::make_shared<PositionTarget>(targetIdOf(this->target), position, targetingSize, direction));
    }
    void clearPreviewTarget() { _singlePreviewTarget.reset(); }

    TargetHandle _singlePreviewTarget;
};

class BossSkillPreviewState_AttackSurroundingBoxAOE final : public SinglePointPreview<BossSkillPreviewState> {
    TargetingStatsPtr createPreviewStats() override {
        // Only the width, rounded, becomes the point's targeting size, while the box keeps the
        // exact size: 4.5 by 3 marks a point of size 4 under a box of 4.5 by 3.
        const Engine::Vec2 size = SkillStatInfoExtension::size(properties());
        markAt(unit->position(), static_cast<float>(roundToEven(size.x)), facingOf(*unit));
        return makeMarker<BoxAreaTargetingStats>(targetIdOf(target), unit->targetLayerMask(), previewDuration(), size);
    }
};

class BossSkillPreviewState_AttackSurroundingSectorAOE final : public SinglePointPreview<BossSkillPreviewState> {
    TargetingStatsPtr createPreviewStats() override {
        // The radius is rounded once and used for both the point and the area, so the two agree.
        // An angle of 360 makes the sector a full circle.
        const auto radius = static_cast<float>(roundToEven(SkillStatInfoExtension::radius(properties())));
        markAt(unit->position(), radius, facingOf(*unit));
        return makeMarker<SectorAreaTargetingStats>(targetIdOf(target), unit->targetLayerMask(), previewDuration(),
                                                    360.f, radius);
    }
};

class BossSkillPreviewState_AttackTargetSectorAOE final : public SinglePointPreview<BossSkillPreviewState> {
    TargetingStatsPtr createPreviewStats() override {
        const auto radius = static_cast<float>(roundToEven(SkillStatInfoExtension::radius(properties())));
        // Without a target, which the entry checked a moment ago, the boss marks its own place.
        markAt(target ? target->targetingPosition() : unit->position(), radius);
        // The point above was given no direction, unlike the markers around the boss, which pass
        // its facing.
        return makeMarker<SectorAreaTargetingStats>(targetIdOf(target), unit->targetLayerMask(), previewDuration(),
                                                    360.f, radius);
    }
};

/// A sub-skill's marker of "<sub-skill>_radius".
class BossSubSkillSectorPreview : public SinglePointPreview<BossSubSkillPreviewState> {
protected:
    // The base call must stay, as it reads the marker's length; the radius is then read from the
    // same row, under "2_radius" for sub-skill 2.
    void onSkillPropertiesSet(const PropertyBlock& properties) override {
        BossSubSkillPreviewState::onSkillPropertiesSet(properties);
        _radius = ensureGetFloat(properties, fmt::format("{}_radius", subSkillIndex), 0);
    }
    // The direction is the boss's facing even when the position is the target's.
    TargetingStatsPtr sectorMarker(Engine::Vec2 position) {
        const auto radius = static_cast<float>(roundToEven(_radius));
        markAt(position, radius, facingOf(*unit));
        return makeMarker<SectorAreaTargetingStats>(targetIdOf(target), unit->targetLayerMask(), previewDuration, 360.f,
                                                    radius);
    }

    float _radius = 0;
};

class BossSubSkillPreviewStateAttack_SurroundingSectorAOE final : public BossSubSkillSectorPreview {
    TargetingStatsPtr createPreviewStats() override { return sectorMarker(unit->position()); }
};

class BossSubSkillPreviewStateAttack_TargetSectorAOE final : public BossSubSkillSectorPreview {
    TargetingStatsPtr createPreviewStats() override {
        // If the target is gone by now, the marker falls back to the boss's own position.
        return sectorMarker(target ? target->targetingPosition() : unit->position());
    }
};

} // namespace

// Only concrete states are registered. The marker bases and the shared sector helper leave
// `createPreviewStats` pure, so they cannot be instantiated; a new marker class has to be added
// here.
void registerBossSkillPreviewStates(Engine::ComponentRegistry& registry) {
    registry.add<BossSkillPreviewStartState, BossSubSkillPreviewStartState>();
    registry.add<BossSkillPreviewState_AttackSurroundingBoxAOE, BossSkillPreviewState_AttackSurroundingSectorAOE,
                 BossSkillPreviewState_AttackTargetSectorAOE>();
    registry.add<BossSubSkillPreviewStateAttack_SurroundingSectorAOE, BossSubSkillPreviewStateAttack_TargetSectorAOE>();
}

} // namespace Kelvo::Marchfall::Dungeon
