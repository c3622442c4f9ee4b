#include "core/destroy_singletons.h"
#include "engine/application.h"
#include "engine/content/resources.h"
#include "engine/render/renderer.h"
#include "engine/scene/component_class.h"
#include "engine/scene/scene_object.h"
#include "engine/text/glyph_cache.h"
#include "engine/ui/layout_groups.h"
#include "engine/ui/text.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace Engine {
namespace {

/// Fills the screen with cells, each a panel with an outlined label, and answers the labels.
std::vector<Text*> buildScreen(int cells) {
    SceneObject& canvas = SceneObject::create("Canvas");
    canvas.addComponent<Canvas>();
    canvas.addComponent<GridLayout>().cellSize = {108, 96};
    std::vector<Text*> labels;
    for (int i = 0; i < cells; ++i) {
        SceneObject& cell = SceneObject::create("Cell", &canvas);
        cell.addComponent<Image>();
        Text& label = SceneObject::create("Label", &cell).addComponent<Text>();
        label.setStyle(Resources::instance().load<TextStyle>("Outline"));
        label.setText("12.4k");
        labels.push_back(&label);
    }
    return labels;
}

/// A frame, up to its triangles.
void frame() {
    Application::instance().runFrame();
    Renderer::instance().record(1080, 1920);
}

/// Kept out of line, so that an instruction count can be taken of the frames measured alone (`--toggle-collect`).
[[gnu::noinline]] void drawnFrame() {
    frame();
}

/// A frame, up to its triangles, of a screen of that many cells in which the given number of labels change. The
/// empty screen is the anchor: a still one should cost about as much.
void canvasFrame(benchmark::State& state) {
    destroySingletons();
    const std::vector<Text*> labels = buildScreen(static_cast<int>(state.range(0)));
    int value = 1000;
    std::int64_t redrawn = 0;
    // The screen's first frames lay it out, and draw it again as its letters arrive from the worker: they are not
    // what is measured, and run until all the letters are there and a frame draws nothing again.
    const auto settling = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    do {
        frame();
    } while ((Renderer::instance().stats().viewsDrawn > 0 || GlyphCache::instance().ordersWaiting() > 0) &&
             std::chrono::steady_clock::now() < settling);
    for (auto _ : state) {
        for (Text* label : std::span(labels).first(state.range(1)))
            label->setText(std::to_string(++value % 9973));
        drawnFrame();
        redrawn += Renderer::instance().stats().viewsDrawn > 0;
    }
    state.counters["drawCalls"] = Renderer::instance().stats().drawCalls;
    // The share of the frames measured in which the canvases were drawn again rather than kept: none when still.
    state.counters["redrawn"] = benchmark::Counter(double(redrawn), benchmark::Counter::kAvgIterations);
    Application::instance().shutDown();
    destroySingletons();
}
BENCHMARK(canvasFrame)
    ->ArgNames({"cells", "changed"})
    ->Args({0, 0})
    ->Args({200, 0})
    ->Args({200, 1})
    ->Args({200, 50})
    ->Args({1000, 0})
    ->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace Engine
