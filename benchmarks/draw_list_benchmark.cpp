#include "engine/render/draw_list.h"
#include "engine/render/texture.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace Engine {
namespace {

constexpr int screenWidth = 540;
constexpr int screenHeight = 960;
constexpr int rows = 10;
constexpr int rowHeight = 96;

/// A frame of a scrolling list under covers, of the sizes of a phone's screen at 540 by 960: a backdrop, rows of a
/// sliced frame, an icon and two lines of 24 letters within the list's clip, and over them a top bar, a bottom bar and
/// a popup's panel, each opaque. The rows lie `scrolled` pixels further up each frame, so that no batch of the list is
/// as it was in the frame before.
class ScrollingList {
public:
    ScrollingList() {
        backdrop.addQuad({0, 0, screenWidth, screenHeight}, {});
        // Nine quads, as a sliced frame is drawn.
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x)
                frame.addQuad({8.0f + 168 * float(x), 4.0f + 29 * float(y), 168, 29}, {});
        icon.addQuad({20, 12, 72, 72}, {});
        for (int line = 0; line < 2; ++line)
            for (int letter = 0; letter < 24; ++letter)
                label.addQuad({110.0f + 16 * float(letter), 20.0f + 30 * float(line), 14, 20}, {});
        bar.addQuad({0, 0, screenWidth, 140}, {});
        panel.addQuad({50, 0, 440, 400}, {});
    }

    void draw(DrawList& list, int scrolled) const {
        list.reset(screenWidth, screenHeight);
        list.draw(backdrop, page, {});
        list.pushClip({0, 120, screenWidth, 700});
        for (int row = 0; row < rows; ++row) {
            const Affine at = Affine::translation({0, float(scrolled % rowHeight + 800 - rowHeight * row)});
            list.draw(frame, page, at);
            list.draw(icon, page, at);
            list.draw(label, glyphs, at);
        }
        list.popClip();
        const auto cover = [&](const Mesh& mesh, Vec2 place, Rect rect) {
            const DrawList::Mark from = list.mark();
            list.drawOpaque(true);
            list.draw(mesh, page, Affine::translation(place));
            list.drawOpaque(false);
            list.hideUnder(from, rect, true);
        };
        cover(panel, {0, 300}, {50, 300, 440, 400});
        cover(bar, {0, screenHeight - 140}, {0, screenHeight - 140, screenWidth, 140});
        cover(bar, {0, -20}, {0, 0, screenWidth, 120});
    }

private:
    std::shared_ptr<Texture> page = Texture::create(64, 64);
    std::shared_ptr<Texture> glyphs = Texture::create(64, 64);
    Mesh backdrop, frame, icon, label, bar, panel;
};

/// The batches that a device is given for a frame of the scrolling list, cut around its covers (`DrawList::batches`):
/// the time reported is the cut's. "built", the anchor, in microseconds: building the same list, which the cut follows.
void listCut(benchmark::State& state) {
    const ScrollingList scene;
    DrawList list;
    int frame = 0;
    double built = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        scene.draw(list, ++frame);
        const auto drawn = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(list.batches().data());
        const auto cut = std::chrono::steady_clock::now();
        built += std::chrono::duration<double, std::micro>(drawn - start).count();
        state.SetIterationTime(std::chrono::duration<double>(cut - drawn).count());
    }
    state.counters["built"] = frame > 0 ? built / frame : 0;
    state.counters["triangles"] = double(list.indices().size() / 3);
}
BENCHMARK(listCut)->UseManualTime()->Iterations(3000)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace Engine
