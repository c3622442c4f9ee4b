#pragma once

#include "core/enum_flags.h"
#include "core/futures/fwd.h"
#include "engine/content/field_codecs.h"
#include "runtime/namespaces.h"

#include <map>
#include <memory>
#include <string>

namespace ZuEngine {
template <typename... Args>
class SmartEvent;
}

namespace ZuRuntime {

enum class AssetLoadOption : std::uint32_t {
    None = 0,
    ShowLoading = 1,        ///< The load counts for the loading indicator.
    TrackAssetExist = 2,    ///< Later loads of the path share this one.
    CacheAsset = 4,         ///< The texture manager keeps the load.
    CacheBundle = 8,        ///< The asset's bundle stays held until `unloadBundleOfAsset`.
    CacheDependencies = 16, ///< The bundle's dependencies stay loaded when it is released.
    ForceLoadLocal = 32,    ///< From the built-in resources, even when there are bundles.
};
ZU_FLAG_OPERATORS(AssetLoadOption)

/// `Single` unloads the other scenes first.
enum class LoadSceneMode { Single, Additive };

/// A loaded object template: a dormant scene object, ready for `instantiate`.
using TemplateHandle = Engine::Handle<Engine::SceneObject>;
/// What loading a `T` gives.
template <typename T>
using AssetPtr = std::conditional_t<std::is_same_v<T, Engine::SceneObject>, TemplateHandle, std::shared_ptr<T>>;

/// The kind of the object templates, whose untyped asset is a `TemplateHandle`.
const Engine::AssetKind& templateAssetKind();

/// What the asset manager asks of the content bundles. Paths are those of the bundle catalogue.
class IBundleSource {
public:
    virtual ~IBundleSource() = default;

    virtual Future<std::shared_ptr<void>> loadAssetAsync(const Engine::AssetKind& kind, const std::string& bundlePath,
                                                         bool cacheBundle, bool cacheDependencies) = 0;
    virtual Future<> loadSceneAsync(const std::string& bundlePath, LoadSceneMode mode, bool cacheBundle,
                                    bool cacheDependencies) = 0;
    /// Empty for an asset that the catalogue lacks.
    virtual std::string getBundleName(const std::string& bundlePath) const = 0;
    /// Whether the catalogue lists the asset or scene. What it does not list, such as the pictures that atlases
    /// hold, comes from the built-in resources, over which the loaded bundles lie.
    virtual bool contains(const std::string& bundlePath) const = 0;
    virtual Future<bool> unloadMainBundle(const std::string& bundleName, bool cacheDependencies) = 0;
    virtual Future<bool> flush() = 0;
};

/// The one way to load assets and scenes by path: from the content bundles once there are any, otherwise from the
/// built-in resources. A new load never completes inside the call.
class AssetManager {
public:
    /// Made on first use, and ended with the other singletons (core/singleton.h). Defined out of line, so that
    /// this header, which many include, can do without that one.
    static AssetManager& instance();
    static bool hasInstance();

    AssetManager();
    ~AssetManager();
    AssetManager(const AssetManager&) = delete;
    AssetManager& operator=(const AssetManager&) = delete;

    /// `T` is `Engine::SceneObject` for a template, or any kind of asset that `Engine::Resources` loads. Defined in
    /// "runtime/asset/asset_manager_impl.h", which its callers include.
    template <typename T>
    Future<AssetPtr<T>> loadAssetAsync(const std::string& assetPath, AssetLoadOption option = AssetLoadOption::None);
    Future<TemplateHandle> loadTemplateAsync(const std::string& assetPath,
                                             AssetLoadOption option = AssetLoadOption::None);

    Future<> loadSceneAsync(const std::string& scenePath, LoadSceneMode mode,
                            AssetLoadOption option = AssetLoadOption::None);
    static Future<> unloadSceneAsync(const std::string& scenePath);

    /// Forgets the failed loads, and frees the assets that nobody uses any more.
    void flush();

    /// Called by the bundle loader once it is initialised, and with null when it ends.
    void setBundleSource(IBundleSource* source) { bundles = source; }
    static std::string getBundleAssetPath(const std::string& assetPath) { return "Assets/Resources/" + assetPath; }
    // Without bundles these answer an empty name, and false.
    static std::string getBundleName(const std::string& assetPath);
    static Future<bool> unloadBundleOfAsset(const std::string& assetPath, bool cacheDependencies = false);
    static Future<bool> flushBundles();

    // For the loads with `ShowLoading`: the first begins, each one begins, the last ends.
    SmartEvent<>& showLoadingAction();
    SmartEvent<Future<>>& addLoadingAction();
    SmartEvent<>& hideLoadingAction();

private:
    using AnyLoad = Future<std::shared_ptr<void>>;

    struct LoadingEvents;
    /// Defined with the asset manager's code, so that this header needs no more than the futures' names.
    struct TrackedLoad;

    AnyLoad load(const Engine::AssetKind& kind, const std::string& assetPath, AssetLoadOption option);
    AnyLoad startLoad(const Engine::AssetKind& kind, const std::string& assetPath, AssetLoadOption option);
    bool usesBundles(AssetLoadOption option, const std::string& bundlePath) const;
    void countUntilComplete(const Future<>& load);

    std::unique_ptr<LoadingEvents> loadingEvents;
    std::map<std::string, TrackedLoad> assetTracker;
    IBundleSource* bundles = nullptr;
    int loadingCount = 0;
};

} // namespace ZuRuntime
