#pragma once

#include "core/random.h"
#include "playtest/game_run.h"

namespace Playtest {

/// A player's hands. Everything goes in as the host's own events, and takes the frames it would take.
class Player {
public:
    explicit Player(GameRun& game) : game(game), random(game.seed()) {}

    /// A point at which a press reaches what `path` names. Waits a few seconds for it to appear or be uncovered.
    Engine::Vec2 reach(const std::string& path);

    void hold(Engine::Vec2 point, double seconds);
    void tap(Engine::Vec2 point) { hold(point, 0); }
    /// After resting on `from` for `holdSeconds`, as a long press that lifts what it is on.
    void drag(Engine::Vec2 from, Engine::Vec2 to, double holdSeconds = 0);
    void turnWheel(Engine::Vec2 point, float notches);
    void pressKey(Engine::Key key);
    void type(const std::string& text);
    /// Leaves the game in the background while the device's clock moves on.
    void stayAway(double seconds);
    /// One random tap, drag or back key. A popup in front is often closed by one of the ways a player closes it. With
    /// `holds`, some of the taps are long presses instead, and some drags rest first, as a card is lifted.
    void fumble(bool holds = false);
    /// Closes the popup in front by its close button (0), the back key (1) or a tap on its dim layer beside its window
    /// (2), whichever of them it offers. Throws when a popup that has left the stack stays up and takes taps. False
    /// when no popup is up or it offers no such way.
    bool closeTopPopup(int way);

private:
    void send(Engine::HostEvent event);
    Engine::Vec2 randomPoint();
    Engine::Vec2 randomControl();

    GameRun& game;
    Random random; // not the game's, whose chances must not depend on how it is played with
};

} // namespace Playtest
