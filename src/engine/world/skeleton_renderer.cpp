#include "engine/world/skeleton_renderer.h"

#include "engine/time.h"

namespace Engine {

std::optional<Rect> SkeletonRenderer::localBounds() const {
    return Rect::fromCenter(Vec2(0), Vec2(data ? 2 * data->reach() / artPixelsPerUnit : 0));
}

void SkeletonRenderer::draw(DrawList& list, const Affine& localToPixels, const Paint& paint) {
    skeleton().draw(list, localToPixels * Affine::scaling(Vec2(1 / artPixelsPerUnit)), paint);
}

void SkeletonRenderer::onLateFrame() {
    if (!manual)
        skeleton().advance(unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

} // namespace Engine
