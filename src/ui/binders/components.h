#pragma once

#include "ui/namespaces.h"

namespace Engine {
class ComponentRegistry;
}

// Most binders are only ever named by templates. Those have no header: each file adds its own to the registry.

namespace ZuRuntime::UI {

void registerButtonBinders(Engine::ComponentRegistry& registry);
void registerValueBinders(Engine::ComponentRegistry& registry);
void registerImageBinders(Engine::ComponentRegistry& registry);
void registerFillBinders(Engine::ComponentRegistry& registry);
void registerGraphicBinders(Engine::ComponentRegistry& registry);
void registerStatefulBinders(Engine::ComponentRegistry& registry);
void registerEventTriggers(Engine::ComponentRegistry& registry);
void registerTimerBinders(Engine::ComponentRegistry& registry);
void registerSkeletonBinders(Engine::ComponentRegistry& registry);
void registerImages(Engine::ComponentRegistry& registry);

void registerAnimations(Engine::ComponentRegistry& registry);
void registerTweenBinders(Engine::ComponentRegistry& registry);
void registerTweens(Engine::ComponentRegistry& registry);

void registerTextBinders(Engine::ComponentRegistry& registry);
void registerTextEffects(Engine::ComponentRegistry& registry);
void registerMovingTexts(Engine::ComponentRegistry& registry);

/// All of the above.
void registerBinders(Engine::ComponentRegistry& registry);

} // namespace ZuRuntime::UI
