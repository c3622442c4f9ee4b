/*
 * Registers the debug menu and test scene components with the engine's registry, and wraps the
 * game's feature-unlock rule so that developer unlocks count as well.
 */
#include "devtools/components.h"

#include "devtools/debug_controller.h"
#include "devtools/debug_util.h"
#include "devtools/test_scene/test_dungeon_manager.h"
#include "devtools/test_scene/test_enemy_camp.h"
#include "devtools/test_scene/test_formation_group.h"
#include "devtools/test_scene/test_scene_controls.h"
#include "devtools/test_scene/test_unit_animation.h"
#include "devtools/test_scene/test_unit_controls.h"
#include "engine/scene/component_class.h"
#include "framework/game_states/game_state_machine.h"

namespace Kelvo::Marchfall {

void registerDeveloperComponents(Engine::ComponentRegistry& registry) {
    registry.add<DebugController>();
    using namespace TestScene;
    registry.add<TestSceneMain, TestDungeonManager, TestWorldInstance, TestFormationGroup, TestEnemyCamp, TestBossCamp,
                 TestSceneControls>();
    registry
        .add<TestCharacterController, TestEnemyController, TestBossController, TestDummyTarget, TestUnitAnimation>();
}

void connectDeveloperTools() {
    GameStateMachine::Hooks& hooks = GameStateMachine::instance().hooks;
    // The old rule is moved into the new one, so connect after that rule is set: a later
    // assignment to the hook would drop this wrapper. A developer unlock answers first, and with
    // no earlier rule every feature counts as unlocked.
    hooks.isFeatureUnlocked = [rule = std::move(hooks.isFeatureUnlocked)](const std::string& featureId) {
        return DebugUtil::isFeatureUnlocked(featureId) || !rule || rule(featureId);
    };
}

} // namespace Kelvo::Marchfall
