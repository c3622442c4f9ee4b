/*
 * Places a skeleton in the world, scaling its bounds and drawing from art pixels to units, and
 * advances it in the late frame unless manual.
 */
#include "engine/world/skeleton_renderer.h"

#include "engine/time.h"

namespace Engine {

std::optional<Rect> SkeletonRenderer::localBounds() const {
    constexpr float roomToMove = 2; // for leaps, swings and flips
    const Rect figure = data ? data->bounds() : Rect{};
    // The farthest side sets a square about the origin, so flips stay inside: x from -10 to 10 and
    // y from 0 to 40 give 80.
    const float reach = std::max({-figure.x, -figure.y, figure.xMax(), figure.yMax()}) * roomToMove;
    return Rect::fromCenter(Vec2(0), Vec2(2 * reach / artPixelsPerUnit));
}

void SkeletonRenderer::draw(DrawList& list, const Affine& localToPixels, const Paint& paint) {
    skeleton().draw(list, localToPixels * Affine::scaling(Vec2(1 / artPixelsPerUnit)), paint);
}

void SkeletonRenderer::onLateFrame() {
    if (!manual)
        skeleton().advance(unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

} // namespace Engine
