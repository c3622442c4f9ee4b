#pragma once

#include "core/singleton.h"
#include "engine/math/vector.h"
#include "game/info/namespaces.h"

#include <functional>
#include <optional>
#include <string>

namespace Engine {
class ComponentRegistry;
}

namespace Kelvo::Marchfall {

struct LaunchOptions {
    std::string dataFolder;
    std::optional<Engine::Vec2i> screenSize;
    /// Replaces the packaged settings of the entry component.
    std::string settingsFile;
};

/// What the game was started with, and what it tells those who started it.
struct Launch : Singleton<Launch> {
    LaunchOptions options;
    /// The name of the current game state, for scripted play. Set by whoever starts the state machine.
    std::function<std::string()> gameStateName;
};

/// Of every layer.
void registerComponents(Engine::ComponentRegistry& registry);

/// Starts the game in the application's host, on the data folder that the device has open.
void startGame(const LaunchOptions& options);

/// Quits in the orderly way, and leaves nothing behind: the game can be started again afterwards.
void endGame();

} // namespace Kelvo::Marchfall
