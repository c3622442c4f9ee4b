/*
 * Plays small scripted tutorials and checks when their actions run, what ends them and how they
 * act on a battle. The play helper builds a controller with two steps from text and starts it;
 * delays and tutorial events then trigger actions, and ReachGoal moves from one step to the next.
 * Other tests send actions straight to the handler, or check how the settings for tutorial heroes
 * are read and fielded. Controller, event manager, action handler and battle time are reached as
 * shared instances, so the order of calls within a test matters.
 */
#include "core/events/registration.h"
#include "core/futures/future.h"
#include "engine/scene/component_class.h"
#include "framework/player_data/user_data.h"
#include "framework/support/tables.h"
#include "framework/tutorial/tutorial_controller.h"
#include "framework/tutorial/tutorial_event_manager.h"
#include "framework/tutorial/tutorial_state.h"
#include "game/battle/effects/dungeon_time.h"
#include "game/battle/enemies/boss_camp.h"
#include "game/battle/enemies/boss_controller.h"
#include "game/battle/formation/unit_formation_controller.h"
#include "game/battle/support/battle_test.h"
#include "game/battle/units/character_controller.h"
#include "game/battle/world/dungeon_gameplay_util.h"
#include "game/battle/world/dungeon_manager.h"
#include "game/info/enemy_skill_info.h"
#include "game/info/stage_info.h"
#include "game/info/status_effect_info.h"
#include "game/info/support/shipped_tables.h"
#include "game/tutorial/components.h"
#include "game/tutorial/tutorial_states.h"
#include "game/tutorial/tutorial_util.h"

#include <gmock/gmock.h>

namespace Kelvo::Marchfall::Tutorial {
namespace {

using Dungeon::BossStateId;
using Dungeon::CharacterStateId;
using testing::HasSubstr;
using testing::IsEmpty;

/// A scripted step that plays on whatever screen is shown.
template <TutorialStateID id, TutorialStateID next>
class Step final : public TutorialActionState {
    TutorialStateID state() const override { return id; }
    // Without a main game state the step asks for no particular screen.
    std::optional<GameStateID> mainGameState() const override { return {}; }
    TutorialStateID nextTutorialState() const override { return next; }
    TutorialUIState tutorialUIState() const override { return TutorialUIState::None(); }
};
using FirstStep = Step<TutorialStateID::Start, TutorialStateID::Fight>;
using SecondStep = Step<TutorialStateID::Fight, TutorialStateID::EndFight>;

class TutorialTest : public Dungeon::BattleTest {
protected:
    // The steps are registered under the names that the scripts in play use; without them the text
    // could not be turned into components.
    TutorialTest() {
        Info::loadShippedTable(StatusEffectInfo::layout());
        Info::loadShippedTable(EnemySkillInfo::layout());
        registerTutorialComponents(registry());
        registerTutorialGameComponents(registry());
        registry().addAs<FirstStep>("FirstStep");
        registry().addAs<SecondStep>("SecondStep");
    }

    /// Plays a tutorial of the two steps, with their scripts.
    ComponentTutorialController& play(const std::string& firstScript, const std::string& secondScript = "{}") {
        // The scripts are pasted into the text as the settings of the two step components, so each
        // must be a complete block in braces. The default for the second step is an empty one.
        auto& tutorial = *instantiate("{active: false, TutorialController: {}, TutorialStateMachine: {}, "
                                      "TutorialEmptyState: {}, TutorialClearState: {}, FirstStep: " +
                                      firstScript + ", SecondStep: " + secondScript + "}")
                              .getComponent<ComponentTutorialController>();
        tutorial.initialize(TutorialTypes::MainTutorial);
        // Enters the first step before play returns, so actions without a delay have already run
        // by then. Tests must therefore call count before play.
        ZuGameEngine::TutorialController::instance().startTutorial(TutorialTypes::MainTutorial, TutorialStateID::Start);
        return tutorial;
    }

