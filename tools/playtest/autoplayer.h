#pragma once

#include "playtest/game_run.h"

#include <iosfwd>

namespace Playtest {

/// A sensible player, for pacing the game: claims what is due, summons, fields the strongest team, levels its weakest
/// member, and tries the boss whenever the team has grown. It acts on the controllers and skips the battle's popups.
class Autoplayer {
public:
    Autoplayer(GameRun& game, std::ostream& out) : game(game), out(out) {}

    /// Writes a line for each stage that it wins.
    void play(double minutes);
    /// Takes what so long away from the game pays.
    void rest(double hours);

private:
    void fightBoss();
    void reportWin();

    GameRun& game;
    std::ostream& out;
    double secondsPlayed = 0;
    double hoursRested = 0;
    double nextTrySeconds = 0;
    double powerAtLastTry = 0;
    int stage = 1;
    int tries = 0;
};

} // namespace Playtest
