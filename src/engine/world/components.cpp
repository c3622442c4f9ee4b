/*
 * Adds the world component classes to the registry it is given, in three groups: those for the
 * world itself, those that show a figure or particles in a canvas, and the body with its
 * colliders.
 */
#include "engine/world/components.h"

#include "engine/scene/component_class.h"
#include "engine/world/camera.h"
#include "engine/world/canvas_graphics.h"
#include "engine/world/particle_emitter.h"
#include "engine/world/physics.h"
#include "engine/world/skeleton_renderer.h"
#include "engine/world/sprite_renderer.h"
#include "engine/world/trail_renderer.h"
#include "engine/world/world_label.h"

namespace Engine {

void registerWorldComponents(ComponentRegistry& registry) {
    registry.add<Camera, SortingGroup, SpriteRenderer, SkeletonRenderer, ParticleEmitter, TrailRenderer, WorldLabel>();
    registry.add<SkeletonGraphic, ParticleGraphic>();
    registry.add<Body, CircleCollider, BoxCollider, PolygonCollider>();
}

} // namespace Engine
