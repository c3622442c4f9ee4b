/*
 * Turns pointer, selection and submit events on a widget into calls of the element's callbacks,
 * and lets the element select the widget or switch it on and off. The plain button reports a click
 * at the release; the variants report it at the press, repeat it while held, split it into click
 * and long press, or report press and release. Clicks share one path, onPointerClick, which picks
 * the callback by button and click count and drops it when the widget takes no input. Timed
 * presses are measured in onFrame, and disabling a hold or long-press button forgets the press.
 */
#include "ui/binders/button_binder.h"

#include "core/events/registration.h"
#include "engine/input/input.h"
#include "engine/scene/component_class.h"
#include "ui/binders/components.h"
#include "ui/binders/targets.h"

namespace ZuRuntime::UI {

using Engine::PointerButton;
using Engine::PointerEvent;

CanvasSelectableBinder::CanvasSelectableBinder() : widgetWatches(std::make_unique<RegistrationGroup>()) {}

// Defined here, where RegistrationGroup is a complete type, as the unique_ptr must be able to
// delete it.
CanvasSelectableBinder::~CanvasSelectableBinder() = default;

void CanvasSelectableBinder::onCreated() {
    findOwn(*this, mySelectable);
}

void CanvasSelectableBinder::monitorProperties() {
    CanvasBinder::monitorProperties();
    if (mySelectable && canSelectElement)
        monitorProperty(BinderProperty::selectElement, &CanvasSelectableBinder::selectElement);
    if (mySelectable && canChangeInteractable)
        monitorProperty(BinderProperty::interactable, &CanvasSelectableBinder::changeInteractable);
}

void CanvasSelectableBinder::unmonitorAllProperties() {
    CanvasBinder::unmonitorAllProperties();
    widgetWatches->unregister();
}

// A false value is ignored: it does not take the selection away.
void CanvasSelectableBinder::selectElement(bool selected) {
    if (checkTarget(*this, mySelectable, "Selectable") && selected)
        mySelectable->select();
}

void CanvasSelectableBinder::changeInteractable(bool interactable) {
    if (checkTarget(*this, mySelectable, "Selectable"))
        mySelectable->setInteractable(interactable);
}

void CanvasSelectableBinder::onPointerEnter(PointerEvent&) {
    if (selectOnHover && acceptsInput())
        mySelectable->select();
    dispatch(BinderProperty::hoverCallback, {true});
}

// With double clicks on, the first click gives the left key, the second the double-click key and a
// third the left key again, since just a count of 2 matches.
std::string_view clickCallbackKey(const PointerEvent& event, bool useDoubleClick) {
    if (event.button != PointerButton::Left)
        return event.button == PointerButton::Right ? BinderProperty::rightClickCallback : std::string_view();
    return useDoubleClick && event.clickCount == 2 ? BinderProperty::doubleClickCallback
                                                   : BinderProperty::leftClickCallback;
}

/// Times the presses of a button that has a long-press threshold, so that the other buttons need no frames.
class CanvasButtonMobileSupport final : public Engine::Component {
public:
    float longPressTime = 1;
    Engine::Handle<ComponentScope> scope;

    void press() {
        pointerDownTime = Engine::Time::time();
        setEnabled(true);
    }

    void release(PointerEvent& event) {
        // Read before the start time is cleared. A press of 1.2 seconds against a threshold of 1
        // loses its click; one of exactly 1 keeps it.
        if (isLongPress())
            event.eligibleForClick = false;
        pointerDownTime.reset();
        report(false);
    }

    void onFrame() override {
        // report switches the component off, so this is told once per press; the start time stays
        // for release to judge by.
        if (isLongPress())
            report(true);
    }

private:
    bool isLongPress() const { return pointerDownTime && Engine::Time::time() - *pointerDownTime > longPressTime; }

    void report(bool isHovering) {
        setEnabled(false);
        if (scope)
            scope->getCallback(BinderProperty::longPressHoverCallback).dispatch(this, {isHovering});
    }

