#pragma once

#include "core/events/fwd.h"
#include "framework/game_states/game_state_machine.h"
#include "game/info/namespaces.h"

#include <functional>
#include <map>
#include <memory>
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
///
/// Some of those views show pictures of their own that are large beside their screen's, such as the glow behind a
/// hero's figure: their pictures have gone from the sprite pages by the time the player comes back to the screen, and
/// would be made again in the frames that show the view, while the workers' memory traffic slows those frames. For
/// them the screen also orders their pictures, as each last drew them, one view a frame, and has them stored as they
/// come, once it has been entered for `picturesSettleFrames`, whatever else is up: the pictures are few beside a
/// stage's, and a player who comes back to the screen taps on within a second or so, while a stage may be loading
/// behind its small curtain. A view that is up, or has never been shown and so never laid out, is passed over.
class ViewsAhead {
public:
    static ViewsAhead& instance();
    static bool hasInstance();
    ViewsAhead(const ViewsAhead&) = delete;
    ViewsAhead& operator=(const ViewsAhead&) = delete;
    ViewsAhead();
    ~ViewsAhead();

    /// Two thirds of a second: past the half second after which the screens make their own popups' views.
    static constexpr int settleFrames = 40;
    /// A quarter of a second: past the screen's own first pictures, and long before a tap a second after the screen's
    /// opening shows the view.
    static constexpr int picturesSettleFrames = 15;

    /// The views that the taps of `state` open, in the order in which they are made. A later call for the same state
    /// adds to them.
    void lead(GameStateID state, std::vector<const UIPanelElement*> views);
    /// The views, among those that `state` leads to, whose pictures are ordered too each time the game settles there.
    void leadPictures(GameStateID state, std::vector<const UIPanelElement*> views);
    /// The views that are made, hidden, as soon as `state` is entered, whatever else is up: those that the screen after
    /// it brings up by itself in its first frames, before it could settle. For a state that loads behind a curtain,
    /// such as a stage's, whose frames nobody watches. A later call for the same state adds to them.
    void leadOnEntry(GameStateID state, std::vector<const UIPanelElement*> views);
    /// Makes `view`, wherever it is led to, only while `mayCome` holds: for one that comes once, such as the notice
    /// that the boss can now be challenged, which a player past it never sees again.
    void makeOnlyWhile(const UIPanelElement& view, std::function<bool()> mayCome);
    /// Follows the machine's changes of state, until this ends or follows another.
    void follow(const GameStateMachine& machine);
    /// The game has entered `state`: its views are made once the game has settled there.
    void entered(GameStateID state);

    /// Whether a frame may make a view: the game is doing nothing that draws much.
    static bool isQuiet();

private:
    void step();
    /// Whether `view` may still come, as `makeOnlyWhile` tells; any view without a condition may.
    bool mayCome(const UIPanelElement& view) const;

    /// Orders the pictures of the first view in `picturesWaiting` that has been shown before and is hidden now.
    void preparePictures();

    std::map<GameStateID, std::vector<const UIPanelElement*>> leads;
    std::map<GameStateID, std::vector<const UIPanelElement*>> pictureLeads;
    std::map<GameStateID, std::vector<const UIPanelElement*>> entryLeads;
    std::map<const UIPanelElement*, std::function<bool()>> conditions;
    std::vector<const UIPanelElement*> waiting;         ///< of the state entered last, in order
    std::vector<const UIPanelElement*> picturesWaiting; ///< the same, for their pictures
    int quietFrames = 0;
    int framesOnScreen = 0; ///< since the state was entered
    // Members, so that the task may capture `this`; by pointer, so that this header needs only the token's name.
    std::unique_ptr<Registration> task;
    std::unique_ptr<Registration> changes;
};

} // namespace Kelvo::Marchfall::UI
