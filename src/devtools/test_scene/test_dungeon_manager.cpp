/*
 * Runs a battle in the combat test scene around the scene's own world, camera and heroes. On
 * creation the manager installs itself and keeps a private set of options in step with the
 * player's. Its start() then has the world listen to the camps before it fields the test
 * formation, so units from both sides reach the world through the same spawn callback. The world
 * takes that formation from the scene's formation group, and starting throws if either the world
 * or the group is absent.
 */
#include "devtools/test_scene/test_dungeon_manager.h"

#include "core/events/registration.h"
#include "core/throw_error.h"
#include "devtools/test_scene/test_enemy_camp.h"
#include "devtools/test_scene/test_formation_group.h"
#include "engine/scene/scene_object.h"
#include "game/battle/effects/dungeon_time.h"
#include "game/battle/enemies/boss_controller.h"
#include "game/battle/enemies/enemy_controller.h"
#include "game/battle/formation/unit_formation_controller.h"
#include "game/battle/units/character_controller.h"
#include "game/battle/world/dungeon_camera.h"
#include "runtime/threading/thread_util.h"
#include "runtime/time/game_clock.h"

namespace Kelvo::Marchfall::TestScene {

using namespace Dungeon;

// Manager

TestDungeonManager::TestDungeonManager() : playerChoicesWatch(std::make_unique<Registration>()) {}

// Defaulted here because deleting the Registration needs its complete type, which the header only
// declares.
TestDungeonManager::~TestDungeonManager() = default;

void TestDungeonManager::onCreated() {
    becomeInstance();
    const BattleContext game = BattleContext::ofGame();
    *playerChoicesWatch = game.options().onChanged().subscribe([this] { followPlayerChoices(); });
    // Fills the options before they go into the context; the subscription alone would leave them
    // at their defaults until the player's next change.
    followPlayerChoices();
    setContext({game.clock(), game.realClock(), game.random(), options});
    lendCamera(sceneObject().getComponentInChildren<DungeonCamera>(Engine::Search::IncludeInactive));
    lendWorld(getComponent<TestWorldInstance>());
    MainThreadExecutor::instance();
}

void TestDungeonManager::followPlayerChoices() {
    BattleOptions::Choices choices = BattleContext::ofGame().options().choices();
    // Only this local copy is altered. The field is read anew on each call, so a changed
    // autoCombat takes effect at the player's next change or at start().
    choices.autoCombat = autoCombat;
    options.set(choices);
}

void TestDungeonManager::onQuit() {
    // The world and the camera belong to the scene, not to a pool.
    DungeonTime::disable();
}

void TestDungeonManager::start() {
    auto* world = getComponent<TestWorldInstance>();
    if (!world)
        throwError<InvalidOperationException>("The test scene has no world");
    followPlayerChoices();
    DungeonTime::enable();
    world->initEnemyCamps();
    world->startTestFormation(testUnitFormationSettings ? *testUnitFormationSettings : UnitFormationSettings());
    if (uiCanvas)
        uiCanvas->setActive(true);
    // Set last, so a start that threw still reads as not started.
    started_ = true;
}

// World

void TestWorldInstance::startTestFormation(const UnitFormationSettings& settings) {
    TestFormationGroup* group = TestFormationGroup::Instance();
    if (!group)
        throwError<InvalidOperationException>("The test scene has no formation group");
    group->init(settings, [this](ITarget& target) { onUnitSpawn(target); });
    const StageParam param(worldId, stage, FormationRecord{group->characterIds(), 0});
    initializeGrid();
    // The formation exists because init() has just made it, but it holds no heroes until the
    // group's spawnFormation() runs.
    initialize(param, *group->unitFormation(), DungeonManager::context());
}

// Leaves the point as it is, so no position is ever pulled back.
void TestWorldInstance::clampWithinMapBound(Engine::Vec2&) const {}

void TestWorldInstance::initEnemyCamps() {
    for (const auto& camp : enemyCamps) {
        if (!camp)
            continue;
        camp->onEnemySpawnEvent().AddListener(this, [this](EnemyController* enemy) { onUnitSpawn(*enemy); });
        camp->onEnemyDieEvent().AddListener(this,
                                            [this](EnemyController* enemy) { onKillEnemy(*enemy, enemy->enemyId()); });
        // Only the test camp has boss events; other camps report just their enemies.
        if (auto* testCamp = dynamic_cast<TestEnemyCamp*>(camp.get())) {
            testCamp->onBossSpawnEvent().AddListener(this, [this](BossController* boss) { onUnitSpawn(*boss); });
            testCamp->onBossDieEvent().AddListener(
                this, [this](BossController* boss) { onKillEnemy(*boss, boss->enemyId()); });
        }
    }
}

void TestWorldInstance::forceAllFormationUnitToState(CharacterStateId state) const {
    for (CharacterController* character : DungeonManager::getFormationCharacters())
        character->stateMachine().forceGoToState(state);
}

} // namespace Kelvo::Marchfall::TestScene
