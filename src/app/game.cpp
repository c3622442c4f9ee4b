/*
 * Assembles the game from its layers, starts it and takes it down again. `startGame` fills the
 * shared `Launch` from the options, adjusts it for the combat test, registers the component
 * classes and then loads the main scene. `endGame` undoes this by shutting the application down
 * and destroying the singletons.
 */
#include "app/game.h"

#include "app/client_main.h"
#include "app/launch.h"
#include "app/session_recorder.h"
#include "app/wiring.h"
#include "core/destroy_singletons.h"
#include "devtools/components.h"
#include "devtools/test_scene/test_dungeon_manager.h"
#include "engine/application.h"
#include "engine/components.h"
#include "engine/scene/component_class.h"
#include "engine/scene/scene.h"
#include "framework/components.h"
#include "framework/tutorial/tutorial_state.h"
#include "game/audio/components.h"
#include "game/battle/components.h"
#include "game/models/components.h"
#include "game/screens/components.h"
#include "game/tutorial/components.h"
#include "runtime/components.h"
#include "ui/components.h"

namespace Kelvo::Marchfall {

void registerComponents(Engine::ComponentRegistry& registry) {
    Engine::registerEngineComponents(registry);
    registerRuntimeComponents(registry);
    ZuRuntime::UI::registerUIComponents(registry);
    ZuGameEngine::registerFrameworkComponents(registry);
    registerTutorialComponents(registry);
    registerAudioComponents(registry);
    registerAnimatedModelComponents(registry);
    Dungeon::registerBattleComponents(registry);
    UI::registerScreenComponents(registry);
    Tutorial::registerTutorialGameComponents(registry);
    registerDeveloperComponents(registry);
    registry.add<ClientMain>();
}

// The order matters: the combat test's changes go into `launch.settings` before
// `connectAnimatedModels` is given them, and the scene loads last, when settings, component
// classes and any recorder are in place.
void startGame(const LaunchOptions& options) {
    Launch& launch = Launch::instance();
    launch.settings = ClientSettings::load(options.settingsFile);
    launch.combatTest = options.combatTest;
    if (options.combatTest) {
        // The developers' scene takes the battle's place, and the opening tutorial would need the battle.
        launch.settings.battleSceneName = TestScene::combatTestSceneName;
        // Clears this one flag and keeps the others: were its bit 4, options of 5 would become 1.
        launch.settings.bootstrapOption = launch.settings.bootstrapOption & ~BootstrapOption::ShowTutorials;
    }
    connectAnimatedModels(launch.settings);
    registerComponents(Engine::ComponentRegistry::instance());
    if (!options.recordFile.empty())
        SessionRecorder::instance().start(options.recordFile, options.settingsFile);
    Engine::Scene::instance().load("Scenes/Main");
}

// Also runs after a start that failed, perhaps before there was an application, hence the check.
// The application shuts down first, while the singletons still exist.
void endGame() {
    if (Engine::Application::hasInstance())
        Engine::Application::instance().shutDown();
    destroySingletons();
}

} // namespace Kelvo::Marchfall
