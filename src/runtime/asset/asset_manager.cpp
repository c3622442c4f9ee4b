/*
 * Loads assets and scenes from bundles when a bundle source holds the path, and from the engine's
 * built-in resources otherwise. Asset loads can be tracked by path, so later requests share the
 * same future until flush() lets finished ones go. Loads that ask for the loading display share
 * one counter, which decides when the hide event fires. Built-in loads run in a later step of
 * RoutineExecutor, with exceptions turned into failed futures.
 */
#include "runtime/asset/asset_manager.h"

#include "core/error_ptr.h"
#include "core/errors.h"
#include "core/events/smart_event.h"
#include "core/futures/future.h"
#include "core/singleton.h"
#include "engine/content/resources.h"
#include "engine/scene/scene.h"
#include "runtime/threading/routine_executor.h"

#include <fmt/core.h>

namespace ZuRuntime {
namespace {

using enum AssetLoadOption;

// Valid only for an asset loaded under templateAssetKind(), whose untyped pointer really points to
// a TemplateHandle. The reference lives no longer than the asset it came from.
const TemplateHandle& asTemplate(const std::shared_ptr<void>& asset) {
    return *static_cast<const TemplateHandle*>(asset.get());
}

InvalidCastException typeMismatch(const Engine::AssetKind& kind, const std::string& assetPath, ErrorPtr cause = {}) {
    return InvalidCastException(
        fmt::format("Asset Type Mismatch - assetPath: \"{}\", type: {}", assetPath, Engine::shortTypeName(kind.id)),
        std::move(cause));
}

std::shared_ptr<void> loadBuiltIn(const Engine::AssetKind& kind, const std::string& assetPath) {
    try {
        // Kinds are compared by address, which works because templateAssetKind() always returns
        // the same static object. A copy of that kind would miss this branch.
        if (&kind == &templateAssetKind())
            return kind.load(assetPath);
        return Engine::Resources::instance().loadAsset(kind, assetPath);
    } catch (...) {
        // A file that is missing or damaged, which says what is wrong with it: no mismatch of types.
        const ErrorPtr cause = currentError();
        throw IOException(fmt::format("Cannot load the {} \"{}\": {}", Engine::shortTypeName(kind.id), assetPath,
                                      cause ? cause->message() : "unknown error"),
                          cause);
    }
}

Future<> loadBuiltInScene(const std::string& scenePath, LoadSceneMode mode) {
    return RoutineExecutor::instance().nextStep().tryMap([scenePath, mode] {
        if (mode == LoadSceneMode::Single) {
            Engine::Resources::instance().loadTemplate(scenePath); // a failure must leave the old scenes in place
            Engine::Scene::instance().unloadAll();
        }
        Engine::Scene::instance().load(scenePath);
    });
}

} // namespace

// The loader wraps the address of a template obtained from Resources in a new TemplateHandle, so
// the shared pointer owns the handle and not the template.
const Engine::AssetKind& templateAssetKind() {
    static constexpr Engine::AssetKind kind{
        typeid(Engine::SceneObject), [](const std::string& path) -> std::shared_ptr<void> {
            return std::make_shared<TemplateHandle>(&Engine::Resources::instance().loadTemplate(path));
        }};
    return kind;
}

struct AssetManager::LoadingEvents {
    SmartEvent<> show;
    SmartEvent<Future<>> add;
    SmartEvent<> hide;
};

struct AssetManager::TrackedLoad {
    bool isValid() const;

