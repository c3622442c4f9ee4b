#pragma once

namespace Engine {
class LoopbackServer;
}

namespace Kelvo::Marchfall {

/// Serves the packaged bundles as a content server publishes them, each under its published name, with the asset
/// manifest of build `buildNo` and a game status that names that build.
void servePackagedBundles(Engine::LoopbackServer& server, int buildNo);

} // namespace Kelvo::Marchfall
