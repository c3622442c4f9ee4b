#pragma once

#include "core/futures/future.h"
#include "core/io/asset_storage.h"
#include "core/io/cache_file.h"
#include "core/values/hash128.h"
#include "runtime/asset/asset_manager.h"
#include "runtime/bundles/asset_manifest.h"
#include "runtime/bundles/content_bundle.h"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace ZuRuntime {

class ICacheStorage;

/// Keeps the catalogue of every content bundle and every asset in them, and loads bundles when their assets are
/// asked for. For each bundle it decides between the packaged copy and a newer one from the content servers, which
/// it downloads into the bundle cache, trying each server in turn. The cache checks every file against the hash and
/// size in its published name; a file that fails is deleted before the next try.
///
/// A bundle is loaded with all the bundles it lists, and counted: each asset or scene load from it is one use, and
/// each loaded primary bundle holds one count on each of its dependencies. A bundle that nothing counts can be
/// unloaded; what was loaded from it stays. Overlapping loads of one bundle share one future. Main thread only.
class AssetBundleLoader final : public IBundleSource {
public:
    /// Made on first use, and ended with the other singletons (core/singleton.h). Defined out of line, so that
    /// this header, which many include, can do without that one.
    static AssetBundleLoader& instance();
    static bool hasInstance();

    AssetBundleLoader(const AssetBundleLoader&) = delete;
    AssetBundleLoader& operator=(const AssetBundleLoader&) = delete;

    static constexpr char SEPARATOR = '.';
    static constexpr int MAX_GET_BUNDLE_RETRY_COUNT = 3;
    /// How many bytes of unloaded bundles are kept, so that loading one again soon reads nothing.
    static constexpr std::size_t unloadedBundleBudget = 64 << 20;

    enum class Location : std::uint8_t { Server = 0, Local = 1 };
    enum class LoadType : std::uint8_t { Unloaded = 0, PrimaryBundle = 1, Dependency = 2 };

    struct AssetManifestItem {
        std::string assetPath;   ///< The full path, with its extension.
        std::string assetBundle; ///< The plain name of its bundle.

        std::string toString() const;
    };

    /// One bundle of the catalogue, and its load state.
    struct AssetBundleItem {
        bool isUnloading() const { return unloadBundleFuture && !unloadBundleFuture.isCompleted(); }
        bool isLoadedAsPrimaryBundle() const;

        std::string name;
        Hash128 hash;          ///< Zero when not published.
        std::int64_t size = 0; ///< 0 when not published.
        int version = 0;       ///< -1 for packaged raw bundles.
        std::vector<std::string> dependencies;
        Location location = Location::Server;

        ContentBundlePtr bundle;
        Future<ContentBundlePtr> loadBundleFuture;
        Future<bool> unloadBundleFuture;
        std::uint8_t loadTypes = 0; ///< `LoadType` flags since the bundle was last unloaded.
        int refCount = 0;           ///< Loaded primary bundles that use this one as a dependency.
        int mainBundleLoadAssetCount = 0;
        int heldDependencyCounts = 0; ///< How many counts this bundle holds on each of its dependencies.
    };
    using BundleItemPtr = std::shared_ptr<AssetBundleItem>;

    using ServerAssetBundleData = ZuRuntime::ServerAssetBundleData;

    struct InitParam {
        std::shared_ptr<ICacheStorage> serverBundleStorage;
        std::shared_ptr<IAssetStorage> localBundleStorage;
        std::vector<std::string> serverBundleRoots; ///< Tried in this order.
        std::vector<std::string> alwaysCachedBundles;
        bool isRawBundle = false; ///< Packaged bundle files carry no extension.
    };

    AssetBundleLoader();
    ~AssetBundleLoader() override;

    // The catalogue. Building it again discards every load state.
    void initAssetManifest(const std::vector<AssetManifestData>& manifestData,
                           const std::vector<AssetBundleData>& localBundleData);
    void initLocalAssetManifest(const std::vector<AssetManifestData>& manifestData);
    void initLocalAssetManifest(const AssetManifestLoader& manifestLoader);
    /// After the catalogue. From then on the asset manager loads through the bundles.
    void initialize(InitParam param);
    bool initialized() const { return initialized_; }

