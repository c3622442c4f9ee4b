/*
 * Builds the player's formation from a list of heroes and keeps it together around a leader. Every
 * way of building ends in initializeUnits(), which lays out the slots, makes a group for each hero
 * and gives out the roles. A group's index is its slot, and empty slots hold null, so unitGroups_
 * and unitPositionOffsets are read with the same index. Places are worked out from the leader, or
 * from the origin while there is none. When the leading group dies, the lead passes to another
 * group, and if no group takes it, onAllUnitsDie is sent.
 */
#include "game/battle/formation/unit_formation_controller.h"

#include "core/containers/lists.h"
#include "core/events/registration.h"
#include "core/log.h"
#include "core/observable/map.h"
#include "core/text/strings.h"
#include "engine/world/physics.h"
#include "game/battle/combat/combat_util.h"
#include "game/battle/formation/character_loadout.h"
#include "game/battle/pets/pet_unit_controller.h"
#include "game/battle/units/character_controller.h"
#include "game/battle/world/battle_sinks.h"
#include "game/battle/world/dungeon_gameplay_util.h"
#include "game/battle/world/dungeon_manager.h"
#include "game/features/formation/hero_deploy_bonus.h"
#include "game/features/heroes/character_gallery_controller.h"
#include "game/features/heroes/character_item.h"
#include "game/features/pets/pet_gallery_controller.h"
#include "game/features/stages/stage_param.h"
#include "game/info/pet_info.h"
#include "game/info/stage_info.h"

