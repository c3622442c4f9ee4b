/*
 * Drives whole stages from the camps through the boss fight to the result, and checks the states,
 * rewards and screens on the way. The tests act as the player: they resolve the presenter's popups
 * and ask the world for a state or a restart, then run frames until the effect shows. Much of this
 * is about overlap, where a restart, a new stage or a clean-up arrives while a popup, a load or a
 * result is still pending, and the older one must not act on the newer battle. The last tests run
 * random moves for minutes and compare battles replayed from a seed.
 */
#include "core/events/smart_event.h"
#include "framework/statistics/statistic_keys.h"
#include "game/battle/support/battle_test.h"
#include "game/battle/support/recording_presenter.h"

#include "core/events/registration.h"
#include "core/futures/future.h"
#include "core/random.h"
#include "engine/world/camera.h"
#include "engine/world/physics.h"
#include "framework/formation/formation_controller.h"
#include "framework/statistics/statistics_controller.h"
#include "framework/support/tables.h"
#include "game/battle/effects/dungeon_time.h"
#include "game/battle/enemies/boss_camp.h"
#include "game/battle/enemies/boss_controller.h"
#include "game/battle/formation/unit_formation_controller.h"
#include "game/battle/units/character_controller.h"
#include "game/battle/world/dungeon_camera.h"
#include "game/battle/world/dungeon_gameplay_util.h"
#include "game/battle/world/dungeon_manager.h"
#include "game/features/stages/stage_util.h"
#include "game/stats/unit_stat_component.h"

#include <cstdlib>
#include <fmt/core.h>

