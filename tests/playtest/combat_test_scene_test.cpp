#include "app/game.h"
#include "core/events/registration.h"
#include "core/futures/future.h"
#include "core/io/files.h"
#include "devtools/test_scene/test_dungeon_manager.h"
#include "devtools/test_scene/test_enemy_camp.h"
#include "devtools/test_scene/test_formation_group.h"
#include "devtools/test_scene/test_unit_animation.h"
#include "devtools/test_scene/test_unit_controls.h"
#include "engine/scene/scene.h"
#include "engine/world/particle_emitter.h"
#include "framework/options/options_controller.h"
#include "framework/player_data/local_user_data_bridge.h"
#include "framework/statistics/statistics_controller.h"
#include "game/battle/enemies/boss_controller.h"
#include "game/battle/enemies/enemy_controller.h"
#include "game/battle/formation/unit_formation_controller.h"
#include "game/battle/units/character_controller.h"
#include "game/battle/world/dungeon_manager.h"
#include "playtest/screen.h"
#include "playtest/shortcuts.h"
#include "playtest/step_failure.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace Playtest {
namespace {

using namespace TestScene;

/// The game opened on the combat test scene, with a fresh data folder, and the scene started by its button.
class CombatTestSceneTest : public testing::Test {
protected:
    CombatTestSceneTest() {
        game.start();
        EXPECT_TRUE(game.runUntil([] { return !findShown("DebugGui/Start").empty(); }, 60));
        tap("DebugGui/Start");
    }

    void tap(const std::string& path) {
        player.tap(player.reach(path));
        game.runFor(0.2);
    }
    static TestEnemyCamp& camp() { return *Engine::Scene::instance().findComponents<TestEnemyCamp>().at(0); }
    static double kills(const std::string& enemyId) {
        return StatisticsController::instance().getStatisticsValue(StatisticsType::Statistics_UseFeature,
                                                                   "EnemyKill-Enemy-" + enemyId);
    }

