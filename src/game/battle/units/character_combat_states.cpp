// The states of a character that has a target.

#include "core/throw_error.h"
#include "engine/scene/component_class.h"
#include "game/battle/combat/combat_util.h"
#include "game/battle/units/character_controller.h"
#include "game/battle/units/components.h"
#include "game/info/character_skill_info.h"
#include "game/stats/skill_properties.h"
#include "game/stats/unit_stat_component.h"

#include <fmt/core.h>

namespace Kelvo::Marchfall::Dungeon {

using CombatUtil::squaredDistance;
using Engine::Vec2;

namespace {

using Id = CharacterStateId;

// An empty result means the key is absent, so callers can fall back on
// SkillStatInfoExtension::damageMultiplier. A multiplier of 0 that is present still counts as a
// value.
std::optional<float> readDamageMultiplier(const PropertyBlock& properties) {
    return properties.contains("damageMultiplier") ? std::optional(properties.getFloat("damageMultiplier"))
                                                   : std::nullopt;
}

/// Walks to a free cell from which the target is in reach.
class CharacterChaseState final : public CharacterCombatState {
    static constexpr float TARGET_LOST_CHECK_DELAY = 0.1f;
    static constexpr float REFRESH_GRID_DELAY = 0.5f;

    Id state() const override { return Id::Chase; }
    bool _isReady(const std::any& param) override { return static_cast<bool>(StateParam::from(param).target); }

    void _onEnterInner(Id prevState, const std::any& param) override {
        CharacterCombatState::_onEnterInner(prevState, param);
        if (!target)
            return unit->backToFreeman();
        if (!isTargetValid())
            return unit->startSearchingTarget();
        autoCombatCache = isAutoCombat();
        // Grace is given when the chase starts from outside combat. A change between combat states
        // gets none, so going back and forth cannot keep renewing it.
        canDelayTargetLostCheck = !isCombatStateId(prevState);
    }

    // The base class counts a target out of attack range as lost, yet that is the usual case in a
    // chase. The answer therefore does not end the chase by itself: canProceedUpdate then lets the
    // time spent outside the activity area decide.
    bool isTargetLost() const override {
        if (targetLocked || (canDelayTargetLostCheck && timeSinceLastEnter() <= TARGET_LOST_CHECK_DELAY))
            return false;
        return CharacterCombatState::isTargetLost();
    }

    void _updateInner(float deltaTime) override {
        if (tryManualControl())
            return;
        if (autoCombatCache && !isAutoCombat()) {
            stateMachine().tryGoToState(Id::Alive);
            return;
        }
        // Comes before the base update and the attacks because a switch enters Chase anew, and
        // nothing more may then be done with the old target.
        if (trySwitchToNearerTarget())
            return;
        CharacterCombatState::_updateInner(deltaTime);
        if (tryFightIn(Id::Skill, sameFight()))
            return;
        if (hasArrived() && unit->isTargetInAttackRange(*target))
            tryAttack();
    }

    // A locked target stops the search unless canUnlockWhenChase is set. Targets are compared by
    // id, so finding the current one again changes nothing.
    bool trySwitchToNearerTarget() {
        ITarget* nearest = canUnlockWhenChase || !targetLocked ? unit->trySearchCombatTargetInActivityArea() : nullptr;
        if (!nearest || nearest->targetId() == target.targetId())
            return false;
        // The new target is locked, so it is not counted as lost, but unlocking stays allowed, so
        // a still nearer one can replace it later.
        stateMachine().forceGoToState(Id::Chase, StateParam{nearest, true, true});
        return true;
    }

    bool hasArrived() const {
        return cell.isValid() && CombatUtil::isWithinOvalDistanceOf(unit->position(), cell.position(), 0.1f);
    }

    void onFixedStep() override {
        const ITarget* quarry = target.get();
        if (!quarry)
            return;
        if (!cell.isValid() || DungeonTime::time() - lastSearchTime > REFRESH_GRID_DELAY)
            refreshCell(*quarry);
        // With no cell to be had, walks straight at the target and tries for a cell again on the
        // next step.
        const Vec2 goal = cell.isValid() ? cell.position() : quarry->targetingPosition();
        unit->moveTowardsPosition(goal, DungeonTime::fixedDeltaTime(), false);
        unit->faceTowardsTarget(*quarry);
    }

