#include "devtools/components.h"

#include "devtools/debug_controller.h"
#include "devtools/debug_util.h"
#include "engine/scene/component_type.h"
#include "framework/game_states/game_state_machine.h"

namespace Kelvo::Marchfall {

void registerDeveloperComponents(Engine::ComponentRegistry& registry) {
    registry.add<DebugController>();
}

void connectDeveloperTools() {
    GameStateMachine::Hooks& hooks = GameStateMachine::instance().hooks;
    hooks.isFeatureUnlocked = [rule = std::move(hooks.isFeatureUnlocked)](const std::string& featureId) {
        return DebugUtil::isFeatureUnlocked(featureId) || !rule || rule(featureId);
    };
}

} // namespace Kelvo::Marchfall
