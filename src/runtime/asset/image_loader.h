#pragma once

#include "core/futures/fwd.h"
#include "engine/render/sprite.h"
#include "runtime/asset/texture_manager.h"

/// The loads behind the image widgets. The UI library hands them to its binders at start-up.
namespace ZuRuntime::ImageLoader {

using SpriteRecovery = std::function<Future<Engine::SpritePtr>(const ErrorPtr&)>;

/// Both keep the texture and answer the placeholder on failure. The local one ignores the path's extension.
Future<TexturePtr> loadLocalTextureAsync(const std::string& path);
Future<TexturePtr> loadWebTextureAsync(const std::string& path);
/// For a sprite that is in no loaded atlas.
Future<Engine::SpritePtr> getSpriteAsync(const std::string& spriteName, SpriteRecovery recover = {});

/// The placeholders.
Future<TexturePtr> recoverLoadTextureFailure(const std::string& imageNotFoundPlaceholderPath);
Future<Engine::SpritePtr> recoverLoadSpriteFailure(const ErrorPtr& error,
                                                   const std::string& imageNotFoundPlaceholderPath);

} // namespace ZuRuntime::ImageLoader
