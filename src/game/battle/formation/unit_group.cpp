/*
 * Runs one slot of the formation as a group of pooled units that are spawned, led, counted and
 * given back together. The unit list and the list of offsets run in parallel, so unit 2 stands at
 * offset 2 from the group's origin. Control comes from the formation (start, reset, leading), from
 * a unit's death or revival, and from changes in the player's collection, which refresh the stats
 * and may add soldiers in mid-battle. The index of the leading unit is shared state: it is cleared
 * on reset or when a squad's leading soldier falls, and filled in again by the next method that
 * asks for it.
 */
#include "game/battle/formation/unit_group.h"

#include "core/containers/lists.h"
#include "core/events/registration.h"
#include "core/events/smart_event.h"
#include "core/log.h"
#include "core/observable/collections.h"
#include "game/battle/formation/character_loadout.h"
#include "game/battle/formation/unit_formation_controller.h"
#include "game/battle/units/character_controller.h"
#include "game/battle/world/dungeon_manager.h"
#include "game/battle/world/world_instance.h"
#include "game/features/accessories/accessory_controller.h"
#include "game/features/heroes/character_gallery_controller.h"
#include "game/features/heroes/character_helper.h"
#include "game/features/heroes/character_item.h"
#include "game/info/character_info.h"
#include "game/info/squad_info.h"

#include <fmt/core.h>

namespace Kelvo::Marchfall::Dungeon {

using Engine::Vec2;

namespace {

/// The group of one hero.
class HeroController final : public IFormationUnitGroup {
    CharacterType characterType() const override { return CharacterType::Hero; }
    std::vector<Vec2> layOut(const CharacterItem&) const override { return {Vec2(0)}; }
    int unitCountOf(const CharacterItem&) const override { return 1; }

    // Listeners hear that nobody leads the group before the formation reacts to the death, since
    // the formation may choose another group to lead in that call.
    void onUnitDie(CharacterController&) override {
        onGroupLeaderChangeRelay.Dispatch(nullptr);
        formation().onFormationUnitGroupDie(*this);
        announceAliveCount();
    }
};

/// The soldiers of a squad, on a small grid of their own. When the one who leads them falls, the next takes over.
class SquadController final : public IFormationUnitGroup {
    CharacterType characterType() const override { return CharacterType::Squad; }
    int unitCountOf(const CharacterItem& characterItem) const override { return characterItem.getSquadUnitCount(); }

    std::vector<Vec2> layOut(const CharacterItem& characterItem) const override {
        const auto& layout =
            CharacterSquadFormationInfo::manager().at(characterItem.characterInfo().squadFormationType);
        const Vec2 spacing = layout.unitSpacing;
        const Vec2 halfSize = spacing * Vec2(layout.columnCount, layout.rowCount) * 0.5f;
        // Centres the grid on the group's origin. With 3 columns at a spacing of 2, half the width
        // is 3, so columns 0, 1 and 2 land at 1 - 3 = -2, at 0 and at 2.
        return ListExtension::toList(layout.slotInfos, [&](const CharacterSquadSlotInfo& place) {
            return spacing * 0.5f + spacing * Vec2(place.slot) - halfSize;
        });
    }

    // Asks the index directly, because the base method goes through groupLeader(), which would
    // elect a soldier just to answer which way the squad faces.
    HorizontalFacingDirection groupLeaderHorizontalFacingDirection() const override {
        return leaderIndex == nobody ? HorizontalFacingDirection::Right
                                     : IFormationUnitGroup::groupLeaderHorizontalFacingDirection();
    }

