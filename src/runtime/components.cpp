/*
 * Adds the four component classes of the runtime to the registry it is handed, all in a single
 * call.
 */
#include "runtime/components.h"

#include "engine/scene/component_class.h"
#include "runtime/pooling/particle_recyclable.h"
#include "runtime/pooling/scene_object_pool.h"
#include "runtime/scene/gui_debug.h"

namespace ZuRuntime {

void registerRuntimeComponents(Engine::ComponentRegistry& registry) {
    registry.add<SimpleRecyclable, ParticleSystemCallbackRecyclable, PoolSceneObject, GUIDebug>();
}

} // namespace ZuRuntime
