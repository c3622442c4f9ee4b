#pragma once

#include "core/events/registration.h"
#include "framework/game_states/game_state_machine.h"
#include "game/info/namespaces.h"

#include <string>
#include <vector>

namespace Kelvo::Marchfall::UI {

/// Readies, while the heroes' list or the team stands, the figure that the studio draws of a tapped hero on the hero's
/// page, which its first frames would otherwise load and make the pictures of. The page's view and its own pictures are
/// made ahead with the views (`ViewsAhead`), and its sounds are loaded with the game's.
///
/// On entering either screen the figures of the heroes that it shows at its top are decoded on the workers: those of
/// the team, in its order, then those of the list's first rows once it has been laid out, `mostFigures` at most. From
/// twice `settleFrames` on, each of them is loaded into its pool and its pictures are ordered at the size that the
/// studio draws them at (`AnimatedModelStudio::orderModelPictures`), one hero a frame, in frames with no popup up
/// (`ViewsAhead::isQuiet`). What is held for them stays small: a figure waiting in its pool, which lets it go once
/// it has gone unused for a few stage loads, and its pictures, which go from the sprite pages as others need the room.
class HeroPageAhead {
public:
    static HeroPageAhead& instance();
    static bool hasInstance();
    HeroPageAhead(const HeroPageAhead&) = delete;
    HeroPageAhead& operator=(const HeroPageAhead&) = delete;
    HeroPageAhead() = default;

    /// A quarter of a second: past the screen's own first frames, by which the list has been laid out.
    static constexpr int settleFrames = 15;
    /// A team and the row or two below it.
    static constexpr std::size_t mostFigures = 8;

    /// Follows the machine's changes of state, until this ends or follows another.
    void follow(const GameStateMachine& machine);
    /// The game has entered `state`.
    void entered(GameStateID state);

    /// The heroes whose figures the screen of `state` readies, `mostFigures` at most, in the order in which they are
    /// readied; none for a screen that opens no hero's page.
    static std::vector<std::string> heroesShownOn(GameStateID state);

private:
    void step();
    /// Adds the figures that the screen shows now to those to ready, and has them decoded.
    void await(GameStateID state);

    GameStateID shown{};
    std::vector<std::string> waiting; ///< model paths, in order
    std::vector<std::string> ordered; ///< since the screen was entered
    int framesOnScreen = 0;           ///< since the state was entered
    Registration task;                // a member, so that the task may capture `this`
    Registration changes;
};

} // namespace Kelvo::Marchfall::UI