namespace Kelvo::Marchfall::Dungeon {
namespace {

using Engine::Vec2;
using Shown = std::vector<std::string>;

class StageFlowTest : public BattleTest {};

TEST_F(StageFlowTest, TheFormationClearsCampsBeatsTheBossAndMovesOn) {
    startStage();
    runUntil([] { return timesUsed("EnemyKill-Enemy-slime") >= 6; }, 60);
    // Kills are compared with coins by count, as more than six slimes may have died by now: six
    // give 60 coins, seven give 70.
    EXPECT_EQ(owned("softCurrency"), 10 * timesUsed("EnemyKill-Enemy-slime"));

    world().tryGoToState(WorldStateID::FightBoss);
    // The boss is the one target besides the party, so nothing of the camps may remain once its
    // fight begins.
    EXPECT_EQ(world().allTargets().size(), characters().size() + 1);
    runUntilState(WorldStateID::Complete);
    EXPECT_EQ(timesUsed("StageComplete-meadow-1"), 1);
    EXPECT_EQ(timesUsed("EnemyKill-Boss-ogre"), 1);
    EXPECT_EQ(owned("hardCurrency"), 30);

    runUntilState(WorldStateID::Battle);
    EXPECT_EQ(world().currentStage().stage, 2);
    EXPECT_EQ(presenter->shown, (Shown{"entry", "boss", "complete", "entry"}));

    // A second win of stage 1 leaves the balance at 30, so the reward for clearing a stage is not
    // paid again.
    presenter->shown.clear();
    startStage(1, true);
    winAtOnce();
    runUntilState(WorldStateID::Battle);
    EXPECT_EQ(owned("hardCurrency"), 30);
    EXPECT_EQ(presenter->shown, (Shown{"banner", "entry"}));
    ASSERT_EQ(sinks->completed.size(), 1U);
    EXPECT_TRUE(sinks->completed[0].isWin);
}

TEST_F(StageFlowTest, ABossThatOutlastsItsTimeIsADefeatThatCanBeRetried) {
    // A boss this tough cannot be beaten in time, and one this weak does not wipe the party first,
    // so the clock decides the fight.
    setBoss(100'000'000, 1);
    startStage(1, true);
    // Unscaled time is measured, so a change of the battle's speed would not shift the expected 21
    // seconds.
    const double began = Engine::Time::unscaledTime();
    runUntilState(WorldStateID::Complete);
    EXPECT_NEAR(Engine::Time::unscaledTime() - began, 21, 0.1); // with the grace period
    EXPECT_EQ(timesUsed("StageFailed-meadow-1"), 1);

    runUntilShown("lose");
    presenter->losePopup.resolve(LoseResponse::RetryBoss);
    runUntilState(WorldStateID::FightBoss);
    EXPECT_EQ(presenter->shown, (Shown{"banner", "reminder", "lose", "entry", "boss"}));
    EXPECT_EQ(owned("hardCurrency"), 0);
}

TEST_F(StageFlowTest, AWipeInTheCampsCanLeadBackAStage) {
    setSlime(1'000'000, 100'000);
    startStage(2);
    runUntilShown("lose");
    EXPECT_EQ(timesUsed("StageFailed-meadow-2"), 1);
    // The reminder that comes before the question after a boss timeout is not shown for a wipe in
    // the camps.
    EXPECT_FALSE(presenter->hasShown("reminder"));

    presenter->losePopup.resolve(LoseResponse::PreviousStage);
    runUntilState(WorldStateID::Battle);
    EXPECT_EQ(world().currentStage().stage, 1);
    for (const CharacterController* character : characters())
        EXPECT_TRUE(character->isAlive());
}

TEST_F(StageFlowTest, ADefeatLeftUnansweredDoesNotActOnTheFightOfTheTeamPutInAfterIt) {
    setSlime(1'000'000, 100'000);
    startStage(2);
    runUntilShown("lose");
    // The future is taken before the restart, so that the check below concerns the question that
    // was open then. The restart must complete it, or whoever waits on it would wait on.
    const Future<LoseResponse> asked = presenter->losePopup.future();
    world().restartStage("default", 1);
    runUntilState(WorldStateID::Battle);
    EXPECT_TRUE(asked.isCompleted());
    // What the countdown of a stage defeat answers, had the question stayed.
    Promise(presenter->losePopup).resolve(LoseResponse::PreviousStage);
    runSeconds(1);
    EXPECT_EQ(world().currentStage().stage, 2);

    // Started again in the moment between the defeat and its question, the new fight is not asked about.
    runUntilState(WorldStateID::Complete);
    // The first defeat already showed the question, so the record is emptied to let only a new one
    // count.
    presenter->shown.clear();
    world().restartStage("default", 1);
    runSeconds(3);
    EXPECT_FALSE(presenter->hasShown("lose"));
    EXPECT_EQ(world().currentStage().stage, 2);
}

TEST_F(StageFlowTest, AStageStartedAgainWaitsForTheHeroesOfItsTeam) {
    FormationRecord formation{std::vector<std::string>(15), 7};
    formation.characters[7] = "knight";
    ASSERT_EQ(refusalOf(FormationController::instance().saveFormation(formation, 1, "default")), "");
    startStage();
    addSettings({{"enterStageForceLoadingTime", "0"}}); // no wait that would cover the loading
    // Counts the slots that hold a unit group, since empty slots stay in the list as null.
    const auto fielded = [] {
        return std::ranges::count_if(DungeonManager::getFormation().unitGroups(),
                                     [](const auto& group) { return group != nullptr; });
    };
    ASSERT_EQ(fielded(), 1);

    // Saved in the editor while the fight goes on, the team is not loaded until the stage starts again.
    formation.characters[3] = "pikemen";
    ASSERT_EQ(refusalOf(FormationController::instance().saveFormation(formation, 1, "default")), "");
    world().restartStage(false);
    runUntilState(WorldStateID::Battle);
    EXPECT_EQ(fielded(), 2);

    // A retry answered while a restart with another team still loads it.
    formation.characters[5] = "archer";
    ASSERT_EQ(refusalOf(FormationController::instance().saveFormation(formation, 1, "default")), "");
    world().restartStage("default", 1);
    // The second restart replaces the first while the archer may still be loading. It must wait
    // for that load as well, or the battle would begin with two groups instead of three.
    world().restartStage(false);
    runUntilState(WorldStateID::Battle);
    EXPECT_EQ(fielded(), 3);
}

TEST_F(StageFlowTest, AStageWhoseTeamChangesWhileItLoadsFieldsTheNewTeam) {
    FormationRecord formation{std::vector<std::string>(15), 7};
    formation.characters[7] = "knight";
    ASSERT_EQ(refusalOf(FormationController::instance().saveFormation(formation, 1, "default")), "");
    // Awaiting the preload stops the world in its Start state, with the knight loaded and the
    // battle not yet begun. The team saved next must still be fielded without any restart.
    await(DungeonGameplayUtil::preloadAndStartWorld({"meadow", 1, "default", 1, false}));
    ASSERT_TRUE(world().isInState(WorldStateID::Start));

    // Saved in the editor during the stage's loading time, after its heroes were loaded.
    formation.characters[3] = "pikemen";
    ASSERT_EQ(refusalOf(FormationController::instance().saveFormation(formation, 1, "default")), "");
    runUntilState(WorldStateID::Battle);
    EXPECT_EQ(std::ranges::count_if(DungeonManager::getFormation().unitGroups(),
                                    [](const auto& group) { return group != nullptr; }),
              2);
}

TEST_F(StageFlowTest, AutomaticBossFightsNeverAskThePlayer) {
    choose([](auto& choices) { choices.autoBossCombat = choices.retryBossCombatOnFail = true; });
    // This boss wipes the party, so the first fight is lost and the retry has to come from the
    // player's choices alone.
    setBoss(100'000'000, 100'000);
    startStage(1, true);
    runUntilState(WorldStateID::Complete);
    runUntilState(WorldStateID::FightBoss);
    winAtOnce();
    runUntilState(WorldStateID::FightBoss);
    EXPECT_EQ(world().currentStage().stage, 2);
    // Neither the question after a defeat nor the complete screen appears in this list.
    EXPECT_EQ(presenter->shown, (Shown{"banner", "entry", "boss", "strip", "banner"}));
}

TEST_F(StageFlowTest, TheResultOfAReplacedStageDoesNotActOnTheNextUseOfItsWorld) {
    startStage(1, true);
    const WorldInstance* first = &world();
    winAtOnce();
    startStage(1);
    // The test rests on the world being reused: in a different instance, the old result could not
    // reach the new stage anyway.
    ASSERT_EQ(&world(), first);
    // Time for the old win to act, which would show the complete screen or move on to stage 2.
    runSeconds(2);
    EXPECT_EQ(world().currentStage().stage, 1);
    EXPECT_FALSE(presenter->hasShown("complete"));
}

TEST_F(StageFlowTest, APopupHoldsTheBattleButNotTheStageThatReplacesIt) {
    presenter->holdsPopups = true;
    startStage();
    // Battle time must not advance at all while the popup is open, hence the exact comparison
    // after a second of frames.
    const double heldAt = DungeonTime::time();
    runSeconds(1);
    EXPECT_EQ(DungeonTime::time(), heldAt);

    // The popup is never answered here. The new stage has to lift the hold on both battle time and
    // physics itself.
    startStage(2, true);
    runSeconds(1);
    EXPECT_GT(DungeonTime::time(), heldAt);
    EXPECT_FALSE(Engine::Physics::isFrozen());
}

TEST_F(StageFlowTest, OnlyTheLatestOfSeveralStartsCounts) {
    // This start is not awaited, so it is still under way when stage 1 is asked for.
    DungeonGameplayUtil::preloadAndStartWorld({"meadow", 2, "default", 1});
    startStage(1);
    EXPECT_EQ(world().currentStage().stage, 1);

    int phases = 0;
    world().restartStage(false);
    runFrames(5);
    world().restartStage("default", 1);
    // The watch begins after the second restart. If the first one still ran as well, its state
    // changes would add to the single one expected.
    const Registration watch = world().onAfterStateChangeFromTo().subscribe([&](auto, auto) { ++phases; });
    runSeconds(1);
    EXPECT_EQ(phases, 1);

    world().restartStage(false);
    // Cleaning up must also cancel the restart asked for just before, or characters would appear
    // in the second that follows.
    DungeonGameplayUtil::cleanUp();
    runSeconds(1);
    EXPECT_TRUE(characters().empty());
}

TEST_F(StageFlowTest, TheCameraReturnsFromTheBossToTheChosenGroup) {
    startStage();
    DungeonCamera& camera = *DungeonManager::getCamera();
    IFormationUnitGroup& archer = *DungeonManager::getFormation().unitGroups()[5];
    DungeonGameplayUtil::setCameraUnitGroup(&archer);
    world().tryGoToState(WorldStateID::FightBoss);
    runSeconds(0.7);
    EXPECT_LT(glm::distance(camera.transform().position(), world().getCutSceneTarget().position()), 6);
    // Battle time is paused, yet the camera must still travel back from the boss to the archer, so
    // its move may not depend on that clock.
    DungeonTime::pause(true);
    runSeconds(2);
    EXPECT_LT(glm::distance(camera.transform().position(), archer.groupLeaderPosition()), 3);
    DungeonTime::resume();

    // With its leader dead the group can no longer be followed, and the camera must let go of it
    // rather than keep a pointer to it.
    archer.groupLeader()->forceDie();
    EXPECT_EQ(camera.currentUnitGroup(), nullptr);
}

// The half width has to stay 56 * 1080 / 1920 = 31.5. At this screen's aspect of 540 / 1260, about
// 0.43, that takes a half height of 73.5 instead of 56.
TEST_F(StageFlowTest, TheFightIsFramedWhereTheScreensLeaveRoomWithTheBossInSight) {
    host().setScreenSize({540, 1260}); // narrower than the standard screen
    startStage(1, true);
    DungeonCamera& camera = *DungeonManager::getCamera();
    const Engine::Camera& view = *camera.getComponentInChildren<Engine::Camera>();
    const Engine::Rect band{0, 0.5f, 1, 0.35f}; // above the bars at the bottom
    camera.setFramedArea(band);
    const BossController& boss = *world().bossCamp()->bosses().at(0);
    const CharacterController& leader = *characters().at(0);
    // The fighters have to close in first; the second after it lets the camera settle on them.
    runUntil([&] { return glm::distance(boss.position(), leader.position()) < 16; }, 30);
    runSeconds(1);

    // As much width as on the standard screen, and more height.
    EXPECT_NEAR(view.orthographicSize() * view.aspect(), 56 * 1080.0f / 1920, 0.01f);
    // Pixels are divided by the screen size to match the band, which is in fractions: a point at
    // (270, 756) becomes (0.5, 0.6) and lies between 0.5 and 0.85.
    for (const Vec2 point : {boss.getRefPoint("Head"), boss.position(), leader.position()}) {
        const Vec2 onScreen = view.worldToScreenPoint(point) / Vec2(540, 1260);
        EXPECT_TRUE(band.contains(onScreen)) << onScreen.x << ", " << onScreen.y;
    }
}

/// Four minutes of battle by default; BATTLE_SOAK_MINUTES asks for a longer run, say an hour under the sanitizers.
int soakFrames() {
    // Minutes become frames at 60 a second, so the default of 4 gives 14,400. Text that atoi reads
    // as 0, or a negative number, still runs one minute.
    const char* minutes = std::getenv("BATTLE_SOAK_MINUTES");
    return (minutes ? std::max(1, std::atoi(minutes)) : 4) * 60 * 60;
}

TEST_F(StageFlowTest, RandomRestartsPausesAndStageChangesLeaveNothingBehind) {
    // A fixed seed makes a failing run repeat with the same moves.
    Random dice(5);
    setSlime(200, 60);
    presenter->holdsPopups = true;
    startStage();
    for (const int cleared : {1, 2}) // so that every stage of the world may be gone to
        StatisticsController::instance().useFeature(StatisticKeys::stageComplete("meadow", cleared));
    for (int frames = soakFrames(); frames > 0;) {
        // The world is fetched anew for each move and may be null, as a stage change can replace
        // it. A restart without a world, or a boss fight asked for outside the Battle state, falls
        // through to the last branch and answers the popup.
        WorldInstance* current = DungeonManager::getWorld();
        const int move = dice.next(10);
        if (move == 0)
            DungeonGameplayUtil::changeStage("meadow", dice.range(1, 3));
        else if (move == 1 && current)
            current->restartStage(dice.chance(0.5f));
        else if (move == 2 && current && current->isInState(WorldStateID::Battle))
            current->tryGoToState(WorldStateID::FightBoss);
        else if (move == 3)
            Promise(presenter->losePopup).resolve(static_cast<LoseResponse>(dice.next(3)));
        else
            Promise(presenter->popup).resolve();
        // About a third of the waits are under ten frames, so that moves land inside loads and
        // transitions. A wait of 0 puts two moves in the same frame.
        const int span = dice.chance(0.3f) ? dice.next(10) : dice.next(240);
        runFrames(span);
        // A wait of 0 still counts as one frame, so that the loop is sure to end.
        frames -= std::max(span, 1);
    }
    EXPECT_GT(timesUsed("EnemyKill-Enemy-slime"), 0);
    DungeonGameplayUtil::cleanUp();
    // The mask of -1 takes in every layer, and the circle is wide enough to catch a collider left
    // far from the battle.
    EXPECT_TRUE(Engine::Physics::overlapCircle({}, 1e6f, -1).empty());
}

/// A whole game of its own, which tells where everything stood at the end.
class Replay final : public BattleTest {
public:
    std::string play(int seed) {
        // The seed must be set before the stage starts, so that the first draws of the battle
        // already follow it.
        random.seed(static_cast<std::uint64_t>(seed));
        startStage();
        runSeconds(20);
        std::string outcome = fmt::format("{} coins", owned("softCurrency"));
        // Position and health of each target go into the text, so a battle that drifts shows even
        // when the coins agree.
        for (ITarget* unit : world().allTargets()) {
            outcome += fmt::format(", {} at {} {} with {}", unit->targetId(), unit->targetingPosition().x,
                                   unit->targetingPosition().y, unit->getStat()->CurrentHealth().getValue().toString());
        }
        return outcome;
    }

private:
    // GoogleTest leaves this pure virtual; the empty body allows a Replay to be created directly,
    // outside the test runner.
    void TestBody() override {}
};

TEST(BattleReplay, TheSameSeedGivesTheSameBattle) {
    // Each Replay is a temporary and is destroyed at the end of its line, so one game is torn down
    // before the next is built. The third, with another seed, shows that the text can differ at
    // all.
    const std::string first = Replay().play(7);
    const std::string again = Replay().play(7);
    const std::string other = Replay().play(8);
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
}

} // namespace

} // namespace Kelvo::Marchfall::Dungeon
