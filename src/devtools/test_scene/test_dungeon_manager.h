#pragma once

#include "game/battle/formation/unit_formation_settings.h"
#include "game/battle/units/character_state.h"
#include "game/battle/world/dungeon_manager.h"
#include "game/battle/world/world_instance.h"

#include <memory>

namespace ZuEngine {
class Registration;
} // namespace ZuEngine

namespace Kelvo::Marchfall::TestScene {

/// Where the scene is, for a launch that opens it.
inline constexpr const char* combatTestSceneName = "Scenes/CombatTest";

/// Marks the combat test scene.
class TestSceneMain final : public Engine::Component {};

/// The battle manager of the combat test scene. It lends the battle the scene's own world, camera and test formation,
/// drives no stage, and gives the battle the player's choices but its own automatic combat, leaving the player's
/// options as they are.
class TestDungeonManager final : public Dungeon::DungeonManager {
public:
    TestDungeonManager();
    ~TestDungeonManager() override;

    /// Once a use of the scene: listens to the camps, then fields the test formation.
    void start();
    bool isStarted() const { return started_; }
    using DungeonManager::setFormation;

    void onCreated() override;
    void onQuit() override;

    std::shared_ptr<Dungeon::UnitFormationSettings> testUnitFormationSettings;
    bool autoCombat = true;
    Engine::Handle<Engine::SceneObject> uiCanvas;

private:
    void followPlayerChoices();

    Dungeon::BattleOptions options;
    std::unique_ptr<Registration> playerChoicesWatch; // by pointer, so that this header needs only the token's name
    bool started_ = false;

    ENGINE_FIELDS(Dungeon::DungeonManager, testUnitFormationSettings, autoCombat, uiCanvas)
};

/// The battle world of the combat test scene: initialised once with the test heroes, with camps that only spawn when
/// told, and no bound on where units go.
class TestWorldInstance final : public Dungeon::WorldInstance {
public:
    void startTestFormation(const Dungeon::UnitFormationSettings& settings);
    void clampWithinMapBound(Engine::Vec2& point) const override;
    void initEnemyCamps() override;
    void forceAllFormationUnitToState(Dungeon::CharacterStateId state) const;

    std::string worldId = "world_1";
    int stage = 1;

private:
    ENGINE_FIELDS(Dungeon::WorldInstance, worldId, stage)
};

} // namespace Kelvo::Marchfall::TestScene
