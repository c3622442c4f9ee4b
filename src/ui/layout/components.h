#pragma once

#include "ui/namespaces.h"

namespace Engine {
class ComponentRegistry;
}

namespace ZuRuntime::UI {

void registerScreenFitting(Engine::ComponentRegistry& registry);

} // namespace ZuRuntime::UI
