#pragma once

#include "engine/scene/component.h"
#include "framework/conditions/condition.h"
#include "framework/economy/fwd.h"

#include <memory>

namespace ZuEngine {
class Registration;
class RegistrationGroup;
} // namespace ZuEngine

namespace ZuGameEngine {

/// Shows its object while any of its enable conditions is met and none of its disable conditions. Those are made
/// afresh whenever the object is enabled.
class ConditionalBehaviour final : public Engine::Component {
public:
    ConditionalBehaviour();
    ~ConditionalBehaviour() override;

    void resetEnableCondition();
    void reenableDisableCondition();
    /// Forgets the disable conditions.
    void resetDisableCondition();

    void onCreated() override { resetEnableCondition(); }
    void onEnabled() override { reenableDisableCondition(); }

private:
    void updateVisible();
    /// Ends the disable conditions and their watches.
    void clearDisableCondition();
    void enableSceneObject();
    void disableSceneObject();

    std::vector<std::string> enableConditions, disableConditions;
    ConditionList _enableConditions, _disableConditions;
    // Both by pointer, so that this header needs only the group's name.
    std::unique_ptr<RegistrationGroup> enableRegs;
    std::unique_ptr<RegistrationGroup> disableRegs;

    ENGINE_FIELDS(Engine::Component, enableConditions, disableConditions)
    ENGINE_ACTIONS(Engine::Component, resetEnableCondition, reenableDisableCondition, resetDisableCondition)
};

/// Has the button beside it open the tooltip of a fixed item.
class ShowTooltipOnButtonClick final : public Engine::Component {
public:
    /// The item tooltip. The application implements it over the screens and installs it before any screen is made.
    class Presenter {
    public:
        virtual ~Presenter() = default;

        virtual void show(const GameItemPtr& displayableItem) = 0;
    };

    /// A tap while none is installed is an `InvalidOperationException`.
    static void setPresenter(std::shared_ptr<Presenter> presenter);

    ShowTooltipOnButtonClick();
    ~ShowTooltipOnButtonClick() override;

    void onCreated() override;

private:
    std::string itemString;
    std::unique_ptr<Registration> click; // by pointer, so that this header needs only the token's name

    ENGINE_FIELDS(Engine::Component, itemString)
};

} // namespace ZuGameEngine
