#pragma once

#include "core/events/fwd.h"
#include "core/events/registration.h"
#include "framework/game_states/game_state_machine.h"
#include "game/info/namespaces.h"

#include <map>
#include <vector>

namespace ZuRuntime::UI {
class UIPanelElement;
}

namespace Kelvo::Marchfall::UI {

/// Makes, hidden, the views of the screens and popups that a screen's taps open, once the game has stood on that
/// screen for a while, so that the tap finds the view made and its frame only shows it. Views are made one a frame,
/// and only in frames after the game has been quiet for `settleFrames` in a row: no popup up, no loading curtain, and
/// the battle neither loading a stage nor ending one. A view made stays made; one that is there or on its way is
/// passed over. A change of state calls off what the screen left had still to make.
class ViewsAhead {
public:
    static ViewsAhead& instance();
    static bool hasInstance();
    ViewsAhead(const ViewsAhead&) = delete;
    ViewsAhead& operator=(const ViewsAhead&) = delete;
    ViewsAhead() = default;

    /// Two thirds of a second: past the half second after which the screens make their own popups' views.
    static constexpr int settleFrames = 40;

    /// The views that the taps of `state` open, in the order in which they are made. A later call for the same state
    /// adds to them.
    void lead(GameStateID state, std::vector<const UIPanelElement*> views);
    /// Follows the machine's changes of state, until this ends or follows another.
    void follow(const GameStateMachine& machine);
    /// The game has entered `state`: its views are made once the game has settled there.
    void entered(GameStateID state);

    /// Whether a frame may make a view: the game is doing nothing that draws much.
    static bool isQuiet();

private:
    void step();

    std::map<GameStateID, std::vector<const UIPanelElement*>> leads;
    std::vector<const UIPanelElement*> waiting; ///< of the state entered last, in order
    int quietFrames = 0;
    Registration task; // a member, so that the task may capture `this`
    Registration changes;
};

} // namespace Kelvo::Marchfall::UI
