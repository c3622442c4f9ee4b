#include "runtime/asset/image_loader.h"

#include "core/log.h"
#include "runtime/asset/asset_manager_impl.h"

namespace ZuRuntime::ImageLoader {

using enum AssetLoadOption;

Future<TexturePtr> loadLocalTextureAsync(const std::string& path) {
    const std::string bare = path.substr(0, path.size() - Paths::extension(path).size());
    return TextureManager::instance().loadLocalTextureAsync(bare, CacheAsset, TextureLoadOption::AllowRecovery);
}

Future<TexturePtr> loadWebTextureAsync(const std::string& path) {
    return TextureManager::instance().loadWebTextureAsync(path, {}, CacheAsset, TextureLoadOption::AllowRecovery);
}

Future<Engine::SpritePtr> getSpriteAsync(const std::string& spriteName, SpriteRecovery recover) {
    const auto load =
        AssetManager::instance().loadAssetAsync<const Engine::Sprite>(spriteName, ShowLoading | TrackAssetExist);
    return recover ? load.recoverWith(std::move(recover)) : load;
}

Future<TexturePtr> recoverLoadTextureFailure(const std::string& imageNotFoundPlaceholderPath) {
    return TextureManager::instance().loadLocalTextureAsync(imageNotFoundPlaceholderPath, CacheAsset,
                                                            TextureLoadOption::AlwaysCache);
}

Future<Engine::SpritePtr> recoverLoadSpriteFailure(const ErrorPtr& error,
                                                   const std::string& imageNotFoundPlaceholderPath) {
    LogUtil::logException(error);
    return AssetManager::instance().loadAssetAsync<const Engine::Sprite>(imageNotFoundPlaceholderPath,
                                                                         ShowLoading | CacheAsset | ForceLoadLocal);
}

} // namespace ZuRuntime::ImageLoader
