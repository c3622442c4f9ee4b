#pragma once

#include "engine/render/sprite.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"

#include <boost/describe/enum.hpp>

#include <limits>

namespace Engine {

/// Something that a canvas draws and the pointer can hit. Drawing must not change the scene.
///
/// What it draws from changes only through its setters, which tell the canvases; so does a move of its transform,
/// which it watches. A graphic of its own that draws from anything else calls `setVerticesDirty` when that changes,
/// or answers false from `isSettled` while it moves by itself.
class Graphic : public LayoutComponent, public IHitArea, public TransformWatcher, public CanvasMember {
public:
    bool raycastTarget = true;
    /// Narrows the area that is hit; negative values widen it.
    Padding raycastPadding;

    const Color& color() const { return color_; }
    void setColor(const Color& value);
    void setAlpha(float alpha);
    /// Drawn without its colours, as something unavailable.
    bool grey() const { return grey_; }
    void setGrey(bool value);
    bool additive() const { return additive_; }
    void setAdditive(bool value);

    /// The nearest one, or null.
    Canvas* canvas() const;
    /// Has the triangles built again before they are next drawn. A change of size or colour needs no call.
    void setVerticesDirty();
    void setAllDirty();

    /// Gets ready to draw, and answers the area it will cover in its own space, if it knows.
    virtual std::optional<Rect> prepare(const CanvasState& /*state*/) { return std::nullopt; }
    /// With `state.toPixels(transform())` and `paintFor(state)`.
    virtual void draw(DrawList& list, const CanvasState& state) = 0;
    virtual bool drawsGlyphs() const { return false; }
    /// False while it looks different from one frame to the next by itself, as an animated figure does.
    virtual bool isSettled() const { return true; }
    /// Whether, as last prepared, it fills the whole area it answered with opaque pixels, before the tint and the
    /// groups above it have their say. What lies wholly under such a graphic need not be drawn.
    virtual bool isOpaque() const { return false; }
    /// Counts the times that `isOpaque` may have changed by itself, with nothing changed of the graphic, as when a
    /// sprite is found to be opaque throughout.
    static std::uint64_t opacityChanges();
    /// How many sprites have been rasterised for the sole purpose of finding whether they are opaque throughout, rather
    /// than answered from the sprite cache's rasters.
    static std::uint64_t opacityRasterisations();
    /// Whether it draws its colour alone, with no picture whose filtered edges could let anything through.
    virtual bool isPlain() const { return false; }
    /// The count of the canvases' changes (`CanvasSystem::changeCount`) as of the last change of what it draws from
    /// itself, rather than inherits or takes from its transform: its setters, its mesh, its rectangle, its coming and
    /// going. The largest count there is until it is first enabled.
    std::uint64_t changedAt() const { return changedAt_; }

    bool isHit(Vec2 point) const override;
    void onEnabled() override;
    void onDisabled() override;
    void onRectSizeChanged() override;
    void onParentChanged() override;
    void onFieldsChanged() override;
    void onTransformInvalidated() override;

protected:
    /// What a graphic's own setter calls when it draws differently from now on: unnoted, but for `changedAt`, when
    /// the canvases' latest collection did not meet it.
    void noteOwnChange();
    /// The inherited paint with this graphic's colour and switches.
    Paint paintFor(const CanvasState& state) const;
    static Color greyOf(const Color& color);
    /// True once after `setVerticesDirty` or a change of the rectangle.
    bool takeVerticesDirty();
    /// Runs the enabled mesh modifiers of the object, in order.
    void applyModifiers(Mesh& mesh) const;

private:
    /// Its coming and going, which changes what the canvases collect: always noted.
    void notePresenceChange();
    /// For a change of its own look or place, whether it may show: the canvases met it, and did not draw it last
    /// under a cover of the whole screen.
    bool isSeen() const;

    Color color_;
    bool grey_ = false;
    bool additive_ = false;
    Rect builtRect;
    bool verticesDirty = true;
    bool watching = false; ///< its transform, from `onEnabled` to `onDisabled`
    std::uint64_t changedAt_ = std::numeric_limits<std::uint64_t>::max();
    /// Where the canvases last drew it among what they drew, or -1; only theirs to read.
    int drawnAs = -1;
    friend class CanvasSystem;

    ENGINE_FIELDS(LayoutComponent, color_, raycastTarget, raycastPadding, grey_, additive_)
};

/// A graphic of one mesh, which is kept until it is dirty. By itself it is a rectangle of plain colour.
class MeshGraphic : public Graphic {
public:
    /// Up to date, with the modifiers applied.
    const Mesh& mesh();