    const Engine::AssetKind* kind;
    AnyLoad load;
};

AssetManager::AssetManager() : loadingEvents(std::make_unique<LoadingEvents>()) {}

AssetManager::~AssetManager() = default;

SmartEvent<>& AssetManager::showLoadingAction() {
    return loadingEvents->show;
}

SmartEvent<Future<>>& AssetManager::addLoadingAction() {
    return loadingEvents->add;
}

SmartEvent<>& AssetManager::hideLoadingAction() {
    return loadingEvents->hide;
}

// Decides whether a tracked load can be reused. A pending load can, so simultaneous requests share
// it; a failed one cannot, so the next request tries again. A finished template load also needs
// its handle to still test true, otherwise it is loaded anew.
bool AssetManager::TrackedLoad::isValid() const {
    if (!load.isSuccess())
        return !load.isCompleted();
    return kind != &templateAssetKind() || asTemplate(load.value());
}

Future<TemplateHandle> AssetManager::loadTemplateAsync(const std::string& assetPath, AssetLoadOption option) {
    return load(templateAssetKind(), assetPath, option).map(asTemplate);
}

AssetManager::AnyLoad AssetManager::load(const Engine::AssetKind& kind, const std::string& assetPath,
                                         AssetLoadOption option) {
    if (const auto entry = assetTracker.find(assetPath); entry != assetTracker.end() && entry->second.isValid()) {
        // Tracking is by path alone, so a path already tracked under one kind cannot be loaded as
        // another: the request fails and the tracked entry stays.
        if (entry->second.kind->id != kind.id)
            return futures::failure<std::shared_ptr<void>>(typeMismatch(kind, assetPath));
        return entry->second.load;
    }

    // A request served from the tracker has returned by now and never touches the counter. Two
    // overlapping loads take it 0, 1, 2, 1, 0: show fires on the first step up, hide on the last
    // step down.
    if (hasFlag(option, ShowLoading) && loadingCount++ == 0)
        loadingEvents->show.fire();
    AnyLoad load = startLoad(kind, assetPath, option);
    // Replaces an entry that was no longer valid. The load is stored while still pending, which is
    // what lets later requests join it.
    if (hasFlag(option, TrackAssetExist))
        assetTracker[assetPath] = {&kind, load};
    if (hasFlag(option, ShowLoading))
        countUntilComplete(load.asAny());
    return load;
}

AssetManager::AnyLoad AssetManager::startLoad(const Engine::AssetKind& kind, const std::string& assetPath,
                                              AssetLoadOption option) {
    if (usesBundles(option, getBundleAssetPath(assetPath)))
        return bundles->loadAssetAsync(kind, getBundleAssetPath(assetPath), hasFlag(option, CacheBundle),
                                       hasFlag(option, CacheDependencies));
    // The lambda keeps a reference to `kind` and runs in a later step, so the kind must outlive
    // this call; static kinds do. The path is copied.
    return RoutineExecutor::instance().nextStep().tryMap([&kind, assetPath] { return loadBuiltIn(kind, assetPath); });
}

Future<> AssetManager::loadSceneAsync(const std::string& scenePath, LoadSceneMode mode, AssetLoadOption option) {
    if (hasFlag(option, ShowLoading)) {
        // Counted before the load starts, so that even a load that completes at once finds its own
        // count to take off.
        ++loadingCount;
        loadingEvents->show.fire();
    }
    // Bundles know scenes under an "Assets/" prefix that the built-in loader does without:
    // "Maps/Home" is looked up in bundles as "Assets/Maps/Home".
    Future<> load = usesBundles(option, "Assets/" + scenePath)
                        ? bundles->loadSceneAsync("Assets/" + scenePath, mode, hasFlag(option, CacheBundle),
                                                  hasFlag(option, CacheDependencies))
                        : loadBuiltInScene(scenePath, mode);
    if (hasFlag(option, ShowLoading))
        countUntilComplete(load);
    return load;
}

// The scene is unloaded during the call itself; the returned future merely completes in the next
// step.
Future<> AssetManager::unloadSceneAsync(const std::string& scenePath) {
    Engine::Scene::instance().unload(scenePath);
    return RoutineExecutor::instance().nextStep();
}

void AssetManager::flush() {
    // Finished loads are let go, and taken up again where their asset turns out to be in use.
    struct Released {
        std::string path;
        const Engine::AssetKind* kind;
        // Weak, so that this list does not itself keep an asset in use and defeat the unloading
        // below.
        std::weak_ptr<void> asset;
    };
    std::vector<Released> released;
    // Pending loads stay tracked. Failed ones are erased without being remembered, and successful
    // ones are erased because their futures hold the assets.
    std::erase_if(assetTracker, [&](const auto& entry) {
        const auto& [path, tracked] = entry;
        if (tracked.load.isSuccess())
            released.push_back({path, tracked.kind, tracked.load.value()});
        return tracked.load.isCompleted();
    });
    // Must come after the erasure, which drops the tracker's references, and before the test for
    // expiry. If A is still held elsewhere and B is not, both leave the tracker, B expires, and
    // only A is put back.
    Engine::Resources::instance().unloadUnused();
    for (const auto& [path, kind, asset] : released) {
        if (!asset.expired())
            assetTracker[path] = {kind, futures::success(asset.lock())};
    }
}

std::string AssetManager::getBundleName(const std::string& assetPath) {
    const IBundleSource* bundles = instance().bundles;
    return bundles ? bundles->getBundleName(getBundleAssetPath(assetPath)) : std::string();
}

// Completes with false when there is no bundle source. The bundle is found from the asset's path
// by getBundleName().
Future<bool> AssetManager::unloadBundleOfAsset(const std::string& assetPath, bool cacheDependencies) {
    IBundleSource* bundles = instance().bundles;
    return bundles ? bundles->unloadMainBundle(getBundleName(assetPath), cacheDependencies) : futures::sFalse();
}

Future<bool> AssetManager::flushBundles() {
    IBundleSource* bundles = instance().bundles;
    return bundles ? bundles->flush() : futures::sFalse();
}

// ForceLoadLocal overrides the bundles even when they contain the path; without a bundle source
// everything loads from the built-in resources.
bool AssetManager::usesBundles(AssetLoadOption option, const std::string& bundlePath) const {
    return bundles && !hasFlag(option, ForceLoadLocal) && bundles->contains(bundlePath);
}

// Expects the caller to have raised loadingCount already. The count drops on failure as well as
// success, so a failed load cannot leave the loading display up.
void AssetManager::countUntilComplete(const Future<>& load) {
    loadingEvents->add.fire(load);
    load.onComplete([this] {
        if (--loadingCount == 0)
            loadingEvents->hide.fire();
    });
}

ZU_SINGLETON_ACCESSORS(AssetManager)

} // namespace ZuRuntime
