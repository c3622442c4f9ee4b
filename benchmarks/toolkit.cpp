#include "engine/application.h"
#include "engine/content/resources.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/layout_groups.h"
#include "engine/ui/text.h"

#include <benchmark/benchmark.h>

namespace Engine {
namespace {

/// Fills the screen with 200 cells, each a panel with an outlined label, and answers the labels.
std::vector<Text*> buildScreen() {
    SceneObject& canvas = SceneObject::create("Canvas");
    canvas.addComponent<Canvas>();
    canvas.addComponent<GridLayout>().cellSize = {108, 96};
    std::vector<Text*> labels;
    for (int i = 0; i < 200; ++i) {
        SceneObject& cell = SceneObject::create("Cell", &canvas);
        cell.addComponent<Image>();
        Text& label = SceneObject::create("Label", &cell).addComponent<Text>();
        label.setStyle(Resources::instance().load<TextStyle>("Outline"));
        label.setText("12.4k");
        labels.push_back(&label);
    }
    return labels;
}

/// A frame, up to its triangles, in which the given number of labels change.
void canvasFrame(benchmark::State& state) {
    Singletons::destroyAll();
    const std::vector<Text*> labels = buildScreen();
    int value = 1000;
    for (auto _ : state) {
        for (Text* label : std::span(labels).first(state.range(0)))
            label->setText(std::to_string(++value % 9973));
        Application::instance().runFrame();
        Renderer::instance().record(1080, 1920);
    }
    state.counters["drawCalls"] = Renderer::instance().stats().drawCalls;
    Application::instance().shutDown();
    Singletons::destroyAll();
}
BENCHMARK(canvasFrame)->Arg(0)->Arg(50)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace Engine
