#pragma once

#include "core/random.h"
#include "game/info/namespaces.h"

namespace ZuRuntime {
class GameClock;
class IGameClock;
} // namespace ZuRuntime

namespace Kelvo::Marchfall::Dungeon {

struct BattleSinks;

/// What a battle takes from the game around it: the clock that drives the fight, the clock of its real-time phases,
/// the random source that every chance of the fight draws from, and the sinks for what it reports. The battle scene
/// hands one to each world it makes, and units and their states read it through their world, so that a battle given a
/// seeded source, its own clocks and sinks is built, replayed and tested apart from the rest of the game.
///
/// It only refers to these: whoever makes it keeps them alive for as long as a battle uses it.
class BattleContext {
public:
    BattleContext(GameClock& clock, IGameClock& realClock, Random& random, BattleSinks& sinks)
        : clock_(&clock), realClock_(&realClock), random_(&random), sinks_(&sinks) {}

    /// The game's own: the engine's clocks, the game's random source and the sinks that the application installs.
    static BattleContext ofGame();

    /// Supplies the battle's frames and takes its time scale.
    GameClock& clock() const { return *clock_; }
    /// Unscaled, for the loading and the result of a stage.
    IGameClock& realClock() const { return *realClock_; }
    /// Draw in the order the fight asks, so that the same seed gives the same battle.
    Random& random() const { return *random_; }
    BattleSinks& sinks() const { return *sinks_; }

private:
    GameClock* clock_;
    IGameClock* realClock_;
    Random* random_;
    BattleSinks* sinks_;
};

} // namespace Kelvo::Marchfall::Dungeon