    std::vector<std::string> getDependencies(const std::string& bundleName) const;
    std::string getBundleName(const std::string& assetPath) const override;
    bool tryGetBundleName(const std::string& assetPath, std::string& bundleName) const;
    bool contains(const std::string& assetPath) const override { return assetManifest.contains(assetPath); }
    std::int64_t getBundleSize(const std::string& bundleName) const;
    const AssetBundleItem* findBundle(const std::string& bundleName) const;
    std::vector<std::string> bundleNames() const;

    Future<CacheStatus> checkBundleCacheStatus(const std::string& bundleName);
    /// Downloads the bundles and their dependencies that are not packaged; the always-cached ones are loaded too.
    Future<> downloadMinRequiredBundles(const std::vector<std::string>& minRequiredBundles);
    void addPrefetchBundles(const std::vector<std::string>& bundleNames);
    /// Removes cached bundles that the catalogue no longer lists.
    Future<bool> cleanUpUnusedCachedBundles();
    std::string getBundleVersion(const AssetBundleItem& bundleItem) const;
    std::string getFullServerBundlePath(const std::string& bundleName, std::size_t rootIndex) const;
    std::string getFullLocalBundlePath(const std::string& bundleName) const;

    // Loading and unloading.
    template <typename T>
    Future<AssetPtr<T>> loadAssetAsync(const std::string& assetPath, bool cacheBundle, bool cacheDependencies) {
        const Engine::AssetKind& kind = []() -> const Engine::AssetKind& {
            if constexpr (std::is_same_v<T, Engine::SceneObject>)
                return templateAssetKind();
            else
                return Engine::assetKindOf<std::remove_const_t<T>>();
        }();
        return loadAssetAsync(kind, assetPath, cacheBundle, cacheDependencies)
            .map([](const std::shared_ptr<void>& asset) {
                if constexpr (std::is_same_v<T, Engine::SceneObject>)
                    return *static_cast<const TemplateHandle*>(asset.get());
                else
                    return std::static_pointer_cast<T>(asset);
            });
    }
    Future<std::shared_ptr<void>> loadAssetAsync(const Engine::AssetKind& kind, const std::string& assetPath,
                                                 bool cacheBundle, bool cacheDependencies) override;
    Future<> loadSceneAsync(const std::string& scenePath, LoadSceneMode mode, bool cacheBundle,
                            bool cacheDependencies) override;
    /// Counts a use of the bundle, and loads it with whatever it needs that is not loaded.
    Future<> loadAllRequiredBundles(const std::string& primaryBundle);
    /// Ends a use; the last unloads the bundle.
    Future<bool> unloadMainBundle(const std::string& bundleName, bool cacheDependencies) override;
    Future<bool> unloadBundle(const std::string& bundleName, bool cacheDependencies);
    /// Unloads every bundle that nothing uses, and lets go of those unloaded before.
    Future<bool> flush() override;
    bool isBundleLoaded(const std::string& bundleName) const;
    bool isBundleAlwaysCached(const std::string& bundleName) const;

private:
    void clearCatalogue(std::size_t assetCount, std::size_t bundleCount);
    void storeBundle(BundleItemPtr item);
    void checkAssetsDuplication(const std::string& bundleName, const std::vector<std::string>& assetPaths,
                                std::vector<std::string>& duplicatedAssets);
    void cleanUpDuplicatedAssets(const std::vector<std::string>& duplicatedAssets);
    BundleItemPtr find(const std::string& bundleName) const;

    Future<ContentBundlePtr> loadLocalBundle(const std::string& bundleName);
    Future<ContentBundlePtr> loadServerBundle(const std::string& bundleName, const std::string& version,
                                              bool downloadOnly, std::size_t rootIndex, std::vector<ErrorPtr> failures);
    Future<ContentBundlePtr> getServerBundle(const std::string& path, const std::string& version, bool downloadOnly,
                                             int retryCount);
    Future<ContentBundlePtr> retryGetServerBundle(const std::string& path, const std::string& version,
                                                  bool downloadOnly, int retryCount);
    Future<> downloadMinRequiredBundle(const std::string& bundleName);
    void prefetchBundle(const std::string& bundleName);

