#pragma once

#include "framework/options/options_controller.h"
#include "game/info/namespaces.h"

#include <memory>

namespace ZuEngine {
class Random;
template <typename... Args>
class Relay;
template <typename... Args>
class RelayLink;
} // namespace ZuEngine

namespace ZuRuntime {
class GameClock;
class IGameClock;
} // namespace ZuRuntime

namespace Kelvo::Marchfall::Dungeon {

class BattleSinks;

/// The player's choices that a battle follows, as they stand, and a signal when one of them changes. The game keeps
/// its own copy equal to the player's options; a battle run apart from the game is given fixed ones.
class BattleOptions {
public:
    struct Choices {
        bool autoCombat = false;
        bool autoCamera = true;
        bool showCombatText = true;
        bool showCombatEffect = true;
        /// Goes on to the boss fight by itself.
        bool autoBossCombat = false;
        /// Fights a lost boss again at once, while `autoBossCombat` is on.
        bool retryBossCombatOnFail = false;
        /// Drinks the player's chosen potion when a character's health falls to `autoUsePotionThreshold` of its
        /// most, where the game lets potions be used.
        bool autoUsePotion = false;
        /// Only in a boss fight.
        bool onlyUsePotionInBossBattle = false;
        float autoUsePotionThreshold = OptionsController::DEFAULT_USE_POTION_HEALTH_THRESHOLD;

        bool operator==(const Choices&) const = default;
    };

    BattleOptions();
    explicit BattleOptions(const Choices& choices);
    ~BattleOptions();
    BattleOptions(const BattleOptions&) = delete;
    BattleOptions& operator=(const BattleOptions&) = delete;

    const Choices& choices() const { return choices_; }
    bool autoCombat() const { return choices_.autoCombat; }
    bool autoCamera() const { return choices_.autoCamera; }
    bool showCombatText() const { return choices_.showCombatText; }
    bool showCombatEffect() const { return choices_.showCombatEffect; }
    bool autoBossCombat() const { return choices_.autoBossCombat; }
    bool retryBossCombatOnFail() const { return choices_.retryBossCombatOnFail; }
    bool autoUsePotion() const { return choices_.autoUsePotion; }
    bool onlyUsePotionInBossBattle() const { return choices_.onlyUsePotionInBossBattle; }
    float autoUsePotionThreshold() const { return choices_.autoUsePotionThreshold; }

    /// Announces the change, if there is one.
    void set(const Choices& choices);
    const RelayLink<>& onChanged() const;

private:
    Choices choices_;
    std::unique_ptr<Relay<>> changed;
};

/// What a battle takes from the game around it: the clock that drives the fight, the clock of its real-time phases,
/// the random source that every chance of the fight draws from, the player's choices and the sinks for what it
/// reports. The battle scene
/// hands one to each world it makes, and units and their states read it through their world, so that a battle given a
/// seeded source, its own clocks and sinks is built, replayed and tested apart from the rest of the game.
///
/// It only refers to these: whoever makes it keeps them alive for as long as a battle uses it.
class BattleContext {
public:
    /// Without `sinks`, it reports to those that the application has installed at the time.
    BattleContext(GameClock& clock, IGameClock& realClock, Random& random, const BattleOptions& options,
                  BattleSinks* sinks = nullptr)
        : clock_(&clock), realClock_(&realClock), random_(&random), options_(&options), sinks_(sinks) {}

    /// The game's own: the engine's clocks, the game's random source, a copy of the player's options that follows
    /// them, and the application's sinks.
    static BattleContext ofGame();

    /// Supplies the battle's frames and takes its time scale.
    GameClock& clock() const { return *clock_; }
    /// Unscaled, for the loading and the result of a stage.
    IGameClock& realClock() const { return *realClock_; }
    /// Draw in the order the fight asks, so that the same seed gives the same battle.
    Random& random() const { return *random_; }
    const BattleOptions& options() const { return *options_; }
    /// Throws while it has none and the application has installed none.
    BattleSinks& sinks() const;

private:
    GameClock* clock_;
    IGameClock* realClock_;
    Random* random_;
    const BattleOptions* options_;
    BattleSinks* sinks_; // null for the application's
};

} // namespace Kelvo::Marchfall::Dungeon
