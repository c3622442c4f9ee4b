/*
 * Declares the single call that fills a registry with components.
 */
#pragma once

#include "engine/namespaces.h"

namespace Engine {

class ComponentRegistry;

void registerEngineComponents(ComponentRegistry& registry);

} // namespace Engine
