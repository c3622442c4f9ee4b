#include "app/game.h"
#include "engine/application.h"
#include "engine/content/resources.h"
#include "engine/scene/component_type.h"
#include "runtime/asset/asset_manager.h"
#include "runtime/bundles/asset_bundle_loader.h"
#include "runtime/io/web_storage.h"

#include <benchmark/benchmark.h>

// The screens of the packaged folder, loaded one after another as the start-up loads them, where each load ends its
// use of its bundle as most loads do: from the loose files (0); through the packaged bundles, read as the loads need
// them (1); and through the bundles once those have been read (2).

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

void loadScreens(benchmark::State& state) {
    std::size_t count = 0;
    std::size_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Singletons::destroyAll();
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
        for (const std::string& screen : screens) {
            const Future<TemplateHandle> load = AssetManager::instance().loadTemplateAsync(screen);
            for (; !load.isCompleted(); ++frames)
                Engine::Application::instance().runFrame();
        }
        count = screens.size();
    }
    state.counters["screens"] = static_cast<double>(count);
    state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    Kelvo::Marchfall::endGame();
}
BENCHMARK(loadScreens)->ArgName("bundles")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(8);

/// Opening the bundles that the screens need, which reads the list of their files and nothing else.
void openScreenBundles(benchmark::State& state) {
    const std::string root = AssetBundleProperty::localAssetBundleRoot();
    for (auto _ : state) {
        for (const char* name : {"ui", "atlases", "skeletons", "template"})
            benchmark::DoNotOptimize(ContentBundle::fromFile(root + "/" + name + ".bundle"));
    }
    Singletons::destroyAll();
}
BENCHMARK(openScreenBundles)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace ZuRuntime
