#include "runtime/asset/sprite_atlas_manager.h"

#include "core/futures/aggregate.h"
#include "core/io/files.h"
#include "core/log.h"
#include "core/singleton.h"
#include "runtime/asset/asset_manager_impl.h"

#include <algorithm>

namespace ZuRuntime {

Future<> SpriteAtlasManager::loadAtlas(const std::string& atlasPath) {
    const std::string name = Paths::fileName(atlasPath);
    const Future<SpriteAtlasPtr> atlas = getSpriteAtlas(name);
    if (!atlas.isCompleted() && !std::exchange(requests[name].isLoading, true)) {
        AssetManager::instance().loadAssetAsync<const Engine::SpriteAtlas>(atlasPath).onComplete(
            [this, name](const Validation<SpriteAtlasPtr>& outcome) { settle(name, outcome); });
    }
    return atlas.asAny();
}

Future<> SpriteAtlasManager::loadAtlas(const std::vector<std::string>& atlasPaths) {
    std::vector<Future<>> loads;
    loads.reserve(atlasPaths.size());
    for (const std::string& path : atlasPaths)
        loads.push_back(loadAtlas(path));
    return futures::all(loads);
}

Future<SpriteAtlasPtr> SpriteAtlasManager::getSpriteAtlas(const std::string& atlasName) {
    if (SpriteAtlasPtr atlas = findAtlas(atlasName))
        return futures::success(std::move(atlas));
    return requests[atlasName].promise.future();
}

Engine::SpritePtr SpriteAtlasManager::getSprite(const std::string& spriteName) {
    if (const auto known = spriteTracker.find(spriteName); known != spriteTracker.end())
        return known->second;
    for (const SpriteAtlasPtr& atlas : atlasList) {
        if (Engine::SpritePtr sprite = atlas->find(spriteName))
            return spriteTracker[spriteName] = std::move(sprite);
    }
    return nullptr;
}

void SpriteAtlasManager::onAtlasLoadedExternal(const SpriteAtlasPtr& atlas) {
    LogUtil::log("Atlas loaded from external: " + atlas->name());
    if (findAtlas(atlas->name()))
        return LogUtil::logWarning("Atlas has already been loaded: " + atlas->name());
    settle(atlas->name(), atlas);
}

void SpriteAtlasManager::removeAtlas(const SpriteAtlasPtr& atlas) {
    const std::string name = atlas->name();
    if (std::erase(atlasList, SpriteAtlasPtr(atlas)) == 0)
        return LogUtil::logWarning("Atlas has not been loaded: " + name);
    spriteTracker.clear();
    LogUtil::log("Atlas removed: " + name);
}

SpriteAtlasPtr SpriteAtlasManager::findAtlas(const std::string& atlasName) const {
    const auto atlas = std::find_if(atlasList.begin(), atlasList.end(),
                                    [&](const SpriteAtlasPtr& loaded) { return loaded->name() == atlasName; });
    return atlas == atlasList.end() ? nullptr : *atlas;
}

void SpriteAtlasManager::settle(const std::string& atlasName, const Validation<SpriteAtlasPtr>& outcome) {
    if (!outcome.hasException() && !findAtlas(atlasName))
        atlasList.push_back(outcome.value());
    if (const auto request = requests.extract(atlasName))
        request.mapped().promise.completeWith(outcome);
}

ZU_SINGLETON_ACCESSORS(SpriteAtlasManager)

} // namespace ZuRuntime
