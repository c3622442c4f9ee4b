/*
 * Adds the interface's components to one registry through a function per family, so that a caller
 * needs a single call.
 */
#include "ui/binders/components.h"

namespace ZuRuntime::UI {

// A new family needs its call here too, beside its declaration in the header.
void registerBinders(Engine::ComponentRegistry& registry) {
    registerButtonBinders(registry);
    registerValueBinders(registry);
    registerImageBinders(registry);
    registerFillBinders(registry);
    registerGraphicBinders(registry);
    registerStatefulBinders(registry);
    registerEventTriggers(registry);
    registerTimerBinders(registry);
    registerSkeletonBinders(registry);
    registerImages(registry);
    registerAnimations(registry);
    registerTweenBinders(registry);
    registerTweens(registry);
    registerTextBinders(registry);
    registerTextEffects(registry);
    registerMovingTexts(registry);
}

} // namespace ZuRuntime::UI
