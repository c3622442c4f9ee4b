#pragma once

#include "engine/render/sprite.h"
#include "engine/world/world_renderer.h"

namespace Engine {

/// Shows a sprite in the world with its pivot on the object. With a `size` the sprite is stretched to it, nine-sliced
/// if it has borders, or repeated if `tiled`; with a size and no sprite, it is a plain rectangle.
class SpriteRenderer final : public WorldRenderer {
public:
    const SpritePtr& sprite() const { return sprite_; }
    void setSprite(SpritePtr sprite) {
        sprite_ = std::move(sprite);
        noteChange();
    }
    /// In world units; the sprite's own unless one was set.
    Vec2 size() const;
    void setSize(Vec2 size) {
        size_ = size;
        noteChange();
    }
    bool flipX() const { return flipX_; }
    void setFlipX(bool flip) {
        flipX_ = flip;
        noteChange();
    }
    bool flipY() const { return flipY_; }
    void setFlipY(bool flip) {
        flipY_ = flip;
        noteChange();
    }
    /// The share of the width that is drawn, from the left: for bars.
    float fill() const { return fill_; }
    void setFill(float share) {
        fill_ = share;
        noteChange();
    }

    std::optional<Rect> localBounds() const override;
    bool isStill() const override { return true; }
    std::optional<Rect> plainRect() const override;
    void draw(DrawList& list, const Affine& localToPixels, const Paint& paint) override;

private:
    Affine flip() const { return Affine::scaling(Vec2(flipX_ ? -1 : 1, flipY_ ? -1 : 1)); }
    Rect rect() const;
    void buildMesh(const Rect& visible);

    SpritePtr sprite_;
    std::optional<Vec2> size_;
    bool tiled = false;
    bool flipX_ = false;
    bool flipY_ = false;
    float fill_ = 1;
    Mesh mesh;

    ENGINE_FIELDS(WorldRenderer, sprite_, size_, tiled, flipX_, flipY_, fill_)
};

} // namespace Engine
