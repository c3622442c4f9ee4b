/*
 * Times a crowd of 250 animated units in two ways: whole application frames together with the
 * recording of what they draw, and circle queries against the units' colliders. Both benchmarks
 * build a Crowd before the timing loop and leave the shutdown to its destructor, so neither the
 * building nor the tearing down counts in the measured time.
 */
#include "core/destroy_singletons.h"
#include "core/io/files.h"
#include "core/random.h"
#include "engine/application.h"
#include "engine/content/resources.h"
#include "engine/scene/component_class.h"
#include "engine/scene/scene_object.h"
#include "engine/world/camera.h"
#include "engine/world/physics.h"
#include "engine/world/skeleton_renderer.h"

#include <benchmark/benchmark.h>

namespace Engine {
namespace {

constexpr int unitCount = 250;
constexpr std::size_t kindsOfUnit = 40;

/// A crowded battle of the game's own figures, all of them in view.
struct Crowd {
    Crowd() {
        SceneObject::create("Camera").addComponent<Camera>();
        const std::vector<std::string> figures = Resources::instance().list(SkeletonData::extension);
        // The fixed seed gives each run the same places and animation offsets.
        Random random(1);
        for (int i = 0; i < unitCount && !figures.empty(); ++i) {
            SceneObject& unit = SceneObject::create("Unit");
            unit.setLayer(i % 2);
            unit.transform().setPosition({random.range(-24.f, 24.f), random.range(-44.f, 36.f)});
            unit.addComponent<CircleCollider>();
            auto& look = unit.addComponent<SkeletonRenderer>();
            // Spreads up to 40 kinds evenly over the list and repeats them from unit 40 on. With
            // 100 figures, unit 41 takes index 1 * 100 / 40 = 2. The index stays below the size,
            // since i % 40 is at most 39.
            const std::string& figure = figures[i % kindsOfUnit * figures.size() / kindsOfUnit];
            look.setSkeletonData(Resources::instance().load<const SkeletonData>(Paths::fileName(figure)));
            // Lower units get the larger order: y = -44 gives 440, y = 36 gives -360.
            look.setSortingOrder(static_cast<int>(unit.transform().position().y * -10));
            look.skeleton().setAnimation(i % 3 == 0 ? "Attack" : "Run", true);
            look.skeleton().advance(random.value());
            units.push_back(&unit);
        }
    }
    ~Crowd() {
        Application::instance().shutDown();
        destroySingletons();
    }

    std::vector<SceneObject*> units;
};

/// The budget is 1.5 ms and 10 draw calls.
void animateAndDraw250Units(benchmark::State& state) {
    const Crowd crowd;
    if (crowd.units.empty())
        return state.SkipWithError("the content is not built");
    const auto frame = [] {
        Application::instance().runFrame();
        Renderer::instance().record(1080, 1920);
    };
    for (int warmUp = 0; warmUp < 120; ++warmUp)
        frame();
    for (auto _ : state)
        frame();
    state.counters["drawCalls"] = Renderer::instance().stats().drawCalls;
    state.counters["triangles"] = Renderer::instance().stats().triangles;
}
BENCHMARK(animateAndDraw250Units)->Unit(benchmark::kMillisecond);

void scanForTargetsFrom250Units(benchmark::State& state) {
    const Crowd crowd;
    std::vector<Collider*> found;
    for (auto _ : state) {
        // Units alternate between layers 0 and 1, and 2 >> layer is 2 for layer 0 and 1 for layer
        // 1: as a mask of layer bits, it makes each unit look for the other half.
        for (const SceneObject* unit : crowd.units)
            Physics::overlapCircle(unit->transform().position(), 12, 2 >> unit->layer(), found);
    }
}
BENCHMARK(scanForTargetsFrom250Units)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace Engine
