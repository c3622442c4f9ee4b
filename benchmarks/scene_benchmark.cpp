#include "core/destroy_singletons.h"
#include "engine/application.h"
#include "engine/device/preference_store.h"
#include "engine/scene/component_class.h"
#include "engine/scene/scene.h"
#include "engine/time.h"

#include <benchmark/benchmark.h>

namespace {

using namespace Engine;

class Walker final : public Component {
    void onFrame() override {
        transform().setLocalPosition(transform().localPosition() + velocity * Time::deltaTime());
    }

    Vec2 velocity{1, 0};

    ENGINE_FIELDS(Component, velocity)
};

/// A frame of 1,000 active objects, beside the given number that were active once, as pooled ones have been.
/// 20,000 of those are to add less than 5%. Each case builds its objects once, as a game keeps its pooled ones: rebuilt
/// for every round, the heap that an earlier round left would scatter the active objects and measure that instead.
void frameBesideInactiveObjects(benchmark::State& state) {
    for (int i = 0; i < 1000; ++i)
        SceneObject::create("Active").addComponent<Walker>();
    for (int i = 0; i < state.range(0); ++i)
        SceneObject::create("Pooled").addComponent<Walker>().sceneObject().setActive(false);
    Application& application = Application::instance();
    application.runFrame();

    for (auto _ : state)
        application.runFrame();
    destroySingletons();
}
BENCHMARK(frameBesideInactiveObjects)->Arg(0)->Arg(20'000)->Iterations(50'000)->Unit(benchmark::kMicrosecond);

/// Making and destroying a copy of something the size of a unit: 5 objects with 4 components each.
void instantiateAndDestroy(benchmark::State& state) {
    SceneObject& original = SceneObject::create("Unit");
    for (int part = 0; part < 5; ++part) {
        SceneObject& object = part == 0 ? original : SceneObject::create("Part", &original);
        for (int component = 0; component < 4; ++component)
            object.addComponent<Walker>();
    }
    for (auto _ : state) {
        original.instantiate().destroy();
        Application::instance().runFrame();
    }
    destroySingletons();
}
BENCHMARK(instantiateAndDestroy)->Unit(benchmark::kMicrosecond);

/// What a frame spends on a changed setting of a player's few dozen: the save, which hands the file's new text to a
/// thread of its own, beside the anchor, which writes it and waits for the disk to keep it (`flush`), as a save once
/// did in the frame. The write that a save started is waited for outside the time. The disk is the machine's, as busy
/// as the other programs make it.
void preferencesSave(benchmark::State& state, bool waitsForTheDisk) {
    PreferenceStore& store = PreferenceStore::instance();
    for (int key = 0; key < 40; ++key)
        store.setString("PREFERENCE_" + std::to_string(key), "True");
    store.flush();
    int count = 0;
    for (auto _ : state) {
        store.setInt("count", ++count);
        if (waitsForTheDisk)
            store.flush();
        else
            store.save();
        state.PauseTiming();
        PreferenceStore::waitUntilWritten();
        state.ResumeTiming();
    }
    destroySingletons();
}
BENCHMARK_CAPTURE(preferencesSave, saved, false)->Iterations(300)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(preferencesSave, flushed, true)->Iterations(300)->Unit(benchmark::kMicrosecond);

} // namespace
