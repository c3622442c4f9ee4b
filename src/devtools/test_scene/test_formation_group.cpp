/*
 * Builds the player's side of the combat test scene from editable hero and pet entries. After
 * init() has made one formation for the grid and one for the single hero, a spawn turns entries
 * into items, preloads their templates and effects, and sets the formation up. The formation hands
 * each new unit to onSpawn(), which records it and passes it to the callback given to init().
 * Before init(), spawning the grid fails, while spawning the single hero quietly does nothing.
 * Units of both formations share one list, so removing all characters takes both.
 */
#include "devtools/test_scene/test_formation_group.h"

#include "core/events/registration.h"
#include "core/futures/aggregate.h"
#include "core/log.h"
#include "core/singleton.h"
#include "core/text/strings.h"
#include "devtools/test_scene/test_dungeon_manager.h"
#include "devtools/test_scene/test_unit_controls.h"
#include "engine/scene/component_class.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "game/battle/effects/layers.h"
#include "game/battle/effects/preload_list.h"
#include "game/battle/formation/unit_formation_controller.h"
#include "game/battle/units/character_controller.h"
#include "game/features/pets/pet_item.h"
#include "game/features/stages/stage_param.h"
#include "game/info/character_info.h"
#include "game/info/formation_info.h"
#include "game/info/pet_info.h"

#include <fmt/core.h>

