/*
 * Declares the one call that registers the toolkit's component classes.
 */
#pragma once

namespace Engine {

class ComponentRegistry;

void registerToolkitComponents(ComponentRegistry& registry);

} // namespace Engine
