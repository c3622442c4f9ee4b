/*
 * Enters the battle's unit components in the registry that the caller passes in: the animation
 * player, then the controllers with their state machines and camps, and last the states, which
 * four further functions add to the same registry.
 */
#include "game/battle/units/components.h"

#include "engine/scene/component_class.h"
#include "game/battle/enemies/boss_camp.h"
#include "game/battle/enemies/boss_controller.h"
#include "game/battle/enemies/enemy_camp.h"
#include "game/battle/enemies/enemy_controller.h"
#include "game/battle/feedback/unit_overlays.h"
#include "game/battle/units/animation_player.h"
#include "game/battle/units/character_controller.h"

#include "engine/world/skeleton_renderer.h"

namespace Kelvo::Marchfall::Dungeon {

void registerUnitComponents(Engine::ComponentRegistry& registry) {
    registry.add<SkeletonAnimationPlayer, SkeletonAnimationPlayerManager>();
    registry.add<CharacterController, CharacterStateMachine>();
    // One call can take several classes, so a family's controllers, machine and camp share a line.
    registry.add<EnemyController, PatrolOnlyEnemyController, EnemyStateMachine, EnemyCamp>();
    registry.add<BossController, BossStateMachine, BossCamp>();
    registerCharacterStates(registry);
    registerCharacterCombatStates(registry);
    registerEnemyStates(registry);
    registerBossStates(registry);
}

} // namespace Kelvo::Marchfall::Dungeon
