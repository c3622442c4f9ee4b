/*
 * Ties interactive widgets to element properties in both directions. The widget binders find their
 * widget in onCreated, pass its changes out from onStarted, and register the incoming keys in
 * monitorProperties, where a canChange or canSelect flag must be set for a key to be watched. The
 * swipe binder has no widget and no incoming keys of its own: it compares the two ends of a drag
 * and dispatches a callback. Classes local to this file reach the engine through the registration
 * at the end.
 */
#include "core/events/registration.h"
#include "core/events/smart_event.h"
#include "engine/input/input.h"
#include "engine/scene/component_class.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/input_field.h"
#include "ui/binders/button_binder.h"
#include "ui/binders/components.h"
#include "ui/binders/targets.h"

namespace ZuRuntime::UI {

void CanvasSliderBinder::onCreated() {
    CanvasSelectableBinder::onCreated();
    findOwn(*this, mySlider);
}

// The base start comes first because it registers the property listeners, which run at once for
// keys already present. The value read below is therefore the one the element has stored, not the
// widget's initial one.
void CanvasSliderBinder::onStarted() {
    CanvasSelectableBinder::onStarted();
    if (mySlider)
        reportChanges(mySlider->onValueChanged(), BinderProperty::sliderCallback, mySlider->value());
}

// The limits are registered before the value, since each listener may run inside its registration.
// With a stored maximum of 50 and a value of 30, the other order would give 30 to a slider that
// may still end at 1, and one that keeps its value in range would lose it.
void CanvasSliderBinder::monitorProperties() {
    CanvasSelectableBinder::monitorProperties();
    if (canChangeMinMax) {
        monitorProperty(BinderProperty::min, &CanvasSliderBinder::changeMinValue);
        monitorProperty(BinderProperty::max, &CanvasSliderBinder::changeMaxValue);
    }
    if (canChangeCurrent)
        monitorProperty(BinderProperty::value, &CanvasSliderBinder::changeCurrentValue);
}

void CanvasSliderBinder::changeMinValue(float value) {
    if (checkTarget(*this, mySlider, "Slider"))
        mySlider->setMinValue(value);
}

void CanvasSliderBinder::changeMaxValue(float value) {
    if (checkTarget(*this, mySlider, "Slider"))
        mySlider->setMaxValue(value);
}

void CanvasSliderBinder::changeCurrentValue(float value) {
    if (checkTarget(*this, mySlider, "Slider"))
        mySlider->setValue(value);
}

namespace {

/// Keeps a toggle and its element equal.
class CanvasToggleBinder final : public CanvasSelectableBinder {
    void onCreated() override {
        CanvasSelectableBinder::onCreated();
        findOwn(*this, myToggle);
    }

    void onStarted() override {
        CanvasSelectableBinder::onStarted();
        // Changes go out under one key and new states come in under another, so a report never
        // overwrites the state the element has written.
        if (myToggle)
            reportChanges(myToggle->onValueChanged(), BinderProperty::toggle, myToggle->isOn());
    }

    void monitorProperties() override {
        CanvasSelectableBinder::monitorProperties();
        // Without the flag the element's writes are ignored, but the user's changes are still
        // reported, because onStarted subscribes regardless of it.
        if (canChangeValue)
            monitorProperty(BinderProperty::value, &CanvasToggleBinder::changeValue);
    }

    void changeValue(bool isOn) {
        if (checkTarget(*this, myToggle, "Toggle"))
            myToggle->setIsOn(isOn);
    }

    Engine::Handle<Engine::Toggle> myToggle;
    bool canChangeValue = false;

    ENGINE_FIELDS(CanvasSelectableBinder, myToggle, canChangeValue)
};

/// Keeps a dropdown and its element equal. Options are added to those it has.
class CanvasDropdownBinder final : public CanvasSelectableBinder {
    void onCreated() override {
        CanvasSelectableBinder::onCreated();
        findOwn(*this, myDropdown);
    }

    void onStarted() override {
        CanvasSelectableBinder::onStarted();
        if (myDropdown)
            reportChanges(myDropdown->onValueChanged(), BinderProperty::popupListIndexCallback, myDropdown->value());
    }

    void monitorProperties() override {
        CanvasSelectableBinder::monitorProperties();
        // Options must come before the selection. With options A, B, C and index 2 already stored,
        // the first registration adds the three entries and the second then selects C; the other
        // way round, index 2 would be set on a list that lacks them.
        if (canChangeOptions)
            monitorProperty(BinderProperty::popupListOptions, &CanvasDropdownBinder::changeOptions);
        if (canSelectOption)
            monitorProperty(BinderProperty::popupListIndex, &CanvasDropdownBinder::changeSelected);
    }

