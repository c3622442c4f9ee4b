/*
 * Ties a pet to its formation: it finds the master, derives from it the point the pet should keep
 * to, and answers the distance questions on which the pet's states base their changes. That origin
 * is computed afresh on each call from the leader's position and facing, so nothing has to be told
 * when the leader moves or is replaced. initialize() must come before the pet is used, as it sets
 * the formation that the rest leans on; clear() takes it away again, after which there is no
 * master and the pet's origin is its own position.
 */
#include "game/battle/pets/pet_unit_controller.h"

#include "core/events/registration.h"
#include "core/log.h"
#include "core/observable/map.h"
#include "game/battle/combat/combat_util.h"
#include "game/battle/formation/unit_formation_controller.h"
#include "game/battle/units/character_controller.h"
#include "game/features/pets/pet_helper.h"
#include "game/features/pets/pet_item.h"
#include "game/info/pet_info.h"
#include "game/stats/unit_stat_component.h"

#include <fmt/core.h>

namespace Kelvo::Marchfall::Dungeon {

using Engine::Vec2;

// The master is looked up only when the base agrees to go on.
bool PetState::canProceedUpdate(float deltaTime) {
    return UnitState::canProceedUpdate(deltaTime) && unit->hasMaster();
}

void PetState::doAction(const ActionEventHolderDelayed& action) {
    unit->doAction(action, TargetingStats::empty(), nullptr, {});
}

// The token is made here and stays for the life of the pet, so the other methods use it without a
// null check.
PetUnitController::PetUnitController() : petItemUpdateReg(std::make_unique<Registration>()) {}

// Defined here because unique_ptr needs the complete Registration type to destroy it, and the
// header only declares the name.
PetUnitController::~PetUnitController() = default;

void PetUnitController::initialize(UnitFormationController& formation, const PetItem& petItem, int targetLayerMask,
                                   const PetItemUpdates& updates) {
    // Has to be set before resetPosition() below, since getOriginPosition() finds the master
    // through it.
    formation_ = &formation;
    petId_ = petItem.templateId();
    star_ = petItem.starLevel();
    updateTargetLayerMask(targetLayerMask);
    resetPosition(getOriginPosition());
    stateMachine().setUnit(*this);
    UnitController::initialize(PetHelper::createUnitStatTemplate());
    // A pet initialized a second time must first let go of the item it watched before.
    petItemUpdateReg->unregister();
    if (updates) {
        *petItemUpdateReg =
            updates->monitor(petId_, [this](const std::string& id, const PetItemPtr& pet, const PetItemPtr&) {
                // A pet that is gone from the map leaves the last known star in place.
                if (!pet)
                    return;
                LogUtil::log(fmt::format("PetItem updated: {}, updating unit star level to {}", id, pet->starLevel()));
                star_ = pet->starLevel();
            });
    }
}

void PetUnitController::reset() {
    stateMachine().clear();
    resetPosition(getOriginPosition());
}

void PetUnitController::clear() {
    formation_ = nullptr;
    // The callback holds a bare pointer to this pet, so the watch ends together with its use.
    petItemUpdateReg->unregister();
    TypedUnitController::clear();
}

void PetUnitController::onUpdate(float deltaTime) {
    stat().updateAbilityCooldown(deltaTime);
}

// Takes the leader of the group at leaderIndex(), or failing that the first group that has one.
// With two groups and an index of 2, the loss is logged once and the groups are searched in order;
// an index of -1 gives null without a search.
CharacterController* PetUnitController::master() const {
    if (!formation_)
        return nullptr;
    const int index = formation_->leaderIndex();
    const auto& groups = formation_->unitGroups();
    if (index >= 0 && index < std::ssize(groups) && groups[index]) {
        masterLossSaid = false;
        return groups[index]->groupLeader();
    }
    // exchange() returns the old value, so only the first call after a loss speaks.
    const bool say = !std::exchange(masterLossSaid, true);
    if (say)
        LogUtil::logWarning("Out of bound");
    if (index < 0) {
        if (say)
            LogUtil::logWarning("Team wiped");
        return nullptr;
    }
    for (const UnitGroupPtr& group : groups) {
        if (CharacterController* leader = group ? group->groupLeader() : nullptr)
            return leader;
    }
    return nullptr;
}

bool PetUnitController::hasMaster() const {
    const CharacterController* leader = master();
    return leader && leader->isLeader();
}

// With the leader at (10, 4) and a petSpacing of (-1.5, 0.5), the origin is (8.5, 4.5) when it
// faces right and (11.5, 4.5) when it faces left.
Vec2 PetUnitController::getOriginPosition() const {
    const CharacterController* leader = master();
    if (!leader || !formation_)
        return position();
    const Vec2 spacing = formation_->settings().petSpacing;
    const bool facesRight = leader->currentHorizontalFacingDirection() == HorizontalFacingDirection::Right;
    return leader->position() + Vec2(facesRight ? spacing.x : -spacing.x, spacing.y);
}

float PetUnitController::squaredDistanceToOrigin() const {
    return CombatUtil::squaredDistance(position(), getOriginPosition());
}

bool PetUnitController::isSkillInCooldown() const {
    return stat().AbilityCooldown().getValue() > 0;
}

void PetUnitController::setSkillCooldown(float cooldown) {
    stat().setAbilityCooldown(cooldown);
}

bool PetUnitController::isWithinRadiusOfOriginPosition(float radius) const {
    // Without a master the origin is the pet's own position, at distance 0, so the master has to
    // be asked for or the pet would count as arrived. Squares are compared to spare the root, and
    // the edge counts as inside.
    return master() && squaredDistanceToOrigin() <= radius * radius;
}

bool PetUnitController::isWithInSkillCastArea() const {
    return formation_ && isWithinRadiusOfOriginPosition(formation_->settings().petSkillSafeAreaRadius());
}

bool PetUnitController::isWithinOriginPosition() const {
    return formation_ && isWithinRadiusOfOriginPosition(formation_->settings().petSafeAreaRadius);
}

void PetUnitController::faceAfterMove() {
    const float reach = formation_ ? formation_->settings().reachUnitOriginPositionDistance : 0;
    // Close to the origin the remaining gap is tiny and may change sign from step to step, so the
    // master's facing is used instead of the direction of travel.
    if (squaredDistanceToOrigin() <= reach * reach)
        return forceFacingDirection();
    updateHorizontalFacing(getOriginPosition().x - position().x);
}

void PetUnitController::moveTowardsUnitOriginPositionFluid() {
    if (!formation_)
        return;
    moveTowardsPositionFluid(getOriginPosition(), formation_->settings().petSmoothFactor);
    faceAfterMove();
}

void PetUnitController::moveTowardsUnitOriginPosition(float deltaTime) {
    if (!formation_)
        return;
    moveTowardsPosition(getOriginPosition(), formation_->settings().followLeaderFixSpeed, deltaTime, false);
    faceAfterMove();
}

void PetUnitController::forceFacingDirection() {
    if (const CharacterController* leader = master())
        updateHorizontalFacing(leader->currentHorizontalFacingDirection());
}

bool PetUnitController::isMasterAttacking() const {
    const CharacterController* leader = master();
    return leader && leader->isAttacking();
}

void PetUnitController::startSearchingTarget() {
    stateMachine().forceGoToState(PetStateId::Idle);
}

bool PetUnitController::isInCombat() const {
    return stateMachine().isInState(PetStateId::Skill);
}

bool PetUnitController::isInDebuff() const {
    LogUtil::logWarning("Pet should not be de buffed");
    return false;
}

bool PetUnitController::isMoving() const {
    return stateMachine().isInState(PetStateId::MoveToMaster) || stateMachine().isInState(PetStateId::FollowMaster);
}

} // namespace Kelvo::Marchfall::Dungeon
