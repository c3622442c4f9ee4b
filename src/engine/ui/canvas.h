#pragma once

#include "engine/render/draw_list.h"
#include "engine/scene/component.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace Engine {

/// What an object inherits from the canvases, groups, masks and widgets above it.
struct CanvasState {
    Paint paint;
    /// Applied to the picture alone, after the objects' own transforms: the dip of a pressed button.
    Affine warp;
    Rect clip; ///< in screen pixels
    float scaleFactor = 1;
    int sortingOrder = 0;
    bool takesHits = true;

    /// The map from an object's own space to where it is drawn.
    Affine toPixels(const Transform& transform) const;

    bool operator==(const CanvasState&) const = default;
};

/// A component that draws in a canvas or changes how others draw there, which the canvases' collection of what to draw
/// notes as it meets it. One that their latest collection did not meet lies under a disabled canvas or an inactive
/// object, or has come since: nothing is drawn of it, and what it draws from may change unnoted, as only a change that
/// is noted by itself (a canvas, a graphic or an object switched on, a new parent) has it collected again.
class CanvasMember {
public:
    /// Whether the canvases' latest collection met it, or may have: a change of what it draws from changes what they
    /// draw or hit.
    bool isMet() const;

protected:
    CanvasMember() = default;
    CanvasMember(const CanvasMember&) = default;
    CanvasMember& operator=(const CanvasMember&) = default;
    ~CanvasMember() = default;

    /// What the setters call: a change of what the canvases draw unless they did not meet it.
    void noteChangeIfMet() const;

private:
    friend class CanvasSystem;
    mutable std::uint64_t metIn = 0; ///< the count of collections as one last met it
};

/// A component that, while enabled, changes how its object and all below it are drawn or hit.
struct ICanvasModifier : CanvasMember {
    virtual void modifyCanvas(CanvasState& state) const = 0;
    /// False while what it does changes from one frame to the next by itself, as an animation does.
    virtual bool isSettled() const { return true; }
    /// Differs from its previous value once what it does to hits or to drawing may have changed without a note of the
    /// change, as a plain field set or a move does: hit tests between collections compare it, and so do frames that
    /// draw from the last collection.
    virtual std::uint64_t hitKey() const { return 0; }

protected:
    ~ICanvasModifier() = default;
};

/// A component that, while enabled, catches the pointer.
struct IHitArea {
    /// `point` is in the object's own space.
    virtual bool isHit(Vec2 point) const = 0;

protected:
    ~IHitArea() = default;
};

class CanvasScaler;

/// Draws the graphics below it, parents first. A root canvas covers the screen and is scaled so that its world space
/// is screen pixels. While a canvas is disabled nothing below it is drawn or hit, but everything keeps running.
class Canvas : public Component, public CanvasMember {
public:
    /// Whether the pointer hits anything below.
    bool raycasts = true;

    /// Higher orders are drawn later. A nested canvas without one is drawn in its place in the hierarchy; with one, it
    /// also escapes the masks above it.
    std::optional<int> sortingOrder() const { return sortingOrder_; }
    void setSortingOrder(std::optional<int> value);

    bool isRoot() const;
    Canvas& root();
    /// Screen pixels to a canvas unit.
    float scaleFactor();
    /// Sizes a root canvas to the screen. Happens by itself before every layout.
    void fitScreen();

    void onEnabled() override;
    void onDisabled() override;
    void onParentChanged() override;
    void onFieldsChanged() override;

private:
    /// Of a root canvas: what it is scaled by on a screen of that size.
    float scaleOfRoot(Vec2 screen);

    std::optional<int> sortingOrder_;
    /// The first scaler of its object, as `scaleOfRoot` last looked for it, and what the object's components were then:
    /// how many, and the last one's `instanceId`. Components are added only at the end, so while both stay the same so
    /// do the components, and a canvas fitted before every layout need not look through them again.
    const CanvasScaler* scaler = nullptr;
    std::size_t componentsSeen = 0; ///< none before it first looks, as an object always has its transform
    std::uint64_t lastComponentSeen = 0;

    ENGINE_FIELDS(Component, sortingOrder_, raycasts)
};

/// Chooses the scale of the root canvas beside it. A canvas without one is scaled as by the defaults.
class CanvasScaler : public Component {
public:
    static constexpr Vec2 standardResolution{1080, 1920};

    Vec2 referenceResolution = standardResolution;
    /// 0 keeps the reference width, 1 the height. Without a value the whole reference always fits.
    std::optional<float> match;

    float scaleFor(Vec2 screenSize) const;

    ENGINE_FIELDS(Component, referenceResolution, match)
};

/// Fades, greys and gates everything below it.
class CanvasGroup : public Component, public ICanvasModifier {
public:
    /// Whether the widgets below react.
    bool interactable = true;
    /// Whether the pointer hits anything below, rather than passing through.
    bool blocksRaycasts = true;

    float alpha() const { return alpha_; }
    void setAlpha(float value);
    bool grey() const { return grey_; }
    void setGrey(bool value);

    /// False when any enabled group on the object or above it is not interactable.
    static bool allowsInteraction(const SceneObject& object);

    void modifyCanvas(CanvasState& state) const override;
    std::uint64_t hitKey() const override { return blocksRaycasts; }
    void onEnabled() override;
    void onDisabled() override;
    void onFieldsChanged() override;

private:
    float alpha_ = 1;
    bool grey_ = false;

    ENGINE_FIELDS(Component, alpha_, grey_, interactable, blocksRaycasts)
};

/// Distances from the edges of a rectangle. Written as `all`, `[horizontal, vertical]` or `[left, top, right, bottom]`.
struct Padding {
    float left = 0, top = 0, right = 0, bottom = 0;

    bool operator==(const Padding&) const = default;

    float horizontal() const { return left + right; }
    float vertical() const { return top + bottom; }
    float total(int axis) const { return axis == 0 ? horizontal() : vertical(); }
    /// The left or the top one.
    float leading(int axis) const { return axis == 0 ? left : top; }
    Rect inset(const Rect& rect) const;

    void readField(const ContentNode& node, const FieldContext& context);
};

/// Clips the drawing and the hits of its object and all below it to its rectangle. Masks nest.
class RectMask : public Component, public ICanvasModifier {
public:
    const Padding& padding() const { return padding_; }
    void setPadding(const Padding& value);

    void modifyCanvas(CanvasState& state) const override;
    /// Its clip follows its place, which moves without a note.
    std::uint64_t hitKey() const override;
    void onEnabled() override;
    void onDisabled() override;
    void onRectSizeChanged() override;
    void onFieldsChanged() override;

private:
    Padding padding_;

    ENGINE_FIELDS(Component, padding_)
};

} // namespace Engine