    Engine::Device folder;
    GameRun game{{.launch = {.dataFolder = folder.dataFolder(), .combatTest = true},
                  .clock = DateTime::parse("2027-01-04T12:00:00Z")}};
    Player player{game};
};

TEST_F(CombatTestSceneTest, TheFormationFightsTheEnemiesThatTheButtonsSpawn) {
    // The scene's battle fights by itself, whatever the player chooses, and leaves the choice to the player.
    OptionsController::instance().setAutoCombat(false);
    EXPECT_TRUE(Dungeon::DungeonManager::context().options().autoCombat());
    tap("DebugGui/Spawn Formation");
    ASSERT_TRUE(game.runUntil([] { return !TestFormationGroup::Instance()->spawnedCharacterUnits().empty(); }, 10));
    // A hero and a squad of three soldiers; each stands in the world with a handle.
    const auto& heroes = TestFormationGroup::Instance()->spawnedCharacterUnits();
    EXPECT_EQ(heroes.size(), 5u);
    for (Dungeon::CharacterController* hero : heroes)
        EXPECT_NE(hero->getComponent<TestCharacterController>(), nullptr);
    EXPECT_EQ(&Dungeon::DungeonManager::getFormation(), TestFormationGroup::Instance()->unitFormation());

    // Whoever hears of a new enemy finds it counted by its camp and carrying its handle.
    bool enemyReady = false;
    const Registration enemyWatch =
        camp().onEnemySpawnEvent().subscribe([&enemyReady](Dungeon::EnemyController* enemy) {
            enemyReady = enemy->getComponent<TestEnemyController>() && std::ranges::count(camp().enemies(), enemy) == 1;
        });
    tap("DebugGui/Spawn Enemy");
    ASSERT_TRUE(game.runUntil([] { return !camp().enemies().empty(); }, 10));
    EXPECT_TRUE(enemyReady);
    EXPECT_TRUE(game.runUntil([] { return kills("enemy_slime") >= 1; }, 30));
    EXPECT_TRUE(camp().enemies().empty());
    // What the fights change is saved apart: the player's save is never written.
    bool saved = false;
    LocalUserDataController::instance().saveLocalUserData().onComplete(
        [&saved](const Validation<bool>& outcome) { saved = !outcome.hasException(); });
    EXPECT_TRUE(game.runUntil([&saved] { return saved; }, 10));
    for (const std::string& path : LocalUserDataHelper::localUserDataLoadFilePath())
        EXPECT_FALSE(Files::exists(path)) << path;
    EXPECT_TRUE(Files::exists(Paths::join(folder.dataFolder(), combatTestUserDataFileName)));

    // The formation may fell the boss before the tap's release, so its arrival is heard rather than looked for.
    bool bossCame = false;
    bool bossReady = false;
    const Registration bossWatch = camp().onBossSpawnEvent().subscribe([&](Dungeon::BossController* boss) {
        bossCame = true;
        bossReady = boss->getComponent<TestBossController>() && std::ranges::count(camp().bosses(), boss) == 1;
    });
    tap("DebugGui/Spawn Boss");
    ASSERT_TRUE(game.runUntil([&bossCame] { return bossCame; }, 10));
    EXPECT_TRUE(bossReady);
    tap("DebugGui/Remove Bosses");
    EXPECT_TRUE(camp().bosses().empty());
}

TEST_F(CombatTestSceneTest, AutoSpawnTopsUpAndDeathlessEnemiesStayUp) {
    tap("DebugGui/No Death: Off");
    tap("DebugGui/Auto Heal: Off");
    tap("DebugGui/Spawn Formation");
    tap("DebugGui/Auto Spawn: Off");
    ASSERT_TRUE(game.runUntil([] { return std::ssize(camp().enemies()) == camp().maxSpawnAmount; }, 10));
    for (Dungeon::EnemyController* enemy : camp().enemies()) {
        const auto* handle = enemy->getComponent<TestEnemyController>();
        ASSERT_NE(handle, nullptr);
        EXPECT_TRUE(handle->isDeadStateBanned());
        EXPECT_TRUE(handle->isAutoHeal);
    }
    game.runFor(10);
    EXPECT_EQ(kills("enemy_slime"), 0);
    EXPECT_EQ(std::ssize(camp().enemies()), camp().maxSpawnAmount);

    camp().removeAllEnemies();
    EXPECT_TRUE(camp().enemies().empty());
    game.runFor(1.5); // the next second tops the camp up again
    EXPECT_EQ(std::ssize(camp().enemies()), camp().maxSpawnAmount);

    tap("DebugGui/Auto Spawn: On");
    camp().removeAllEnemies();
    game.runFor(1.5);
    EXPECT_TRUE(camp().enemies().empty());
}

TEST_F(CombatTestSceneTest, EachGridRowFillsAFormationRowFromTheRight) {
    TestFormationGroup& group = *TestFormationGroup::Instance();
    group.row = 2;
    group.column = 3;
    group.updateFormationSize();
    const std::vector<std::string> ids{"hero_1001", "hero_1002", "hero_1003", "hero_1004", "hero_1005", "hero_1006"};
    for (int index = 0; index < 6; ++index)
        group.updateTestInfo(index, {ids[index], 1, 1, 0});
    group.updateTestInfo(6, {"hero_1007", 1, 1, 0}); // beyond the grid
    const std::vector<CharacterItemPtr> slots = group.createFormationCharacterItems();
    std::vector<std::string> placed;
    placed.reserve(slots.size());
    for (const CharacterItemPtr& item : slots)
        placed.push_back(item ? item->templateId() : "");
    // A B C / D E F: C and F in column 0, B and E in column 1, A and D in column 2.
    EXPECT_EQ(placed,
              (std::vector<std::string>{"hero_1003", "hero_1006", "hero_1002", "hero_1005", "hero_1001", "hero_1004"}));
    EXPECT_EQ(group.getTestInfo(6).characterId, "");
    EXPECT_EQ(group.getTestInfo(0).toString(), "hero_1001( lv.1 star:1 )");
}

TEST_F(CombatTestSceneTest, ASingleHeroTakesTheSquadSizeItIsGiven) {
    TestFormationGroup& group = *TestFormationGroup::Instance();
    group.updateTestInfo(-1, {"squad_2", 1, 1, 5});
    EXPECT_EQ(TestFormationGroup::createTestingCharacterItem(group.getTestInfo(-1))->getSquadUnitCount(), 5);
    tap("DebugGui/Spawn Hero");
    ASSERT_TRUE(game.runUntil([] { return TestFormationGroup::Instance()->spawnedCharacterUnits().size() == 5; }, 10));

    group.updateTestInfo(-1, {"nobody", 1, 1, 0});
    EXPECT_THROW(
        {
            group.spawnCharacter();
            game.runFor(0.1);
        },
        StepFailure); // "Character Not Found: nobody" is logged
    EXPECT_EQ(TestFormationGroup::Instance()->spawnedCharacterUnits().size(), 5u);
}

TEST_F(CombatTestSceneTest, AnAnimationPlaysWithinItsActionTimeAndItsParticlesComeAtTheirShare) {
    TestUnitAnimation& tester = *Engine::Scene::instance().findComponents<TestUnitAnimation>().at(0);
    const Engine::ParticleEmitter& spark = *tester.allAnimationSettings.at(0).particleSettings.at(0).particleSystem;
    EXPECT_EQ(tester.getComponentInChildren<Dungeon::CharacterController>(Engine::Search::IncludeInactive), nullptr);

    struct Case {
        int setting; // Sleep lasts 2 seconds, Stun 1
        float actionTime, timeScale, particleAt;
    };
    for (const Case& play : {Case{0, 1, 2, 0.5f}, Case{1, 2, 1, 0.5f}, Case{1, 0.5f, 2, 0.25f}}) {
        SCOPED_TRACE(play.setting);
        tester.actionTime = play.actionTime;
        const int before = spark.particleCount();
        tester.playAnimation(tester.allAnimationSettings[static_cast<std::size_t>(play.setting)]);
        EXPECT_FLOAT_EQ(tester.lastTimeScale(), play.timeScale);
        game.runFor(play.particleAt - 0.1);
        EXPECT_EQ(spark.particleCount(), before);
        game.runFor(0.2);
        EXPECT_EQ(spark.particleCount(), before + 1);
        game.runFor(3.5); // the particles fade
    }

    // A new play drops the pending particle of the one before.
    tester.actionTime = 1;
    tester.playAnimation(tester.allAnimationSettings[0]);
    game.runFor(0.2);
    tester.playAnimation(tester.allAnimationSettings[1]);
    game.runFor(0.4);
    EXPECT_EQ(spark.particleCount(), 0);

    // Looping, the last play comes again every second of battle time.
    tester.isLoop = true;
    tester.playAnimation(tester.allAnimationSettings[1]);
    game.runFor(2.7); // plays at 0, 1 and 2 seconds, each with its particle half a second in
    EXPECT_EQ(spark.particleCount(), 3);
}

} // namespace
} // namespace Playtest
