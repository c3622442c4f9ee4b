/*
 * Offers the one call that adds the audio components to a component registry.
 */
#pragma once

#include "framework/namespaces.h"

namespace Engine {
class ComponentRegistry;
}

namespace ZuGameEngine {
inline namespace audio {

void registerAudioComponents(Engine::ComponentRegistry& registry);

} // namespace audio
} // namespace ZuGameEngine
