#pragma once

#include "engine/skeleton/skeleton_owner.h"
#include "engine/ui/graphic.h"

namespace Engine {

class ParticleEmitter;

/// An animated figure in a canvas, on unscaled time. It stands on its object's pivot, a canvas unit to the art pixel;
/// with `fit`, its setup pose is instead made as large as the rectangle allows and stands at the bottom of that.
class SkeletonGraphic final : public Graphic, public SkeletonOwner {
public:
    SkeletonGraphic() { raycastTarget = false; }

    /// Covers the figure with a colour, as far as its alpha says: black for one not yet met.
    const Color& flash() const { return flash_; }
    void setFlash(const Color& color);

    void draw(DrawList& list, const CanvasState& state) override;
    /// It moves every frame.
    bool isSettled() const override { return false; }
    void checkContent(ContentCheck& check) const override { checkSkeleton(check); }

private:
    void onLateFrame() override;
    Affine figureToLocal() const;

    bool fit = false;
    Color flash_ = Color::white().withAlpha(0);

    ENGINE_FIELDS(Graphic, data, skin, animation, loop, flipX, flipY, fit, flash_)
};

/// Shows the particles of the emitter beside it in a canvas, on unscaled time.
class ParticleGraphic final : public Graphic {
public:
    ParticleGraphic() { raycastTarget = false; }

    void draw(DrawList& list, const CanvasState& state) override;
    /// Its particles may come and go in any frame, until its emitter is at rest: then it draws nothing until the
    /// emitter wakes, which tells it (`noteWaking`).
    bool isSettled() const override;
    /// The emitter beside it has begun to emit, or been given particles, after a rest.
    void noteWaking() { noteOwnChange(); }
    void checkContent(ContentCheck& check) const override;

private:
    void onCreated() override;

    Handle<ParticleEmitter> emitter;
};

} // namespace Engine
