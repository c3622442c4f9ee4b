#pragma once

#include "core/events/event_slot.h"
#include "engine/input/events.h"
#include "engine/scene/event_list.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"

#include <boost/describe/enum.hpp>

namespace Engine {

/// Something the player can operate. It takes the selection when pressed, dips while held, and is drawn grey, with all
/// below it, while its own switch is off. Without an image beside it, its rectangle is what is hit.
class Selectable : public Component,
                   public ICanvasModifier,
                   public IHitArea,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
public:
    /// Its own switch.
    bool interactable() const { return interactable_; }
    void setInteractable(bool value);
    /// Also takes the groups above it into account.
    bool isInteractable() const;
    bool isPressed() const { return pressed; }
    void select();
    /// Gives up the selection if it has it.
    void deselect();

    void modifyCanvas(CanvasState& state) const override;
    bool isSettled() const override;
    /// While it is drawn at another size, it is scaled about its centre as it was placed when collected; a move, which
    /// tells nobody, scales it about another, and so counts.
    std::uint64_t hitKey() const override;
    bool isHit(Vec2 point) const override;
    void onPointerDown(PointerEvent& event) override;
    void onPointerUp(PointerEvent& event) override;
    void onSelect() override {}
    void onDeselect() override {}
    void onEnabled() override;
    void onDisabled() override;
    void onFieldsChanged() override;

protected:
    /// Brings what it shows up to date with its state, once it is enabled and whenever its fields change.
    virtual void refresh() {}

    /// The size it is drawn at while held; its transform is left alone.
    float pressedScale = 1;
    bool greyWhenDisabled = true;

private:
    /// From 0, at rest, to 1, held down.
    float dip() const;
    void setPressed(bool value);

    bool interactable_ = true;
    bool pressed = false;
    double pressChangeTime = -1;

    ENGINE_FIELDS(Component, interactable_, pressedScale, greyWhenDisabled)
    ENGINE_ACTIONS(Component, setInteractable, select)
};

class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    Button() { pressedScale = 0.94f; }

    const Event<>& onClick() const;

    /// As if the player had; nothing happens unless it is interactable.
    void click();

    void onPointerClick(PointerEvent& event) override;
    void onSubmit() override { click(); }

private:
    EventList onClick_;
    EventSlot<> clicked;

    ENGINE_FIELDS(Selectable, onClick_)
    ENGINE_ACTIONS(Selectable, click)
};

class ToggleGroup;

/// A switch that shows one object while it is on and another while it is off.
class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    Toggle() { pressedScale = 0.94f; }

    const Event<bool>& onValueChanged() const;

    bool isOn() const { return isOn_; }
    void setIsOn(bool value);
    void setIsOnWithoutNotify(bool value);
    /// The nearest one above it.
    ToggleGroup* group() const;

    void onPointerClick(PointerEvent& event) override;
    void onSubmit() override;

private:
    void refresh() override { show(); }
    void show();

    bool isOn_ = false;
    EventSlot<bool> switched;
    Handle<SceneObject> onMark;
    Handle<SceneObject> offMark;

    ENGINE_FIELDS(Selectable, isOn_, onMark, offMark)
    ENGINE_ACTIONS(Selectable, setIsOn)
};

/// Keeps at most one of the toggles below it on.
class ToggleGroup : public Component {
public:
    /// Whether the player may switch off the one that is on.
    bool allowSwitchOff = false;

    std::vector<Toggle*> toggles() const;

    ENGINE_FIELDS(Component, allowSwitchOff)
};

/// The way in which a value grows.
enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
BOOST_DESCRIBE_ENUM(Direction, LeftToRight, RightToLeft, BottomToTop, TopToBottom)

/// What sliders and scrollbars share: a handle that is dragged along its parent's rectangle.
class TrackWidget : public Selectable, public IPotentialDragHandler, public IDragHandler {
public:
    const Event<float>& onValueChanged() const;

    Direction direction() const { return direction_; }

    void onPotentialDrag(PointerEvent& event) override { event.useDragThreshold = false; }

protected:
    void refresh() override { show(); }
    virtual void show() = 0;
    /// How far along the parent of `part`, or along this object without one, a screen point lies; not clamped.
    float shareAt(Vec2 screenPoint, const RectTransform* part) const;
    /// Anchors `part` between two shares of the way.
    void span(RectTransform& part, float from, float to) const;

    Handle<RectTransform> handle;
    EventSlot<float> moved;

private:
    int axis() const;
    bool isReversed() const;

    Direction direction_ = Direction::LeftToRight;

    ENGINE_FIELDS(Selectable, direction_, handle)
};

class Slider : public TrackWidget {
public:
    float value() const { return value_; }
    /// Clamped to the range.
    void setValue(float value);
    void setValueWithoutNotify(float value);
    float normalizedValue() const { return inverseLerp(min, max, value_); }
    float minValue() const { return min; }
    float maxValue() const { return max; }
    void setMinValue(float value);
    void setMaxValue(float value);

    void onPointerDown(PointerEvent& event) override;
    void onDrag(PointerEvent& event) override;

private:
    void show() override;

    Handle<RectTransform> fill;
    float min = 0;
    float max = 1;
    float value_ = 0;
    bool wholeNumbers = false;

    ENGINE_FIELDS(TrackWidget, fill, min, max, value_, wholeNumbers)
};

class Scrollbar : public TrackWidget {
public:
    /// From 0 to 1.
    float value() const { return value_; }
    void setValue(float value);
    void setValueWithoutNotify(float value);
    /// The share of the track that the handle covers.
    float size() const { return size_; }
    void setSize(float value);

    void onPointerDown(PointerEvent& event) override;
    void onDrag(PointerEvent& event) override;

private:
    void show() override;

    float value_ = 0;
    float size_ = 0.2f;
    float grip = 0; // where the handle is held, from its start

    ENGINE_FIELDS(TrackWidget, value_, size_)
};

} // namespace Engine
