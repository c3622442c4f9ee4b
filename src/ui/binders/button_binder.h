#pragma once

#include "engine/ui/widgets.h"
#include "ui/core/binder.h"

#include <memory>

namespace ZuEngine {
class RegistrationGroup;
} // namespace ZuEngine

namespace ZuRuntime::UI {

/// Reports what happens to a widget through the element's callbacks, and applies "interactable" and "selectElement".
class CanvasSelectableBinder : public CanvasBinder,
                               public Engine::ISelectHandler,
                               public Engine::IDeselectHandler,
                               public Engine::ICancelHandler,
                               public Engine::IPointerEnterHandler,
                               public Engine::IPointerExitHandler {
public:
    CanvasSelectableBinder();
    ~CanvasSelectableBinder() override;

    void selectElement(bool selected);
    void changeInteractable(bool interactable);

    void onCreated() override;
    void onSelect() override { dispatch(BinderProperty::selectCallback); }
    void onDeselect() override { dispatch(BinderProperty::deselectCallback); }
    void onCancel() override { dispatch(BinderProperty::cancelCallback); }
    void onPointerEnter(Engine::PointerEvent& event) override;
    void onPointerExit(Engine::PointerEvent&) override { dispatch(BinderProperty::hoverCallback, {false}); }

    Engine::Handle<Engine::Selectable> mySelectable;

protected:
    void monitorProperties() override;
    void unmonitorAllProperties() override;
    /// By the widget's own switch, whatever the groups above it say.
    bool acceptsInput() const { return mySelectable && mySelectable->interactable(); }

    /// Reports the widget's value under `key`, now and at every change.
    template <class T>
    void reportChanges(const Event<T>& changed, std::string_view key, T current) {
        *widgetWatches += changed.subscribe([this, key](const T& value) { dispatch(key, {value}); });
        dispatch(key, {current});
    }

    /// They end together with the watches of the keys. By pointer, so that this header needs only the group's name.
    std::unique_ptr<RegistrationGroup> widgetWatches;

private:
    bool canSelectElement = true;
    bool canChangeInteractable = false;
    bool selectOnHover = false;

    ENGINE_FIELDS(CanvasBinder, mySelectable, canSelectElement, canChangeInteractable, selectOnHover)
};

/// The key of the callback that a click calls; empty for a button that has none.
std::string_view clickCallbackKey(const Engine::PointerEvent& event, bool useDoubleClick);

class CanvasButtonMobileSupport;

/// Reports clicks. With `mobileLongPressThreshold`, a long press stands for hovering and is no click.
class CanvasButtonBinder : public CanvasSelectableBinder,
                           public Engine::IPointerClickHandler,
                           public Engine::ISubmitHandler,
                           public Engine::IPointerDownHandler,
                           public Engine::IPointerUpHandler {
public:
    void onStarted() override;
    void onPointerClick(Engine::PointerEvent& event) override;
    void onSubmit() override { dispatch(BinderProperty::submitCallback); }
    void onPointerDown(Engine::PointerEvent& event) override;
    void onPointerUp(Engine::PointerEvent& event) override;

private:
    bool selectOnLeftClick = false;
    bool useDoubleClick = false;
    std::optional<float> mobileLongPressThreshold;
    Engine::Handle<CanvasButtonMobileSupport> mobileSupport;

    ENGINE_FIELDS(CanvasSelectableBinder, selectOnLeftClick, useDoubleClick, mobileLongPressThreshold)
};

/// Keeps a slider and its element equal.
class CanvasSliderBinder : public CanvasSelectableBinder {
public:
    void changeMinValue(float value);
    void changeMaxValue(float value);
    void changeCurrentValue(float value);

    void onCreated() override;
    void onStarted() override;

protected:
    void monitorProperties() override;

    Engine::Handle<Engine::Slider> mySlider;

private:
    bool canChangeMinMax = false;
    bool canChangeCurrent = false;

    ENGINE_FIELDS(CanvasSelectableBinder, mySlider, canChangeMinMax, canChangeCurrent)
};

} // namespace ZuRuntime::UI
