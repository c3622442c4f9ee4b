#pragma once

#include "core/futures/future.h"
#include "engine/render/sprite.h"
#include "runtime/namespaces.h"

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace ZuRuntime {

using SpriteAtlasPtr = std::shared_ptr<const Engine::SpriteAtlas>;

/// Loads sprite atlases, each once, and finds sprites by name in those that are loaded. An atlas's name is the last
/// part of its path. A failed load is forgotten, so that the next request tries again.
class SpriteAtlasManager {
public:
    static SpriteAtlasManager& instance();
    static bool hasInstance();
    SpriteAtlasManager(const SpriteAtlasManager&) = delete;
    SpriteAtlasManager& operator=(const SpriteAtlasManager&) = delete;
    SpriteAtlasManager() = default;

    Future<> loadAtlas(const std::string& atlasPath);
    Future<> loadAtlas(const std::vector<std::string>& atlasPaths);
    /// Waits until somebody has loaded the atlas.
    Future<SpriteAtlasPtr> getSpriteAtlas(const std::string& atlasName);

    /// From the first loaded atlas that has it; null when none does.
    Engine::SpritePtr getSprite(const std::string& spriteName);

    void onAtlasLoadedExternal(const SpriteAtlasPtr& atlas);
    void removeAtlas(const SpriteAtlasPtr& atlas);

private:
    struct Request {
        Promise<SpriteAtlasPtr> promise;
        bool isLoading = false;
    };

    SpriteAtlasPtr findAtlas(const std::string& atlasName) const;
    void settle(const std::string& atlasName, const Validation<SpriteAtlasPtr>& outcome);

    std::vector<SpriteAtlasPtr> atlasList; // in order of loading
    std::map<std::string, Request> requests;
    std::unordered_map<std::string, Engine::SpritePtr> spriteTracker;
};

} // namespace ZuRuntime