namespace Kelvo::Marchfall::Dungeon {

using Engine::Vec2;

/// Everything that a formation is built from.
struct UnitFormationController::Muster {
    // The references and the bonus pointer borrow from the caller for one call of
    // initializeUnits(), some of them from temporaries, so a Muster must not be kept.
    const CharacterItems& characterItems;
    const FormationSizeInfo& sizeInfo;
    int leaderIndex;
    Vec2 origin;
    CharacterLoadout common; ///< what all slots get
    const HeroDeployBonusInstance* deployBonuses = nullptr;
    bool isSideDungeon = false;
};

UnitFormationController::UnitFormationController(const UnitFormationSettings& settings)
    : settings_(settings), leaderWatch(std::make_unique<Registration>()) {}

UnitFormationController::~UnitFormationController() = default;

namespace {

// A blank id is an ordinary empty slot and gives null quietly. An id that the gallery does not
// know is logged, and its slot is left empty too.
CharacterItemPtr ownedCharacter(const std::string& characterId) {
    if (isBlank(characterId))
        return nullptr;
    CharacterItemPtr item = CharacterGalleryController::instance().tryGetCharacter(characterId);
    if (!item)
        LogUtil::logError("Character not found: " + characterId);
    return item;
}

// The camera follows the leader of the leading group; null makes it follow nobody.
void onGroupLeaderChange(CharacterController* character) {
    DungeonGameplayUtil::cameraFollow(character ? &character->transform() : nullptr, false);
}

} // namespace

// Building

void UnitFormationController::initialize(const StageParam& param, Vec2 formationOriginPosition, int targetLayerMask,
                                         SpawnCallback onCharacterSpawnCallback) {
    const FormationRecord record = param.formationRecord();
    const StageInfo& stage = param.stageInfo();
    const HeroDeployBonusInstance deployBonuses(record, param.formationSizeInfo());
    initializeUnits({.characterItems = ListExtension::toList(record.characters, ownedCharacter),
                     .sizeInfo = param.formationSizeInfo(),
                     .leaderIndex = record.leaderIndex,
                     .origin = formationOriginPosition,
                     .common = {.targetLayerMask = targetLayerMask,
                                .bonusModifiers = stage.bonusModifiers,
                                .bonusEffects = BonusEffectsHelper::createBonusEffectStatusRequest(stage.bonusEffects),
                                .onCharacterSpawnCallback = std::move(onCharacterSpawnCallback)},
                     .deployBonuses = &deployBonuses,
                     .isSideDungeon = param.isSideDungeon});
    // The pet comes after the units, because initializeUnits() begins with disband(), which would
    // recycle it.
    if (const PetInfo* petInfo = DungeonManager::context().sinks().activePet()) {
        const auto pets = PetGalleryController::instance().petMap();
        if (const PetItemPtr pet = pets->valueOr(petInfo->petId))
            initializePet(*pet, targetLayerMask, pets);
    }
}

void UnitFormationController::initializePet(const PetItem& petItem, int targetLayerMask,
                                            const MapPtr<std::string, PetItemPtr>& updates) {
    // The old pet goes first, so that a formation has one pet at a time even if this is called
    // again without a new formation.
    if (PetUnitController* old = pet())
        old->recycle();
    auto& pet = TemplatePoolManager::instance().getTemplateInstance<PetUnitController>(petItem.petInfo().templatePath);
    pet.initialize(*this, petItem, targetLayerMask, updates);
    pet.sceneObject().setActive(true);
    pet_ = &pet;
}

PetUnitController* UnitFormationController::pet() const {
    // The cast holds because initializePet() is where pet_ is filled, with a PetUnitController.
    // Callers must expect null.
    return static_cast<PetUnitController*>(pet_.unit());
}

// Plain heroes in their slots: no stage modifiers, no deploy bonuses and no pet.
void UnitFormationController::initializeTutorial(const CharacterItems& characterItems,
                                                 const FormationSizeInfo& formationSizeInfo, int leaderIndex,
                                                 Vec2 formationOriginPosition, int targetLayerMask,
                                                 SpawnCallback onCharacterSpawnCallback) {
    initializeUnits({.characterItems = characterItems,
                     .sizeInfo = formationSizeInfo,
                     .leaderIndex = leaderIndex,
                     .origin = formationOriginPosition,
                     .common = {.targetLayerMask = targetLayerMask,
                                .onCharacterSpawnCallback = std::move(onCharacterSpawnCallback)}});
}

void UnitFormationController::initializeTest(const CharacterItems& characterItems,
                                             const FormationSizeInfo& formationSizeInfo, int leaderIndex,
                                             Vec2 formationOriginPosition, int targetLayerMask,
                                             std::vector<StringPair> bonusModifiers,
                                             SpawnCallback onCharacterSpawnCallback) {
    // The test heroes need not be the player's: their bonuses come at the stars they are given.
    const HeroDeployBonusInstance deployBonuses(characterItems, formationSizeInfo);
    initializeUnits({.characterItems = characterItems,
                     .sizeInfo = formationSizeInfo,
                     .leaderIndex = leaderIndex,
                     .origin = formationOriginPosition,
                     .common = {.targetLayerMask = targetLayerMask,
                                .bonusModifiers = std::move(bonusModifiers),
                                .onCharacterSpawnCallback = std::move(onCharacterSpawnCallback)},
                     .deployBonuses = &deployBonuses});
}

// The list must not have more entries than the grid has slots, since a group beyond them would
// have no offset. The offsets and bonuses are copied or used up before this returns.
void UnitFormationController::initializeUnits(const Muster& muster) {
    disband();
    origin = muster.origin;
    initialLeaderIndex = muster.leaderIndex;
    for (int column = 0; column < muster.sizeInfo.column; ++column) {
        // Slots run down one column before the next begins: with 3 rows, slot 4 is column 1, row
        // 1. The offsets are negative multiples of the spacing, so slot 0 lies at zero, and they
        // are meant for a formation that faces right.
        for (int row = 0; row < muster.sizeInfo.row; ++row)
            unitPositionOffsets.push_back(-settings_.formationSpacing * Vec2(column, row));
    }

    for (const CharacterItemPtr& item : muster.characterItems) {
        const int index = static_cast<int>(unitGroups_.size());
        if (!item) {
            // Keeps the place, so that the index of the next hero is still its slot.
            unitGroups_.push_back(nullptr);
            continue;
        }
        // A copy for each slot, since the modifiers depend on the hero's type and class and the
        // deploy bonuses on the slot.
        auto loadout = std::make_shared<CharacterLoadout>(muster.common);
        loadout->globalModifiers =
            GlobalModifier::getModifiers(item->characterType(), item->characterClass(), muster.isSideDungeon);
        if (muster.deployBonuses)
            loadout->deployBonusList = muster.deployBonuses->getDeployBonusOnSlot(index);
        // The group must be in the list before its role is set, because setUnitGroupRole() looks
        // it up by index.
        unitGroups_.push_back(IFormationUnitGroup::create(*this, index, *item, std::move(loadout)));
        setUnitGroupRole(index);
    }
}

void UnitFormationController::clear() {
    // The listeners go first, so that groups falling away in disband() cannot report a defeat to
    // them. Building a new formation calls disband() directly and so keeps them.
    onAllUnitsDie.RemoveAll();
    disband();
}

// The lead is given up before the groups go, so that leaderIndex_ does not point past the
// shrinking list and leader changes during recycling no longer move the camera.
void UnitFormationController::disband() {
    resetLeaderIndex();
    while (!unitGroups_.empty()) {
        // The copied pointer keeps the group alive through its recycling. It leaves the list
        // afterwards, and from the back, so the indices of the others stay right.
        if (const UnitGroupPtr group = unitGroups_.back())
            group->recycle();
        unitGroups_.pop_back();
    }
    if (PetUnitController* pet = this->pet())
        pet->recycle();
    pet_.reset();
    unitPositionOffsets.clear();
}

// Phases

void UnitFormationController::reset() {
    // Whoever led at the end, the lead returns to the initial slot. A group is reset before it
    // gets its role, because trySetAsLeader() may refuse a group in its old state.
    resetLeaderIndex();
    for (int index = 0; index < std::ssize(unitGroups_); ++index) {
        if (!unitGroups_[index])
            continue;
        unitGroups_[index]->reset();
        setUnitGroupRole(index);
    }
    if (PetUnitController* pet = this->pet())
        pet->reset();
}

void UnitFormationController::start() {
    for (const UnitGroupPtr& group : unitGroups_) {
        if (group)
            group->start();
    }
    if (PetUnitController* pet = this->pet())
        pet->startUnit();
}

// Leading

IFormationUnitGroup* UnitFormationController::leaderGroup() const {
    return isLeaderExist() ? unitGroups_[leaderIndex_].get() : nullptr;
}

// An initial leader that cannot lead is not replaced here: the formation then has no leader, and
// places count from the origin. The slot must hold a group unless it is the initial leader's.
void UnitFormationController::setUnitGroupRole(int index) {
    if (index == initialLeaderIndex)
        trySetAsLeader(index);
    else
        unitGroups_[index]->setAsMember();
}

// Changes nothing in the formation when the slot is empty or the group refuses, so callers can
// simply try one slot after another.
bool UnitFormationController::trySetAsLeader(int index) {
    IFormationUnitGroup* group = unitGroups_[index].get();
    if (!group || !group->trySetAsLeader())
        return false;
    leaderIndex_ = index;
    *leaderWatch = group->onGroupLeaderChangeEvent().subscribe(onGroupLeaderChange);
    // The subscription reports later changes, so the present leader is announced by hand to bring
    // the camera over.
    onGroupLeaderChange(group->groupLeader());
    return true;
}

void UnitFormationController::resetLeaderIndex() {
    leaderIndex_ = -1;
    leaderWatch->unregister();
}

// The death of a group that does not lead changes nothing here. Without a leader the error is
// logged, and one is sought all the same.
void UnitFormationController::onFormationUnitGroupDie(const IFormationUnitGroup& unitGroup) {
    if (!isLeaderExist())
        LogUtil::logError("onFormationUnitGroupDie() - leader does not exits in unit formation controller");
    else if (leaderGroup() == &unitGroup)
        leaderGroup()->setAsMember();
    else
        return;

    resetLeaderIndex();
    // The search starts at slot 0 and not behind the old leader: if slot 2 led, slots 0 and 1 are
    // asked before slot 3. The first group that accepts ends it.
    for (int index = 0; index < std::ssize(unitGroups_); ++index) {
        if (trySetAsLeader(index))
            return;
    }
    onAllUnitsDie.Dispatch();
}

// Places

Vec2 UnitFormationController::leaderPosition() const {
    return isLeaderExist() ? leaderGroup()->groupLeaderPosition() : origin;
}

Vec2 UnitFormationController::leaderGroupOriginPosition() const {
    return isLeaderExist() ? leaderGroup()->groupOriginPosition() : origin;
}

HorizontalFacingDirection UnitFormationController::leaderHorizontalFacingDirection() const {
    return isLeaderExist() ? leaderGroup()->groupLeaderHorizontalFacingDirection() : HorizontalFacingDirection::Right;
}

// Needs a leader, as it reads the leader's slot. With the leader's slot at (-2, 0), the slot at
// (0, 0) is seen at (2, 0), and at (-2, 0) once the leader faces left. Height is not mirrored.
Vec2 UnitFormationController::seenFromLeader(Vec2 slotOffset) const {
    Vec2 offset = slotOffset - unitPositionOffsets.at(leaderIndex_);
    if (leaderHorizontalFacingDirection() == HorizontalFacingDirection::Left)
        offset.x = -offset.x;
    return offset;
}

Vec2 UnitFormationController::getUnitGroupOriginPosition(int index) const {
    // The leading group's origin is where its leader really is, so it moves along with that unit;
    // the other groups take their places around it.
    if (isLeader(index))
        return leaderPosition();
    if (!isLeaderExist())
        return origin + unitPositionOffsets.at(index);
    return leaderGroupOriginPosition() + seenFromLeader(unitPositionOffsets.at(index));
}

// The mean over the occupied slots: (0, 0) and (-2, 0) give (-1, 0). At least one slot must be
// occupied, or the division is by zero; moveToAveragePosition() makes sure of that by asking for a
// leader first.
Vec2 UnitFormationController::getFormationCenterOffset() const {
    Vec2 sum(0);
    float occupied = 0;
    for (std::size_t index = 0; index < unitGroups_.size(); ++index) {
        if (unitGroups_[index]) {
            sum += unitPositionOffsets.at(index);
            ++occupied;
        }
    }
    return sum / occupied;
}

void UnitFormationController::moveToAveragePosition() {
    // Puts the leader where the middle of the formation falls on the origin. With the leader's
    // slot at (0, 0), another at (-2, 0) and the origin at (10, 0), a leader facing right goes to
    // (11, 0), and the other's place is two units to its left.
    if (isLeaderExist())
        moveFormation(origin - seenFromLeader(getFormationCenterOffset()));
    // The pet's place is beside the leader, who may just have moved or turned.
    if (PetUnitController* pet = this->pet())
        pet->resetPosition(pet->getOriginPosition());
}

void UnitFormationController::moveFormation(Vec2 targetPosition) {
    if (!isLeaderExist())
        return;
    // The leader moves first, because the places of the others are worked out from it. The pet is
    // not moved here.
    leaderGroup()->groupLeader()->resetPosition(targetPosition);
    placeUnitsOnOrigins();
}

void UnitFormationController::updateFormationHorizontalFacing(float directionX) {
    if (!isLeaderExist())
        return;
    // All groups turn before any unit is placed, since the leader's direction decides whether the
    // slots are mirrored.
    for (const UnitGroupPtr& group : unitGroups_) {
        if (group)
            group->setHorizontalFacingDirection(directionX);
    }
    placeUnitsOnOrigins();
}

void UnitFormationController::placeUnitsOnOrigins() {
    for (const UnitGroupPtr& group : unitGroups_) {
        if (!group)
            continue;
        for (CharacterController* unit : *group)
            unit->resetPosition(unit->getOriginPosition());
    }
}

// Combat

const UnitFormationController::ActivityAreaScan& UnitFormationController::scanActivityArea(int targetLayerMask) const {
    ActivityAreaScan& scan = activityAreaScan;
    const Vec2 center = leaderPosition();
    const std::uint64_t generation = Engine::Physics::generation();
    if (scan.isKept && scan.generation == generation && scan.center == center &&
        scan.targetLayerMask == targetLayerMask)
        return scan;
    CombatUtil::getAllTargetsInRange(center, settings_.formationActivityAreaRadius, targetLayerMask, scan.colliders);
    scan.targets.clear();
    scan.positions.clear();
    for (const Engine::Collider* collider : scan.colliders) {
        ITarget* target = CombatUtil::tryGetTarget(*collider);
        // A collider without a target still gets an entry, with an empty position, so that one
        // index fits colliders, targets and positions alike. Readers must check the target for
        // null before they use its position.
        scan.targets.push_back(target);
        scan.positions.push_back(target ? target->targetingPosition() : Vec2());
    }
    scan.byPlace.assign(scan.positions);
    scan.generation = generation;
    scan.center = center;
    scan.targetLayerMask = targetLayerMask;
    scan.isKept = true;
    return scan;
}

// Measured from the origin of the leader's group, whereas scanActivityArea() measures from the
// leader itself, so the two can differ while the leader is away from that origin.
bool UnitFormationController::isTargetInActivityArea(const ITarget& target) const {
    return CombatUtil::isWithinDistanceOf(target.targetingPosition(), leaderGroupOriginPosition(),
                                          settings_.formationActivityAreaRadius);
}

bool UnitFormationController::isTargetInSafeArea(const ITarget& target) const {
    return CombatUtil::isWithinDistanceOf(target.targetingPosition(), leaderGroupOriginPosition(),
                                          settings_.formationSafeAreaRadius);
}

void UnitFormationController::onStartAttack(int attackerTargetId) {
    for (const UnitGroupPtr& group : unitGroups_) {
        if (group)
            group->onStartAttack(attackerTargetId);
    }
}

bool UnitFormationController::isAnyFormationMemberUnitInCombat() const {
    return std::ranges::any_of(unitGroups_,
                               [](const auto& group) { return group && group->isAnyMemberUnitInCombat(); });
}

bool UnitFormationController::isAnyUnitAttacking() const {
    return std::ranges::any_of(unitGroups_, [](const auto& group) { return group && group->isAnyUnitAttacking(); });
}

// The groups add to one shared list, so it is emptied first, and the returned reference holds good
// until the next call.
const std::vector<ITarget*>& UnitFormationController::getCombatValidTargets() {
    combatTargets.clear();
    for (const UnitGroupPtr& group : unitGroups_) {
        if (group)
            group->getCombatValidTargets(combatTargets);
    }
    return combatTargets;
}

} // namespace Kelvo::Marchfall::Dungeon
