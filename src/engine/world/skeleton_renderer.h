#pragma once

#include "engine/skeleton/skeleton_owner.h"
#include "engine/world/world_renderer.h"

namespace Engine {

/// An animated figure in the world, standing on its object.
class SkeletonRenderer final : public WorldRenderer, public SkeletonOwner {
public:
    /// A manual one moves only when its owner calls `skeleton().advance`.
    bool isManual() const { return manual; }
    void setManual(bool value) { manual = value; }
    void setUnscaledTime(bool value) { unscaledTime = value; }

    std::optional<Rect> localBounds() const override;
    void draw(DrawList& list, const Affine& localToPixels, const Paint& paint) override;
    void checkContent(ContentCheck& check) const override { checkSkeleton(check); }

private:
    void onLateFrame() override;

    ENGINE_FIELDS(WorldRenderer, data, skin, animation, loop, flipX, flipY, unscaledTime)
};

} // namespace Engine
