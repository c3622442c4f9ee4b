#pragma once

#include "engine/render/renderer.h"
#include "engine/world/still_layer.h"
#include "engine/world/world_renderer.h"

namespace Engine {

/// Shows the world around its object's position, on the screen or in a render texture. It is orthographic and upright.
class Camera final : public Component, private View {
public:
    /// Half the height of what it shows, in world units.
    float orthographicSize() const { return orthographicSize_; }
    void setOrthographicSize(float halfHeight) { orthographicSize_ = halfHeight; }
    /// Width over height.
    float aspect() const;
    Rect visibleArea() const;

    /// A bit for each layer of scene objects that it shows.
    int cullingMask() const { return cullingMask_; }
    void setCullingMask(int mask) { cullingMask_ = mask; }
    void setBackground(const Color& color) { background = color; }

    /// Null for the screen. A camera with a `targetSize` makes its own.
    const std::shared_ptr<Texture>& targetTexture() const;
    void setTargetTexture(std::shared_ptr<Texture> texture) { target = std::move(texture); }

    /// Into a texture: whether the screen may show what it drew a frame before while what it shows only moves
    /// (`View::showsAFrameLate`), as for a figure whose picture a panel shows.
    void setShownAFrameLate(bool late) { shownAFrameLate = late; }

    /// Screen points are pixels from the bottom left of what it draws into.
    Vec2 worldToScreenPoint(Vec2 point) const { return worldToPixels(pixelSize()).apply(point); }
    Vec2 screenToWorldPoint(Vec2 point) const { return worldToPixels(pixelSize()).inverse().apply(point); }

private:
    using Item = StillLayer::Item;

    /// One that makes its own render texture has the device make its copy ahead, in a frame with room for it, so that
    /// the frames that first show it only draw into it.
    void onCreated() override;
    void onEnabled() override { Renderer::instance().add(*this); }
    void onDisabled() override;

    int viewDepth() const override { return std::min(depth, overlayDepth - 1); }
    std::shared_ptr<Texture> viewTarget() const override { return targetTexture(); }
    float standsWithin() const override { return target ? standsWithin_ : 0; }
    bool showsAFrameLate() const override { return target && shownAFrameLate; }
    std::optional<Color> viewBackground() const override { return background; }
    void prepareView(Vec2i screenSize) override;
    void prepareHidden() override;
    void drawView(DrawList& list) override;
    /// What it shows into a target of that many pixels, and what lies within `reach` pixels beyond its sides.
    void collect(Vec2 pixels, int reach);

    Vec2 pixelSize() const;
    Affine worldToPixels(Vec2 pixels) const;

    float orthographicSize_ = 45;
    int cullingMask_ = -1;
    int depth = 0;
    std::optional<Color> background;
    Vec2i targetSize{};
    /// Into a texture: how far, in its pixels, what it shows may move before the texture is drawn again.
    float standsWithin_ = 0;
    bool shownAFrameLate = false;
    mutable std::shared_ptr<Texture> target;
    std::vector<Item> items; // kept for its memory
    Vec2 itemsPixels{};      ///< the size of the target that `items` were collected for
    /// On the screen, the leading items that are drawn as one picture.
    StillLayer still;
    std::size_t stillCount = 0;

    ENGINE_FIELDS(Component, orthographicSize_, cullingMask_, depth, background, targetSize, standsWithin_)
};

} // namespace Engine
