/*
 * Serves assets and scenes out of content bundles, packaged or downloaded. A catalogue leads from
 * an asset path to a bundle name and from there to a shared entry with the bundle's load state and
 * use counts. A load raises those counts, starts whatever is not loaded yet, adds each arrived
 * bundle to the engine's resources as a source and then reads the asset through it; an unload
 * lowers them and lets a bundle go once nothing uses it. The catalogue has to be built before
 * `initialize`, which looks up dependencies in it. A small prefetch manager at the end feeds the
 * loader names to download ahead, unless the connection is carrier data.
 */
#include "runtime/bundles/asset_bundle_loader.h"

#include "core/futures/aggregate.h"
#include "core/futures/future.h"
#include "core/io/cache_file_result.h"
#include "core/log.h"
#include "core/singleton.h"
#include "core/text/parse.h"
#include "engine/content/resources.h"
#include "engine/scene/scene.h"
#include "runtime/io/cache_storage.h"
#include "runtime/io/file_multiple_load_exception.h"
#include "runtime/io/web_storage.h"
#include "runtime/threading/routine_executor.h"

#include <algorithm>
#include <fmt/core.h>

namespace ZuRuntime {
namespace {

// The steps of a download go on at once from a step that is over already. A future derived from it would fail
// inside the call that makes it, before the caller could listen to it, and its failure would be reported as one
// that nobody handles.

/// `step.flatmap(fn)`, but with `fn` called at once, or the failure handed on as it stands, when `step` is over.
template <typename T, typename Fn>
auto flatmapNow(const Future<T>& step, Fn fn) {
    using Next = std::decay_t<decltype(fn(step.value()))>;
    if (!step.isCompleted())
        return step.flatmap(std::move(fn));
    // The failure gets a new future because the value type changes from T to that of `Next`; `fn`
    // is not called.
    if (step.isFailure())
        return futures::failure<typename Next::Value>(step.exception());
    // `fn` runs inside this call, so anything it throws leaves from here as an exception and is
    // not turned into a failed future. An `fn` should report a failure through the future it
    // returns.
    return Next(fn(step.value()));
}

/// `step.recoverWith(fn)`, but with `fn` called at once when `step` has failed already.
template <typename T, typename Fn>
Future<T> recoverNow(const Future<T>& step, Fn fn) {
    if (!step.isCompleted())
        return step.recoverWith(std::move(fn));
    if (step.isFailure())
        return fn(step.exception());
    // A success is handed on as the same future, and `fn` is dropped without being called.
    return step;
}

using LoadType = AssetBundleLoader::LoadType;
using Location = AssetBundleLoader::Location;

constexpr std::string_view resourcesPrefix = "Assets/Resources/";
constexpr std::string_view assetsPrefix = "Assets/";

// The search stops at the last dot or slash, whichever comes later, so a dot in a folder name is
// not taken for an extension: "UI/Home.template" becomes "UI/Home", while "UI.v2/Home" stops at
// the slash and comes back whole.
std::string withoutExtension(const std::string& path) {
    const std::size_t dot = path.find_last_of("./");
    return dot == std::string::npos || path[dot] != '.' ? path : path.substr(0, dot);
}

/// The packaged file that a catalogue path names: "Assets/Resources/UI/Home.template" is "UI/Home.template", and a
/// scene's "Assets/Scenes/Battle.template" is "Scenes/Battle.template".
std::string fileOfAsset(const std::string& assetPath) {
    // The longer prefix has to be tested first. It begins with the shorter one, which would
    // otherwise match and leave "Resources/" in front of the file.
    if (assetPath.starts_with(resourcesPrefix))
        return assetPath.substr(resourcesPrefix.size());
    if (assetPath.starts_with(assetsPrefix))
        return assetPath.substr(assetsPrefix.size());
    return assetPath;
}

// The one error for an asset that its bundle lacks, that fails to load or that loads as null. Only
// the failed load has a `cause` to pass on.
InvalidCastException typeMismatch(const std::string& assetPath, const Engine::AssetKind& kind, ErrorPtr cause = {}) {
    return InvalidCastException(
        fmt::format("Type mismatch: assetPath=\"{}\", type={}", assetPath, Engine::shortTypeName(kind.id)),
        std::move(cause));
}

Exception bundleNotExist(const std::string& bundleName) {
    return Exception("Bundle not exist: " + bundleName);
}

/// When the bundles have been loaded: in a later frame than this one, so that a load never ends inside its call, but
/// no later than it must.
Future<> afterBundles(const Future<>& bundles) {
    if (!bundles.isCompleted())
        return bundles;
    // `nextStep` only delays. The flatmap answers `bundles` itself, so a failure that is already
    // there also arrives a step later, as a success does.
    return RoutineExecutor::instance().nextStep().flatmap([bundles](const Nothing&) { return bundles; });
}

/// The dependencies, each once, without the bundle itself: it is no dependency of its own.
std::vector<std::string> distinctDependencies(const AssetBundleLoader::AssetBundleItem& item) {
    std::vector<std::string> names;
    for (const std::string& name : item.dependencies) {
        // A bundle that counted itself would keep its own `refCount` at 1 or more, and
        // `tryUnloadBundle` would refuse it from then on. The order of the list is kept.
        if (name != item.name && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    }
    return names;
}

} // namespace

// Tested before a bundle name goes into a path, a URL or the cache. "ui_home" passes; "", ".ui",
// "a..b", "a/b" and "C:ui" do not. The length 4 is written out because the set contains a zero
// character, at which a plain literal would end and lose the colon after it.
bool isPlainFileName(std::string_view name) {
    return !name.empty() && !name.starts_with('.') && name.find("..") == std::string_view::npos &&
           name.find_first_of(std::string_view("/\\\0:", 4)) == std::string_view::npos;
}

std::string AssetBundleLoader::AssetManifestItem::toString() const {
    return "[AssetManifestItem: assetPath=" + assetPath + ", assetBundle=" + assetBundle + "]";
}

// The load types are bits that are added up, so this also holds for a bundle that has been loaded
// as a dependency besides.
bool AssetBundleLoader::AssetBundleItem::isLoadedAsPrimaryBundle() const {
    return (loadTypes & static_cast<std::uint8_t>(LoadType::PrimaryBundle)) != 0;
}

// Splits the name from its right end, so that the bundle name itself may contain separators: in
// "ui.common.HASH.2048.7.bundle", with a real hash for HASH, the name is "ui.common", the size
// 2048 and the version 7. Throws `FormatException` when a part is absent or unreadable.
ServerAssetBundleData ServerAssetBundleData::parse(const std::string& fileName) {
    std::size_t dots[4];
    std::size_t end = fileName.size();
    for (std::size_t& dot : dots) {
        // Each search starts just left of the separator found before. At `end` 0 there is nothing
        // left to search, and `end - 1` would wrap around to the largest value and search the
        // whole name again.
        dot = end == 0 ? std::string::npos : fileName.rfind(AssetBundleLoader::SEPARATOR, end - 1);
        if (dot == std::string::npos)
            throw FormatException("A published bundle name has the form name.hash.size.version.bundle: " + fileName);
        end = dot;
    }
    // `dots` is filled from the right: `dots[0]` is the last separator and `dots[3]` the one after
    // the bundle name. The text between two of them therefore starts after the higher index, and
    // `part(3, 2)` is the hash.
    const auto part = [&](int after, int before) {
        return std::string_view(fileName).substr(dots[after] + 1, dots[before] - dots[after] - 1);
    };
    const std::optional<Hash128> hash = Hash128::tryParse(part(3, 2));
    const std::optional<std::int64_t> size = tryParseLong(part(2, 1));
    const std::optional<int> version = tryParseInt(part(1, 0));
    if (!hash || !size || !version || *size < 0)
        throw FormatException("A published bundle name has a bad hash, size or version: " + fileName);
    return {fileName.substr(0, dots[3]), *hash, *size, *version};
}

AssetBundleLoader::AssetBundleLoader() = default;

// The bundles are taken out of the engine's resources before the entries go. `find` may answer
// null, so the destructor also works when the asset manager is not there.
AssetBundleLoader::~AssetBundleLoader() {
    clearCatalogue(0, 0);
    if (AssetManager* assets = Singletons::find<AssetManager>())
        assets->setBundleSource(nullptr);
}

// Empties the catalogue; the two counts only reserve room for the next one. The list of unloaded
// bundles is left alone, because its keys name the content and not an entry, so a new catalogue
// can still use them.
void AssetBundleLoader::clearCatalogue(std::size_t assetCount, std::size_t bundleCount) {
    for (const BundleItemPtr& item : bundleOrder) {
        hideBundle(*item);
        // The callbacks of a pending load or unload hold the entry that holds their future: letting go of the
        // futures breaks that loop, so that a load still under way frees the entry when it ends or is dropped.
        item->loadBundleFuture = {};
        item->unloadBundleFuture = {};
    }
    assetManifest.clear();
    assetBundleDic.clear();
    bundleOrder.clear();
    assetManifest.reserve(assetCount);
    assetBundleDic.reserve(bundleCount);
    bundleOrder.reserve(bundleCount);
}

// Keeps each name once in both the map and `bundleOrder`. Whether the new entry deserves to
// replace the old one is for the caller to decide.
void AssetBundleLoader::storeBundle(BundleItemPtr item) {
    const auto [found, added] = assetBundleDic.try_emplace(item->name, item);
    if (!added) {
        // The old pointer is what is searched for, so the list has to be changed before the map
        // forgets it. The new entry takes the old one's place in the order.
        std::replace(bundleOrder.begin(), bundleOrder.end(), found->second, item);
        found->second = item;
        return;
    }
    bundleOrder.push_back(std::move(item));
}

// Files each asset under its path without the extension. If "Assets/UI/Home.template" and
// "Assets/UI/Home.png" meet at "Assets/UI/Home", both are filed under their full paths too, and
// the short key is noted for removal by `cleanUpDuplicatedAssets`.
void AssetBundleLoader::checkAssetsDuplication(const std::string& bundleName,
                                               const std::vector<std::string>& assetPaths,
                                               std::vector<std::string>& duplicatedAssets) {
    for (const std::string& path : assetPaths) {
        const std::string key = withoutExtension(path);
        const auto found = assetManifest.find(key);
        if (found == assetManifest.end()) {
            assetManifest.emplace(key, AssetManifestItem{path, bundleName});
            continue;
        }
        LogUtil::logWarning("Asset duplicated: assetPathA=" + path + ", assetPathB=" + found->second.assetPath);
        // The same path again, as when a bundle is listed in two versions, is no clash: the entry
        // that was there first stays and the short key remains usable.
        if (found->second.assetPath == path)
            continue;
        // Copied because the insertions below may invalidate `found`.
        const AssetManifestItem earlier = found->second;
        // With a third asset of the same short key the earlier one has its full entry already, and
        // `try_emplace` leaves that as it is.
        assetManifest.try_emplace(earlier.assetPath, earlier);
        // Fails if the full path is a key already, for example when "Home.png" comes a second time
        // after "Home.template" has taken the short key.
        if (!assetManifest.emplace(path, AssetManifestItem{path, bundleName}).second)
            throw ArgumentException("An asset is listed twice under its full path: " + path);
        duplicatedAssets.push_back(key);
    }
}

// Runs after all the manifests have been read, because a short key has to stay until then for a
// third asset to be recognised as a clash. Afterwards such assets are found by their full path
// alone. A key noted twice does no harm, as the second erase finds nothing.
void AssetBundleLoader::cleanUpDuplicatedAssets(const std::vector<std::string>& duplicatedAssets) {
    if (duplicatedAssets.empty())
        return;
    LogUtil::logWarning(fmt::format("Number of duplicated assets: {}", duplicatedAssets.size()));
    for (const std::string& key : duplicatedAssets)
        assetManifest.erase(key);
}

// Builds the catalogue from the published bundle names and marks which bundles can be taken from
// the package. The packaged list is checked before the old catalogue is cleared, so a name listed
// twice there throws with the old catalogue still in place.
void AssetBundleLoader::initAssetManifest(const std::vector<AssetManifestData>& manifestData,
                                          const std::vector<AssetBundleData>& localBundleData) {
    std::size_t assetCount = 0;
    for (const AssetManifestData& entry : manifestData)
        assetCount += entry.assetPaths.size();
    std::unordered_map<std::string, Hash128> packaged;
    for (const AssetBundleData& local : localBundleData) {
        if (!packaged.emplace(local.name, local.hash).second)
            throw ArgumentException("A packaged bundle is listed twice: " + local.name);
    }
    clearCatalogue(assetCount, manifestData.size());

    std::vector<std::string> duplicatedAssets;
    for (const AssetManifestData& entry : manifestData) {
        const ServerAssetBundleData published = ServerAssetBundleData::parse(entry.assetBundle);
        checkAssetsDuplication(published.bundleName, entry.assetPaths, duplicatedAssets);
        // The highest version of a bundle wins, and among equal ones the first: after version 7, a
        // 5 is skipped and a 9 takes its place. The assets of a skipped listing have been filed by
        // then all the same.
        if (const BundleItemPtr known = find(published.bundleName); known && known->version >= published.version)
            continue;
        const auto local = packaged.find(published.bundleName);
        auto item = std::make_shared<AssetBundleItem>();
        item->name = published.bundleName;
        item->hash = published.hash;
        item->size = published.size;
        item->version = published.version;
        item->dependencies = entry.dependencies;
        // The packaged copy counts only if its hash is the published one. A bundle that has
        // changed since it was packaged comes from the server.
        item->location =
            local != packaged.end() && local->second == published.hash ? Location::Local : Location::Server;
        storeBundle(std::move(item));
    }
    cleanUpDuplicatedAssets(duplicatedAssets);
}

// Builds a catalogue of packaged bundles alone. The name is cut at its last separator, so
// "ui.bundle" is filed as "ui". There is no version to compare here, so the first listing of a
// name wins.
void AssetBundleLoader::initLocalAssetManifest(const std::vector<AssetManifestData>& manifestData) {
    std::size_t assetCount = 0;
    for (const AssetManifestData& entry : manifestData)
        assetCount += entry.assetPaths.size();
    clearCatalogue(assetCount, manifestData.size());

    std::vector<std::string> duplicatedAssets;
    for (const AssetManifestData& entry : manifestData) {
        const std::size_t dot = entry.assetBundle.find_last_of(SEPARATOR);
        const std::string name = dot == std::string::npos ? entry.assetBundle : entry.assetBundle.substr(0, dot);
        checkAssetsDuplication(name, entry.assetPaths, duplicatedAssets);
        if (find(name))
            continue;
        auto item = std::make_shared<AssetBundleItem>();
        item->name = name;
        item->dependencies = entry.dependencies;
        item->location = Location::Local;
        storeBundle(std::move(item));
    }
    cleanUpDuplicatedAssets(duplicatedAssets);
}

// The same from manifests that are already loaded. They are keyed by the bundle's own name, so
// nothing is cut off, and they also supply size and hash.
void AssetBundleLoader::initLocalAssetManifest(const AssetManifestLoader& manifestLoader) {
    clearCatalogue(static_cast<std::size_t>(manifestLoader.totalAssetCount()), manifestLoader.manifests().size());
    std::vector<std::string> duplicatedAssets;
    for (const auto& [name, manifest] : manifestLoader.manifests()) {
        checkAssetsDuplication(name, manifest.assetPaths, duplicatedAssets);
        if (find(name))
            continue;
        auto item = std::make_shared<AssetBundleItem>();
        item->name = name;
        item->size = manifestLoader.getBundleSize(name);
        item->hash = manifestLoader.getHash(name);
        // A negative version means there is none, and `getBundleVersion` then leaves that part
        // out.
        item->version = -1;
        item->dependencies = manifestLoader.getAllDependencies(name);
        item->location = Location::Local;
        storeBundle(std::move(item));
    }
    cleanUpDuplicatedAssets(duplicatedAssets);
}

// Needs the catalogue to be in place: the dependencies of the always cached bundles are looked up
// here, once, and are not worked out again for a catalogue built later. May be called again, as it
// replaces the earlier settings. The asset manager is told last, when everything a request needs
// has been set.
void AssetBundleLoader::initialize(InitParam param) {
    serverBundleStorage = std::move(param.serverBundleStorage);
    localBundleStorage = std::move(param.localBundleStorage);
    serverBundleRoots = std::move(param.serverBundleRoots);
    alwaysCachedBundles.reset();
    if (!param.alwaysCachedBundles.empty()) {
        alwaysCachedBundles.emplace();
        for (const std::string& name : param.alwaysCachedBundles) {
            // The name goes in before its dependencies are asked for, so one that the catalogue
            // lacks is logged but still counts as always cached.
            alwaysCachedBundles->insert(name);
            for (const std::string& dependency : getDependencies(name))
                alwaysCachedBundles->insert(dependency);
        }
    }
    isRawBundle = param.isRawBundle;
    initialized_ = true;
    AssetManager::instance().setBundleSource(this);
}

// Answers a shared pointer, so that a caller or a pending callback keeps its entry alive even if
// the catalogue is built again meanwhile.
AssetBundleLoader::BundleItemPtr AssetBundleLoader::find(const std::string& bundleName) const {
    const auto found = assetBundleDic.find(bundleName);
    return found == assetBundleDic.end() ? nullptr : found->second;
}

// The plain pointer does not keep the entry alive. It should not be held across a rebuild of the
// catalogue.
const AssetBundleLoader::AssetBundleItem* AssetBundleLoader::findBundle(const std::string& bundleName) const {
    return find(bundleName).get();
}

std::vector<std::string> AssetBundleLoader::bundleNames() const {
    std::vector<std::string> names;
    for (const BundleItemPtr& item : bundleOrder)
        names.push_back(item->name);
    return names;
}

// The list as the manifest gave it, which may repeat a name or contain the bundle itself; counting
// and loading go through `distinctDependencies` instead.
std::vector<std::string> AssetBundleLoader::getDependencies(const std::string& bundleName) const {
    if (const BundleItemPtr item = find(bundleName))
        return item->dependencies;
    LogUtil::logError("Bundle not exist: " + bundleName);
    return {};
}

std::string AssetBundleLoader::getBundleName(const std::string& assetPath) const {
    std::string bundleName;
    if (!tryGetBundleName(assetPath, bundleName))
        LogUtil::logError("Asset not exist: " + assetPath);
    return bundleName;
}

// `bundleName` is overwritten in either case and is empty when the asset is unknown. The path has
// to be a key of the catalogue: without its extension, unless two assets share that short form.
bool AssetBundleLoader::tryGetBundleName(const std::string& assetPath, std::string& bundleName) const {
    const auto found = assetManifest.find(assetPath);
    bundleName = found == assetManifest.end() ? std::string() : found->second.assetBundle;
    return found != assetManifest.end();
}

std::int64_t AssetBundleLoader::getBundleSize(const std::string& bundleName) const {
    if (const BundleItemPtr item = find(bundleName))
        return item->size;
    LogUtil::logError("Bundle not exist: " + bundleName);
    return 0;
}

// Joins hash, size and version, leaving out a default hash and a negative version: HASH, 2048 and
// 7 give "HASH.2048.7", and without hash and version only "2048" remains. Download, prefetch,
// status check and clean-up all pass this text to the cache, so they have to keep getting it from
// here in order to mean the same file.
std::string AssetBundleLoader::getBundleVersion(const AssetBundleItem& bundleItem) const {
    std::string version = bundleItem.hash != Hash128() ? bundleItem.hash.toString() + SEPARATOR : std::string();
    version += std::to_string(bundleItem.size);
    if (bundleItem.version >= 0)
        version += SEPARATOR + std::to_string(bundleItem.version);
    return version;
}

// `rootIndex` has to be below the number of roots, because `at` throws otherwise. The callers make
// sure first that there is a root at all.
std::string AssetBundleLoader::getFullServerBundlePath(const std::string& bundleName, std::size_t rootIndex) const {
    // The bundle roots end in "/" already, and the content server refuses a path with an empty segment.
    const std::string& root = serverBundleRoots.at(rootIndex);
    return root + (root.ends_with('/') ? "" : "/") + bundleName + ".bundle";
}

std::string AssetBundleLoader::getFullLocalBundlePath(const std::string& bundleName) const {
    return isRawBundle ? bundleName : bundleName + ".bundle";
}

// A packaged bundle is available without asking any storage. For the others only the URL under the
// first root is asked about.
Future<CacheStatus> AssetBundleLoader::checkBundleCacheStatus(const std::string& bundleName) {
    const BundleItemPtr item = find(bundleName);
    if (!item)
        return futures::failure<CacheStatus>(bundleNotExist(bundleName));
    if (item->location == Location::Local)
        return futures::success(CacheStatus::Available);
    if (!serverBundleStorage || serverBundleRoots.empty())
        return futures::failure<CacheStatus>("Server bundle storage not initialized");
    if (!isPlainFileName(bundleName))
        return futures::failure<CacheStatus>(ArgumentException("A bundle name may not lead elsewhere: " + bundleName));
    return serverBundleStorage->checkCacheStatus(getFullServerBundlePath(bundleName, 0), getBundleVersion(*item));
}

Future<ContentBundlePtr> AssetBundleLoader::loadLocalBundle(const std::string& bundleName) {
    if (!localBundleStorage)
        return futures::failure<ContentBundlePtr>("Local bundle storage not initialized");
    if (!isPlainFileName(bundleName))
        return futures::failure<ContentBundlePtr>(
            ArgumentException("A bundle name may not lead elsewhere: " + bundleName));
    // A bundle in a folder of this machine is read as its files are asked for, rather than whole: most of a bundle
    // is never asked for at start-up.
    const auto* folder = dynamic_cast<const WebStorage*>(localBundleStorage.get());
    // Encrypted storage is left to the way below, on which the storage itself hands out the
    // content. The direct way gives the bundle nothing but a path.
    if (folder && !dynamic_cast<const EncryptedWebStorage*>(folder)) {
        const std::string path = folder->getFullPath(getFullLocalBundlePath(bundleName), "");
        if (!path.starts_with("http://") && !path.starts_with("https://")) {
            // The file is opened in the next step, not inside this call. The callback holds a copy
            // of the path and so does not depend on the storage still being there.
            return RoutineExecutor::instance().nextStep().tryMap([path] {
                constexpr std::string_view scheme = "file://";
                return ContentBundle::fromFile(path.starts_with(scheme) ? path.substr(scheme.size()) : path);
            });
        }
    }
    return AssetBundleHelper::loadAssetBundleFromMemory(
        localBundleStorage->getContent(getFullLocalBundlePath(bundleName), ""));
}

// Tries the roots in order, starting at `rootIndex`; callers pass 0 and an empty list of failures.
// Each root gets its own full set of retries from `getServerBundle` before the next has its turn.
// With `downloadOnly` a success carries a null bundle.
Future<ContentBundlePtr> AssetBundleLoader::loadServerBundle(const std::string& bundleName, const std::string& version,
                                                             bool downloadOnly, std::size_t rootIndex,
                                                             std::vector<ErrorPtr> failures) {
    if (!serverBundleStorage || serverBundleRoots.empty())
        return futures::failure<ContentBundlePtr>("Server bundle storage not initialized");
    // The name becomes part of a URL and of a file in the cache.
    if (!isPlainFileName(bundleName))
        return futures::failure<ContentBundlePtr>(
            ArgumentException("A bundle name may not lead elsewhere: " + bundleName));
    const std::string url = getFullServerBundlePath(bundleName, rootIndex);
    // May run after this call has returned, so it holds copies of what it needs. It is mutable so
    // that the collected failures can be moved on to the next root.
    const auto tryNextRoot = [this, bundleName, version, downloadOnly, rootIndex, url,
                              failures = std::move(failures)](const ErrorPtr& failure) mutable {
        const ErrorPtr wrapped = FileLoadException("Unable to load bundle: " + url, failure);
        LogUtil::logException(wrapped);
        failures.push_back(wrapped);
        // With two roots, a failure at index 0 goes on to index 1. A failure there finds 2 < 2
        // false and ends the load with both errors in one exception.
        if (rootIndex + 1 < serverBundleRoots.size())
            return loadServerBundle(bundleName, version, downloadOnly, rootIndex + 1, std::move(failures));
        return futures::failure<ContentBundlePtr>(
            FileMultipleLoadException("Load bundle failed: " + bundleName, std::move(failures)));
    };
    return recoverNow(getServerBundle(url, version, downloadOnly, 0), tryNextRoot);
}

// One attempt at one URL. A throw from the storage is made a failure first, so that it takes the
// same way into the retry as a failed download or a file that cannot be read as a bundle.
Future<ContentBundlePtr> AssetBundleLoader::getServerBundle(const std::string& path, const std::string& version,
                                                            bool downloadOnly, int retryCount) {
    const Future<CacheFileGetResult> file =
        futures::exceptionToFailure([&] { return serverBundleStorage->getFile(path, version, downloadOnly); });
    const Future<ContentBundlePtr> bundle = flatmapNow(file, [downloadOnly](const CacheFileGetResult& result) {
        // The cache has checked the file against the hash and size in its name, on download and on reading.
        if (downloadOnly)
            return flatmapNow(result.file, [](const Bytes&) { return futures::success(ContentBundlePtr()); });
        return AssetBundleHelper::loadAssetBundleFromMemory(result.file);
    });
    return recoverNow(bundle, [this, path, version, downloadOnly, retryCount](const ErrorPtr& failure) {
        LogUtil::logException(failure);
        return retryGetServerBundle(path, version, downloadOnly, retryCount);
    });
}

// Deletes the cached copy and then either tries again or gives up. A failed deletion is turned
// into `false`, which nobody looks at, so it does not stop the retry.
Future<ContentBundlePtr> AssetBundleLoader::retryGetServerBundle(const std::string& path, const std::string& version,
                                                                 bool downloadOnly, int retryCount) {
    // What failed may be the cached copy, which must not be used again.
    const Future<bool> deleted =
        recoverNow(serverBundleStorage->deleteCache(path, version), [](const ErrorPtr&) { return futures::sFalse(); });
    return flatmapNow(deleted, [this, path, version, downloadOnly, retryCount](bool) {
        // Tested after the deletion, so the copy is removed after the last attempt as well.
        // Counting starts at 0, so a limit of 2 would allow three attempts: 0, 1 and 2.
        if (retryCount >= MAX_GET_BUNDLE_RETRY_COUNT)
            return futures::failure<ContentBundlePtr>("Unable to get asset bundle: path=" + path +
                                                      ", version=" + version);
        LogUtil::logWarning(fmt::format("Retry get asset bundle: path={0}, version={1}, retryCount={2}", path, version,
                                        retryCount + 1));
        return getServerBundle(path, version, downloadOnly, retryCount + 1);
    });
}

Future<> AssetBundleLoader::downloadMinRequiredBundles(const std::vector<std::string>& minRequiredBundles) {
    if (minRequiredBundles.empty())
        return futures::success();
    // An unknown name throws inside the lambda and reaches the caller as a failed future.
    // Downloads begun for earlier names are not called back.
    return futures::exceptionToFailure([&] {
        // Bundles often share dependencies; the set lets each one be downloaded once per call.
        std::set<std::string> handled;
        std::vector<Future<>> downloads;
        const auto download = [&](const std::string& name) {
            if (handled.insert(name).second)
                downloads.push_back(downloadMinRequiredBundle(name));
        };
        for (const std::string& name : minRequiredBundles) {
            const BundleItemPtr item = find(name);
            if (!item)
                throw ArgumentException("Bundle not exist: " + name + " (bundleName)");
            download(name);
            for (const std::string& dependency : item->dependencies) {
                if (!find(dependency))
                    throw ArgumentException("Bundle not exist: " + dependency + " (bundleName)");
                download(dependency);
            }
        }
        return downloads.size() == 1 ? downloads.front() : futures::all(downloads);
    });
}

// The caller has to have found the name already, because the entry is used without a test. An
// always cached bundle is loaded and shown at once; any other is only brought into the cache.
Future<> AssetBundleLoader::downloadMinRequiredBundle(const std::string& bundleName) {
    const BundleItemPtr item = find(bundleName);
    if (item->location == Location::Local)
        return futures::success();
    if (!isBundleAlwaysCached(bundleName))
        return loadServerBundle(item->name, getBundleVersion(*item), true, 0, {}).asAny();
    const Future<ContentBundlePtr> load = loadServerBundle(item->name, getBundleVersion(*item), false, 0, {})
                                              .map([this, item](const ContentBundlePtr& bundle) {
                                                  showBundle(*item, bundle);
                                                  return bundle;
                                              });
    // Stored so that `loadBundle` joins this load while it is under way and does not start a
    // second one.
    item->loadBundleFuture = load;
    return load.asAny();
}

// Unlike the required downloads, this gives up quietly when there is no storage, no root or no
// room in the cache, and an unknown name merely logs a warning.
void AssetBundleLoader::addPrefetchBundles(const std::vector<std::string>& bundleNames) {
    if (!serverBundleStorage || serverBundleRoots.empty() || serverBundleStorage->cacheFull() || bundleNames.empty())
        return;
    std::set<std::string> handled;
    const auto prefetch = [&](const std::string& name) {
        if (handled.insert(name).second)
            prefetchBundle(name);
    };
    for (const std::string& name : bundleNames) {
        prefetch(name);
        if (const BundleItemPtr item = find(name)) {
            for (const std::string& dependency : item->dependencies)
                prefetch(dependency);
        }
    }
}

// Relies on `addPrefetchBundles` having checked the storage and the roots. Packaged bundles are
// passed over, as there is nothing to fetch.
void AssetBundleLoader::prefetchBundle(const std::string& bundleName) {
    const BundleItemPtr item = find(bundleName);
    if (!item) {
        LogUtil::logWarning("Asset bundle does not exist: " + bundleName);
    } else if (!isPlainFileName(bundleName)) {
        LogUtil::logError("A bundle name may not lead elsewhere: " + bundleName);
    } else if (item->location != Location::Local) {
        serverBundleStorage->prefetch(getFullServerBundlePath(bundleName, 0), getBundleVersion(*item));
    }
}

// Whatever is not in the catalogue counts as unused, so the catalogue has to be filled first: an
// empty one would reserve nothing.
Future<bool> AssetBundleLoader::cleanUpUnusedCachedBundles() {
    if (serverBundleRoots.empty() || !serverBundleStorage)
        return futures::sFalse();
    std::vector<CacheFileData> reserved;
    for (const BundleItemPtr& item : bundleOrder) {
        // `loadServerBundle` and `prefetchBundle` refuse such a name, so neither has put a file
        // for it into the cache.
        if (!isPlainFileName(item->name))
            continue;
        // The cached copy may have come from any of the roots, so the file is reserved under each
        // of their URLs.
        for (std::size_t root = 0; root < serverBundleRoots.size(); ++root)
            reserved.push_back({getFullServerBundlePath(item->name, root), getBundleVersion(*item)});
    }
    return serverBundleStorage->cleanUpUnusedCache(reserved);
}

void AssetBundleLoader::showBundle(AssetBundleItem& item, ContentBundlePtr bundle) {
    if (find(item.name).get() != &item || !bundle)
        return; // the catalogue has been built again since
    // A bundle shown before has to leave the resources now. Once `item.bundle` is overwritten,
    // `hideBundle` could no longer name it and it would stay a source.
    hideBundle(item);
    item.bundle = std::move(bundle);
    Engine::Resources::instance().addSource(item.bundle);
}

// Does nothing for an entry without a bundle, so it may be called again. The source is removed
// before the pointer is let go, because it is identified by that pointer.
void AssetBundleLoader::hideBundle(AssetBundleItem& item) {
    if (!item.bundle)
        return;
    if (Engine::Resources* resources = Singletons::find<Engine::Resources>())
        resources->removeSource(item.bundle.get());
    item.bundle.reset();
}

// For example "ui@server:HASH.2048.7". Because the version is part of the key, an entry of a newer
// catalogue does not get the content of an older one.
std::string AssetBundleLoader::keyOfContent(const AssetBundleItem& item) const {
    return item.name + (item.location == Location::Local ? "@packaged:" : "@server:") + getBundleVersion(item);
}

// Holds on to the bundle for a later load, dropping the oldest ones when the budget is exceeded.
// With a budget of 100 and 60 and 30 kept, a new 40 makes 130, so the 60 goes and 70 remain. A
// bundle bigger than the whole budget is turned away at once, as it would push out all the others
// and then itself.
void AssetBundleLoader::keepUnloaded(const AssetBundleItem& item) {
    if (!item.bundle || item.bundle->byteSize() > unloadedBundleBudget)
        return;
    unloadedBundles.emplace_back(keyOfContent(item), item.bundle);
    std::size_t total = 0;
    for (const auto& [key, bundle] : unloadedBundles)
        total += bundle->byteSize();
    while (total > unloadedBundleBudget) {
        total -= unloadedBundles.front().second->byteSize();
        unloadedBundles.erase(unloadedBundles.begin());
    }
}

// Hands the bundle over and removes it from the list, so that its bytes no longer count against
// the budget while it is in use.
ContentBundlePtr AssetBundleLoader::takeUnloaded(const AssetBundleItem& item) {
    const std::string key = keyOfContent(item);
    const auto found = std::find_if(unloadedBundles.begin(), unloadedBundles.end(),
                                    [&](const auto& kept) { return kept.first == key; });
    if (found == unloadedBundles.end())
        return nullptr;
    ContentBundlePtr bundle = std::move(found->second);
    unloadedBundles.erase(found);
    return bundle;
}

// Loading and unloading.

void AssetBundleLoader::updateDependenciesRefCount(AssetBundleItem& item, int amount) {
    // The list already names every bundle needed, so nothing is followed further.
    for (const std::string& name : distinctDependencies(item)) {
        // An unknown dependency is passed over here; when it is to be loaded, `loadBundle` answers
        // a failure for it.
        if (const BundleItemPtr dependency = find(name))
            dependency->refCount += amount;
    }
    // Remembers how often this bundle holds its dependencies, so that an unload can give
    // everything back in one step: at 3 it passes -3, and the total is 0 again.
    item.heldDependencyCounts += amount;
}

Future<> AssetBundleLoader::loadAllRequiredBundles(const std::string& primaryBundle) {
    const BundleItemPtr primary = find(primaryBundle);
    if (!primary)
        return futures::failure(bundleNotExist(primaryBundle));
    // The counts go up before any load starts, so that an unload in the meantime sees the bundles
    // in use. They stay up when a load fails, and `unloadMainBundle` has to be called for that
    // case too.
    incrementMainBundleLoadAssetCount(*primary);
    incrementDependenciesRefCount(*primary);

    std::vector<Future<>> loads;
    if (!primary->bundle)
        loads.push_back(loadBundle(primaryBundle, LoadType::PrimaryBundle).asAny());
    else
        primary->loadTypes |= static_cast<std::uint8_t>(LoadType::PrimaryBundle);
    for (const std::string& name : distinctDependencies(*primary)) {
        // A dependency that is loaded already only gets its type noted. One that is still loading
        // goes through `loadBundle`, which answers the load under way.
        if (!isBundleLoaded(name))
            loads.push_back(loadBundle(name, LoadType::Dependency).asAny());
        else
            find(name)->loadTypes |= static_cast<std::uint8_t>(LoadType::Dependency);
    }
    if (loads.empty())
        return futures::success();
    return loads.size() == 1 ? loads.front() : futures::all(loads);
}

// Requests for one bundle share one load. A new one starts if there has been none, if the last
// failed, or if it succeeded but the entry holds no bundle any more.
Future<ContentBundlePtr> AssetBundleLoader::loadBundle(const std::string& bundleName, LoadType loadType) {
    const BundleItemPtr item = find(bundleName);
    if (!item)
        return futures::failure<ContentBundlePtr>(bundleNotExist(bundleName));
    if (!item->loadBundleFuture || item->loadBundleFuture.isFailure() ||
        (item->loadBundleFuture.isSuccess() && !item->bundle)) {
        // Callers wait for the mapped future and not for the raw load, so the bundle is already a
        // source of the resources when they go on to read from it.
        item->loadBundleFuture = _loadBundle(item).map([this, item](const ContentBundlePtr& bundle) {
            showBundle(*item, bundle);
            return bundle;
        });
    }
    item->loadTypes |= static_cast<std::uint8_t>(loadType);
    return item->loadBundleFuture;
}

Future<ContentBundlePtr> AssetBundleLoader::_loadBundle(const BundleItemPtr& item) {
    if (item->isUnloading()) {
        // A bundle on its way out is waited for first. How the unload ended does not matter, so
        // its failure is turned into a success before the new load begins.
        return item->unloadBundleFuture.asAny()
            .recoverWith([](const ErrorPtr&) { return futures::success(); })
            .flatmap([this, item](const Nothing&) { return _loadBundleInner(item); });
    }
    return _loadBundleInner(item);
}

Future<ContentBundlePtr> AssetBundleLoader::_loadBundleInner(const BundleItemPtr& item) {
    // A kept bundle comes first for packaged and published ones alike, and saves going to the
    // storage.
    if (ContentBundlePtr kept = takeUnloaded(*item))
        return futures::success(std::move(kept));
    if (item->location == Location::Local)
        return loadLocalBundle(item->name);
    return loadServerBundle(item->name, getBundleVersion(*item), false, 0, {});
}

// The counterpart of `loadAllRequiredBundles`, to be called once for each call of that. Answers
// false as long as other loads still use the bundle.
Future<bool> AssetBundleLoader::unloadMainBundle(const std::string& bundleName, bool cacheDependencies) {
    const BundleItemPtr item = find(bundleName);
    if (!item) {
        LogUtil::logWarning("Bundle has already been unloaded: " + bundleName);
        return futures::sFalse();
    }
    decrementMainBundleLoadAssetCount(*item);
    // Others still use the bundle, so only this load's hold on the dependencies is returned. When
    // the count reaches zero the holds stay for now: `tryUnloadBundle` returns them together once
    // the bundle really goes, and a bundle that has to stay keeps its dependencies.
    if (item->mainBundleLoadAssetCount >= 1) {
        decrementDependenciesRefCount(*item);
        return futures::sFalse();
    }
    if (!item->bundle) {
        // Its load failed or has not ended: it holds nothing loaded, so it keeps no dependency either.
        updateDependenciesRefCount(*item, -item->heldDependencyCounts);
        item->loadTypes &= static_cast<std::uint8_t>(~static_cast<std::uint8_t>(LoadType::PrimaryBundle));
    }
    return unloadBundle(bundleName, cacheDependencies);
}

Future<bool> AssetBundleLoader::unloadBundle(const std::string& bundleName, bool cacheDependencies) {
    const BundleItemPtr item = find(bundleName);
    if (!item || !item->bundle) {
        LogUtil::logWarning("Bundle has already been unloaded: " + bundleName);
        return futures::sFalse();
    }
    const std::vector<std::string> dependencies = distinctDependencies(*item);
    Future<bool> unload = _unloadBundle(bundleName);
    if (cacheDependencies || dependencies.empty())
        return unload;
    // The bundle goes first, because its unload is what lowers the counts of its dependencies;
    // asked earlier, they would refuse. One that another bundle still holds refuses anyway and
    // stays loaded.
    std::vector<Future<bool>> unloads{unload};
    for (const std::string& dependency : dependencies)
        unloads.push_back(_unloadBundle(dependency));
    return futures::allTrue(unloads);
}

Future<bool> AssetBundleLoader::_unloadBundle(const std::string& bundleName) {
    const BundleItemPtr item = find(bundleName);
    if (!item || isBundleAlwaysCached(bundleName))
        return futures::sFalse();
    Future<bool> future;
    tryUnloadBundle(*item, future);
    return future;
}

// Answers whether the unload has begun. `future` is set in either case, to false when the bundle
// is still in use or not loaded.
bool AssetBundleLoader::tryUnloadBundle(AssetBundleItem& item, Future<bool>& future) {
    future = futures::sFalse();
    if (item.refCount >= 1 || item.mainBundleLoadAssetCount >= 1)
        return false;
    if (!item.bundle) {
        LogUtil::logError("Bundle has already been unloaded: " + item.name);
        return false;
    }
    if (item.isUnloading()) {
        LogUtil::logError("Bundle has already been unloading: " + item.name);
        return false;
    }
    // What was loaded from the bundle stays; only its files go.
    keepUnloaded(item);
    // Has to come after `keepUnloaded`, which needs the bundle pointer that is reset here.
    hideBundle(item);
    // Without its future the entry counts as never loaded, and the next `loadBundle` starts
    // afresh.
    item.loadBundleFuture = {};
    updateDependenciesRefCount(item, -item.heldDependencyCounts);
    item.loadTypes = static_cast<std::uint8_t>(LoadType::Unloaded);
    // `item` is a mere reference, and the callback runs in a later step. The shared pointer keeps
    // the entry alive until then.
    const BundleItemPtr pinned = find(item.name);
    const Future<bool> unload = RoutineExecutor::instance().nextStep().map([pinned](const Nothing&) {
        pinned->unloadBundleFuture = {};
        return true;
    });
    // If the step is over already, its callback has cleared the field, and storing the future now
    // would put an ended unload back.
    if (!unload.isCompleted())
        item.unloadBundleFuture = unload;
    future = unload;
    return true;
}

// Leaves out `refCount`, which `tryUnloadBundle` tests itself: whether a dependency is still held
// can change during a flush.
bool AssetBundleLoader::canFlushBundle(const AssetBundleItem& item) const {
    return item.bundle && !item.isUnloading() && item.mainBundleLoadAssetCount <= 0 && !isBundleAlwaysCached(item.name);
}

Future<bool> AssetBundleLoader::flush() {
    std::vector<Future<bool>> unloads;
    // Unloading a bundle may free its dependencies, so the passes go on until one finds nothing.
    // If A needs B and B comes first in the order, the first pass unloads A, the second B, and the
    // third ends the loop. An unloaded entry has no bundle and is not taken again, so the loop
    // ends.
    for (bool unloaded = true; unloaded;) {
        unloaded = false;
        const std::vector<BundleItemPtr> items = bundleOrder;
        for (const BundleItemPtr& item : items) {
            Future<bool> future;
            if (canFlushBundle(*item) && tryUnloadBundle(*item, future)) {
                unloads.push_back(future);
                unloaded = true;
            }
        }
    }
    // A flush is for freeing memory, so the unloaded bundles whose bytes lie in memory are not kept either. Those read
    // from their files hold no more than the list of what they hold, and are kept so that loading one again reads
    // that list from its file no more.
    std::erase_if(unloadedBundles, [](const auto& kept) { return kept.second->byteSize() > 0; });
    // False means that no bundle was unloaded, even if kept ones were dropped just now.
    if (unloads.empty())
        return futures::sFalse();
    return unloads.size() == 1 ? unloads.front() : futures::allTrue(unloads);
}

bool AssetBundleLoader::isBundleLoaded(const std::string& bundleName) const {
    const BundleItemPtr item = find(bundleName);
    return item && item->bundle;
}

bool AssetBundleLoader::isBundleAlwaysCached(const std::string& bundleName) const {
    return alwaysCachedBundles && !alwaysCachedBundles->empty() && alwaysCachedBundles->contains(bundleName);
}

// `kind` is captured by reference and has to outlive the load. With `cacheBundle` the bundle stays
// counted as used until somebody calls `unloadMainBundle` for it.
Future<std::shared_ptr<void>> AssetBundleLoader::loadAssetAsync(const Engine::AssetKind& kind,
                                                                const std::string& assetPath, bool cacheBundle,
                                                                bool cacheDependencies) {
    const auto found = assetManifest.find(assetPath);
    if (found == assetManifest.end())
        return futures::failure<std::shared_ptr<void>>("Asset not exist: " + assetPath);
    // Copied, because the catalogue may be built again before the bundles have arrived.
    const AssetManifestItem asset = found->second;
    Future<std::shared_ptr<void>> load =
        afterBundles(loadAllRequiredBundles(asset.assetBundle)).flatmap([this, &kind, asset](const Nothing&) {
            return loadAssetFromAssetBundle(kind, asset.assetPath, asset.assetBundle);
        });
    if (!cacheBundle) {
        load = load.andThen([this, bundle = asset.assetBundle, cacheDependencies](const auto&) {
            unloadMainBundle(bundle, cacheDependencies);
        });
    }
    return load;
}

Future<std::shared_ptr<void>> AssetBundleLoader::loadAssetFromAssetBundle(const Engine::AssetKind& kind,
                                                                          const std::string& assetPath,
                                                                          const std::string& bundleName) {
    const BundleItemPtr item = find(bundleName);
    if (!item)
        return futures::failure<std::shared_ptr<void>>(bundleNotExist(bundleName));
    // Everything thrown inside becomes the failure of the answered future, so callers need not
    // catch anything.
    return Future<std::shared_ptr<void>>(Validation<std::shared_ptr<void>>::of([&] {
        const std::string file = fileOfAsset(assetPath);
        // The bundle itself is asked, with the extension. The resources search by the path without
        // it and could answer an asset of the same name from another source.
        if (!item->bundle || !item->bundle->has(file))
            throw typeMismatch(assetPath, kind);
        const std::string path = withoutExtension(file);
        std::shared_ptr<void> asset;
        try {
            // Kinds are told apart by their address. Templates are loaded by their kind directly,
            // all others through the resources.
            asset =
                &kind == &templateAssetKind() ? kind.load(path) : Engine::Resources::instance().loadAsset(kind, path);
        } catch (...) {
            throw typeMismatch(assetPath, kind, currentError());
        }
        if (!asset)
            throw typeMismatch(assetPath, kind);
        return asset;
    }));
}

// Takes the same way as `loadAssetAsync`, with the same counting: without `cacheBundle` the hold
// on the bundle is returned after the scene load.
Future<> AssetBundleLoader::loadSceneAsync(const std::string& scenePath, LoadSceneMode mode, bool cacheBundle,
                                           bool cacheDependencies) {
    const auto found = assetManifest.find(scenePath);
    if (found == assetManifest.end())
        return futures::failure("Scene not exist: " + scenePath);
    const AssetManifestItem scene = found->second;
    Future<> load =
        afterBundles(loadAllRequiredBundles(scene.assetBundle)).flatmap([this, scene, mode](const Nothing&) {
            return loadSceneFromAssetBundle(scene.assetPath, mode);
        });
    if (!cacheBundle) {
        load = load.andThen([this, bundle = scene.assetBundle, cacheDependencies](const auto&) {
            unloadMainBundle(bundle, cacheDependencies);
        });
    }
    return load;
}

Future<> AssetBundleLoader::loadSceneFromAssetBundle(const std::string& scenePath, LoadSceneMode mode) {
    // Scenes are named by their path, which is unique, rather than by their file name alone.
    const std::string path = withoutExtension(fileOfAsset(scenePath));
    return Future<>(Validation<Nothing>::of([&] {
        Engine::Resources& resources = Engine::Resources::instance();
        // Tested before the mode is looked at, so a scene that is missing fails with the running
        // scenes untouched.
        if (!resources.hasTemplate(path))
            throw Exception("Unable to load scene: " + scenePath);
        if (mode == LoadSceneMode::Single) {
            resources.loadTemplate(path); // a failure must leave the old scenes in place
            Engine::Scene::instance().unloadAll();
        }
        Engine::Scene::instance().load(path);
        return Nothing();
    }));
}

Future<bool> AssetBundlePrefetchManager::canPrefetchBundles() {
    if (!allowPrefetch_)
        return futures::sFalse();
    // Without a way to ask about the connection it is treated as unsuitable, and nothing is
    // prefetched.
    if (!hooks.checkConnectivity)
        return futures::sFalse();
    return hooks.checkConnectivity().map([](bool isCarrierData) { return !isCarrierData; });
}

void AssetBundlePrefetchManager::startDefaultPrefetch(const std::string& platform) {
    // Only a successful answer leads on, so a failed connectivity check starts no prefetch. The
    // callback uses `this`, so the manager has to live until the answer arrives.
    canPrefetchBundles().onSuccess([this, platform](bool allowed) {
        if (allowed && hooks.backgroundDownloadBundles)
            AssetBundleLoader::instance().addPrefetchBundles(hooks.backgroundDownloadBundles(platform));
    });
}

ZU_SINGLETON_ACCESSORS(AssetBundleLoader)

ZU_SINGLETON_ACCESSORS(AssetBundlePrefetchManager)

} // namespace ZuRuntime