    std::optional<double> pointerDownTime;
};

void CanvasButtonBinder::onStarted() {
    CanvasSelectableBinder::onStarted();
    if (!mobileLongPressThreshold)
        return;
    mobileSupport = &sceneObject().getOrAddComponent<CanvasButtonMobileSupport>();
    mobileSupport->scope = myScope;
    mobileSupport->longPressTime = *mobileLongPressThreshold;
    mobileSupport->setEnabled(false);
}

void CanvasButtonBinder::onPointerClick(PointerEvent& event) {
    const std::string_view key = clickCallbackKey(event, useDoubleClick);
    // acceptsInput also proves that mySelectable is set, which the selection below relies on.
    if (!acceptsInput() || key.empty())
        return;
    if (selectOnLeftClick && event.button == PointerButton::Left)
        mySelectable->select();
    dispatch(key);
}

void CanvasButtonBinder::onPointerDown(PointerEvent&) {
    if (mobileSupport)
        mobileSupport->press();
}

void CanvasButtonBinder::onPointerUp(PointerEvent& event) {
    if (mobileSupport)
        mobileSupport->release(event);
}

namespace {

/// Clicks at the press, not at the release.
class CanvasPointerDownBinder : public CanvasButtonBinder {
public:
    void onPointerDown(PointerEvent& event) override { CanvasButtonBinder::onPointerClick(event); }
    // Empty, or the release would report the same click a second time.
    void onPointerClick(PointerEvent&) override {}
};

/// Clicks at the press, and again and again while it is held.
class CanvasButtonHoldBinder final : public CanvasPointerDownBinder {
public:
    void onPointerDown(PointerEvent& event) override {
        // A copy, because the repeats need the event after this call has returned.
        press = event;
        act();
    }
    void onPointerUp(PointerEvent&) override { press.reset(); }
    void onSubmit() override {
        submitDown = true;
        lastActionTime = Engine::Time::time();
        CanvasPointerDownBinder::onSubmit();
    }
    void onDeselect() override {
        letGo();
        CanvasPointerDownBinder::onDeselect();
    }
    // A hidden button hears no release.
    void onDisabled() override { letGo(); }

    void onFrame() override {
        submitDown = submitDown && Engine::Input::instance().isKeyHeld(Engine::Key::Enter);
        // With the delay of 0.3, a press at 10.0 acts at once and then on the first frame after
        // 10.3, counting anew from there.
        if ((press || submitDown) && Engine::Time::time() - lastActionTime > repeatDelay)
            act();
    }

private:
    void act() {
        lastActionTime = Engine::Time::time();
        // A second copy, because a callback may hide the button, and letGo would then clear the
        // press while its event is in use.
        if (std::optional<PointerEvent> event = press)
            CanvasPointerDownBinder::onPointerDown(*event);
        else
            CanvasPointerDownBinder::onSubmit();
    }
    void letGo() {
        press.reset();
        submitDown = false;
    }

    float repeatDelay = 0.3f;

    std::optional<PointerEvent> press;
    bool submitDown = false;
    double lastActionTime = 0;

    ENGINE_FIELDS(CanvasPointerDownBinder, repeatDelay)
};

/// A press is either a click or, once it has lasted, a long press.
class CanvasButtonLongPressBinder final : public CanvasButtonBinder {
public:
    void onPointerDown(PointerEvent& event) override {
        // A second button pressed meanwhile is ignored: the first keeps its time and its button.
        if (std::exchange(isPressing, true))
            return;
        pointerDownTime = Engine::Time::time();
        pressedButton = event.button;
    }
    void onPointerUp(PointerEvent& event) override {
        isPressing = false;
        CanvasButtonBinder::onPointerUp(event);
    }
    void onPointerClick(PointerEvent& event) override {
        // The start time outlives the press, so the click that follows a reported long press is
        // still recognised and dropped.
        if (!isLongPress())
            CanvasButtonBinder::onPointerClick(event);
    }
    void onDisabled() override { isPressing = false; }

    void onFrame() override {
        if (!isPressing || !isLongPress())
            return;
        // Cleared before dispatching, so one press reports once, however long it is held.
        isPressing = false;
        if (pressedButton == PointerButton::Left)
            dispatch(BinderProperty::leftLongPressCallback);
        else if (pressedButton == PointerButton::Right)
            dispatch(BinderProperty::rightLongPressCallback);
    }

private:
    bool isLongPress() const { return Engine::Time::time() - pointerDownTime > longPressTime; }

    float longPressTime = 1;

    bool isPressing = false;
    // So far in the future that no time counts as long before the first press.
    double pointerDownTime = std::numeric_limits<double>::max();
    PointerButton pressedButton = PointerButton::Left;

    ENGINE_FIELDS(CanvasButtonBinder, longPressTime)
};

/// Also reports the press and the release.
class CanvasButtonUpDownBinder final : public CanvasButtonBinder {
public:
    void onPointerDown(PointerEvent& event) override {
        report(event, BinderProperty::leftMouseDownCallback, BinderProperty::rightMouseDownCallback);
    }
    void onPointerUp(PointerEvent& event) override {
        report(event, BinderProperty::leftMouseUpCallback, BinderProperty::rightMouseUpCallback);
    }

private:
    void report(const PointerEvent& event, std::string_view leftKey, std::string_view rightKey) {
        // The middle button has no callbacks here; without this test it would count as right.
        if (acceptsInput() && event.button != PointerButton::Middle)
            dispatch(event.button == PointerButton::Left ? leftKey : rightKey);
    }
};

} // namespace

void registerButtonBinders(Engine::ComponentRegistry& registry) {
    registry.add<CanvasSelectableBinder, CanvasButtonBinder, CanvasPointerDownBinder, CanvasButtonHoldBinder,
                 CanvasButtonLongPressBinder, CanvasButtonUpDownBinder>();
}

} // namespace ZuRuntime::UI
