/*
 * Registers the battle's component classes with one registry, which is how templates come to know
 * them. registerBattleComponents runs three local helpers for the world, effects and feedback,
 * then hands the same registry to the functions for units, combat, boss skills, pets and skills.
 * Nothing is kept here between calls.
 */
#include "game/battle/components.h"

#include "engine/scene/component_class.h"
#include "engine/ui/animation.h"
#include "engine/world/physics.h"
#include "engine/world/sprite_renderer.h"
#include "engine/world/world_label.h"
#include "game/battle/combat/components.h"
#include "game/battle/effects/effect_visuals.h"
#include "game/battle/effects/projectile.h"
#include "game/battle/enemies/boss_camp.h"
#include "game/battle/enemies/enemy_camp.h"
#include "game/battle/feedback/combat_drop.h"
#include "game/battle/feedback/combat_text_manager.h"
#include "game/battle/feedback/status_visual.h"
#include "game/battle/feedback/unit_overlays.h"
#include "game/battle/formation/unit_formation_settings.h"
#include "game/battle/pets/pet_unit_controller.h"
#include "game/battle/skills/boss/boss_skill_shapes.h"
#include "game/battle/skills/components.h"
#include "game/battle/units/components.h"
#include "game/battle/world/dungeon_manager.h"
#include "game/battle/world/joystick.h"
#include "game/battle/world/scenery.h"
#include "game/battle/world/world_states.h"

namespace Kelvo::Marchfall::Dungeon {
namespace {

void registerWorldComponents(Engine::ComponentRegistry& registry) {
    // The classes are template arguments, so a header above must declare each of them; an unknown
    // name stops the build.
    registry.add<DungeonManager, DungeonCamera, WorldInstance>();
    registry.add<WorldStartState, WorldBattleState, WorldFightBossState, WorldCompleteState>();
    registry.add<KvScreenJoyStick, DungeonVirtualJoyStick, DungeonPinchCamera>();
    registry.add<WorldBackground, WorldStaticBarrier, BillboardVisual, OccluderVisual>();
}

void registerEffectComponents(Engine::ComponentRegistry& registry) {
    registry.add<ActionEventVisual, TimedActionEventVisual, OnHitEventVisual, EffectVisual>();
    // The damage classes that skill_projectiles.h derives from ProjectileImmediate and
    // ProjectileStatic are not in this list.
    registry.add<ProjectileImmediate, ProjectileStatic, ProjectileDirectional, ProjectileFollow,
                 ProjectileFollowDirectDamage, RotateProjectile, ScaleBoxCollider, ScaleCircleCollider,
                 ScalePolygonCollider>();
}

void registerFeedbackComponents(Engine::ComponentRegistry& registry) {
    registry.add<CombatTextManager, CombatTextInstance, CombatDropManager, CombatDropInstance>();
    registry.add<UnitHealthBar, StatusVisual, SortOrderSetter>();
}

} // namespace

// A new component belongs in one of the helpers above or in the function of its own module; a new
// module needs its call here.
void registerBattleComponents(Engine::ComponentRegistry& registry) {
    registerWorldComponents(registry);
    registerEffectComponents(registry);
    registerFeedbackComponents(registry);
    registerUnitComponents(registry);
    registerCombatComponents(registry);
    registerBossSkillComponents(registry);
    registerPetComponents(registry);
    registerSkillComponents(registry);
}

} // namespace Kelvo::Marchfall::Dungeon
