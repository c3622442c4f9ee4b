#include "runtime/asset/texture_manager.h"

#include "core/events/registration.h"
#include "core/log.h"
#include "core/singleton.h"
#include "core/text/strings.h"
#include "engine/render/texture.h"
#include "runtime/asset/asset_manager_impl.h"
#include "runtime/io/file_multiple_load_exception.h"
#include "runtime/language/language_manager.h"

namespace ZuRuntime {
namespace {

constexpr std::string_view languageMarker = "_loc";

} // namespace

TextureManager::TextureManager() : regs(std::make_unique<RegistrationGroup>()) {}

TextureManager::~TextureManager() = default;

void TextureManager::initialize(std::optional<InitParam> param) {
    if (!param)
        return;
    web = std::move(*param);
    cleanUpUnusedWebTextures().onComplete([this](const Validation<bool>& outcome) {
        if (outcome.hasException())
            LogUtil::logException(outcome.exception());
        prefetchAllWebTexture();
    });

    regs->unregister();
    *regs += LanguageManager::instance().registerPreLanguageChange([this] { clearLocalizedTextures(); });
    *regs += LanguageManager::instance().registerOnLanguageChange([this] { prefetchAllWebTexture(); });
}

void TextureManager::setRecoverCallback(std::function<Future<TexturePtr>()> callback) {
    instance().recoverCallback = std::move(callback);
}

Future<TexturePtr> TextureManager::loadLocalTextureAsync(const std::string& path, AssetLoadOption assetLoadOption,
                                                         TextureLoadOption textureLoadOption) {
    return request(path, assetLoadOption, textureLoadOption, [path, assetLoadOption] {
        return AssetManager::instance().loadAssetAsync<Engine::Texture>(
            "Images/" + path, assetLoadOption | AssetLoadOption::ForceLoadLocal);
    });
}

Future<TexturePtr> TextureManager::loadWebTextureAsync(const std::string& path, const std::string& version,
                                                       AssetLoadOption assetLoadOption,
                                                       TextureLoadOption textureLoadOption) {
    if (!web.webTextureCacheStorage)
        return futures::failure<TexturePtr>("Web storage not initialized in texture manager");
    return request(path, assetLoadOption, textureLoadOption,
                   [this, texture = TextureData{path, version}] { return loadFromRoot(texture, 0, {}); });
}

Future<TexturePtr> TextureManager::request(const std::string& path, AssetLoadOption assetLoadOption,
                                           TextureLoadOption textureLoadOption, Load startLoad) {
    const bool isAlwaysCache = hasFlag(textureLoadOption, TextureLoadOption::AlwaysCache);
    TextureItem& item = textureDic.try_emplace(path, TextureItem{isAlwaysCache}).first->second;
    if (item.isUnloading())
        return item.unloadTextureFuture.flatmap(
            [=, this] { return request(path, assetLoadOption, textureLoadOption, startLoad); });

    Future<TexturePtr> load = item.loadTextureFuture;
    if (!load || load.isFailure()) {
        load = startLoad();
        if (hasFlag(assetLoadOption, AssetLoadOption::CacheAsset))
            item.loadTextureFuture = load;
    }
    return load.recoverWith([this, &item, textureLoadOption](const ErrorPtr& error) {
        return onLoadTextureFailed(error, item.isUnloading(), textureLoadOption);
    });
}

Future<TexturePtr> TextureManager::loadFromRoot(const TextureData& texture, std::size_t rootIndex,
                                                std::vector<ErrorPtr> failures) {
    if (rootIndex >= web.webTextureRoots.size())
        return futures::failure<TexturePtr>(
            FileMultipleLoadException("Load texture failed: " + texture.path, std::move(failures)));

    const std::string url = getWebTextureUrl(texture.path, rootIndex);
    return web.webTextureCacheStorage->getTexture(url, texture.version)
        .recoverWith([=, this](const ErrorPtr& cause) mutable {
            LogUtil::logException(failures.emplace_back(FileLoadException("Unable to load texture: " + url, cause)));
            return loadFromRoot(texture, rootIndex + 1, std::move(failures));
        });
}

Future<TexturePtr> TextureManager::onLoadTextureFailed(const ErrorPtr& error, bool wasUnloading,
                                                       TextureLoadOption option) {
    LogUtil::logException(error);
    if (wasUnloading)
        return futures::failure<TexturePtr>("Texture unloading, abort load texture");
    if (hasFlag(option, TextureLoadOption::AllowRecovery) && recoverCallback)
        return recoverCallback();
    return futures::success(TexturePtr());
}

bool TextureManager::isLocalizedTexture(const std::string& path) {
    return path.find(languageMarker) != std::string::npos;
}

std::string TextureManager::getWebTextureUrl(const std::string& path, std::size_t rootIndex) const {
    return getLocalizedWebTextureUrl(path, rootIndex, LanguageManager::instance().currentLanguage());
}

std::string TextureManager::getLocalizedWebTextureUrl(const std::string& path, std::size_t rootIndex,
                                                      const ZuLanguage& language) const {
    return web.webTextureRoots.at(rootIndex) + "/" + replaceAll(path, languageMarker, language.suffix);
}

Future<bool> TextureManager::cleanUpUnusedWebTextures() {
    if (!web.webTextureCacheStorage || web.textureData.empty())
        return futures::sFalse();
    std::vector<CacheFileData> reserved;
    for (const auto& [path, version] : web.textureData) {
        for (std::size_t root = 0; root < web.webTextureRoots.size(); ++root) {
            for (const ZuLanguage& language : ZuLanguageSettings::getLanguage()) {
                reserved.push_back({getLocalizedWebTextureUrl(path, root, language), version});
                if (!isLocalizedTexture(path))
                    break;
            }
        }
    }
    return web.webTextureCacheStorage->cleanUpUnusedCache(reserved);
}

void TextureManager::prefetchAllWebTexture() {
    if (!web.webTextureCacheStorage || web.webTextureCacheStorage->cacheFull())
        return;
    for (const auto& [path, version] : web.textureData)
        prefetchTexture(path, version);
}

void TextureManager::prefetchTexture(const std::string& path, const std::string& version) {
    if (web.webTextureCacheStorage && !web.webTextureRoots.empty())
        web.webTextureCacheStorage->prefetch(getWebTextureUrl(path, 0), version);
}

void TextureManager::clearLocalizedTextures() {
    for (auto& [path, item] : textureDic) {
        if (isLocalizedTexture(path) && !item.isAlwaysCache)
            item.unload();
    }
}

void TextureManager::clear(bool forceClear) {
    for (auto& [path, item] : textureDic) {
        if (forceClear || !item.isAlwaysCache)
            item.unload();
    }
}

void TextureManager::TextureItem::unload() {
    if (!loadTextureFuture || isUnloading())
        return;
    const Promise<> unloaded;
    unloadTextureFuture = unloaded.future();
    loadTextureFuture.onComplete([this, unloaded] {
        loadTextureFuture = {};
        unloaded.resolve();
    });
}

ZU_SINGLETON_ACCESSORS(TextureManager)

} // namespace ZuRuntime
