#pragma once

#include "core/futures/future.h"
#include "runtime/asset/asset_manager.h"

// The typed loads of the asset manager, for the code that calls them; the rest of its includers need no futures.
namespace ZuRuntime {

template <typename T>
Future<AssetPtr<T>> AssetManager::loadAssetAsync(const std::string& assetPath, AssetLoadOption option) {
    if constexpr (std::is_same_v<T, Engine::SceneObject>)
        return loadTemplateAsync(assetPath, option);
    else
        return load(Engine::assetKindOf<std::remove_const_t<T>>(), assetPath, option)
            .map([](const std::shared_ptr<void>& asset) { return std::static_pointer_cast<T>(asset); });
}

} // namespace ZuRuntime
