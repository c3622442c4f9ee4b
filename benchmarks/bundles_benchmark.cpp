#include "app/game.h"
#include "engine/application.h"
#include "engine/content/resources.h"
#include "engine/scene/component_type.h"
#include "runtime/asset/asset_manager.h"
#include "runtime/bundles/asset_bundle_loader.h"
#include "runtime/io/web_storage.h"

#include <benchmark/benchmark.h>

// The screens of the packaged folder, loaded as the start-up loads them: from the loose files, or through the
// packaged bundles, where each load ends its use of its bundle as most loads do.

namespace ZuRuntime {
namespace {

void useBundles() {
    auto storage = std::make_shared<WebStorage>(AssetBundleProperty::localAssetBundleRoot());
    Future<std::vector<AssetManifestData>> manifest = AssetBundleManifestHelper::loadLocalAssetManifest(*storage);
    while (!manifest.isCompleted())
        Engine::Application::instance().runFrame();
    AssetBundleLoader::instance().initLocalAssetManifest(manifest.value());
    AssetBundleLoader::instance().initialize({.localBundleStorage = storage});
}

void loadScreens(benchmark::State& state) {
    const bool throughBundles = state.range(0) != 0;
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
        state.ResumeTiming();

        if (throughBundles)
            useBundles();
        for (const std::string& screen : screens) {
            const Future<TemplateHandle> load = AssetManager::instance().loadTemplateAsync(screen);
            while (!load.isCompleted()) {
                Engine::Application::instance().runFrame();
                ++frames;
            }
        }
        count = screens.size();
    }
    state.counters["screens"] = static_cast<double>(count);
    state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    Kelvo::Marchfall::endGame();
}
BENCHMARK(loadScreens)->ArgName("bundles")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(8);

} // namespace
} // namespace ZuRuntime
