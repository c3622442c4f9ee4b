/*
 * Checks that a battle takes its clock, random source, choices and sinks from the context it was
 * given and not from the game-wide ones. The fixture sets a context of its own before a stage
 * starts and installs a second, separate set of sinks, so a report that goes astray can be told
 * apart. The last test covers the other side: the game's own context, whose choices follow the
 * player's options.
 */
#include "game/battle/support/battle_test.h"

#include "core/events/registration.h"
#include "core/random.h"
#include "framework/options/options_controller.h"
#include "framework/support/tables.h"
#include "game/battle/effects/dungeon_time.h"
#include "game/battle/feedback/combat_text.h"
#include "game/battle/feedback/combat_text_manager.h"
#include "game/battle/units/character_controller.h"
#include "game/battle/world/dungeon_manager.h"
#include "game/info/stage_info.h"
#include "runtime/time/game_clock.h"

namespace Kelvo::Marchfall::Dungeon {
namespace {

/// A battle clock that runs only as fast as the test says: it stands still at first.
class SteppedClock final : public GameClock {
public:
    float timeScale() const override { return scale; }
    // Both deltas scale one step: a step of 0.02 at a scale of 0.5 advances the battle by 0.01.
    // With a step of 0 nothing moves, whatever the scale.
    float deltaTime() const override { return step * scale; }
    float fixedDeltaTime() const override { return step * scale; }

    float step = 0;

private:
    void storeTimeScale(float value) override { scale = value; }

    float scale = 1;
};

class BattleContextTest : public BattleTest {
protected:
    BattleContextTest() {
        // The installed sinks are a different object from the ones in the context below, so a test
        // can see which of the two was told.
        BattleSinks::setActive(installedSinks);
        DungeonManager::ensureInstance().setContext(
            {EngineClock::instance(), UnscaledEngineClock::instance(), ownRandom, options, &ownSinks});
    }
    // The battle's time keeps the clock it was last given, which must outlive its use.
    ~BattleContextTest() override { DungeonManager::ensureInstance().setContext(BattleContext::ofGame()); }

    SteppedClock clock;

