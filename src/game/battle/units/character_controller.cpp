/*
 * Runs one squad member in battle: its stats and bonuses, its skill cooldown, its search for
 * targets and its walking in formation. initialize has to come first, as it sets the loadout,
 * formation and group that much of the rest dereferences, and clear drops them again. Bonuses put
 * on the stats are listed in appliedModifiers, so that a change in the global modifiers can take
 * them off and apply them afresh. The unit's states call the search, range and movement methods,
 * while startCombat and its neighbours switch those states. Scans made by the unit itself share
 * the buffer scanResults, so each overwrites the last.
 */
#include "game/battle/units/character_controller.h"

#include "core/containers/lists.h"
#include "core/enum_names.h"
#include "core/events/registration.h"
#include "core/exception.h"
#include "core/log.h"
#include "core/numbers/big_int_float.h"
#include "core/observable/seq.h"
#include "game/battle/combat/combat_util.h"
#include "game/battle/formation/character_loadout.h"
#include "game/battle/formation/unit_formation_controller.h"
#include "game/battle/skills/passive_skill.h"
#include "game/battle/status/unit_status_component.h"
#include "game/battle/units/animation_player.h"
#include "game/features/heroes/character_item.h"
#include "game/info/character_info.h"
#include "game/info/status_effect_info.h"
#include "game/stats/unit_stat_component.h"

#include <fmt/core.h>

