#include "engine/render/draw_list.h"
#include "engine/render/texture.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <limits>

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
    state.counters["triangles"] = double(list.indices().size()) / 3;
}
BENCHMARK(listCut)->UseManualTime()->Iterations(3000)->Unit(benchmark::kMicrosecond);

/// A second of frames of the scrolling list, each cut around its covers as a device is given it.
std::vector<DrawList> cutFrames() {
    const ScrollingList scene;
    std::vector<DrawList> lists(60);
    for (std::size_t frame = 0; frame < lists.size(); ++frame) {
        scene.draw(lists[frame], int(frame));
        benchmark::DoNotOptimize(lists[frame].batches().data());
    }
    return lists;
}

/// The triangles of each batch of a frame of the scrolling list, cut around its covers, that reach into a strip of 120
/// rows across the list, as a device that draws only what changed looks for them (`DrawList::trianglesWithin`): the
/// time reported is one frame's. "walked", the anchor, in microseconds: bounding each triangle of the same batches in
/// turn for the same.
void stripTriangles(benchmark::State& state) {
    const std::vector<DrawList> lists = cutFrames();
    const PixelRect strip{0, 500, screenWidth, 120};
    std::vector<int> found;
    std::size_t frame = 0;
    for (auto _ : state) {
        const DrawList& list = lists[frame++ % lists.size()];
        for (const DrawBatch& batch : list.batches())
            benchmark::DoNotOptimize(list.trianglesWithin(batch, intersection(batch.clip, strip), found));
    }
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < frame; ++i) {
        const DrawList& list = lists[i % lists.size()];
        for (const DrawBatch& batch : list.batches()) {
            const PixelRect area = intersection(batch.clip, strip);
            const std::span<const DrawVertex> vertices = list.vertices().subspan(std::size_t(batch.firstVertex));
            const std::span<const int> indices =
                list.indices().subspan(std::size_t(batch.firstIndex), std::size_t(batch.indexCount));
            found.clear();
            PixelRect bounds;
            for (std::size_t corner = 0; corner + 2 < indices.size(); corner += 3) {
                const PixelRect pixels = intersection(pixelsAround(vertices[std::size_t(indices[corner])],
                                                                   vertices[std::size_t(indices[corner + 1])],
                                                                   vertices[std::size_t(indices[corner + 2])]),
                                                      area);
                if (pixels.isEmpty())
                    continue;
                bounds = boundsOf(bounds, pixels);
                found.insert(found.end(), indices.begin() + std::ptrdiff_t(corner),
                             indices.begin() + std::ptrdiff_t(corner + 3));
            }
            benchmark::DoNotOptimize(bounds);
        }
    }
    const double walked = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    state.counters["walked"] = frame > 0 ? walked / double(frame) : 0;
}
BENCHMARK(stripTriangles)->Iterations(3000)->Unit(benchmark::kMicrosecond);

/// The pixels that each batch of a frame of the scrolling list, cut around its covers, may fill within its clip, as a
/// device that draws the batches whole bounds them (`DrawList::boundsWithin`): the time reported is one frame's.
/// "walked", the anchor, in microseconds: bounding every vertex of the same batches for the same.
void batchBounds(benchmark::State& state) {
    const std::vector<DrawList> lists = cutFrames();
    std::size_t frame = 0;
    for (auto _ : state) {
        const DrawList& list = lists[frame++ % lists.size()];
        for (const DrawBatch& batch : list.batches())
            benchmark::DoNotOptimize(list.boundsWithin(batch, batch.clip));
    }
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < frame; ++i) {
        const DrawList& list = lists[i % lists.size()];
        for (const DrawBatch& batch : list.batches()) {
            DrawVertex low{.x = std::numeric_limits<float>::max(), .y = std::numeric_limits<float>::max()};
            DrawVertex high{.x = std::numeric_limits<float>::lowest(), .y = std::numeric_limits<float>::lowest()};
            for (const DrawVertex& vertex :
                 list.vertices().subspan(std::size_t(batch.firstVertex), std::size_t(batch.vertexCount))) {
                low.x = std::min(low.x, vertex.x);
                low.y = std::min(low.y, vertex.y);
                high.x = std::max(high.x, vertex.x);
                high.y = std::max(high.y, vertex.y);
            }
            benchmark::DoNotOptimize(intersection(pixelsAround(low, high, high), batch.clip));
        }
    }
    const double walked = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    state.counters["walked"] = frame > 0 ? walked / double(frame) : 0;
}
BENCHMARK(batchBounds)->Iterations(3000)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace Engine