    Future<ContentBundlePtr> loadBundle(const std::string& bundleName, LoadType loadType);
    Future<ContentBundlePtr> _loadBundle(const BundleItemPtr& item);
    Future<ContentBundlePtr> _loadBundleInner(const BundleItemPtr& item);
    void updateDependenciesRefCount(AssetBundleItem& item, int amount);
    void incrementDependenciesRefCount(AssetBundleItem& item) { updateDependenciesRefCount(item, 1); }
    void decrementDependenciesRefCount(AssetBundleItem& item) { updateDependenciesRefCount(item, -1); }
    void updateMainBundleLoadAssetCount(AssetBundleItem& item, int amount) { item.mainBundleLoadAssetCount += amount; }
    void incrementMainBundleLoadAssetCount(AssetBundleItem& item) { updateMainBundleLoadAssetCount(item, 1); }
    void decrementMainBundleLoadAssetCount(AssetBundleItem& item) { updateMainBundleLoadAssetCount(item, -1); }
    Future<bool> _unloadBundle(const std::string& bundleName);
    bool tryUnloadBundle(AssetBundleItem& item, Future<bool>& future);
    bool canFlushBundle(const AssetBundleItem& item) const;
    Future<std::shared_ptr<void>> loadAssetFromAssetBundle(const Engine::AssetKind& kind, const std::string& assetPath,
                                                           const std::string& bundleName);
    Future<> loadSceneFromAssetBundle(const std::string& scenePath, LoadSceneMode mode);
    void showBundle(AssetBundleItem& item, ContentBundlePtr bundle);
    std::string keyOfContent(const AssetBundleItem& item) const;
    void keepUnloaded(const AssetBundleItem& item);
    ContentBundlePtr takeUnloaded(const AssetBundleItem& item);
    void hideBundle(AssetBundleItem& item);

    std::unordered_map<std::string, AssetManifestItem> assetManifest;
    std::unordered_map<std::string, BundleItemPtr> assetBundleDic;
    std::vector<BundleItemPtr> bundleOrder; // the catalogue's order, which flushing walks
    std::vector<std::pair<std::string, ContentBundlePtr>> unloadedBundles; // the most recently unloaded last
    std::shared_ptr<ICacheStorage> serverBundleStorage;
    std::shared_ptr<IAssetStorage> localBundleStorage;
    std::vector<std::string> serverBundleRoots;
    std::optional<std::set<std::string>> alwaysCachedBundles;
    bool isRawBundle = false;
    bool initialized_ = false;
};

/// Whether bundles may be downloaded in the background: only when the build allows it and the device is not on
/// carrier data.
class AssetBundlePrefetchManager {
public:
    /// Made on first use, and ended with the other singletons (core/singleton.h). Defined out of line, so that
    /// this header, which many include, can do without that one.
    static AssetBundlePrefetchManager& instance();
    static bool hasInstance();

    AssetBundlePrefetchManager() = default;
    AssetBundlePrefetchManager(const AssetBundlePrefetchManager&) = delete;
    AssetBundlePrefetchManager& operator=(const AssetBundlePrefetchManager&) = delete;

    struct Hooks {
        /// Answers whether the device is on carrier data; fails while it is offline and the player gives up.
        std::function<Future<bool>()> checkConnectivity;
        /// The bundles to fetch in the background on a platform.
        std::function<std::vector<std::string>(const std::string& platform)> backgroundDownloadBundles;
    };

    void setHooks(Hooks hooks) { this->hooks = std::move(hooks); }
    bool allowPrefetch() const { return allowPrefetch_; }
    void setAllowPrefetch(bool allow) { allowPrefetch_ = allow; }

    Future<bool> canPrefetchBundles();
    void startDefaultPrefetch(const std::string& platform);

private:
    Hooks hooks;
    bool allowPrefetch_ = false;
};

} // namespace ZuRuntime
