/*
 * Gathers the registration of the UI component types in one call, which passes a single registry
 * to the function of each group.
 */
#include "ui/components.h"

#include "engine/scene/component_class.h"
#include "engine/scene/scene_object.h"
#include "ui/binders/components.h"
#include "ui/core/binder.h"
#include "ui/layout/components.h"
#include "ui/lists/list_components.h"

namespace ZuRuntime::UI {

void registerUIComponents(Engine::ComponentRegistry& registry) {
    // These types are added directly instead of through a group. The base binder is among them
    // because it is useful by itself: it shows and hides its object.
    registry.add<ZuScope, ZuNamespaceScope, ZuMirrorScope, CanvasBinder>();
    registerBinders(registry);
    registerListComponents(registry);
    registerScreenFitting(registry);
    registerScrollViews(registry);
    registerPinchZoom(registry);
    registerPageScrollers(registry);
    registerLayouts(registry);
    registerRectFollowing(registry);
    registerBehaviours(registry);
    registerCanvasBinders(registry);
    registerTemplateSlots(registry);
    registerPointerEffects(registry);
}

} // namespace ZuRuntime::UI
