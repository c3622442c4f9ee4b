/*
 * Lets callers register the world components without including their headers.
 */
#pragma once

namespace Engine {

class ComponentRegistry;

void registerWorldComponents(ComponentRegistry& registry);

} // namespace Engine
