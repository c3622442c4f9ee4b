/*
 * Enters three groups in the registry that the caller passes in: hitbox shapes, projectiles, and
 * consumers of stats. Only concrete classes are listed; Hitbox itself is abstract and serves them
 * as a base.
 */
#include "game/battle/combat/components.h"

#include "engine/scene/component_class.h"
#include "engine/ui/animation.h"
#include "game/battle/combat/skill_projectiles.h"
#include "game/battle/combat/stats_consumers.h"

namespace Kelvo::Marchfall::Dungeon {

void registerCombatComponents(Engine::ComponentRegistry& registry) {
    registry.add<BoxHitbox, CircleHitbox, SectorHitbox>();
    registry.add<ProjectileImmediateDirectDamage, ProjectileStaticDirectDamage, ProjectileStaticAreaDamage,
                 ProjectileSpawnBossEnemy>();
    registry.add<AnimationPreviewStatsConsumer, LifeTimeStatConsumer, ProjectileHitboxReferenceScalarConsumer>();
}

} // namespace Kelvo::Marchfall::Dungeon
