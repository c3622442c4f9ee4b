#pragma once

#include "engine/ui/widgets.h"

#include <array>
#include <memory>
#include <optional>

namespace ZuEngine {
class RegistrationGroup;
} // namespace ZuEngine

namespace Engine {

enum class ScrollMovement { Unrestricted, Elastic, Clamped };
BOOST_DESCRIBE_ENUM(ScrollMovement, Unrestricted, Elastic, Clamped)

/// Moves a content rectangle behind a viewport, by drag, inertia, wheel and scrollbars. Its whole rectangle catches
/// the pointer; a `RectMask` on the viewport hides what lies outside.
class ScrollRect : public Component,
                   public IHitArea,
                   public IPotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    ScrollRect();
    ~ScrollRect() override;

    bool horizontal = false;
    bool vertical = true;
    ScrollMovement movement = ScrollMovement::Elastic;
    float elasticity = 0.1f; ///< roughly the seconds it takes to spring back
    bool inertia = true;
    float decelerationRate = 0.135f; ///< the share of the speed that is left after a second
    float scrollSensitivity = 140;   ///< canvas units to a notch of the wheel
    Handle<Scrollbar> horizontalScrollbar;
    Handle<Scrollbar> verticalScrollbar;

    /// With the normalised position, late in each frame in which the content or the view moved or was resized.
    const Event<Vec2>& onValueChanged() const;

    /// This object unless another is set.
    RectTransform& viewport() const;
    /// The viewport's first child unless another is set; null without one.
    RectTransform* content() const;
    void setContent(RectTransform* value) { content_ = value; }

    /// (0, 0) shows the bottom left of the content and (1, 1) its top right. Content that fits is at its start. On an
    /// axis whose position was set and waits for the layout, the position that was set.
    Vec2 normalizedPosition() const;
    void setNormalizedPosition(Vec2 value);
    /// Takes effect once what is queued for layout has been laid out, so that it holds for content that was just
    /// filled: in the frame's layout, without laying out at once what may change again before it.
    void setNormalizedPosition(int axis, float value);
    /// The share of the content that is in view.
    Vec2 visibleShare() const;

    /// In canvas units a second.
    Vec2 velocity() const { return velocity_; }
    void setVelocity(Vec2 value) { velocity_ = value; }
    virtual void stopMovement() { velocity_ = {}; }
    bool isDragging() const { return draggingPointer.has_value(); }

    bool isHit(Vec2 point) const override;
    void onPotentialDrag(PointerEvent& event) override;
    void onBeginDrag(PointerEvent& event) override;
    void onDrag(PointerEvent& event) override;
    void onEndDrag(PointerEvent& event) override;
    void onScroll(PointerEvent& event) override;
    void onEnabled() override;
    void onDisabled() override;
    void onLateFrame() override;

protected:
    /// Leaves an axis that does not scroll as it is.
    virtual void setContentAnchoredPosition(Vec2 position);
    /// In the viewport's space, grown to at least the viewport's size. Always current.
    Rect contentBounds() const;
    /// Takes the present positions as those of the previous frame.
    void rememberPositions();

private:
    /// Moves the content to the positions set since the last layout.
    void applyWantedPositions();
    /// Lays out and takes the positions set, for input that moves the content from where it is.
    void settle();
    /// The move that would bring the content back to the view's edges after moving it by `shift`.
    Vec2 correction(Vec2 shift = {}) const;
    void coast(float seconds);
    void updateScrollbars();

    Handle<RectTransform> viewport_;
    Handle<RectTransform> content_;

    Vec2 velocity_{};
    std::array<std::optional<float>, 2> wantedPosition; // normalised, on each axis, until the layout
    std::optional<int> draggingPointer;
    Vec2 dragStartPoint{};
    Vec2 dragStartPosition{};
    Vec2 previousPosition{};
    Vec2 previousContentSize{};
    Rect previousView;
    Rect previousBounds;
    /// Held by pointer, so that the sources that include this header need only the token's name.
    std::unique_ptr<RegistrationGroup> scrollbarWatches;
    EventSlot<Vec2> scrolled;

    ENGINE_FIELDS(Component, viewport_, content_, horizontal, vertical, movement, elasticity, inertia, decelerationRate,
                  scrollSensitivity, horizontalScrollbar, verticalScrollbar)
};

} // namespace Engine