namespace Kelvo::Marchfall::TestScene {

using namespace Dungeon;

namespace {

struct GroupInstance : Singleton<GroupInstance> {
    Engine::Handle<TestFormationGroup> group;
};

std::string describe(const std::string& id, int level, int star) {
    return isBlank(id) ? std::string() : fmt::format("{}( lv.{} star:{} )", id, level, star);
}

// Describes a size made up on the spot: 3 rows by 3 columns give a heroCount of 9, and the single
// hero uses 1 by 1.
FormationSizeInfo sizeOf(int rows, int columns) {
    FormationSizeInfo size;
    size.key = "test";
    size.row = rows;
    size.column = columns;
    size.heroCount = rows * columns;
    return size;
}

} // namespace

std::string TestInfo::toString() const {
    return describe(characterId, lv, star);
}

std::string TestPetInfo::toString() const {
    return describe(petId, lv, star);
}

TestFormationGroup::TestFormationGroup() = default;

TestFormationGroup::~TestFormationGroup() = default;

TestFormationGroup* TestFormationGroup::Instance() {
    GroupInstance& stored = GroupInstance::instance();
    // Normally onCreated() has stored the group. The search serves callers that come earlier; if
    // it finds nothing, the result is null and the next call searches again.
    if (!stored.group) {
        const std::vector<TestFormationGroup*> found = Engine::Scene::instance().findComponents<TestFormationGroup>();
        stored.group = found.empty() ? nullptr : found.front();
    }
    return stored.group.get();
}

int TestFormationGroup::characterTargetLayerMask() {
    return Layers::enemyMask;
}

void TestFormationGroup::onCreated() {
    GroupInstance::instance().group = this;
    updateFormationSize();
}

void TestFormationGroup::onDestroyed() {
    // Ended before the teardown, since the pending load steps are guarded by it and would set up a
    // formation that is being taken down.
    lifetime.reset();
    removeAllCharacters();
    if (unitFormation_)
        unitFormation_->clear();
    if (singleUnitFormation_)
        singleUnitFormation_->clear();
}

std::vector<std::string> TestFormationGroup::characterIds() const {
    std::vector<std::string> ids;
    for (const TestInfo& info : testFormationInfos)
        ids.push_back(info.characterId);
    return ids;
}

// Has to run before the formations are used: startTestFormation() dereferences unitFormation()
// right after this call. A second call replaces both controllers.
void TestFormationGroup::init(const UnitFormationSettings& settings, SpawnCallback onSpawn) {
    unitFormation_ = std::make_unique<UnitFormationController>(settings);
    singleUnitFormation_ = std::make_unique<UnitFormationController>(settings);
    onUnitSpawn = std::move(onSpawn);
}

CharacterItemPtr TestFormationGroup::createTestingCharacterItem(const TestInfo& info) {
    if (isBlank(info.characterId))
        return nullptr;
    // Level and star travel as text behind the id, in the order id, level, star; the pet item is
    // filled the same way.
    const std::vector<std::string> variables{info.characterId, std::to_string(info.lv), std::to_string(info.star)};
    std::shared_ptr<CharacterItem> item = info.spawnCount >= 1
                                              ? std::make_shared<TestCharacterItem>(info.characterId, info.spawnCount)
                                              : std::make_shared<CharacterItem>(info.characterId);
    item->readLevels(variables);
    return item;
}

std::shared_ptr<const PetItem> TestFormationGroup::createTestingPetItem(const TestPetInfo& info) {
    if (isBlank(info.petId))
        return nullptr;
    auto item = std::make_shared<PetItem>(info.petId);
    item->readLevels({info.petId, std::to_string(info.lv), std::to_string(info.star)});
    return item;
}

std::vector<CharacterItemPtr> TestFormationGroup::createFormationCharacterItems() const {
    // Every slot starts out null, and a blank entry leaves its slot null, so the other heroes keep
    // their places.
    std::vector<CharacterItemPtr> slots(static_cast<std::size_t>(std::max(row * column, 0)));
    // Without columns the division and remainder below would divide by zero.
    if (column <= 0)
        return slots;
    for (std::size_t index = 0; index < testFormationInfos.size(); ++index) {
        const int gridRow = static_cast<int>(index) / column;
        const int gridPosition = static_cast<int>(index) % column;
        // Slots run down one formation column after another, and the grid is mirrored from left to
        // right. In a 3 by 3 grid, entry 2 (row 0, position 2) gives 0 + 3 * 0 = slot 0, entry 0
        // gives 0 + 3 * 2 = slot 6, and entry 5 (row 1, position 2) gives slot 1.
        const int slot = gridRow + row * (column - 1 - gridPosition);
        if (slot >= 0 && slot < std::ssize(slots))
            slots[static_cast<std::size_t>(slot)] = createTestingCharacterItem(testFormationInfos[index]);
    }
    return slots;
}

Future<> TestFormationGroup::spawnFormation() {
    if (!unitFormation_)
        return futures::failure("The test formation is not initialised");
    const std::vector<CharacterItemPtr> slots = createFormationCharacterItems();
    const std::shared_ptr<const PetItem> pet = createTestingPetItem(petInfo);
    PreloadList loads;
    for (const CharacterItemPtr& item : slots) {
        if (item)
            loads.push_back(effectPreloadRefCounts.preloadUnit(item->characterInfo().templatePath, 1, 1));
    }
    if (pet)
        loads.push_back(effectPreloadRefCounts.preloadUnit(pet->petInfo().templatePath, 1, 1));

    Promise<> done;
    // Holds the items by value, so editing the entries during the load does not change which
    // heroes appear. It ignores the outcome of the effect preload.
    const auto setUp = lifetime.guard([this, slots, pet, done](const Validation<>&) {
        setUpFormation(*unitFormation_, slots, row, column, pet);
        done.resolve();
    });
    futures::all(loads).onComplete(lifetime.guard([this, setUp](const Validation<>& loaded) {
        // A failed load is only logged and the chain goes on, unlike in the enemy camp, which
        // spawns nothing after a failure.
        if (loaded.hasException())
            LogUtil::logException(loaded.exception());
        effectPreloadRefCounts.preloadEffects().onComplete(setUp);
    }));
    return done.future();
}

Future<> TestFormationGroup::respawnFormation() {
    // Clears the old units first; spawnFormation() then reads the entries afresh, and it also
    // reports the failure when there is no formation yet.
    if (unitFormation_)
        unitFormation_->clear();
    return spawnFormation();
}

Future<> TestFormationGroup::spawnCharacter() {
    if (isBlank(singleTestInfo.characterId) || !singleUnitFormation_)
        return futures::success();
    // Catches an unknown id before an item is built from it. The caller still gets a success, with
    // the reason in the log.
    if (!CharacterInfo::manager().containsKey(singleTestInfo.characterId)) {
        LogUtil::logError("Character Not Found: " + singleTestInfo.characterId);
        return futures::success();
    }
    const CharacterItemPtr item = createTestingCharacterItem(singleTestInfo);
    // Asks the item and not the entry, so both cases are covered: a spawnCount of 4 preloads 4
    // units, and one of 0 preloads the hero's own squad size.
    const int size = item->getSquadUnitCount();
    Promise<> done;
    effectPreloadRefCounts.preloadUnit(item->characterInfo().templatePath, size, size)
        .onComplete(lifetime.guard([this, item, done](const Validation<>& loaded) {
            if (loaded.hasException())
                LogUtil::logException(loaded.exception());
            effectPreloadRefCounts.preloadEffects().onComplete(lifetime.guard([this, item, done](const Validation<>&) {
                setUpFormation(*singleUnitFormation_, {item}, 1, 1, nullptr);
                done.resolve();
            }));
        }));
    return done.future();
}

void TestFormationGroup::setUpFormation(UnitFormationController& formation, const std::vector<CharacterItemPtr>& slots,
                                        int rows, int columns, const std::shared_ptr<const PetItem>& pet) {
    const auto filled = std::ranges::find_if(slots, [](const CharacterItemPtr& item) { return item != nullptr; });
    // The first filled slot leads. If slots 0 and 1 are null and slot 2 holds a hero, the leader
    // is 2; with no hero at all it is -1.
    const int leader = filled == slots.end() ? -1 : static_cast<int>(filled - slots.begin());
    // Done before initializeTest() reports any unit. Spawning the single hero therefore also makes
    // its formation the manager's current one.
    if (auto* manager = dynamic_cast<TestDungeonManager*>(DungeonManager::instance()))
        manager->setFormation(formation);
    formation.initializeTest(slots, sizeOf(rows, columns), leader, transform().position(), characterTargetLayerMask(),
                             {}, [this](CharacterController& unit) { onSpawn(unit); });
    if (pet)
        formation.initializePet(*pet, characterTargetLayerMask(), nullptr);
    formation.reset();
    formation.start();
    // Comes after start(), so that the forced state replaces whatever state starting left the
    // units in.
    if (auto* world = dynamic_cast<TestWorldInstance*>(DungeonManager::getWorld()))
        world->forceAllFormationUnitToState(CharacterStateId::BeforeStart);
}

void TestFormationGroup::onSpawn(CharacterController& unit) {
    // A unit back from the pool may still carry the component, and it must not get a second one.
    if (!unit.getComponent<TestCharacterController>())
        unit.sceneObject().addComponent<TestCharacterController>();
    spawnedCharacterUnits_.push_back(&unit);
    if (onUnitSpawn)
        onUnitSpawn(unit);
}

// Concerns the grid's formation alone, as do the two methods below; the single hero is left as it
// is. All three do nothing before init().
void TestFormationGroup::clearFormation() {
    if (unitFormation_)
        unitFormation_->clear();
}

void TestFormationGroup::startFormation() {
    if (unitFormation_)
        unitFormation_->start();
}

void TestFormationGroup::resetFormation() {
    if (unitFormation_)
        unitFormation_->reset();
}

void TestFormationGroup::removeAllCharacters() {
    // The list is emptied before the first recycle(), so the loop runs over a copy that no
    // callback can change.
    const std::vector<CharacterController*> leaving = std::exchange(spawnedCharacterUnits_, {});
    for (CharacterController* unit : leaving)
        unit->recycle();
}

void TestFormationGroup::onCharacterDie(CharacterController& unit) {
    std::erase(spawnedCharacterUnits_, &unit);
}

void TestFormationGroup::updateFormationSize() {
    // Resizing keeps entries by index, not by grid place. Going from 3 to 4 columns moves entry 3
    // from the start of row 1 to the end of row 0. New entries are blank, and a negative row or
    // column counts as 0, which empties the list.
    testFormationInfos.resize(static_cast<std::size_t>(std::max(row, 0)) *
                              static_cast<std::size_t>(std::max(column, 0)));
}

void TestFormationGroup::updateTestInfo(int formationIndex, const TestInfo& info) {
    // The signed size matters: compared with an unsigned one, -1 would turn into a huge number and
    // never reach the single hero below.
    if (formationIndex >= std::ssize(testFormationInfos))
        return;
    if (formationIndex < 0)
        singleTestInfo = info;
    else
        testFormationInfos[static_cast<std::size_t>(formationIndex)] = info;
}

void TestFormationGroup::updatePetInfo(const TestPetInfo& info) {
    petInfo = info;
}

TestInfo TestFormationGroup::getTestInfo(int index) const {
    // Past the grid the caller gets a blank entry at level 1 and star 1, not an error.
    if (index >= std::ssize(testFormationInfos))
        return {};
    return index < 0 ? singleTestInfo : testFormationInfos[static_cast<std::size_t>(index)];
}

StageParam TestFormationGroup::createDummyStageParam() {
    return StageParam("", 0, "", 0);
}

} // namespace Kelvo::Marchfall::TestScene