    // Keeps a held cell that is still within reach of the target. Otherwise takes the cell
    // underfoot if the target can be hit from here, and failing that searches for another. If the
    // cell is still out of reach after all this, closeIn takes over.
    void refreshCell(const ITarget& quarry) {
        lastSearchTime = DungeonTime::time();
        const Vec2 there = quarry.targetingPosition();
        const float reach = unit->rangeTowards(there, unit->reachOf(quarry, unit->attackRange()));
        // The cell underfoot is held without being reserved: the blow reserves it.
        const auto tryStayPut = [&] { return cell.hold(WorldGrid::tryGetPosition(unit->position())); };

        if (cell.isWithin(reach, there)) {
            if (unit->isTargetInAttackRange(quarry))
                tryStayPut();
        } else if (!unit->isTargetInAttackRange(quarry) || !tryStayPut()) {
            const WorldGrid::Handle found = unit->tryGetTargetGridInDistance(there, reach);
            if (found.isValid && isBetterCell(found.worldPosition, there, reach))
                cell.reserve(found);
        }
        if (!cell.isWithin(reach, there))
            cell.closeIn(*unit, there);
    }

    /// Well within reach, and either farther from the target than the held cell or more on the way.
    bool isBetterCell(Vec2 found, Vec2 there, float reach) const {
        // The sum is least halfway between character and target. With them at (0, 0) and (4, 0),
        // the cell (2, 0) gives 4 + 4 = 8, while (2, 2) gives 8 + 8 = 16.
        const auto detour = [&](Vec2 point) {
            return squaredDistance(point, unit->position()) + squaredDistance(point, there);
        };
        // The margin is on the squares: with a reach of 3 the limit is 8, so a cell 2.8 away
        // (7.84) passes and one 2.9 away (8.41) does not.
        if (squaredDistance(found, there) >= reach * reach - 1)
            return false;
        return !cell.isValid() || squaredDistance(found, there) > squaredDistance(cell.position(), there) ||
               detour(found) < detour(cell.position());
    }

    void release() override {
        cell.free();
        CharacterCombatState::release();
    }

    StandingCell cell;
    float lastSearchTime = std::numeric_limits<float>::lowest();
    bool canDelayTargetLostCheck = false;
    bool autoCombatCache = false;
};

/// Waits beside the target for the next blow.
class CharacterCombatIdleState final : public CharacterCombatState {
    Id state() const override { return Id::CombatIdle; }

    void _updateInner(float deltaTime) override {
        unit->faceTowardsTarget(*target);
        CharacterCombatState::_updateInner(deltaTime);
        if (tryManualControl() || tryFightIn(Id::Skill, sameFight()))
            return;
        // In range, a blow that is refused, for example during the attack cooldown, leaves the
        // character waiting. Out of range, auto combat takes up the chase again with the same
        // fight.
        if (unit->isTargetInAttackRange(*target)) {
            if (tryAttack())
                return;
        } else if (isAutoCombat()) {
            stateMachine().forceGoToState(Id::Chase, sameFight());
        }
        if (stateTimerFrame() > stateDuration)
            unit->backToFreeman();
    }
};

/// Paces the blows, and decides whether the next is a critical one.
class CharacterAttackState final : public CharacterState {
    Id state() const override { return Id::Attack; }
    bool _isReady(const std::any&) override { return !isInAttackCooldown(); }

    // A passing state: entry goes straight on to one of the two blows with the same param.
    // CriticalAttack can refuse, so NormalAttack is forced as the way out, which also covers a
    // missing target.
    void _onEnterInner(Id, const std::any& param) override {
        ITarget* target = CombatStateParam::from(param).target.get();
        unit->onStartAttack();
        if (!target || !unit->canCriticalHit(*target) || !stateMachine().tryGoToState(Id::CriticalAttack, param))
            stateMachine().forceGoToState(Id::NormalAttack, param);
    }
};

class CharacterNormalAttackState final : public CharacterAttackActionState {
    Id state() const override { return Id::NormalAttack; }
    int skillIndex() const override { return 1; }
    float getAnimationTimeScale() const override { return attackAnimationTimeScale(); }

