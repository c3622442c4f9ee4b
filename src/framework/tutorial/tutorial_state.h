#pragma once

#include "core/futures/fwd.h"
#include "framework/game_states/game_state_id.h"
#include "framework/tutorial/tutorial_state_id.h"
#include "runtime/state/state_machine.h"
#include "ui/anim/animation_elements.h"
#include "ui/elements/interactive.h"
#include "ui/panels/panel.h"

#include <memory>

namespace ZuEngine {
class Registration;
} // namespace ZuEngine

namespace Engine {
class ComponentRegistry;
}

namespace ZuGameEngine {

class TutorialStateMachine;

/// Names one look of the tutorial's overlay.
struct TutorialUIState {
    static TutorialUIState None() { return {"None"}; }
    std::string toString() const { return name; }

    std::string name;
};

/// The overlay that a tutorial lays over the game.
class TutorialUI : public StatefulUIPanelElement<TutorialUIState> {
public:
    TutorialUI();

    void setButtonLeftClick(std::function<void()> callback);
    void playAnimation(const std::string& animationName, std::function<void()> onComplete = {});

private:
    ButtonElement button;
    AnimationElement animation;
    std::function<void()> animationCallback;
};

/// Plays one tutorial: a component beside a `TutorialStateMachine` and its states.
class ComponentTutorialController : public Engine::Component {
public:
    ComponentTutorialController();
    ~ComponentTutorialController() override;

    /// Registers with the `TutorialController`, and completes when the overlay has loaded.
    Future<> initialize(const std::string& type);
    void start(const std::string& type, TutorialStateID startState);
    /// Records a step that lies beyond the present progress.
    void flagWatchedTutorial(TutorialStateID tutorialStateID);
    void release();

    virtual TutorialStateID currentTutorialProgress() const = 0;
    virtual void onTutorialEnd(const std::string& type) = 0;

    TutorialStateMachine& stateMachine() const;
    TutorialUI& tutorialUI() { return overlay; }
    TutorialStateID startTutorialState() const { return startTutorialState_; }

protected:
    virtual void _flagWatchedTutorial(TutorialStateID tutorialStateID) = 0;
    /// May change where the tutorial starts.
    virtual void onTutorialStart(const std::string& type, TutorialStateID& startState) = 0;
    /// Before each change of state.
    virtual void onTutorialProgress(const std::string& type, TutorialStateID stateId) = 0;

private:
    std::string uiPath; // of the overlay's view; empty for none
    TutorialUI overlay;
    TutorialStateID startTutorialState_ = TutorialStateID::None;
    std::unique_ptr<Registration> tutorialStateChangeReg; // by pointer, so that this header needs only the token's name

    ENGINE_FIELDS(Engine::Component, uiPath)
};

/// One step of a tutorial. Entering it brings the game to its screen and the overlay to its look.
class TutorialState : public State<TutorialStateID> {
public:
    TutorialState();
    ~TutorialState() override;

    void clear() override;

protected:
    /// The screen on which the step plays, if it needs one.
    virtual std::optional<GameStateID> mainGameState() const = 0;
    virtual TutorialStateID nextTutorialState() const = 0;
    virtual TutorialUIState tutorialUIState() const = 0;

    virtual bool isSkippable(TutorialStateID /*prevState*/, const std::any& /*param*/) { return false; }
    virtual void onSkip() {}
    virtual void _onEnterInner(TutorialStateID /*prevState*/, const std::any& /*param*/) {}
    virtual void goToMainState();
    virtual void onMainGameStateChangedFromTo(GameStateID prevState, GameStateID newState);
    virtual void onEnterMainGameState() {}
    /// Flags this step, and goes on to the next.
    virtual void onReachGoal();

    void goToTutorialState(TutorialStateID next, std::any param = {});
    ComponentTutorialController& tutorialCtrl() const;

    void _onEnter(TutorialStateID prevState, const std::any& param) override;
    void _onExit(TutorialStateID nextState) override;
    void _update(float) override {}

private:
    std::unique_ptr<Registration> gameStateWatch; // by pointer, so that this header needs only the token's name
};

/// The state of a tutorial that is not playing.
class TutorialEmptyState final : public TutorialState {
    TutorialStateID state() const override { return TutorialStateID::None; }
    std::optional<GameStateID> mainGameState() const override { return {}; }
    TutorialStateID nextTutorialState() const override { return TutorialStateID::None; }
    TutorialUIState tutorialUIState() const override { return TutorialUIState::None(); }
    void _onEnter(TutorialStateID, const std::any&) override {}
};

class TutorialStateMachine final : public ComponentStateMachine<TutorialStateID, TutorialState> {};

void registerTutorialComponents(Engine::ComponentRegistry& registry);

} // namespace ZuGameEngine