    /// Counts how often the event is announced.
    int& count(const std::string& eventId) {
        // Starts at 0 for a new id. References into a std::map stay valid when more ids are added,
        // so both the callback and the caller can keep this one.
        int& times = counts[eventId];
        watches += TutorialEventManager::instance().registerEvent(eventId, [&times] { ++times; });
        return times;
    }

    // Carries out one action directly, without a step or a condition.
    static void run(TutorialActionType type, const std::string& param = {}) {
        TutorialActionHandler::instance().doAction(TutorialAction{type, param});
    }

    std::map<std::string, int> counts;
    // Declared after the counters and so destroyed before them, since the callbacks write into the
    // map.
    RegistrationGroup watches;
};

TEST_F(TutorialTest, TheHeroesOfTheSettingStandInTheirSlotsAndTheRestIsSkipped) {
    // The list is as long as the highest slot plus one, here 3. The spaces around the last 0 are
    // ignored, and that line replaces the archer with the knight.
    const std::vector<CharacterItemPtr> slots = TutorialUtil::parseTutorialCharacters(
        "2:character(pikemen,1)\n\n0:character(archer)\nbroken\n-1:character(knight)\n1:currency(softCurrency,5)\n"
        " 0 :character(knight,3)");
    ASSERT_EQ(slots.size(), 3u);
    ASSERT_TRUE(slots[0]);
    EXPECT_EQ(slots[0]->templateId(), "knight"); // the later line for a slot wins
    EXPECT_FALSE(slots[1]);                      // no hero there, and a currency is none
    EXPECT_EQ(slots[2]->templateId(), "pikemen");
    // The currency line leaves its slot empty without a warning.
    EXPECT_EQ(log.warnings.size(), 3u) << "the empty line, the line without a slot and the negative slot";

    // The fraction is cut off, not rounded, or this would be 2.
    addSettings({{"tutorialLeaderIndex", "1.9"}});
    EXPECT_EQ(TutorialUtil::getLeaderIndex(), 1);
}

TEST_F(TutorialTest, TimedActionsRunFromEachEntryAndNotAfterTheStepIsLeft) {
    int& pings = count("Ping");
    int& lates = count("Late");
    // The entries are not sorted by time: the one due last, at 3 seconds, stands first. ReachGoal
    // leaves the step at 2.5 seconds, before that one is due.
    ComponentTutorialController& tutorial = play(R"({delayedActions: [
        {type: TriggerEvent, param: Late, secondDelay: 3}, {type: TriggerEvent, param: Ping, secondDelay: 0},
        {type: TriggerEvent, param: Ping, secondDelay: 0}, {type: TriggerEvent, param: Ping, secondDelay: 2},
        {type: ReachGoal, secondDelay: 2.5}]})");
    EXPECT_EQ(pings, 2) << "the two at once, on entry";
    runSeconds(1.9);
    EXPECT_EQ(pings, 2);
    // Brings the clock to 2.1 seconds, just past the Ping at 2.
    runSeconds(0.2);
    EXPECT_EQ(pings, 3);
    // At 3.1 seconds Late would have run, had the step not been left at 2.5.
    runSeconds(1);
    EXPECT_EQ(tutorial.currentTutorialProgress(), TutorialStateID::Fight);
    EXPECT_EQ(lates, 0);

    // Entering the step again starts its list afresh, so the two immediate pings take the count
    // from 3 to 5.
    tutorial.stateMachine().forceGoToState(TutorialStateID::Start);
    EXPECT_EQ(pings, 5);
    EXPECT_THAT(log.problems(), IsEmpty());
}

