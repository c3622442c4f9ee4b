/*
 * Hands the list components to the engine's registry, grouped by the way they find or animate
 * their objects. Abstract bases such as ListBinderBase and DynamicListBinder are left out, since
 * they have pure virtual methods and cannot be created.
 */
#include "ui/lists/list_components.h"

#include "engine/scene/component_class.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/scroll_rect.h"
#include "ui/lists/image_progress.h"
#include "ui/lists/infinite_lists.h"
#include "ui/lists/staggered_lists.h"
#include "ui/lists/tweened_lists.h"

namespace ZuRuntime::UI {

// A new list component that should be registered along with these goes into one of the calls
// below, and its header into the includes.
void registerListComponents(Engine::ComponentRegistry& registry) {
    registry.add<CanvasListBinder, CanvasStaticLastItemDynamicListBinder>();
    registry.add<CanvasKeyedListBinder, CanvasStaticLastItemDynamicKeyedListBinder, CanvasAssetPathKeyedListBinder>();
    registry.add<CanvasStaticListBinder, CanvasPreRegisteredStaticKeyValueListBinder,
                 CanvasDynamicFallbackStaticListBinder>();
    registry.add<CanvasStaticKeyedListBinder, CanvasAsyncStaticKeyedListBinder, CanvasTabButtonStaticKeyedListBinder>();
    registry.add<CanvasAnimationListBinder, CanvasAnimationKeyedListBinder,
                 CanvasAnimationDynamicFallbackStaticListBinder>();
    registry.add<CanvasAlphaTweenedListBinder, CanvasPositionTweenedListBinder>();
    registry.add<CanvasInfiniteListBinder, CanvasInfiniteGridListBinder>();
    registry.add<CanvasActiveInactiveImageProgressBinder>();
}

} // namespace ZuRuntime::UI