    // Every write appends: a list of two entries written twice to an empty dropdown leaves four.
    void changeOptions(const std::vector<std::string>& options) {
        if (checkTarget(*this, myDropdown, "Dropdown"))
            myDropdown->addOptions(options);
    }

    void changeSelected(int index) {
        if (checkTarget(*this, myDropdown, "Dropdown"))
            myDropdown->setValue(index);
    }

    Engine::Handle<Engine::Dropdown> myDropdown;
    bool canChangeOptions = false;
    bool canSelectOption = false;

    ENGINE_FIELDS(CanvasSelectableBinder, myDropdown, canChangeOptions, canSelectOption)
};

/// Keeps a text field and its element equal, and empties the field when it is hidden.
class CanvasInputFieldBinder final : public CanvasButtonBinder {
    void onCreated() override {
        findOwn(*this, myInputField);
        CanvasButtonBinder::onCreated();
    }

    void onStarted() override {
        CanvasButtonBinder::onStarted();
        // Without a field only the behaviour of the button base remains. The subscriptions below
        // capture this, so their registrations are collected in widgetWatches instead of being
        // dropped.
        if (!myInputField)
            return;
        *widgetWatches += myInputField->onValueChanged().subscribe(
            [this](const std::string& text) { dispatch(BinderProperty::inputCallback, {text}); });
        *widgetWatches += myInputField->onSubmit().subscribe([this](const std::string&) { onSubmit(); });
        *widgetWatches += myInputField->onEndEdit().subscribe([this](const std::string&) {
            // An edit can end in other ways than by cancelling, such as a submit, so the key
            // pressed in this frame decides whether it counts as a cancel.
            if (Engine::Input::instance().wasKeyPressed(Engine::Key::Escape))
                onCancel();
        });
    }

    // Only the widget is emptied. Nothing is written to the inputValue property here, so the text
    // stored there can differ from the text shown.
    void onDisabled() override {
        if (myInputField)
            myInputField->setText({});
    }

    void monitorProperties() override {
        CanvasButtonBinder::monitorProperties();
        // The field is checked once, at registration, because the listeners use it directly. A
        // binder without a field does not watch these keys at all, while the other binders check
        // their target on each call.
        if (myInputField && canChangeValue)
            monitorProperty(BinderProperty::inputValue,
                            [this](const std::string& text) { myInputField->setText(text); });
        if (myInputField && canChangeCharacterLimit)
            monitorProperty(BinderProperty::characterLimit,
                            [this](int limit) { myInputField->setCharacterLimit(limit); });
    }

    Engine::Handle<Engine::InputField> myInputField;
    bool canChangeValue = false;
    bool canChangeCharacterLimit = false;

    ENGINE_FIELDS(CanvasButtonBinder, myInputField, canChangeValue, canChangeCharacterLimit)
};

/// Reports a drag that goes far enough in the direction of the threshold's sign.
class CanvasSwipeBinder final : public CanvasSelectableBinder,
                                public Engine::IBeginDragHandler,
                                public Engine::IDragHandler,
                                public Engine::IEndDragHandler {
    void onBeginDrag(Engine::PointerEvent& event) override { beginPos = event.position; }
    void onDrag(Engine::PointerEvent&) override {}
    // Only the net way counts: a drag of 100 to the right and 90 back is a way of 10. Either axis
    // is enough, and a drag that passes on both still dispatches once.
    void onEndDrag(Engine::PointerEvent& event) override {
        const Engine::Vec2 way = event.position - beginPos;
        if ((canDragHorizontal && passes(way.x, swipeThreshold.x)) ||
            (canDragVertical && passes(way.y, swipeThreshold.y)))
            dispatch(BinderProperty::dragClickCallBack);
    }

    // The sign of the threshold picks the direction, and reaching it exactly is enough. A
    // threshold of 80 passes for 80 and 120 but not for -120; -80 passes for -90 but not for 90; 0
    // passes for nothing and so turns its axis off.
    static bool passes(float way, float threshold) {
        return threshold > 0 ? way >= threshold : threshold < 0 && way <= threshold;
    }

    bool canDragVertical = true;
    bool canDragHorizontal = true;
    // Both parts start at zero, so no swipe is reported until at least one of them is set.
    Engine::Vec2 swipeThreshold{};

    Engine::Vec2 beginPos{};

    ENGINE_FIELDS(CanvasSelectableBinder, canDragVertical, canDragHorizontal, swipeThreshold)
};

} // namespace

void registerValueBinders(Engine::ComponentRegistry& registry) {
    registry
        .add<CanvasToggleBinder, CanvasSliderBinder, CanvasDropdownBinder, CanvasInputFieldBinder, CanvasSwipeBinder>();
    // The same class serves a second component name, so both names behave alike.
    registry.addAs<CanvasInputFieldBinder>("CanvasRichTextTextInputFieldBinder");
}

} // namespace ZuRuntime::UI
