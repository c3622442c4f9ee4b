#pragma once

#include "core/events/fwd.h"
#include "core/lifetime.h"
#include "framework/conditions/fwd.h"
#include "framework/tutorial/tutorial_state.h"
#include "game/info/namespaces.h"

#include <boost/describe/class.hpp>
#include <boost/describe/enum.hpp>
#include <map>
#include <memory>

namespace Kelvo::Marchfall::Tutorial {

/// What a tutorial step can do to the running battle.
enum class TutorialActionType {
    TriggerEvent,
    ReachGoal,
    ForceAllUnitToState,
    Pause,
    Resume,
    SetBossCooldown,
    SetFormationCooldown,
    PlayCameraAnimation,
};
BOOST_DESCRIBE_ENUM(TutorialActionType, TriggerEvent, ReachGoal, ForceAllUnitToState, Pause, Resume, SetBossCooldown,
                    SetFormationCooldown, PlayCameraAnimation)

/// One thing to do, with its text parameter, whose meaning depends on the type.
struct TutorialAction {
    TutorialActionType type = TutorialActionType::TriggerEvent;
    std::string param;

    TutorialActionType getType() const { return type; }
    const std::string& getParam() const { return param; }
};
BOOST_DESCRIBE_STRUCT(TutorialAction, (), (type, param))

/// Done that many seconds after its step begins.
struct TutorialActionDelayed : TutorialAction {
    float secondDelay = 0;
};
BOOST_DESCRIBE_STRUCT(TutorialActionDelayed, (TutorialAction), (secondDelay))

/// Done each time a condition changes, after that many seconds of real time.
struct TutorialActionEventTrigger : TutorialAction {
    std::string condition;
    float secondDelay = 0;
};
BOOST_DESCRIBE_STRUCT(TutorialActionEventTrigger, (TutorialAction), (condition, secondDelay))

class ActionHandler {
public:
    virtual ~ActionHandler() = default;
    virtual void doAction(const TutorialAction& tutorialAction) = 0;
};

/// The one table from an action's type to what carries it out. Its failures are logged, and change nothing.
class TutorialActionHandler final {
public:
    static TutorialActionHandler& instance();
    static bool hasInstance();
    TutorialActionHandler(const TutorialActionHandler&) = delete;
    TutorialActionHandler& operator=(const TutorialActionHandler&) = delete;

    TutorialActionHandler();

    /// The first handler of a type stays.
    void registerHandler(TutorialActionType actionType, std::unique_ptr<ActionHandler> handler);
    void doAction(const TutorialAction& tutorialAction);

private:
    std::map<TutorialActionType, std::unique_ptr<ActionHandler>> handlers;
};

/// A step scripted by its template: actions at fixed times after its entry, and actions that answer conditions, such
/// as a tutorial event that has happened often enough. The condition watches last, whichever step is current, until
/// the tutorial is cleared or the step's object goes.
class TutorialActionState : public TutorialState {
public:
    TutorialActionState();
    ~TutorialActionState() override;

    void start() override;
    void clear() override;
    void onDestroyed() override;
    /// Stops answering the conditions, and drops the answers still waiting for their delay. Done when the tutorial is
    /// over, as its script must not reach into the battles after it.
    void releaseEventActions();

    using TutorialState::onReachGoal;

protected:
    void _onEnterInner(TutorialStateID prevState, const std::any& param) override;
    void _update(float deltaTime) override;

private:
    void bindEventActions();
    void runDueActions(bool onlyImmediate);
    void onConditionChanged(std::size_t index);

    std::vector<TutorialActionDelayed> delayedActions;
    std::vector<TutorialActionEventTrigger> eventActions; ///< none when absent
    std::size_t actionIndex = 0;
    std::vector<ConditionPtr> conditions;
    std::unique_ptr<RegistrationGroup>
        tutorialConditionGroup; // by pointer, so that this header needs only the group's name
    Lifetime bound;             // of the delayed answers to the conditions

    ENGINE_FIELDS(TutorialState, delayedActions, eventActions)
};

} // namespace Kelvo::Marchfall::Tutorial
