#pragma once

#include "core/futures/future_control.h"
#include "core/futures/fwd.h"
#include "core/lifetime.h"
#include "framework/game_states/game_state_machine.h"
#include "game/screens/states/overlay_option.h"
#include "ui/panels/panel.h"

#include <memory>

namespace ZuGameEngine {

/// The history of screens, which the back key walks down.
class UIPanelController {
public:
    static UIPanelController& instance();
    static bool hasInstance();
    UIPanelController(const UIPanelController&) = delete;
    UIPanelController& operator=(const UIPanelController&) = delete;
    UIPanelController() = default;

    struct Visit {
        GameStateID state;
        StateParamPtr param; ///< As it was when the screen was left.
    };

    /// Goes back by the current screen's own rule; from any other state, to the latest visit or else home.
    void backToPreviousUI();
    void push(Visit visit) { uiStacks.push_back(std::move(visit)); }
    /// The home screen when the history is empty.
    Visit pop();
    void clearUIStacks() { uiStacks.clear(); }
    /// While set, neither the back key on a screen nor `backToPreviousUI` goes anywhere.
    bool disallowBack() const { return disallowBack_; }
    void setDisallowBack(bool value) { disallowBack_ = value; }

private:
    std::vector<Visit> uiStacks;
    bool disallowBack_ = false;
};

/// A game state that is a screen: entering it shows its panel, and leaving it hides the panel and records the visit.
class UIPanelGameState : public GameState {
public:
    /// To the latest visit, or else home.
    void physicalBackButton() override;

protected:
    void onEnter() override;
    void onExit(GameStateID nextState) override;

    virtual UIPanelElement& myPanel() const = 0;
    /// The sound event of the screen's music, or the empty text.
    virtual std::string bgm() const = 0;
    /// The panel is shown once this succeeds, unless the visit is over by then; at once by default.
    virtual Future<> preloadResources();
    virtual void showPanel(const StateParamPtr& param, GameStateID prevState);
    /// Whether leaving for that state is recorded in the history.
    virtual bool allowBack(GameStateID /*nextState*/) const { return true; }
    /// The panel is hidden once this succeeds, at once by default; `futures::abort()` keeps it up.
    virtual Future<> onHidePanel(GameStateID nextState);

    /// Records this visit, with its present parameter, in the history.
    void pushCurrentState() { UIPanelController::instance().push({stateId(), stateParam()}); }
    /// Replaces this visit's parameter, so that the history keeps the screen's latest selection.
    void updateCurrentState(StateParamPtr latestState) { setStateParam(std::move(latestState)); }
    /// The back rule of a screen that ignores the history.
    void goHome() { goToStateIfCurrentState(GameStateID::UI_Home); }

private:
    FutureControl<> hidePanelFuture;
    Lifetime visit;
    bool goingBack = false;
};

} // namespace ZuGameEngine

namespace Kelvo::Marchfall::UI {

/// A screen of this game: it lies under the menu frame, may cover the battle, and may have music of its own.
class ClientUIPanelGameState : public UIPanelGameState {
public:
    ClientUIPanelGameState();
    ~ClientUIPanelGameState() override;
    ClientUIPanelGameState(const ClientUIPanelGameState&) = delete;
    ClientUIPanelGameState& operator=(const ClientUIPanelGameState&) = delete;

protected:
    virtual OverlayOption overlay() const { return OverlayOption::FullScreenMenu; }

    std::string bgm() const override;
    Future<> preloadResources() override;
    void showPanel(const StateParamPtr& param, GameStateID prevState) override;

private:
    /// Loads the screen's music once; a failure is logged and lets the screen open without it.
    Future<> preloadBGM();

    /// The music's load, once started; held by pointer, so that the screens' headers need only the futures' names.
    std::unique_ptr<Future<>> loadBGMFuture;
};

/// The state `Id` of the singleton screen `Panel`. A screen without rules of its own needs nothing more:
///
///     using PetState = ScreenState<GameStateID::UI_Pet, PetUI>;
///
/// Others derive from it and override `overlay`, `showPanel`, `onExit`, `canExit` or `createStateParam`.
template <GameStateID Id, class Panel>
class ScreenState : public ClientUIPanelGameState {
public:
    GameStateID stateId() const final { return Id; }

protected:
    Panel& myPanel() const final { return Panel::instance(); }
};

} // namespace Kelvo::Marchfall::UI
