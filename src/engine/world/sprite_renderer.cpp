#include "engine/world/sprite_renderer.h"

namespace Engine {

Vec2 SpriteRenderer::size() const {
    return size_ ? *size_ : sprite_ ? sprite_->size() / artPixelsPerUnit : Vec2(0);
}

Rect SpriteRenderer::rect() const {
    const Vec2 extent = size();
    const Vec2 corner = -extent * (sprite_ ? sprite_->pivot() : Vec2(0.5f));
    return {corner.x, corner.y, extent.x * clamp01(fill_), extent.y};
}

std::optional<Rect> SpriteRenderer::localBounds() const {
    return flip().bounds(rect());
}

std::optional<Rect> SpriteRenderer::plainRect() const {
    return !sprite_ && size_ ? std::optional(flip().bounds(rect())) : std::nullopt;
}

void SpriteRenderer::draw(DrawList& list, const Affine& localToPixels, const Paint& paint) {
    const Affine toPixels = localToPixels * flip();
    if (sprite_ && !size_ && fill_ >= 1)
        return list.draw(*sprite_, toPixels * Affine::scaling(Vec2(1 / artPixelsPerUnit)), paint);

    // The tiles are those of the whole target, not of its clip: a tile cut short elsewhere would interpolate its
    // texels otherwise, and a picture drawn in bands is to have the very pixels of one drawn whole.
    buildMesh(toPixels.inverse().bounds(Rect::fromMinMax(Vec2(0), list.size())));
    if (sprite_)
        list.draw(mesh, *sprite_, toPixels, paint);
    else
        list.drawSolid(mesh, toPixels, paint);
}

void SpriteRenderer::buildMesh(const Rect& visible) {
    mesh.clear();
    const Rect whole = rect();
    if (whole.isEmpty())
        return;
    if (sprite_ && tiled) {
        // Only the tiles in view, so that the ground may be of any size.
        const Vec2 tile = sprite_->size() / artPixelsPerUnit;
        const Rect shown = whole.intersection(visible);
        const Vec2 firstTile = whole.min() + glm::floor((shown.min() - whole.min()) / tile) * tile;
        mesh.addTiled(tile, Rect::fromMinMax(firstTile, shown.max()), {});
    } else if (sprite_ && sprite_->hasBorder()) {
        mesh.addSliced(*sprite_, whole, {}, 1 / artPixelsPerUnit);
    } else {
        mesh.addQuad(whole, {}, {0, 0}, {clamp01(fill_), 1});
    }
}

} // namespace Engine