    Random ownRandom{7};
    BattleOptions options{{.autoCombat = true}};
    RecordingSinks ownSinks;
    std::shared_ptr<RecordingSinks> installedSinks = std::make_shared<RecordingSinks>();
};

TEST_F(BattleContextTest, TheWorldAndItsUnitsReadTheContextTheSceneWasGiven) {
    startStage();
    EXPECT_EQ(&world().context().random(), &ownRandom);
    EXPECT_EQ(&characters().front()->context().random(), &ownRandom);
    EXPECT_EQ(&world().context().realClock(), &UnscaledEngineClock::instance());
}

TEST_F(BattleContextTest, TheBattlesFramesAndItsTextsRunOnTheContextsClock) {
    // The context has to be replaced before the stage starts, so that the world is built with the
    // stepped clock.
    DungeonManager::ensureInstance().setContext(
        {clock, UnscaledEngineClock::instance(), ownRandom, options, &ownSinks});
    startStage();
    // The text cuts the number and does not round it: 987654 is shown as "987k", not "988k".
    const CombatEffectSystem::CombatResultLog blow[] = {
        {.type = CombatEffectSystem::ResultType::Hit, .target = characters()[0], .bigValue = 987654}};
    CombatText::emit(blow);
    const auto shown = [] {
        const auto& texts = CombatTextManager::instance()->texts();
        // The list can hold empty entries, so each is tested before its value is read.
        return std::ranges::any_of(texts, [](const auto& text) { return text && text->displayValue() == "987k"; });
    };
    ASSERT_TRUE(shown());
    const Engine::Vec2 leader = characters()[0]->position();

    // The engine runs on for 5 seconds while the battle's clock stands still: the text must not
    // fade, nor the leader move.
    runSeconds(5);
    EXPECT_TRUE(shown());
    EXPECT_EQ(DungeonTime::deltaTime(), 0);
    EXPECT_EQ(characters()[0]->position(), leader);

    // From here each frame advances the battle by a sixtieth of a second, enough in the same 5
    // seconds for the text to go and the leader to walk.
    clock.step = 1 / 60.f;
    runSeconds(5);
    EXPECT_FALSE(shown());
    EXPECT_NE(characters()[0]->position(), leader);
}

TEST_F(BattleContextTest, TheFightAndItsDropsDrawFromTheContextAndLeaveTheGamesSourceAlone) {
    StageInfo stage = StageInfo::manager().at({"meadow", 1});
    // A reward with a chance of one half makes the drops draw a random number too, not just the
    // blows.
    stage.dropRewards.push_back("Optional(0.5,currency(hardCurrency,1))");
    addRows<StageInfo>({stage});
    // Copied before the stage starts. Equal next bits at the end mean that neither the fight nor
    // its drops touched the game's source.
    Random game = Random::instance();
    startStage();
    runUntil([] { return timesUsed("EnemyKill-Enemy-slime") >= 3; }, 60);
    EXPECT_EQ(Random::instance().nextBits(), game.nextBits());
    EXPECT_NE(ownRandom.nextBits(), Random(7).nextBits());
}

TEST_F(BattleContextTest, TheBattleFollowsTheChoicesItWasGivenRatherThanThePlayers) {
    // The player's option says the opposite of the battle's choice, so the result shows which one
    // is followed.
    OptionsController::instance().setAutoBossCombat(false);
    options.set({.autoCombat = true, .autoBossCombat = true});
    startStage();
    EXPECT_TRUE(world().tryGetNextStage().value().skipToBossFight);

    // `set` takes a whole set of choices, so leaving `autoBossCombat` out turns it off, and the
    // running battle sees this at once.
    options.set({.autoCombat = true});
    EXPECT_FALSE(world().tryGetNextStage().value().skipToBossFight);
}

TEST_F(BattleContextTest, TheBattleReportsToTheContextsSinksRatherThanTheInstalledOnes) {
    startStage(1, true);
    // Winning closes the stage, so both kinds of report are due, one of each.
    winAtOnce();
    ASSERT_EQ(ownSinks.started.size(), 1u);
    EXPECT_EQ(ownSinks.started[0].arenaId, "meadow");
    ASSERT_EQ(ownSinks.completed.size(), 1u);
    EXPECT_TRUE(ownSinks.completed[0].isWin);
    EXPECT_TRUE(installedSinks->started.empty() && installedSinks->completed.empty());
}

TEST_F(BattleContextTest, TheGamesChoicesFollowThePlayersOptionsAndTellOfEachChange) {
    const BattleOptions& game = BattleContext::ofGame().options();
    int changes = 0;
    const Registration watch = game.onChanged().subscribe([&] { ++changes; });
    OptionsController& player = OptionsController::instance();
    player.setShowCombatText(false);
    // Of these three calls only the first counts: the second repeats the value, and the volume is
    // no choice of the battle.
    player.setShowCombatText(false);
    player.setMasterVolume(0.5f);
    EXPECT_FALSE(game.showCombatText());
    EXPECT_EQ(changes, 1);

    player.setAutoBossCombat(true);
    player.setRetryBossCombatOnFail(true);
    EXPECT_TRUE(game.autoBossCombat() && game.retryBossCombatOnFail());
    // The count runs on: 1 from before and one for each of the two options makes 3, and the three
    // potion options below bring it to 6.
    EXPECT_EQ(changes, 3);
    // Choices made for one battle stay untouched by what the player sets.
    EXPECT_FALSE(options.autoBossCombat());

    player.setAutoUsePotion(true);
    player.setOnlyUsePotionInBossBattle(true);
    player.setAutoUsePotionThreshold(0.25f);
    EXPECT_TRUE(game.autoUsePotion() && game.onlyUsePotionInBossBattle());
    EXPECT_EQ(game.autoUsePotionThreshold(), 0.25f);
    EXPECT_EQ(changes, 6);
}

} // namespace
} // namespace Kelvo::Marchfall::Dungeon
