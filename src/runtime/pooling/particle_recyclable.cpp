/*
 * Collects the emitters once on creation, then polls them each frame and recycles the effect when
 * they fall silent.
 */
#include "runtime/pooling/particle_recyclable.h"

#include "engine/scene/scene_object.h"
#include "engine/world/particle_emitter.h"

#include <algorithm>

namespace ZuRuntime {

void ParticleSystemCallbackRecyclable::onCreated() {
    for (auto* emitter : getComponentsInChildren<Engine::ParticleEmitter>(Engine::Search::IncludeInactive))
        emitters.emplace_back(emitter);
}

void ParticleSystemCallbackRecyclable::onFrame() {
    const bool isPlaying = std::any_of(emitters.begin(), emitters.end(), [](const auto& emitter) {
        return emitter && (emitter->isEmitting() || emitter->particleCount() > 0);
    });
    // Only the change from playing to not playing recycles, so an effect that has yet to start
    // stays out.
    if (std::exchange(wasPlaying, isPlaying) && !isPlaying)
        recycle();
}

} // namespace ZuRuntime