    void onUnitDie(CharacterController& soldier) override {
        announceAliveCount();
        // The index is tested first: with nobody elected, groupLeader() would itself elect a
        // living soldier.
        if (leaderIndex != nobody && groupLeader() == &soldier) {
            soldier.setAsMember();
            leaderIndex = nobody;
            // A squad that leads the formation has to make its next soldier the formation's
            // leader, and trySetAsLeader() does the announcing. In another squad, groupLeader()
            // elects the next living soldier as a side effect of the dispatch, and the check for
            // life keeps a dead one from being announced.
            if (isFormationLeader())
                trySetAsLeader();
            else if (isAlive())
                onGroupLeaderChangeRelay.Dispatch(groupLeader());
        }
        // A recycled group has no units and so counts as not alive either; the test for units
        // keeps it from reporting a death to the formation.
        if (!units().empty() && !isAlive())
            formation().onFormationUnitGroupDie(*this);
    }
};

// Without a world the answer is no.
bool isInCampFight() {
    const WorldInstance* world = DungeonManager::getWorld();
    return world && world->isInState(WorldStateID::Battle);
}

} // namespace

// Life

IFormationUnitGroup::IFormationUnitGroup() : updateRegs(std::make_unique<RegistrationGroup>()) {}

IFormationUnitGroup::~IFormationUnitGroup() = default;

UnitGroupPtr IFormationUnitGroup::create(UnitFormationController& formation, int formationIndex,
                                         const CharacterItem& characterItem,
                                         std::shared_ptr<const CharacterLoadout> loadout) {
    // Whatever is not a hero becomes a squad.
    UnitGroupPtr group = characterItem.characterType() == CharacterType::Hero
                             ? UnitGroupPtr(std::make_shared<HeroController>())
                             : UnitGroupPtr(std::make_shared<SquadController>());
    // These fields come before initialize(), which asks the formation for the slot's place and
    // hands the loadout to each unit. The work is not done in the constructor because it calls
    // virtual methods of the finished type.
    group->formation_ = &formation;
    group->formationIndex = formationIndex;
    group->loadout = std::move(loadout);
    try {
        group->initialize(characterItem);
    } catch (...) {
        // Gives back the units that were spawned before the failure, then passes the exception on.
        group->recycle();
        throw;
    }
    return group;
}

void IFormationUnitGroup::initialize(const CharacterItem& characterItem) {
    characterId_ = characterItem.templateId();
    // The offsets must exist before placesFor() counts them and before a unit is spawned onto one.
    // They are laid out once and stay the same when the hero's or squad's item changes later.
    characterPositionOffsets = layOut(characterItem);
    totalUnitCount_ = placesFor(characterItem);

    const UnitStatTemplate baseStat = CharacterHelper::createUnitStatTemplate(characterItem);
    // Read once before the loop, so that the units share one origin: for a leading group the
    // answer depends on the units already in the list.
    const Vec2 origin = groupOriginPosition();
    while (std::ssize(characters) < totalUnitCount_)
        spawnCharacter(characterItem, baseStat, origin);

    // The callback holds a bare pointer to the group, so the registrations must end before the
    // group does; recycle() ends them.
    const auto update = [this] { onCharacterUpdated(); };
    *updateRegs += CharacterGalleryController::instance().characterMap()->monitor(characterId_, update);
    *updateRegs += AccessoryController::instance().getCharacterAccessoryModifiers(characterId_)->onAnyChange(update);
}

// Never more than there are offsets, since each unit indexes into them: 6 soldiers on a layout of
// 4 places are logged and cut to 4.
int IFormationUnitGroup::placesFor(const CharacterItem& characterItem) const {
    const int wanted = unitCountOf(characterItem);
    const int places = static_cast<int>(characterPositionOffsets.size());
    if (wanted > places)
        LogUtil::logError(fmt::format("The layout of {} has {} places for {} soldiers", characterId_, places, wanted));
    return std::min(wanted, places);
}

CharacterController& IFormationUnitGroup::spawnCharacter(const CharacterItem& characterItem,
                                                         const UnitStatTemplate& baseStat, Vec2 origin) {
    auto& character = TemplatePoolManager::instance().getTemplateInstance<CharacterController>(
        characterItem.characterInfo().templatePath);
    // The size before the push is the new unit's index: with two units present, the third gets
    // index 2 and offset 2. It is listed before it is initialized, so that recycle() also finds it
    // if that step throws.
    const std::size_t index = characters.size();
    characters.push_back(&character);
    character.initialize(characterItem, *this, static_cast<int>(index), origin + characterPositionOffsets[index],
                         baseStat, loadout);
    if (loadout->onCharacterSpawnCallback)
        loadout->onCharacterSpawnCallback(character);
    // Comes last, after the unit has its stats and place and the spawn callback has seen it.
    character.sceneObject().setActive(true);
    return character;
}

void IFormationUnitGroup::onCharacterUpdated() {
    const CharacterItemPtr item = CharacterGalleryController::instance().tryGetCharacter(characterId_);
    if (!item)
        return;
    const UnitStatTemplate baseStat = CharacterHelper::createUnitStatTemplate(*item);
    for (CharacterController* character : characters)
        character->updateBaseStat(baseStat);
    if (!isInCampFight())
        return;
    // Units are added but not taken away: with 3 present and a count of 5, two are spawned at
    // offsets 3 and 4, while a count of 2 changes nothing. They are started here because start()
    // reaches just the units present when it is called. The total unit count stays at 3 until the
    // next reset().
    for (const int count = placesFor(*item); std::ssize(characters) < count;)
        spawnCharacter(*item, baseStat, groupOriginPosition()).startUnit();
}

void IFormationUnitGroup::start() {
    for (CharacterController* character : characters)
        character->startUnit();
}

void IFormationUnitGroup::reset() {
    leaderIndex = nobody;
    totalUnitCount_ = static_cast<int>(characters.size());
    // Asks the formation for the slot rather than groupOriginPosition(), which for the leading
    // group would work from wherever its leader stands now.
    const Vec2 origin = formation_->getUnitGroupOriginPosition(formationIndex);
    for (std::size_t i = 0; i < characters.size(); ++i) {
        characters[i]->reset();
        characters[i]->resetPosition(origin + characterPositionOffsets[i]);
    }
    announceAliveCount();
}

void IFormationUnitGroup::reviveAllUnits() {
    for (CharacterController* character : characters) {
        if (!character->isAlive())
            character->revive();
    }
    announceAliveCount();
}

// The registrations go first, so that no update can spawn a unit while the list is being emptied.
// Each unit leaves the list before it is recycled, so the group no longer counts it by then.
void IFormationUnitGroup::recycle() {
    updateRegs->unregister();
    leaderIndex = nobody;
    totalUnitCount_ = 0;
    while (!characters.empty()) {
        CharacterController* last = characters.back();
        characters.pop_back();
        last->recycle();
    }
    formationIndex = nobody;
    loadout.reset();
    onGroupLeaderChangeRelay.RemoveAll();
    onUnitAliveCountChangeEvent.clear();
}

// Leading

bool IFormationUnitGroup::isFormationLeader() const {
    // The index must be tested, because the formation marks having no leader with -1 too: a
    // recycled group would otherwise match it and pass for the leader.
    return formationIndex != nobody && formation_->isLeader(formationIndex);
}

int IFormationUnitGroup::firstAliveIndex() const {
    const auto alive = std::ranges::find_if(characters, &CharacterController::isAlive);
    return alive == characters.end() ? nobody : static_cast<int>(alive - characters.begin());
}

// Stores the election although the method is const. When none lives, nothing is stored and 0 is
// returned, so that callers still get a usable index, and the next call looks again. The group
// must have units for that 0 to be valid.
int IFormationUnitGroup::getLeaderIndexFallback() const {
    if (leaderIndex == nobody)
        leaderIndex = firstAliveIndex();
    return std::max(leaderIndex, 0);
}

CharacterController* IFormationUnitGroup::groupLeader() const {
    return characters.empty() ? nullptr : characters[getLeaderIndexFallback()];
}

// Starts from the first living unit, whoever was elected before. If none lives or the unit
// declines, the index stays as it was and nothing is announced.
bool IFormationUnitGroup::trySetAsLeader() {
    const int index = firstAliveIndex();
    if (index == nobody || !characters[index]->trySetAsLeader())
        return false;
    leaderIndex = index;
    onGroupLeaderChangeRelay.Dispatch(groupLeader());
    return true;
}

void IFormationUnitGroup::setAsMember() {
    for (CharacterController* character : characters)
        character->setAsMember();
    // The elected unit is forgotten only while the formation still names this group as leader, so
    // the result depends on calling this before the formation's leader index moves on.
    if (isFormationLeader())
        leaderIndex = nobody;
}

// Places

Vec2 IFormationUnitGroup::groupLeaderPosition() const {
    return characters.empty() ? Vec2(0) : groupLeader()->position();
}

HorizontalFacingDirection IFormationUnitGroup::groupLeaderHorizontalFacingDirection() const {
    return characters.empty() ? HorizontalFacingDirection::Right : groupLeader()->currentHorizontalFacingDirection();
}

Vec2 IFormationUnitGroup::groupOriginPosition() const {
    // Works back from the leader: if it stands at (10, 4) with offset (-2, 0), the origin is (12,
    // 4), and the other units' places move along with it. A recycled group answers zero.
    if (isFormationLeader())
        return groupLeaderPosition() - characterPositionOffsets[getLeaderIndexFallback()];
    return formationIndex == nobody ? Vec2(0) : formation_->getUnitGroupOriginPosition(formationIndex);
}

// An index without an offset throws std::out_of_range.
Vec2 IFormationUnitGroup::getUnitOriginPosition(int unitIndex) const {
    return groupOriginPosition() + characterPositionOffsets.at(unitIndex);
}

void IFormationUnitGroup::setHorizontalFacingDirection(float directionX) {
    for (CharacterController* character : characters)
        character->updateHorizontalFacing(directionX);
}

// Counts and health

int IFormationUnitGroup::totalAliveUnitCount() const {
    return static_cast<int>(std::ranges::count_if(characters, &CharacterController::isAlive));
}

void IFormationUnitGroup::announceAliveCount() {
    onUnitAliveCountChangeEvent.fire(totalAliveUnitCount());
}

BigInt IFormationUnitGroup::totalMaxHealth() const {
    BigInt total;
    for (const CharacterController* character : characters)
        total += character->stat().MaxHealth.finalValue();
    return total;
}

BigInt IFormationUnitGroup::totalCurrentHealth() const {
    BigInt total;
    for (const CharacterController* character : characters)
        total += character->stat().CurrentHealth().getValue();
    return total;
}

float IFormationUnitGroup::minRemainHealthPercentage() const {
    // Whole quotients: a unit counts 1 at full health and 0 as soon as it has lost any, so that a healer takes the
    // first group with a wounded unit.
    float lowest = 1;
    // The dead are skipped, so a fallen unit does not make its group look wounded. A living unit
    // whose maximum is zero counts as 0, which avoids the division.
    for (const CharacterController* character : characters) {
        if (!character->isAlive())
            continue;
        const UnitStatComponent& stat = character->stat();
        const BigInt& maxHealth = stat.MaxHealth.finalValue();
        const float quotient = maxHealth.isZero() ? 0 : (stat.CurrentHealth().getValue() / maxHealth).toFloat();
        lowest = std::min(lowest, quotient);
    }
    return lowest;
}

Registration IFormationUnitGroup::monitorTotalAliveUnitCountChange(std::function<void(int)> callback) const {
    return onUnitAliveCountChangeEvent.event().subscribe(std::move(callback));
}

// The callback receives the sum over the group, not the one unit's health. Each handler owns a
// share of the group, which therefore lives at least as long as the handler.
Registration IFormationUnitGroup::monitorTotalCurrentHealthChange(std::function<void(const BigInt&)> callback) const {
    RegistrationGroup watches;
    for (const CharacterController* character : characters) {
        watches += character->stat().CurrentHealth().explicitHandle(
            [group = shared_from_this(), callback](const auto&) { callback(group->totalCurrentHealth()); });
    }
    return watches;
}

Registration IFormationUnitGroup::monitorTotalMaxHealthChange(std::function<void(const BigInt&)> callback) const {
    RegistrationGroup watches;
    for (const CharacterController* character : characters) {
        watches += character->stat().MaxHealth.onValueChangeEvent().subscribe(
            [group = shared_from_this(), callback](const auto&) { callback(group->totalMaxHealth()); });
    }
    return watches;
}

// Combat

void IFormationUnitGroup::onStartAttack(int attackerTargetId) {
    for (CharacterController* character : characters) {
        if (character->isFollowingLeader() && character->isAlive() && character->targetId() != attackerTargetId)
            character->startSearchingTarget();
    }
}

bool IFormationUnitGroup::isAnyMemberUnitInCombat() const {
    for (const CharacterController* character : characters) {
        const CharacterCombatState* fight = character->combatState();
        if (!fight || !character->isAlive())
            continue;
        // The leader's answer is final: while it is chasing, the result is false even if units
        // after it have targets. A unit listed before it that has a target has already made the
        // result true.
        if (character->isLeader())
            return fight->state() != CharacterStateId::Chase && fight->target;
        if (fight->target)
            return true;
    }
    return false;
}

bool IFormationUnitGroup::isAnyUnitAttacking() const {
    return std::ranges::any_of(characters, [](const auto* each) { return each->isAttacking() && each->isAlive(); });
}

// Appends without clearing, so one list can be passed through several groups, and a target that
// two units share is entered once.
void IFormationUnitGroup::getCombatValidTargets(std::vector<ITarget*>& targets) const {
    for (const CharacterController* character : characters) {
        const CharacterCombatState* fight = character->combatState();
        ITarget* target = fight && character->isAlive() ? fight->target.getValid() : nullptr;
        if (target && !ListExtension::contains(targets, target))
            targets.push_back(target);
    }
}

} // namespace Kelvo::Marchfall::Dungeon
