#include "core/destroy_singletons.h"
#include "core/threading/main_thread.h"
#include "engine/application.h"
#include "engine/host.h"
#include "engine/render/picture_workers.h"
#include "engine/render/renderer.h"
#include "engine/scene/component_class.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/scroll_rect.h"
#include "support/allocation_counter.h"
#include "support/thread_time.h"
#include "ui/binders/images.h"
#include "ui/core/sequence.h"
#include "ui/elements/bars.h"
#include "ui/lists/infinite_lists.h"

#include <benchmark/benchmark.h>
#include <fmt/core.h>

namespace ZuRuntime::UI {
namespace {

using Engine::Application;
using Engine::SceneObject;

class FillBinder final : public CanvasBinder {
    void monitorProperties() override {
        monitorProperty(BinderProperty::fillPercent,
                        [this](float fill) { getComponent<Engine::Image>()->setFillAmount(fill); });
    }
};

SceneObject& makeBar() {
    SceneObject& bar = SceneObject::create("Bar");
    bar.rectTransform().setSizeDelta({1000, 120});
    bar.addComponent<ZuScope>();
    bar.addComponent<Engine::Image>();
    bar.addComponent<FillBinder>();
    return bar;
}

void endGame() {
    Application::instance().shutDown();
    destroySingletons();
}

/// A frame, up to its triangles, in which a virtualized list of that many items scrolls by half a row.
void scrolledListFrame(benchmark::State& state) {
    destroySingletons();
    std::vector<std::shared_ptr<SimpleBar>> bars;
    for (int i = 0; i < state.range(0); ++i)
        bars.emplace_back(std::make_shared<SimpleBar>(0, 100))->setCurrent(i % 100);
    const UISequence<SimpleBar> list(bars);

    SceneObject& canvas = SceneObject::create("Canvas");
    canvas.addComponent<Engine::Canvas>();
    canvas.addComponent<ZuScope>().setProperty(list.map());
    SceneObject& view = SceneObject::create("View", &canvas);
    view.rectTransform().fillParent();
    Engine::RectTransform& content = SceneObject::create("Content", &view).rectTransform();
    content.setAnchors({0, 1}, {1, 1});
    content.setPivot({0.5f, 1});
    view.addComponent<Engine::ScrollRect>();
    content.sceneObject().addComponent<CanvasInfiniteListBinder>([](auto& binder) {
        binder.subUITemplate = &makeBar();
        binder.subUITemplate->setActive(false);
    });

    Application::instance().runFrame(); // makes the copies
    Engine::Renderer::instance().record(1080, 1920);

    int frame = 0;
    for (auto _ : state) {
        content.setAnchoredPosition({0, 1800 + 60 * std::abs(++frame % 200 - 100)});
        Application::instance().runFrame();
        Engine::Renderer::instance().record(1080, 1920);
    }
    state.counters["copies"] = static_cast<double>(content.sceneObject().children().size());
    endGame();
}
BENCHMARK(scrolledListFrame)->Arg(100)->Arg(10'000)->Unit(benchmark::kMicrosecond);

/// Three writes, of which one reaches a binder.
void barWrite(benchmark::State& state) {
    destroySingletons();
    SimpleBar bar(0, 100);
    makeBar().getComponent<ZuScope>()->setProperty(bar.map());
    Application::instance().runFrame();
    int amount = 0;
    {
        const AllocationCounter counter(state);
        for (auto _ : state)
            bar.setCurrent(++amount % 100);
    }
    endGame();
}
BENCHMARK(barWrite);

/// The first tap on a picture that lets the pointer through where it is clear (`alphaHitTestMinimumThreshold`), a ring
/// of 600 by 600 tapped on its band: the main thread's processor time of the frame of the press and that of the
/// release. The picture has been drawn, and the picture workers have finished, a frame before; each tap finds a
/// picture that no tap has found before. The anchor (`plain`) is the same tap on the same picture hit over its whole
/// rectangle.
void alphaTestedTap(benchmark::State& state, bool isAlphaTested) {
    destroySingletons();
    ZuEngine::MainThreadUtils::captureEngineThreadInfo();
    SceneObject& canvas = SceneObject::create("Canvas");
    canvas.addComponent<Engine::Canvas>();
    auto& host = dynamic_cast<Engine::WindowlessHost&>(Application::instance().host());
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SceneObject& ring = SceneObject::create("Ring", &canvas);
        ring.rectTransform().setSizeDelta({600, 600});
        auto& image = ring.addComponent<SlicedFilledImage>();
        image.alphaHitTestMinimumThreshold = isAlphaTested ? 0.5f : 0;
        // A colour of its own each time, so that no tap finds the picture known.
        image.setSprite(std::make_shared<Engine::Sprite>(Engine::Sprite::Definition{
            .name = "ring",
            .size = Engine::Vec2(64),
            .shapes = fmt::format(R"(<circle cx="32" cy="32" r="20" fill="none" stroke="#{:06x}" stroke-width="12"/>)",
                                  ++round % 0xffffff)}));
        Application::instance().runFrame();
        Engine::Renderer::instance().record(1080, 1920);
        Engine::PictureWorkers::waitUntilIdle();
        ZuEngine::MainThreadUtils::drain();
        const Engine::Rect bounds = ring.rectTransform().worldBounds();
        const Engine::Vec2 onTheBand = bounds.center() + Engine::Vec2(bounds.width * 0.3f, 0);
        const double start = threadMilliseconds();
        for (const auto kind : {Engine::HostEvent::Kind::PointerDown, Engine::HostEvent::Kind::PointerUp}) {
            host.inject({.kind = kind, .position = onTheBand});
            Application::instance().runFrame();
        }
        state.SetIterationTime((threadMilliseconds() - start) / 1000);
        ring.destroy();
        Application::instance().runFrame();
        state.ResumeTiming();
    }
    endGame();
}
BENCHMARK_CAPTURE(alphaTestedTap, alphaTested, true)->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(alphaTestedTap, plain, false)->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace ZuRuntime::UI