    void _onEnterInner(Id prevState, const std::any& param) override {
        CharacterAttackActionState::_onEnterInner(prevState, param);
        beginBlow(targetingStats, attackDamageMultiplier, CriticalChance::Fail);
    }
    void _doAction(const ActionEventHolderDelayed& action) override { doActionOnAttackTarget(action, targetingStats); }
    void release() override {
        targetingStats.reset();
        CharacterAttackActionState::release();
    }

    float attackDamageMultiplier = 1;
    TargetingStatsPtr targetingStats;

    ENGINE_FIELDS(CharacterAttackActionState, attackDamageMultiplier)
};

} // namespace

// Dereferences target, so a caller must first know that it is valid; canProceedUpdate tests in
// that order.
bool CharacterCombatState::isTargetLost() const {
    return !unit->isTargetInAttackRange(*target) || !unit->isTargetInActivityArea(*target);
}

void CharacterCombatState::_onEnterInner(Id prevState, const std::any& param) {
    CombatState::_onEnterInner(prevState, param);
    unit->lastCombatTarget = target;
}

bool CharacterCombatState::canProceedUpdate(float deltaTime) {
    if (!CharacterFreemanState::canProceedUpdate(deltaTime))
        return false;
    // isRequireBackToSafeArea must stay last, because asking it advances the time spent outside
    // the activity area. As ordered, this test adds no time for a target that is locked or not
    // lost, and a lost one is tolerated until the limit is reached.
    if (isTargetValid() && (targetLocked || !isTargetLost() || !unit->isRequireBackToSafeArea(deltaTime)))
        return true;
    exitCombatState();
    return false;
}

// Blows

void CharacterAttackActionState::onSetUnit() {
    // Missing data is logged rather than thrown and the pointers stay null, so later code must
    // allow for that. A missing skill also leaves statInfo null and so logs both messages.
    skillInfo = CharacterSkillInfo::manager().tryGetValue({unit->characterId(), skillIndex()});
    statInfo = skillInfo ? skillInfo->tryGetStatInfo(unit->star()) : nullptr;
    if (!skillInfo) {
        logNewError<KeyNotFoundException>(
            fmt::format("Cannot find skill info with key: ({}, {})", unit->characterId(), skillIndex()));
    }
    if (!statInfo) {
        logNewError<KeyNotFoundException>(
            fmt::format("Cannot find skill info for character skillIndex: {}, star: {}", skillIndex(), unit->star()));
    }
}

const PropertyBlock& CharacterAttackActionState::extraData() const {
    static const PropertyBlock none;
    return statInfo ? statInfo->extraData : none;
}

void CharacterAttackActionState::_onEnterInner(Id prevState, const std::any& param) {
    CharacterCombatState::_onEnterInner(prevState, param);
    if (!isAutoCombat() && (!target || !unit->isTargetInAttackRange(*target)))
        return unit->backToFreeman();
    // The blow is struck from a reserved cell. If the one underfoot cannot be had, Chase looks for
    // another; without a target there is nothing to chase.
    if (!tryReserveGrid(unit->position()))
        return target ? stateMachine().forceGoToState(Id::Chase, param) : unit->backToFreeman();
    lastTargetAlivePosition = target ? getTargetPosition() : unit->position();
}

void CharacterAttackActionState::_updateInner(float deltaTime) {
    if (tryManualControl())
        return;
    unit->updateOutsideActivityAreaElapsedTime(deltaTime);
    trackTarget();
    CharacterCombatState::_updateInner(deltaTime);
    if (!hasLasted(stateDuration))
        return;
    if (isTargetValid())
        stateMachine().forceGoToState(Id::CombatIdle, sameFight());
    else
        exitCombatState();
}

void CharacterAttackActionState::release() {
    CharacterCombatState::release();
    freePosition();
}

bool CharacterAttackActionState::tryReserveGrid(Vec2 position) {
    return reservedWorldGrid.reserve(WorldGrid::tryGetPosition(position));
}

bool CharacterAttackActionState::searchReserveGrid(Vec2 startPosition, Vec2 direction) {
    return reservedWorldGrid.reserve(WorldGrid::getAvailablePosition(startPosition, direction));
}

void CharacterAttackActionState::snapToReservedGrid() {
    if (reservedWorldGrid.isValid())
        unit->setPositionClamped(reservedWorldGrid.position());
}

void CharacterAttackActionState::snapToTargetUnitGrid(const ITarget* targetUnit, const SnapConfig& snapConfig) {
    if (!targetUnit)
        return;
    // Picks the side from which the character looks at the target. With a target at (10, 4) and an
    // offset of (2, 0.5), facing left asks for (12, 4.5) and facing right for (8, 4.5), and the
    // search is given the direction away from the target.
    const float side = unit->currentHorizontalFacingDirection() == HorizontalFacingDirection::Left ? 1 : -1;
    if (searchReserveGrid(targetUnit->targetingPosition() + snapConfig.snapOffset * Vec2(side, 1), {side, 0}))
        snapToReservedGrid();
    unit->faceTowardsTarget(*targetUnit);
}

float CharacterCriticalAttackState::getAnimationTimeScale() const {
    return attackAnimationTimeScale();
}

void CharacterCriticalAttackState::onSetUnit() {
    CharacterAttackActionState::onSetUnit();
    // Must follow the base call, which sets the statInfo that extraData reads.
    damageMultiplier = readDamageMultiplier(extraData());
}

// CharacterAttackState has already chosen a critical blow, so success is passed here instead of a
// chance.
AttackRequest CharacterCriticalAttackState::createAttackRequest() const {
    return makeAttackRequest(
        *unit, damageMultiplier ? *damageMultiplier : SkillStatInfoExtension::damageMultiplier(extraData()),
        CriticalChance::Success);
}

// Abilities

void CharacterSkillState::onSetUnit() {
    CharacterAttackActionState::onSetUnit();
    damageMultiplier = readDamageMultiplier(extraData());
    // The fallback is the largest float, which counting down by frame times does not change, so a
    // skill left with it stays in cooldown after its first use.
    coolDown = SkillStatInfoExtension::ensureGetFloat(extraData(), "coolDown", std::numeric_limits<float>::max());
}

float CharacterSkillState::cooldown() const {
    return coolDown;
}

float CharacterSkillState::skillRange() const {
    return skillInfo && skillInfo->skillRange ? *skillInfo->skillRange : unit->attackRange();
}

bool CharacterSkillState::isInCooldown() const {
    return unit->isSkillInCooldown();
}

bool CharacterSkillState::isTargetInSkillRange(const ITarget& other) const {
    return unit->isTargetInRange(other, skillRange());
}

// Takes the unit's critical chance at this moment, where normal and critical blows pass a fixed
// outcome.
AttackRequest CharacterSkillState::createAttackRequest() const {
    return makeAttackRequest(
        *unit, damageMultiplier ? *damageMultiplier : SkillStatInfoExtension::damageMultiplier(extraData()),
        {unit->stat().CriticalChance.finalValue()});
}

bool CharacterSkillState::_isReady(const std::any& param) {
    if (unit->isSkillBanned() || isInCooldown())
        return false;
    const TargetHandle other = StateParam::from(param).target;
    return other && isTargetInSkillRange(*other);
}

// The cooldown starts on entry, so a skill cut short still costs all of it. onStartAttack is
// called here because a skill does not pass through CharacterAttackState.
void CharacterSkillState::_onEnterInner(Id prevState, const std::any& param) {
    CharacterAttackActionState::_onEnterInner(prevState, param);
    unit->setSkillCooldown(cooldown());
    unit->onStartAttack();
}

void registerCharacterCombatStates(Engine::ComponentRegistry& registry) {
    registry.add<CharacterChaseState, CharacterCombatIdleState, CharacterAttackState, CharacterNormalAttackState>();
}

} // namespace Kelvo::Marchfall::Dungeon
