#pragma once

#include "ui/namespaces.h"

namespace Engine {
class ComponentRegistry;
}

// Components that only templates name have no header: each file adds its own to the registry.

namespace ZuRuntime::UI {

void registerScreenFitting(Engine::ComponentRegistry& registry);
void registerScrollViews(Engine::ComponentRegistry& registry);
void registerPinchZoom(Engine::ComponentRegistry& registry);
void registerPageScrollers(Engine::ComponentRegistry& registry);
void registerLayouts(Engine::ComponentRegistry& registry);
void registerRectFollowing(Engine::ComponentRegistry& registry);
void registerBehaviours(Engine::ComponentRegistry& registry);
void registerCanvasBinders(Engine::ComponentRegistry& registry);
void registerTemplateSlots(Engine::ComponentRegistry& registry);
void registerPointerEffects(Engine::ComponentRegistry& registry);

} // namespace ZuRuntime::UI
