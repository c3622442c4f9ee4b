#include "app/game.h"

#include "engine/application.h"
#include "engine/components.h"
#include "engine/scene/scene.h"
#include "framework/tutorial/tutorial_state.h"
#include "game/audio/components.h"
#include "game/battle/components.h"
#include "runtime/components.h"
#include "ui/components.h"

namespace Kelvo::Marchfall {

void registerComponents(Engine::ComponentRegistry& registry) {
    Engine::registerEngineComponents(registry);
    registerRuntimeComponents(registry);
    ZuRuntime::UI::registerUIComponents(registry);
    registerTutorialComponents(registry);
    registerAudioComponents(registry);
    Dungeon::registerBattleComponents(registry);
}

void startGame(const LaunchOptions& options) {
    Launch::instance().options = options;
    registerComponents(Engine::ComponentRegistry::instance());
    Engine::Scene::instance().load("Scenes/Main");
}

void endGame() {
    if (Engine::Application::hasInstance())
        Engine::Application::instance().shutDown();
    Singletons::destroyAll();
}

} // namespace Kelvo::Marchfall