TEST_F(TutorialTest, ConditionsMoveTheTutorialOnAtOnceOrAfterRealSecondsWhicheverStepIsCurrent) {
    int& pongs = count("Pong");
    ComponentTutorialController& tutorial =
        play(R"yaml({eventActions: [{type: ReachGoal, condition: "TutorialEvent(Go,2)", secondDelay: 0.01}]})yaml",
             R"yaml({eventActions: [{type: TriggerEvent, param: Pong, condition: "TutorialEvent(Later,1)",
                                     secondDelay: 0.5}]})yaml");
    TutorialEventManager::instance().triggerEvent("Go");
    EXPECT_EQ(tutorial.currentTutorialProgress(), TutorialStateID::Start);
    TutorialEventManager::instance().triggerEvent("Go");
    EXPECT_EQ(tutorial.currentTutorialProgress(), TutorialStateID::Fight);

    startStage();
    // Battle time stands still from here on, so the delay of 0.5 can only pass in real seconds:
    // nothing at 0.4, done at 0.6.
    Dungeon::DungeonTime::pause(true);
    TutorialEventManager::instance().triggerEvent("Later");
    runSeconds(0.4);
    EXPECT_EQ(pongs, 0);
    runSeconds(0.2);
    EXPECT_EQ(pongs, 1) << "the battle's pause does not hold it";
    Dungeon::DungeonTime::resume();

    // The goal of Fight is EndFight, which no component provides, so the tutorial stays where it
    // is and logs an error.
    run(TutorialActionType::ReachGoal);
    EXPECT_EQ(tutorial.currentTutorialProgress(), TutorialStateID::Fight) << "EndFight is no step of this tutorial";
    EXPECT_THAT(log.errors, testing::ElementsAre("Failed to go to tutorial state: EndFight"));
    log.clear();
}

// Covers both ways a finished tutorial could still act: an answer already waiting for its delay,
// and events that arrive afterwards.
TEST_F(TutorialTest, OnceClearedTheStepsAnswerNoEventAndTheirPendingActionsNeverRun) {
    int& pongs = count("Pong");
    ComponentTutorialController& tutorial = play(
        R"yaml({eventActions: [{type: TriggerEvent, param: Pong, condition: "TutorialEvent(Now,1)"},
                               {type: TriggerEvent, param: Pong, condition: "TutorialEvent(Later,1)",
                                secondDelay: 0.5}]})yaml",
        R"yaml({eventActions: [{type: Pause, condition: "TutorialEvent(Halt,1)"}]})yaml");
    startStage();
    // Starts the wait of 0.5 seconds; the tutorial is cleared before it ends.
    TutorialEventManager::instance().triggerEvent("Later");
    tutorial.stateMachine().forceGoToState(TutorialStateID::Clear);
    log.clear(); // this game has no landing to go to
    // Twice the delay, so a pending action that was kept would have shown up.
    runSeconds(1);
    EXPECT_EQ(pongs, 0) << "the answer that was still waiting";

    startStage(); // the player's own battle
    TutorialEventManager::instance().triggerEvent("Now");
    // Halt belongs to the second step, which was never current here; its pause must not reach the
    // battle either.
    TutorialEventManager::instance().triggerEvent("Halt");
    runSeconds(1);
    EXPECT_EQ(pongs, 0);
    EXPECT_FALSE(world().paused()) << "a step that is over reaches into the real battle";
}

