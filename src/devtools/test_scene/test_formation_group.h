#pragma once

#include "core/lifetime.h"
#include "devtools/test_scene/unit_preload.h"
#include "engine/scene/component.h"
#include "game/features/heroes/character_item.h"

#include <boost/describe/class.hpp>
#include <functional>
#include <memory>

namespace Kelvo::Marchfall {
class PetItem;
}

namespace Kelvo::Marchfall::Dungeon {
class CharacterController;
class ITarget;
class StageParam;
class UnitFormationController;
struct UnitFormationSettings;
} // namespace Kelvo::Marchfall::Dungeon

namespace Kelvo::Marchfall::TestScene {

/// One hero of the test grid. A `spawnCount` of 0 or less keeps the hero's own squad size.
struct TestInfo {
    std::string characterId;
    int lv = 1;
    int star = 1;
    int spawnCount = 0;

    /// "id( lv.1 star:1 )", or empty without an id.
    std::string toString() const;
};
BOOST_DESCRIBE_STRUCT(TestInfo, (), (characterId, lv, star, spawnCount))

/// The pet that joins the test formation.
struct TestPetInfo {
    std::string petId;
    int lv = 1;
    int star = 1;

    std::string toString() const;
};
BOOST_DESCRIBE_STRUCT(TestPetInfo, (), (petId, lv, star))

/// A hero whose squad has as many soldiers as the test asks for.
class TestCharacterItem final : public CharacterItem {
public:
    TestCharacterItem(const std::string& templateId, int unitCount) : CharacterItem(templateId), unitCount(unitCount) {}

    int getSquadUnitCount() const override { return unitCount; }

    int unitCount = 1;
};

/// The player's side of the combat test scene: a grid of test heroes, each row of which becomes a row of the formation,
/// with a pet, and a single hero that can be spawned on its own. It feeds the real formation through its test entry.
class TestFormationGroup final : public Engine::Component {
public:
    using SpawnCallback = std::function<void(Dungeon::ITarget&)>;

    TestFormationGroup();
    ~TestFormationGroup() override;

    /// The scene's group: the one stored, or else the first in the scene.
    static TestFormationGroup* Instance();
    /// The physics layers that the heroes aim at.
    static int characterTargetLayerMask();

    Dungeon::UnitFormationController* unitFormation() const { return unitFormation_.get(); }
    Dungeon::UnitFormationController* singleUnitFormation() const { return singleUnitFormation_.get(); }
    /// Of every grid entry, in order, blanks included.
    std::vector<std::string> characterIds() const;
    const std::vector<Dungeon::CharacterController*>& spawnedCharacterUnits() const { return spawnedCharacterUnits_; }

    void init(const Dungeon::UnitFormationSettings& settings, SpawnCallback onUnitSpawn);
    /// Both complete when the formation stands, also when a load failed.
    Future<> spawnFormation();
    Future<> respawnFormation();
    Future<> spawnCharacter();
    void clearFormation();
    void startFormation();
    void resetFormation();
    void removeAllCharacters();
    void onCharacterDie(Dungeon::CharacterController& unit);

    void updateFormationSize();
    /// A negative index is the single hero; one past the grid is ignored.
    void updateTestInfo(int formationIndex, const TestInfo& info);
    void updatePetInfo(const TestPetInfo& info);
    TestInfo getTestInfo(int index) const;
    const TestPetInfo& getPetInfo() const { return petInfo; }
    static Dungeon::StageParam createDummyStageParam();

    /// Null for a blank id.
    static CharacterItemPtr createTestingCharacterItem(const TestInfo& info);
    static std::shared_ptr<const PetItem> createTestingPetItem(const TestPetInfo& info);
    /// By formation slot: each grid row fills one formation row, the rightmost entry the first column.
    std::vector<CharacterItemPtr> createFormationCharacterItems() const;

    void onCreated() override;
    void onDestroyed() override;

    int row = 3;
    int column = 3;
    std::vector<TestInfo> testFormationInfos;
    TestInfo singleTestInfo;
    TestPetInfo petInfo;

private:
    void setUpFormation(Dungeon::UnitFormationController& formation, const std::vector<CharacterItemPtr>& slots,
                        int rows, int columns, const std::shared_ptr<const PetItem>& pet);
    void onSpawn(Dungeon::CharacterController& unit);

    std::unique_ptr<Dungeon::UnitFormationController> unitFormation_;
    std::unique_ptr<Dungeon::UnitFormationController> singleUnitFormation_;
    std::vector<Dungeon::CharacterController*> spawnedCharacterUnits_;
    SpawnCallback onUnitSpawn;
    EffectPreloadCounts effectPreloadRefCounts;
    Lifetime lifetime;

    ENGINE_FIELDS(Engine::Component, row, column, testFormationInfos, singleTestInfo, petInfo)
};

} // namespace Kelvo::Marchfall::TestScene
