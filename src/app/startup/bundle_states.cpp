/*
 * Gets the required asset bundles onto the device in two states, one after the other. The first
 * sets up the bundle loader, collects the names of the required bundles into the shared start-up
 * data and, where a server is involved, checks the connection and settles whether to download. The
 * second cleans the cache, downloads the collected names and, on its exit, starts the prefetch and
 * empties the list. With the LoadBundle option off, both go straight on to the next state.
 */
#include "app/startup/start_up_param.h"
#include "app/startup/states.h"
#include "core/futures/future.h"

#include "core/futures/aggregate.h"
#include "core/log.h"
#include "engine/application.h"
#include "framework/services/deployment_stage.h"
#include "framework/services/network_connection_checker.h"
#include "framework/tables/records/asset_info.h"
#include "runtime/bundles/asset_bundle_loader.h"
#include "runtime/io/persistent_cache_storage.h"
#include "runtime/io/web_storage.h"
#include "ui/text/fonts.h"

#include <set>

namespace Kelvo::Marchfall {

namespace {

constexpr int bundleDownloadSlots = 4;
constexpr int bundleDownloadRetries = 3;
constexpr const char* bundleCacheName = "AssetBundles";

// Encrypted or not, the cache has the same name, slots and retries; only the storage class
// differs.
std::shared_ptr<ICacheStorage> createBundleCache(bool encrypted) {
    if (encrypted)
        return std::make_shared<EncryptedPersistentCacheStorage>(bundleCacheName, bundleDownloadSlots,
                                                                 bundleDownloadRetries);
    return std::make_shared<PersistentCacheStorage>(bundleCacheName, bundleDownloadSlots, bundleDownloadRetries);
}

std::shared_ptr<IAssetStorage> packagedBundles(bool encrypted) {
    const std::string root = AssetBundleProperty::localAssetBundleRoot();
    if (encrypted)
        return std::make_shared<EncryptedWebStorage>(root);
    return std::make_shared<WebStorage>(root);
}

/// Adds the bundle of one asset, as the packaged folder names it.
void addBundleOfAsset(const std::string& path, std::set<std::string>& bundles) {
    std::string bundle;
    const AssetBundleLoader& loader = AssetBundleLoader::instance();
    // The tables give paths below the resources folder, but the loader wants the full one:
    // "Fonts/Main" is looked up as "Assets/Resources/Fonts/Main". A loader that is not set up, an
    // unknown path and an empty bundle name all end in the same error line, and the start goes on
    // without that asset's bundle.
    if (loader.initialized() && loader.tryGetBundleName("Assets/Resources/" + path, bundle) && !bundle.empty())
        bundles.insert(bundle);
    else
        LogUtil::logError("Bundle not found for asset: " + path);
}

// An unknown or empty type costs a warning and adds nothing; the names already in the set stay.
void addBundlesOfAssetType(const std::string& type, std::set<std::string>& bundles) {
    const AssetInfo* assets = AssetInfo::manager().tryGetValue(type);
    if (!assets)
        return LogUtil::logWarning("Asset type not found: " + type);
    if (assets->values.empty())
        return LogUtil::logWarning("No asset found for asset type: " + type);
    for (const std::string& path : assets->values)
        addBundleOfAsset(path, bundles);
}

} // namespace

void AllowDownloadCheckState::_onEnter() {
    if (!settings().has(BootstrapOption::LoadBundle))
        return goToNextState();
    const std::string platform = AssetPlatform::currentPlatform();
    // The loader must be set up before the names are collected: addBundleOfAsset asks it which
    // bundle holds an asset, and would find none.
    setUpBundleLoader(platform);
    shared().minimumRequiredBundles = collectMinimumBundles(platform);
    if (!hasServer(settings().bundleLocation))
        return goToNextState();

    showLoading("Loading_AllowDownloadCheck");
    const Future<bool> permission =
        NetworkConnectionChecker::checkConnectivity(ErrorResolution::Retry).flatmap([this](bool isCarrierData) {
            return askForDownloadPermission(isCarrierData, shared().minimumRequiredBundles);
        });
    // Permission is captured by copy, so its value can still be read after this method has
    // returned. A refusal quits the game instead of starting it without its bundles.
    after(permission.asAny(), [this, permission] {
        if (permission.value())
            goToNextState();
        else
            Engine::Application::instance().quit();
    });
}

// The server's part and the packaged part are filled independently, so a location that has both
// gets both storages.
void AllowDownloadCheckState::setUpBundleLoader(const std::string& platform) {
    const AssetBundleLocation location = settings().bundleLocation;
    const bool encrypted = settings().bundleEncrypted;
    AssetBundleLoader::InitParam param;
    if (hasServer(location)) {
        param.serverBundleStorage = createBundleCache(encrypted);
        param.serverBundleRoots = WebStorageEndpoint::getAssetBundleRoots(platform);
        for (std::string& root : param.serverBundleRoots) {
            // A loop, since a root may end in several: "bundles//" becomes "bundles". A root of
            // nothing but slashes ends up empty, which stops the loop too.
            while (root.ends_with('/'))
                root.pop_back(); // the loader puts one before each file name, and servers refuse an empty segment
        }
    }
    if (hasLocal(location)) {
        param.localBundleStorage = packagedBundles(encrypted);
        // Raw counts only when nothing comes from a server; for a mixed location the manifest type
        // is not even looked at.
        param.isRawBundle =
            !hasServer(location) && settings().localBundleManifestType == LocalAssetBundleManifestType::Raw;
    }
    param.alwaysCachedBundles = AssetBundleInfo::manager().getAlwaysCachedBundles(platform);
    AssetBundleLoader::instance().initialize(std::move(param));
}

std::vector<std::string> AllowDownloadCheckState::collectMinimumBundles(const std::string& platform) const {
    const std::vector<std::string>& listed = AssetBundleInfo::manager().getMinRequiredBundles(platform);
    // A set, because a listed bundle may also hold a font or a panel: it is then named once, and
    // the result comes out sorted by name.
    std::set<std::string> bundles(listed.begin(), listed.end());
    addBundlesOfAssetType("MinimumRequiredUI", bundles);
    addBundlesOfAssetType("AudioSetting", bundles);
    // Only the fonts of the language in use are required, so shared().language must be settled
    // before this state is entered.
    for (const std::string& font : ZuRichTextFontSettings::getFontPathsOfLanguage(shared().language))
        addBundleOfAsset(font, bundles);
    return {bundles.begin(), bundles.end()};
}

Future<bool> AllowDownloadCheckState::askForDownloadPermission(bool isCarrierData,
                                                               const std::vector<std::string>& minRequiredBundles) {
    // Without carrier data, or with nothing required, the answer is yes at once and no sizes are
    // worked out.
    if (!isCarrierData || minRequiredBundles.empty())
        return futures::sTrue();
    return getDownloadSize(minRequiredBundles).flatmap(showCarrierDataWarning);
}

Future<std::int64_t> AllowDownloadCheckState::getDownloadSize(const std::vector<std::string>& minRequiredBundles) {
    const std::vector<std::string> bundles = getBundlesWithDependencies(minRequiredBundles);
    std::vector<Future<std::int64_t>> sizes;
    sizes.reserve(bundles.size());
    for (const std::string& bundle : bundles) {
        // What the cache already holds costs nothing: with sizes of 5, 8 and 7 and the second one
        // cached, the total is 5 + 0 + 7 = 12. The name is captured by copy, as the status may
        // arrive after `bundles` is gone.
        sizes.push_back(AssetBundleLoader::instance().checkBundleCacheStatus(bundle).map([bundle](CacheStatus status) {
            return status == CacheStatus::Available ? std::int64_t(0)
                                                    : AssetBundleLoader::instance().getBundleSize(bundle);
        }));
    }
    return futures::sequence(sizes).map([](const std::vector<std::int64_t>& each) {
        std::int64_t total = 0;
        for (const std::int64_t size : each)
            total += size;
        return total;
    });
}

std::vector<std::string>
AllowDownloadCheckState::getBundlesWithDependencies(const std::vector<std::string>& primaryBundles) {
    std::set<std::string> bundles(primaryBundles.begin(), primaryBundles.end());
    // Walks the given names and not the growing set. If A and B both depend on C, the result is A,
    // B, C, so that C's size is counted once.
    for (const std::string& bundle : primaryBundles) {
        for (const std::string& dependency : AssetBundleLoader::instance().getDependencies(bundle))
            bundles.insert(dependency);
    }
    return {bundles.begin(), bundles.end()};
}

Future<bool> AllowDownloadCheckState::showCarrierDataWarning(std::int64_t) {
    return futures::sTrue();
}

void AssetBundleDownloadState::_onEnter() {
    if (!settings().has(BootstrapOption::LoadBundle))
        return goToNextState();
    showLoading("Loading_AssetBundleDownload");
    // Old bundles are removed before new ones are fetched, and the download begins only when that
    // has ended, well or badly.
    AssetBundleLoader::instance().cleanUpUnusedCachedBundles().onComplete(
        visit.guard([this](const Validation<bool>& outcome) {
            if (outcome.hasException())
                LogUtil::logException(outcome.exception()); // old bundles only take room
            const std::vector<std::string> bundles = shared().minimumRequiredBundles;
            if (bundles.empty())
                return goToNextState();
            goToNextStateAfter(showLoading("Loading_AssetBundleDownload", downloadMinRequiredBundles(bundles)));
        }));
}

Future<>
AssetBundleDownloadState::downloadMinRequiredBundles(const std::vector<std::string>& minRequiredBundles) const {
    // The download is passed as a function and not as a running future, so that it can be begun
    // anew. The lambda owns a copy of the names for that reason. The first argument tells whether
    // the network is needed, which it is not for packaged bundles alone.
    return downloadUntilDone(hasServer(settings().bundleLocation), [minRequiredBundles] {
        return AssetBundleLoader::instance().downloadMinRequiredBundles(minRequiredBundles);
    });
}

void AssetBundleDownloadState::_onExit() {
    const std::string platform = AssetPlatform::currentPlatform();
    // The hooks are set before the prefetch starts, so that it finds them in place, and they are
    // set even when bundle loading is off.
    AssetBundlePrefetchManager::instance().setHooks(
        {.checkConnectivity = [] { return NetworkConnectionChecker::checkConnectivity(ErrorResolution::Retry); },
         .backgroundDownloadBundles =
             [](const std::string& on) { return AssetBundleInfo::manager().getBackgroundDownloadBundles(on); }});
    if (settings().has(BootstrapOption::LoadBundle))
        AssetBundlePrefetchManager::instance().startDefaultPrefetch(platform);
    shared().minimumRequiredBundles.clear();
}

} // namespace Kelvo::Marchfall