TEST_F(TutorialTest, TheBattleActionsReachEveryUnitAndRefuseWhatTheyCannotRead) {
    run(TutorialActionType::ReachGoal); // no tutorial, no battle: nothing
    run(TutorialActionType::Pause);
    Dungeon::BossController& boss = fightShippedBoss("boss_tutorial");
    runSeconds(1);

    // The same word means different states by kind of unit: characters go to FreemanIdle, the boss
    // to SearchTarget.
    run(TutorialActionType::ForceAllUnitToState, "Idle");
    for (const Dungeon::CharacterController* character : characters())
        EXPECT_TRUE(character->stateMachine().isInState(CharacterStateId::FreemanIdle));
    EXPECT_TRUE(boss.stateMachine().isInState(BossStateId::SearchTarget));
    // The state can also be given as a number; 1 sends the characters to SearchTarget.
    run(TutorialActionType::ForceAllUnitToState, "1");
    EXPECT_TRUE(characters().front()->stateMachine().isInState(CharacterStateId::SearchTarget));

    // The parameter is an id and then seconds: skill 3 gets 4.5. For the formation below, the
    // first number is the index of a unit group.
    run(TutorialActionType::SetBossCooldown, "3,4.5");
    EXPECT_FLOAT_EQ(boss.skillCooldown(3), 4.5f);
    run(TutorialActionType::SetFormationCooldown, "7,6");
    EXPECT_TRUE(Dungeon::DungeonManager::getFormation().unitGroups()[7]->units().front()->isSkillInCooldown());

    run(TutorialActionType::Pause);
    EXPECT_TRUE(world().paused());
    // A frame has to pass before the delta time can show the pause.
    runFrames();
    EXPECT_EQ(Dungeon::DungeonTime::deltaTime(), 0);
    run(TutorialActionType::Resume);
    EXPECT_FALSE(world().paused());
    // Everything readable has to pass without a problem before the bad input starts, so the lists
    // below hold only what that input causes.
    EXPECT_THAT(log.problems(), IsEmpty());

    // Bad parameters come back in two ways: an unknown state or a camera without an animation is
    // logged as an error, the other four as exceptions. None of them escapes to the caller, so the
    // next action still runs.
    run(TutorialActionType::ForceAllUnitToState, "Sideways");
    run(TutorialActionType::SetBossCooldown, "three,1");
    run(TutorialActionType::SetBossCooldown, "3");
    run(TutorialActionType::SetFormationCooldown, "40,1");
    // Index 0 is within the formation but has no unit group, which gives another message than 40,
    // which is out of range.
    run(TutorialActionType::SetFormationCooldown, "0,1");
    run(TutorialActionType::PlayCameraAnimation, "Shake");
    EXPECT_THAT(log.errors, testing::ElementsAre("Invalid unit state: Sideways, only supports Idle,Combat",
                                                 "Camera does not have an Animation component."));
    ASSERT_EQ(log.exceptions.size(), 4u);
    EXPECT_THAT(log.exceptions[0], HasSubstr("Invalid skill ID: three,1"));
    EXPECT_THAT(log.exceptions[1], HasSubstr("Invalid cooldown value: 3"));
    EXPECT_THAT(log.exceptions[2], HasSubstr("Formation index out of range: 40"));
    EXPECT_THAT(log.exceptions[3], HasSubstr("Formation index 0 does not have a valid unit group."));
    log.clear();
}

TEST_F(TutorialTest, TheTutorialWorldFieldsTheHeroesOfTheSettingInPlaceOfThePlayers) {
    addRows<WorldInfo>(
        {{.worldId = "last_stand", .templatePath = "Worlds/world_tutorial", .cameraTemplatePath = "Worlds/Camera"}});
    // A copy of an existing stage row, so changing its world leaves the original row alone. The
    // new world needs a stage 1 of its own, since it is started with that number.
    StageInfo stage = StageInfo::manager().at({"meadow", 1});
    stage.worldId = "last_stand";
    addRows<StageInfo>({stage});
    // Slot 1 is left out on purpose of the check: the player's record below would fill slots 0 and
    // 1, so an empty group 1 shows that the setting was used.
    addSettings(
        {{"tutorialCharacters", "0:character(knight,2)\n2:character(pikemen,1)"}, {"tutorialLeaderIndex", "0"}});

    Dungeon::DungeonGameplayUtil::preloadAndStartWorld({"last_stand", 1, FormationRecord{{"knight", "pikemen"}, 0}});
    // The start takes time; both the world and its characters must be there before the formation
    // is read.
    ASSERT_TRUE(runUntil([] { return Dungeon::DungeonManager::getWorld() && !characters().empty(); }));
    const auto& groups = Dungeon::DungeonManager::getFormation().unitGroups();
    ASSERT_EQ(groups.size(), 3u) << "up to the last slot of the setting";
    EXPECT_EQ(groups[0]->units().front()->characterId(), "knight");
    EXPECT_EQ(groups[0]->units().front()->level(), 2);
    EXPECT_FALSE(groups[1]);
    EXPECT_EQ(groups[2]->units().front()->characterId(), "pikemen");
    for (const Dungeon::CharacterController* character : characters())
        EXPECT_NE(character->characterId(), "archer") << "the player's own formation stays home";
    EXPECT_THAT(log.problems(), IsEmpty());
}

} // namespace
} // namespace Kelvo::Marchfall::Tutorial
