#pragma once

#include "core/random.h"
#include "game/battle/support/choices.h"
#include "game/battle/support/recording_sinks.h"
#include "game/battle/world/battle_presenter.h"
#include "game/battle/world/world_instance.h"
#include "game/features/support/features_test.h"

namespace Kelvo::Marchfall::Dungeon {

struct ActionEventHolder;
class BossController;
class RecordingPresenter;

/// A logged-in game with the battle scene. The knight leads the archer and the pikemen through the world "meadow":
/// slimes that drop 10 softCurrency, and a boss with 20 seconds and a first reward of 30 hardCurrency. The scene's
/// battles take the test's own context: the engine's clocks, `random`, `choices` and `sinks`.
class BattleTest : public FeaturesTest {
protected:
    BattleTest();
    ~BattleTest() override;

    /// Runs until the fighting has begun.
    void startStage(int stage = 1, bool skipToBossFight = false);
    void runUntilState(WorldStateID state, double seconds = 60);
    /// Runs until the presenter has shown the popup of that name.
    void runUntilShown(const std::string& popup, double seconds = 60);
    bool hasShown(const std::string& popup) const;
    /// Answer the defeat's and the side dungeon victory's questions on show, as the player would.
    void answerLose(LoseResponse response);
    void answerVictory(bool goOn);
    /// Fells the boss of a stage whose boss fight has begun, and runs until the world completes.
    void winAtOnce();
    /// Before the stage starts.
    static void setBoss(int health, int attack);
    static void setSlime(int health, int attack);
    /// The knight's ability at every star, for its template to shape: every 3 seconds, 60 wide, barely hurting, with
    /// statuses of half a second.
    static void giveKnightAWideAbility();

    /// Changes the battle's choices, which begin with automatic combat on and leave the player's options alone.
    void choose(const std::function<void(BattleOptions::Choices&)>& change) { changeChoices(choices, change); }

    static WorldInstance& world();
    static std::vector<CharacterController*> characters();
    /// Starts the boss fight of a stage whose boss is the shipped `bossId`, with its own template and the ogre's
    /// numbers, and runs until the boss has come. The minions it calls have the slime's numbers.
    BossController& fightShippedBoss(const std::string& bossId);
    /// Makes ready what the event spawns and plays, as a stage's loading does, and waits for it.
    void preloadEvent(const ActionEventHolder& holder);

    /// Its popups' promises are in "game/battle/support/recording_presenter.h".
    std::shared_ptr<RecordingPresenter> presenter;
    std::shared_ptr<RecordingSinks> sinks = std::make_shared<RecordingSinks>();
    Random random{1};
    BattleOptions choices{{.autoCombat = true}};
};

} // namespace Kelvo::Marchfall::Dungeon
