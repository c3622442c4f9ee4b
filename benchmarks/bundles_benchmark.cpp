#include "app/game.h"
#include "core/destroy_singletons.h"
#include "core/throw_error.h"
#include "engine/application.h"
#include "engine/content/resources.h"
#include "engine/device/device.h"
#include "engine/scene/component_type.h"
#include "engine/support/loopback_server.h"
#include "runtime/asset/asset_manager.h"
#include "runtime/bundles/asset_bundle_loader.h"
#include "runtime/io/persistent_cache_storage.h"
#include "runtime/io/web_storage.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fmt/core.h>

// The screens of the packaged folder, loaded one after another as the start-up loads them, where each load ends its
// use of its bundle as most loads do: from the loose files (0); through the packaged bundles, read as the loads need
// them (1); through the bundles once those have been read (2); and through bundles newer than the packaged ones, which
// a local server has published and an earlier start has downloaded (3).

namespace ZuRuntime {
namespace {

template <typename T>
void waitFor(const Future<T>& future) {
    while (!future.isCompleted())
        Engine::Application::instance().runFrame();
}

void useBundles() {
    auto storage = std::make_shared<WebStorage>(AssetBundleProperty::localAssetBundleRoot());
    const Future<std::vector<AssetManifestData>> manifest = AssetBundleManifestHelper::loadLocalAssetManifest(*storage);
    waitFor(manifest);
    AssetBundleLoader::instance().initLocalAssetManifest(manifest.value());
    AssetBundleLoader::instance().initialize({.localBundleStorage = storage});
}

/// The packaged bundles on a local server, under new hashes, and the download cache in a folder of its own.
struct PublishedBundles {
    PublishedBundles() {
        std::string pattern = std::filesystem::temp_directory_path() / "marchfall-benchmark-XXXXXX";
        if (!mkdtemp(pattern.data()))
            throwError<IOException>("Cannot create " + pattern);
        dataFolder = pattern;
        const std::string root = AssetBundleProperty::localAssetBundleRoot();
        for (AssetManifestData entry : AssetBundleManifestHelper::parseAssetManifest(
                 Files::readBytes(Paths::join(root, AssetBundleProperty::localAssetManifestName)))) {
            const std::string name = entry.assetBundle.substr(0, entry.assetBundle.find_last_of('.'));
            const Bytes bytes = Files::readBytes(Paths::join(root, entry.assetBundle));
            entry.assetBundle = fmt::format("{}.{}.{}.2.bundle", name, Hash128::of(bytes).toString(), bytes.size());
            server.serve("/bundles/" + entry.assetBundle, {std::string(asText(bytes))});
            names.push_back(name);
            manifest.push_back(std::move(entry));
        }
    }
    ~PublishedBundles() { std::filesystem::remove_all(dataFolder); }

    void use() const {
        Engine::Device::instance().openDataFolder(dataFolder);
        AssetBundleLoader::instance().initAssetManifest(manifest, {});
        AssetBundleLoader::instance().initialize(
            {.serverBundleStorage = std::make_shared<PersistentCacheStorage>("AssetBundles", 4, 3),
             .serverBundleRoots = {server.url("/bundles")}});
    }

    Engine::LoopbackServer server;
    std::string dataFolder;
    std::vector<AssetManifestData> manifest;
    std::vector<std::string> names;
};

void loadScreens(benchmark::State& state) {
    std::optional<PublishedBundles> published;
    if (state.range(0) == 3) {
        published.emplace();
        published->use();
        waitFor(AssetBundleLoader::instance().downloadMinRequiredBundles(published->names));
    }
    std::size_t count = 0;
    std::size_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        destroySingletons();
        Kelvo::Marchfall::registerComponents(Engine::ComponentRegistry::instance());
        std::vector<std::string> screens;
        for (const std::string& path : Engine::Resources::instance().list(Engine::Resources::templateExtension)) {
            if (path.starts_with("UI/"))
                screens.push_back(path);
        }
        if (state.range(0) == 2) {
            useBundles();
            waitFor(AssetManager::instance().loadTemplateAsync(screens.front()));
        }
        state.ResumeTiming();

        if (state.range(0) == 1)
            useBundles();
        if (published)
            published->use();
        for (const std::string& screen : screens) {
            const Future<TemplateHandle> load = AssetManager::instance().loadTemplateAsync(screen);
            for (; !load.isCompleted(); ++frames)
                Engine::Application::instance().runFrame();
        }
        count = screens.size();
    }
    state.counters["screens"] = static_cast<double>(count);
    if (published)
        state.counters["requests"] = static_cast<double>(published->server.requests().size());
    state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    Kelvo::Marchfall::endGame();
    published.reset();
}
BENCHMARK(loadScreens)
    ->ArgName("bundles")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(8);

/// Opening the bundles that the screens need, which reads the list of their files and nothing else.
void openScreenBundles(benchmark::State& state) {
    const std::string root = AssetBundleProperty::localAssetBundleRoot();
    for (auto _ : state) {
        for (const char* name : {"ui", "atlases", "skeletons", "template"})
            benchmark::DoNotOptimize(ContentBundle::fromFile(root + "/" + name + ".bundle"));
    }
    destroySingletons();
}
BENCHMARK(openScreenBundles)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace ZuRuntime
