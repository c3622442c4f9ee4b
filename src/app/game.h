#pragma once

#include "engine/math/vector.h"
#include "game/info/namespaces.h"

#include <optional>
#include <string>

namespace Engine {
class ComponentRegistry;
}

namespace Kelvo::Marchfall {

struct LaunchOptions {
    std::string dataFolder;
    std::optional<Engine::Vec2i> screenSize;
    /// A JSON object whose members replace those of the packaged settings.
    std::string settingsFile;
    /// Opens the combat test scene in place of the battle, once the game has loaded.
    bool combatTest = false;
    /// Where to write what the player does, as a play script; empty for nowhere.
    std::string recordFile;
};

/// In the data folder: where the combat test scene saves, in place of the player's save.
inline constexpr const char* combatTestUserDataFileName = "combatTestUserData.json";

/// Of every layer.
void registerComponents(Engine::ComponentRegistry& registry);

/// Starts the game in the application's host, on the data folder that the device has open.
void startGame(const LaunchOptions& options);

/// Quits in the orderly way, and leaves nothing behind: the game can be started again afterwards.
void endGame();

} // namespace Kelvo::Marchfall
