#pragma once

#include "framework/namespaces.h"

namespace Engine {
class ComponentRegistry;
}

namespace ZuGameEngine::inline audio {

void registerAudioComponents(Engine::ComponentRegistry& registry);

} // namespace ZuGameEngine::inline audio