    std::optional<Rect> prepare(const CanvasState& state) override;
    void draw(DrawList& list, const CanvasState& state) override;

protected:
    /// Fills an empty mesh. Its vertices are white: the graphic's colour is multiplied in when it is drawn.
    virtual void populateMesh(Mesh& mesh);
    /// Whether the mesh as last built leaves no gap in its bounds and has no translucent vertex.
    bool fillsBounds() const;
    /// What the mesh's texture coordinates refer to; null for plain colour.
    virtual const Sprite* mainSprite() const { return nullptr; }

private:
    Mesh mesh_;
    Rect bounds;
};

/// Catches the pointer and draws nothing.
class HitArea : public Graphic {
public:
    std::optional<Rect> prepare(const CanvasState&) override { return Rect{}; }
    void draw(DrawList&, const CanvasState&) override {}
};

/// `Auto` slices a sprite that has borders and stretches any other.
enum class ImageType { Auto, Simple, Sliced, Tiled, Filled };
BOOST_DESCRIBE_ENUM(ImageType, Auto, Simple, Sliced, Tiled, Filled)

/// The way a fill grows. The round ones start at the top.
enum class FillMethod { Right, Left, Up, Down, Clockwise, CounterClockwise };
BOOST_DESCRIBE_ENUM(FillMethod, Right, Left, Up, Down, Clockwise, CounterClockwise)

/// Shows a sprite, or a plain colour when it has none.
class Image : public MeshGraphic, public ILayoutElement {
public:
    const SpritePtr& sprite() const { return sprite_; }
    void setSprite(SpritePtr value);
    /// Never `Auto`. An image with a fill method is `Filled`.
    ImageType type() const;
    void setType(ImageType value);
    FillMethod fillMethod() const { return fill.value_or(FillMethod::Right); }
    void setFillMethod(FillMethod value);
    float fillAmount() const { return fillAmount_; }
    /// Clamped to [0, 1].
    void setFillAmount(float value);
    bool preserveAspect() const { return preserveAspect_; }
    void setPreserveAspect(bool value);
    /// Above 1, borders and tiles are drawn smaller.
    float pixelsPerUnitMultiplier() const { return pixelsPerUnitMultiplier_; }
    void setPixelsPerUnitMultiplier(float value);
    /// Gives the object the size of the sprite.
    void setNativeSize();

    LayoutSizes layoutSizes(int axis) override;
    /// When its mesh fills its bounds and its sprite, if it has one, has no transparent pixel.
    bool isOpaque() const override;
    bool isPlain() const override;

protected:
    /// The object's rectangle, narrowed to the sprite's proportions if those are preserved.
    Rect drawingRect() const;
    void populateMesh(Mesh& mesh) override;
    const Sprite* mainSprite() const override { return sprite_.get(); }
    float borderScale() const;

private:
    void populateFilled(Mesh& mesh) const;

    SpritePtr sprite_;
    ImageType type_ = ImageType::Auto;
    std::optional<FillMethod> fill;
    float fillAmount_ = 1;
    float pixelsPerUnitMultiplier_ = 1;
    bool preserveAspect_ = false;
    bool fillCenter = true;
    bool preserveBorder = false; ///< a sliced fill shrinks to the filled part, where otherwise it is cut off

    ENGINE_FIELDS(MeshGraphic, sprite_, type_, fill, fillAmount_, pixelsPerUnitMultiplier_, preserveAspect_, fillCenter,
                  preserveBorder)
};

/// Shows a texture, such as one that a camera draws into.
class RawImage : public MeshGraphic {
public:
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    void setTexture(std::shared_ptr<Texture> value);
    /// The part of the texture that is shown, in fractions from its bottom left.
    const Rect& uvRect() const { return uvRect_; }
    void setUvRect(const Rect& value);

    void draw(DrawList& list, const CanvasState& state) override;

protected:
    void populateMesh(Mesh& mesh) override;

private:
    std::shared_ptr<Texture> texture_;
    Rect uvRect_{0, 0, 1, 1};

    ENGINE_FIELDS(MeshGraphic, uvRect_)
};

/// Changes the mesh of the graphic beside it each time that is built.
class MeshModifier : public Component {
public:
    virtual void modifyMesh(Mesh& mesh) = 0;

    void onEnabled() override { setVerticesDirty(); }
    void onDisabled() override { setVerticesDirty(); }
    void onFieldsChanged() override { setVerticesDirty(); }

protected:
    void setVerticesDirty();
};

/// Tints a graphic from one colour at its top, or left, to another at the opposite edge.
class Gradient : public MeshModifier {
public:
    void modifyMesh(Mesh& mesh) override;

private:
    Color from;
    Color to;
    bool horizontal = false;

    ENGINE_FIELDS(MeshModifier, from, to, horizontal)
};

} // namespace Engine
