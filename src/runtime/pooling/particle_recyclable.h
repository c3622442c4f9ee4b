#pragma once

#include "runtime/pooling/recyclable.h"

#include <vector>

namespace Engine {
class ParticleEmitter;
}

namespace ZuRuntime {

/// A pooled particle effect. It recycles itself once the emitters on and below its object have played and their last
/// particle is gone.
class ParticleSystemCallbackRecyclable : public SimpleRecyclable {
public:
    void onCreated() override;
    void onFrame() override;
    void clear() override { wasPlaying = false; }

private:
    std::vector<Engine::Handle<Engine::ParticleEmitter>> emitters;
    bool wasPlaying = false;
};

} // namespace ZuRuntime