namespace Kelvo::Marchfall::Dungeon {

using CombatUtil::squaredDistance;
using Engine::Vec2;

namespace {

std::optional<float> fixedSpeedOf(UnitFormationUseSpeedType type, float fixSpeed) {
    return type == UnitFormationUseSpeedType::UseFixSpeed ? std::optional(fixSpeed) : std::nullopt;
}

} // namespace

// Life

CharacterController::CharacterController()
    : modifierWatch(std::make_unique<Registration>()), pendingReapply(std::make_unique<Registration>()) {}

CharacterController::~CharacterController() = default;

void CharacterController::onCreated() {
    UnitController::onCreated();
    passiveSkills = getComponentsInChildren<Skill::CharacterPassiveSkill>();
}

// slotLoadout must not be null, as it is dereferenced here. The group and its formation are kept
// as plain pointers, so they must stay alive until clear.
void CharacterController::initialize(const CharacterItem& characterItem, IFormationUnitGroup& group, int index,
                                     Vec2 initialPosition, const UnitStatTemplate& baseStat,
                                     std::shared_ptr<const CharacterLoadout> slotLoadout) {
    const CharacterInfo& info = characterItem.characterInfo();
    characterId_ = info.characterId;
    characterType_ = info.type;
    characterClass_ = info.class_;
    star_ = characterItem.starLevel();
    level_ = characterItem.level();
    formation = &group.formation();
    unitGroup = &group;
    unitIndex = index;
    loadout = std::move(slotLoadout);
    isLeader_ = false;
    outsideActivityAreaElapsedTime = 0;

    updateTargetLayerMask(loadout->targetLayerMask);
    resetPosition(initialPosition);
    initializeHealthBar(info.rarity);
    // Id and star level are set before this because the attack states look up their skill data by
    // them in onSetUnit.
    stateMachine().setUnit(*this);
    for (Skill::CharacterPassiveSkill* passive : passiveSkills)
        passive->setUnit(*this);
    UnitController::initialize(baseStat);
}

// Modifiers go on before the dynamic stats are recalculated, so that those start from the modified
// values. The listener is added last and reacts to later changes.
void CharacterController::initializeStat() {
    applyGlobalModifiers();
    stat().recalculateDynamicStats();
    stat().setSquadUnitCount(unitGroup->totalUnitCount());
    *modifierWatch = loadout->globalModifiers->onAnyChange(
        [this](int, const GlobalModifierPtr& modifier, const GlobalModifierPtr& old) {
            if (*pendingReapply)
                return; // what changed meanwhile is taken in by the re-application
            // A live modifier that was replaced or removed must come off the stats, which takes a
            // full re-application. Otherwise there is nothing to take off and the new one is
            // simply added; applyModifier ignores it when null.
            if (old && !old->isExpired())
                reapplyGlobalModifier();
            else
                applyModifier(modifier);
        });
}

void CharacterController::initializeStatus() {
    applyGlobalStatuses();
}

void CharacterController::onUpdate(float deltaTime) {
    stat().updateAbilityCooldown(deltaTime);
}

// Keeps the loadout, formation and group, unlike clear. Leadership is lost, so trySetAsLeader has
// to be called again.
void CharacterController::reset() {
    dropBattleState();
    resetStat();
    applyGlobalStatuses();
    isLeader_ = false;
    outsideActivityAreaElapsedTime = 0;
}

void CharacterController::revive() {
    stateMachine().forceGoToState(CharacterStateId::Revive);
    resetStat();
}

void CharacterController::clear() {
    // Both registrations go first because their callbacks use the loadout, which is dropped below.
    modifierWatch->unregister();
    *pendingReapply = {};
    UnitController::clear();
    appliedModifiers.clear();
    lastCombatTarget.reset();
    loadout.reset();
    formation = nullptr;
    unitGroup = nullptr;
}

void CharacterController::forceDie() {
    UnitController::forceDie();
    stateMachine().forceGoToState(CharacterStateId::Die);
    // The pointer is null after clear. shared_from_this keeps the group alive until onUnitDie
    // returns, even if that call makes its last owner let go.
    if (unitGroup)
        unitGroup->shared_from_this()->onUnitDie(*this);
}

bool CharacterController::trySetAsLeader() {
    if (!isAlive())
        return false;
    isLeader_ = true;
    if (formation->followsLayout() && isFollowingLeader())
        startSearchingTarget();
    return true;
}

void CharacterController::forcePlayAnimation(const std::string& animationName) {
    if (animationPlayer())
        animationPlayer()->playAnimation(animationName, AnimationCompleteMode::Fallback, 1);
}

// Stats and bonuses

void CharacterController::updateBaseStat(const UnitStatTemplate& baseStat) {
    stat().setBaseStat(baseStat);
}

// Drops a waiting re-application, since the bonuses are rebuilt here anyway. The list is emptied
// without removeModifier calls because resetToDefault takes their place.
void CharacterController::resetStat() {
    *pendingReapply = {};
    appliedModifiers.clear();
    stat().resetToDefault();
    applyGlobalModifiers();
    stat().recalculateDynamicStats();
}

// Lists just what was really applied, so that a re-application removes exactly that. Null and
// expired modifiers are passed over, which lets callers hand in the result of a lookup unchecked.
void CharacterController::applyModifier(GlobalModifierPtr modifier) {
    if (!modifier || modifier->isExpired())
        return;
    modifier->applyModifier(stat());
    appliedModifiers.push_back(std::move(modifier));
}

// Adds the loadout bonuses that match type and class, then the shared global modifiers, then the
// squad modifier for this id and star level. It removes nothing, so earlier bonuses must be off
// the stats first or they would count twice.
void CharacterController::applyGlobalModifiers() {
    const GlobalModifier::ConditionKey kind{characterType_, characterClass_};
    for (const auto& [actionText, condition] : loadout->bonusModifiers) {
        if (!ListExtension::contains(GlobalModifier::getConditions(condition), kind))
            continue;
        if (const auto action = GlobalModifier::tryGetAction(actionText))
            applyModifier(GlobalModifier::createModifier(*action));
    }
    for (const GlobalModifierPtr& modifier : *loadout->globalModifiers)
        applyModifier(modifier);
    applyModifier(GlobalModifier::getSquadModifier(characterId_, star_));
}

void CharacterController::reapplyGlobalModifier() {
    // During a batch, a single re-application is booked for its end. If three live modifiers are
    // removed in one batch, the first books it and the listener skips the other two, so the
    // bonuses are rebuilt once.
    if (GlobalModifier::isBatching()) {
        if (!*pendingReapply)
            *pendingReapply = GlobalModifier::afterBatch([this] {
                CharacterController* self = this; // dropping the token may end this listener
                *self->pendingReapply = {};
                self->reapplyGlobalModifier();
            });
        return;
    }
    stat().changeAtOnce([this] {
        // exchange empties the member before the loop, because applyGlobalModifiers fills it again
        // with the new set.
        for (const GlobalModifierPtr& modifier : std::exchange(appliedModifiers, {}))
            modifier->removeModifier(stat());
        applyGlobalModifiers();
    });
}

void CharacterController::applyGlobalStatuses() {
    for (const auto& [class_, request] : loadout->bonusEffects) {
        if (class_ != characterClass_)
            continue;
        if (auto instance = BonusEffectsHelper::tryGetEffectInstance(request.bonusEffect, request.effectValue)) {
            status().addGlobalStatus(std::move(instance));
        } else {
            LogUtil::logException(Exception(fmt::format("Cannot create bonus effect instance with request: {}, {}",
                                                        enumToString(request.bonusEffect), request.effectValue)));
        }
    }
}

void CharacterController::applyStatusEffect(const TargetingStats& targetingStats) {
    const StatusEffect::Request& request = targetingStats.statusRequest;
    const StatusEffectInfo* info = StatusEffectInfo::manager().tryGetValue({request.type, request.statusEffectLevel});
    if (!info) {
        return LogUtil::logError(
            fmt::format("Status effect info not found: {}, {}", enumToString(request.type), request.statusEffectLevel));
    }
    switch (info->applyMode) {
    case StatusEffectInfo::ApplyMode::SingleUnit: return UnitController::applyStatusEffect(targetingStats);
    case StatusEffectInfo::ApplyMode::Squad:
        // Loops over a copy, so that an effect may change the group's own list without upsetting
        // the loop.
        for (CharacterController* comrade : std::vector(unitGroup->units())) {
            // The qualified call goes around this override. Through the override, each comrade
            // would spread the effect to the squad again, without end.
            if (comrade->isAlive())
                comrade->UnitController::applyStatusEffect(targetingStats);
        }
        return;
    }
    LogUtil::logError("Unknown status effect apply mode: " + enumToString(info->applyMode));
}

void CharacterController::executeDeployBonus() {
    // This copy of the shared pointer keeps the loadout alive through the loop, even if a deploy
    // bonus leads to clear.
    const auto slot = loadout;
    for (const DeployBonus::Request& request : slot->deployBonusList)
        assignPassiveEvent(DeployBonus::Factory::create(request));
}

void CharacterController::executePassive() {
    for (Skill::CharacterPassiveSkill* passive : passiveSkills)
        passive->execute();
}

void CharacterController::healHealthToMax() {
    stat().increaseCurrentHealth(stat().MaxHealth.finalValue());
}

// percentage is a fraction. With a maximum of 200, a current health of 60 and 0.5, the wanted
// value is 100 and the increase 40. If health is already above the wanted value, the amount comes
// out negative.
void CharacterController::healHealthToPercentage(float percentage) {
    const BigIntFloat wanted = BigIntFloat(stat().MaxHealth.finalValue()) * percentage;
    stat().increaseCurrentHealth((wanted - stat().CurrentHealth().getValue()).toBigInt());
}

bool CharacterController::isSkillInCooldown() const {
    return stat().AbilityCooldown().getValue() > 0;
}

void CharacterController::setSkillCooldown(float cooldown) {
    stat().setAbilityCooldown(cooldown);
}

// Combat

void CharacterController::startCombat(ITarget& target, bool targetLocked, bool canUnlockWhenChase) {
    // A fight under way is kept and just given the new target; canUnlockWhenChase counts only when
    // a new fight starts.
    if (CharacterCombatState* state = combatState())
        return state->forceUpdateTarget(&target, targetLocked);
    stateMachine().forceGoToState(isTargetInAttackRange(target) ? CharacterStateId::CombatIdle
                                                                : CharacterStateId::Chase,
                                  CombatStateParam{&target, targetLocked, canUnlockWhenChase});
}

void CharacterController::startSearchingTarget() {
    stateMachine().forceGoToState(CharacterStateId::SearchTarget);
}

void CharacterController::backToFreeman() {
    stateMachine().forceGoToState(CharacterStateId::Alive);
}

void CharacterController::onStartAttack() {
    if (formation && formation->followsLayout())
        formation->onStartAttack(targetId());
}

CharacterCombatState* CharacterController::combatState() const {
    return isInCombat() ? stateMachine().currentState()->as<CharacterCombatState>() : nullptr;
}

bool CharacterController::isAttacking() const {
    return isInStateWhere(isAttackStateId) && combatState() && combatState()->isTargetValid();
}

/// Of the last scan's finds, the nearest that may be attacked and that `accept(target, squaredDistance)` lets through.
template <typename Accept>
ITarget* CharacterController::nearestScanned(Accept accept) const {
    const Vec2 here = position();
    ITarget* nearest = nullptr;
    float best = std::numeric_limits<float>::infinity();
    for (const Engine::Collider* found : scanResults) {
        ITarget* target = CombatUtil::tryGetValidTarget(*found);
        if (!target)
            continue;
        const float distance = squaredDistance(here, target->targetingPosition());
        // A refused target leaves best as it was, so it cannot hide a farther one that is
        // accepted. On equal distance the one found first stays.
        if (distance < best && canBeCombatTarget(*target) && accept(*target, distance)) {
            nearest = target;
            best = distance;
        }
    }
    return nearest;
}

ITarget* CharacterController::trySearchCombatTargetInActivityArea() const {
    if (isLeader_) {
        CombatUtil::getAllTargetsInRange(position(), formation->settings().formationActivityAreaRadius,
                                         targetLayerMask(), scanResults);
        return nearestScanned([](const ITarget&, float) { return true; });
    }
    // The members share the scan around the leader, and look first at the finds around themselves. Distance comes
    // first, since it is the cheaper test; the choice is the same.
    const UnitFormationController::ActivityAreaScan& scan = formation->scanActivityArea(targetLayerMask());
    // The same index serves byPlace and targets. An entry of the shared scan can be null or no
    // longer valid, so each is tested before use.
    const std::size_t nearest = scan.byPlace.nearest(position(), [&](std::size_t index) {
        ITarget* target = scan.targets[index];
        return target && target->isValid() && canBeCombatTarget(*target);
    });
    return nearest == PointIndex::none ? nullptr : scan.targets[nearest];
}

ITarget* CharacterController::trySearchCombatTargetInActivityAreaAndAttackRange() const {
    CombatUtil::getAllTargetsInOvalRange(position(), attackRange(), targetLayerMask(), scanResults);
    return nearestScanned([this](const ITarget& target, float) { return isTargetInActivityArea(target); });
}

ITarget* CharacterController::trySearchCombatTargetInAttackRange() const {
    const float range = attackRange();
    // The scan is widened by the largest unit size because a big target can be in reach while its
    // position is not. Each find is then held to its own size: with range 3 and size 0.5, one 3.4
    // away passes (11.56 < 12.25) and one 3.6 away does not (12.96).
    CombatUtil::getAllTargetsInOvalRange(position(), range + maxUnitSize(), targetLayerMask(), scanResults);
    return nearestScanned([range](const ITarget& target, float distanceSquared) {
        const float reach = range + target.targetingSize();
        return distanceSquared < reach * reach;
    });
}

// Keeping with the formation

bool CharacterController::isTargetInActivityArea(const ITarget& target) const {
    return formation && formation->isTargetInActivityArea(target);
}

bool CharacterController::isInSafeArea() const {
    return formation && formation->isTargetInSafeArea(*this);
}

void CharacterController::updateOutsideActivityAreaElapsedTime(float deltaTime) {
    outsideActivityAreaElapsedTime = isLeader_ || isInActivityArea() ? 0 : outsideActivityAreaElapsedTime + deltaTime;
}

// Asking also advances the timer by deltaTime, and time inside the area sets it back to 0. With a
// limit of 2 and steps of 0.5, the fourth step in a row outside reaches 2.0 and gives true.
bool CharacterController::isRequireBackToSafeArea(float deltaTime) {
    if (!formation)
        return false;
    updateOutsideActivityAreaElapsedTime(deltaTime);
    return outsideActivityAreaElapsedTime >= formation->settings().characterOutsideActivityAreaDurationLimit;
}

Vec2 CharacterController::getOriginPosition() const {
    return unitGroup->getUnitOriginPosition(unitIndex);
}

void CharacterController::moveTowardsSafeArea(float deltaTime) {
    moveTowardsPosition(formation->leaderPosition(), deltaTime, true);
}

void CharacterController::moveTowardsUnitOriginPosition(float deltaTime) {
    const UnitFormationSettings& settings = formation->settings();
    moveToOrigin(fixedSpeedOf(settings.followLeaderSpeedType, settings.followLeaderFixSpeed), deltaTime);
}

void CharacterController::moveManualTowardsUnitOriginPosition(float deltaTime) {
    const UnitFormationSettings& settings = formation->settings();
    moveToOrigin(fixedSpeedOf(settings.manualMoveSpeedType, settings.manualMoveFixSpeed), deltaTime);
}

void CharacterController::moveToOrigin(std::optional<float> fixedSpeed, float deltaTime) {
    const UnitFormationSettings& settings = formation->settings();
    const Vec2 origin = getOriginPosition();
    const auto isWithin = [&](float distance) { return CombatUtil::isWithinDistanceOf(position(), origin, distance); };

    // The relocation speed, if in use, wins when the character is too far from its place, then the
    // given fixed speed, then moveSpeed(). With a tolerance of 2, a relocation speed of 8 and a
    // fixed speed of 5, a character 3 away moves at 8 and one 1 away at 5.
    if (settings.relocateSpeedType == UnitFormationRelocateSpeedType::UseFixSpeed &&
        !isWithin(settings.relocatingToleranceDistance))
        fixedSpeed = settings.relocateFormationMoveSpeed;
    moveTowardsPosition(origin, fixedSpeed.value_or(moveSpeed()), deltaTime, false);

    // isWithin reads the position again, so this is judged after the step. In its place the
    // character looks the way the leader does, since facing by the small offset that remains could
    // make it flip back and forth.
    if (isWithin(settings.reachUnitOriginPositionDistance))
        updateHorizontalFacing(formation->leaderHorizontalFacingDirection());
    else
        updateHorizontalFacing(origin.x - position().x);
}

void CharacterController::moveManualDirection(Vec2 direction, float deltaTime) {
    const UnitFormationSettings& settings = formation->settings();
    const float speed = fixedSpeedOf(settings.manualMoveSpeedType, settings.manualMoveFixSpeed).value_or(moveSpeed());
    // Normalizing makes the speed independent of the length of direction: (3, 4) becomes (0.6,
    // 0.8), so a speed of 5 over 0.1 gives a step of (0.3, 0.4). A zero direction adds no step.
    setPositionClamped(position() + Engine::normalizedOrZero(direction) * speed * deltaTime);
    updateHorizontalFacing(direction.x);
}

} // namespace Kelvo::Marchfall::Dungeon
