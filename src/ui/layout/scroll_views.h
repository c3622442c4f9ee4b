#pragma once

#include "core/events/registration.h"
#include "engine/math/curve.h"
#include "engine/ui/scroll_rect.h"
#include "ui/core/binder.h"

#include <array>

namespace ZuRuntime::UI {

/// Sets the position of a scroll view, and which ways it scrolls.
class CanvasScrollRectBinder : public CanvasBinder {
public:
    void onCreated() override;

protected:
    void monitorProperties() override;
    /// Normalized positions, from 0 to 1.
    virtual void changeHorizontalPosition(float x);
    virtual void changeVerticalPosition(float y);
    void changeHorizontalScroll(bool isOn);
    void changeVerticalScroll(bool isOn);

    Engine::Handle<Engine::ScrollRect> myScrollRect;

private:
    bool canChangeHorizontalPosition = false;
    bool canChangeVerticalPosition = false;
    bool canChangeHorizontalScroll = false;
    bool canChangeVerticalScroll = false;

    ENGINE_FIELDS(CanvasBinder, myScrollRect, canChangeHorizontalPosition, canChangeVerticalPosition,
                  canChangeHorizontalScroll, canChangeVerticalScroll)
};

/// A scroll view that can glide to a place, each axis by itself, until the player takes over.
class LerpingScrollRect : public Engine::ScrollRect {
public:
    /// The target must lie within the content.
    void lerpTo(const Engine::RectTransform& target);
    void lerpToNormalizedPosition(float value, int axis);
    void lerpContentToPosition(float newAnchoredPosition, int axis);
    void stopLerping() { glides = {}; }

    void stopMovement() override;
    void onDrag(Engine::PointerEvent& event) override;
    void onScroll(Engine::PointerEvent& event) override;
    void onLateFrame() override;

private:
    struct Glide {
        float from;
        float to;
        float seconds;
    };

    Engine::Curve horizontalLerpCurve = Engine::Curve::between(0, 1, Engine::Ease::InOut);
    Engine::Curve verticalLerpCurve = horizontalLerpCurve;
    bool useUnscaledTime = true;
    std::array<std::optional<Glide>, 2> glides;

    ENGINE_FIELDS(Engine::ScrollRect, horizontalLerpCurve, verticalLerpCurve, useUnscaledTime)
};

/// Keeps its object inactive while it lies outside the viewport of a scroll view.
class DisableOnViewRectMasked final : public Engine::Component {
public:
    /// Hides the object for the two frames that its layout may take to settle.
    void subscribe(Engine::ScrollRect* view);
    void unregister() { watches.unregister(); }

private:
    void evaluate(const Engine::ScrollRect& view);

    RegistrationGroup watches;
};

} // namespace ZuRuntime::UI
