/*
 * Lets skeleton figures and particle emitters be drawn as canvas graphics. Both run on unscaled
 * time, and draw() joins the canvas's paint with the effect's own before passing it on with the
 * transform to pixels.
 */
#include "engine/world/canvas_graphics.h"

#include "engine/content/content_check.h"
#include "engine/scene/scene_object.h"
#include "engine/time.h"
#include "engine/ui/canvas_system.h"
#include "engine/world/particle_emitter.h"

namespace Engine {

void SkeletonGraphic::setFlash(const Color& color) {
    if (std::exchange(flash_, color) != color)
        noteOwnChange();
}

void SkeletonGraphic::onLateFrame() {
    skeleton().advance(Time::unscaledDeltaTime());
}

void SkeletonGraphic::draw(DrawList& list, const CanvasState& state) {
    Paint paint = paintFor(state);
    paint.flash = flash_;
    skeleton().draw(list, state.toPixels(transform()) * figureToLocal(), paint);
}

Affine SkeletonGraphic::figureToLocal() const {
    if (!fit || !data || data->bounds().isEmpty())
        return {};
    const Rect room = rectTransform().rect();
    const Rect& figure = data->bounds();
    // The figure's origin goes to the middle of the room, so the side reaching farther sets the
    // width: from -30 to 50 needs 100, which in a room of 200 allows scale 2 if the height does
    // too.
    const float scale = std::min(room.width / (2 * std::max(-figure.x, figure.xMax())), room.height / figure.height);
    return Affine::from({room.center().x, room.y - figure.y * scale}, 0, Vec2(scale));
}

void ParticleGraphic::onCreated() {
    Graphic::onCreated();
    emitter = getComponent<ParticleEmitter>();
    if (emitter) {
        // The emitter must not show itself as well, since this graphic draws it.
        emitter->setVisible(false);
        emitter->setUnscaledTime(true);
    }
}

bool ParticleGraphic::isSettled() const {
    return !emitter || emitter->isAtRest();
}

void ParticleGraphic::draw(DrawList& list, const CanvasState& state) {
    if (!emitter)
        return;
    Paint paint = emitter->paint();
    const Paint inherited = paintFor(state);
    paint.tint = paint.tint * inherited.tint;
    paint.isGrey = inherited.isGrey;
    emitter->draw(list, state.toPixels(transform()), paint);
}

void ParticleGraphic::checkContent(ContentCheck& check) const {
    // Looked up afresh, because the emitter field is filled only in onCreated().
    if (!getComponent<ParticleEmitter>())
        check.fail("a ParticleGraphic needs a ParticleEmitter beside it");
}

} // namespace Engine
