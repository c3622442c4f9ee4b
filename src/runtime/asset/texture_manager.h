#pragma once

#include "core/futures/future.h"
#include "runtime/asset/asset_manager.h"
#include "runtime/io/cache_storage.h"

#include <memory>

namespace ZuEngine {
class RegistrationGroup;
} // namespace ZuEngine

namespace ZuRuntime {

struct ZuLanguage;

using TexturePtr = std::shared_ptr<Engine::Texture>;

enum class TextureLoadOption : std::uint32_t {
    None = 0,
    AllowRecovery = 1, ///< A failed load answers the placeholder.
    AlwaysCache = 2,   ///< The texture survives language changes and unforced clears.
};
ZU_FLAG_OPERATORS(TextureLoadOption)

/// Loads whole pictures by path, packaged ("local") or from the content servers ("web"). With `CacheAsset` a path is
/// loaded once. A failed load is logged and answers the placeholder or no texture, so that widgets simply show that.
///
/// "_loc" in the path of a web texture stands for the current language's suffix.
class TextureManager {
public:
    static TextureManager& instance();
    static bool hasInstance();
    TextureManager(const TextureManager&) = delete;
    TextureManager& operator=(const TextureManager&) = delete;
    TextureManager();
    ~TextureManager();

    struct TextureData {
        std::string path;
        std::string version;
    };

    struct InitParam {
        std::shared_ptr<IWebTextureCacheStorage> webTextureCacheStorage;
        std::vector<std::string> webTextureRoots; ///< Tried in order.
        std::vector<TextureData> textureData;     ///< Prefetched; all other cached files are deleted.
    };

    /// Without a parameter there are no web textures.
    void initialize(std::optional<InitParam> param);
    static void setRecoverCallback(std::function<Future<TexturePtr>()> callback);

    /// The built-in texture "Images/" + `path`.
    Future<TexturePtr> loadLocalTextureAsync(const std::string& path, AssetLoadOption assetLoadOption,
                                             TextureLoadOption textureLoadOption);
    Future<TexturePtr> loadWebTextureAsync(const std::string& path, const std::string& version,
                                           AssetLoadOption assetLoadOption, TextureLoadOption textureLoadOption);

    static bool isLocalizedTexture(const std::string& path);
    std::string getWebTextureUrl(const std::string& path, std::size_t rootIndex) const;
    std::string getLocalizedWebTextureUrl(const std::string& path, std::size_t rootIndex,
                                          const ZuLanguage& language) const;

    Future<bool> cleanUpUnusedWebTextures();
    void prefetchAllWebTexture();
    void prefetchTexture(const std::string& path, const std::string& version);

    void clearLocalizedTextures();
    void clear(bool forceClear);

private:
    using Load = std::function<Future<TexturePtr>()>;

    struct TextureItem {
        bool isUnloading() const { return unloadTextureFuture && !unloadTextureFuture.isCompleted(); }
        /// Forgets the texture, as soon as it has arrived.
        void unload();

        bool isAlwaysCache = false;
        Future<TexturePtr> loadTextureFuture;
        Future<> unloadTextureFuture;
    };

    Future<TexturePtr> request(const std::string& path, AssetLoadOption assetLoadOption,
                               TextureLoadOption textureLoadOption, Load startLoad);
    Future<TexturePtr> loadFromRoot(const TextureData& texture, std::size_t rootIndex, std::vector<ErrorPtr> failures);
    Future<TexturePtr> onLoadTextureFailed(const ErrorPtr& error, bool wasUnloading, TextureLoadOption option);

    std::map<std::string, TextureItem> textureDic; // items are never removed
    std::function<Future<TexturePtr>()> recoverCallback;
    InitParam web;
    /// Held by pointer, so that the sources that include this header need only the token's name.
    std::unique_ptr<RegistrationGroup> regs;
};

} // namespace ZuRuntime
