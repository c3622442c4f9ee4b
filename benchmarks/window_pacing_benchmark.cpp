#include "core/errors.h"
#include "engine/host/window_device.h"
#include "engine/host/window_host.h"
#include "engine/render/draw_list.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

namespace Engine {
namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

/// Leaves the renderer's setting for the refresh's wait unset while it lasts, as a player's window has it: the other
/// benchmarks' windows turn the wait off for the whole process.
class DefaultRefreshWait {
public:
    DefaultRefreshWait() {
        if (const char* value = std::getenv(variable))
            before = value;
        unsetenv(variable);
    }
    ~DefaultRefreshWait() {
        if (before)
            setenv(variable, before->c_str(), 1);
    }
    DefaultRefreshWait(const DefaultRefreshWait&) = delete;
    DefaultRefreshWait& operator=(const DefaultRefreshWait&) = delete;

private:
    static constexpr const char* variable = "SDL_RENDER_VSYNC";
    std::optional<std::string> before;
};

/// A window of the size of the windowed runs, paced by its host as the game's is, shows frames of a few small
/// pictures: one frame in forty is busy for 12 ms of the game's own work before it is shown, as a screen's opening is,
/// and the rest for next to nothing. The time is what showing the ten frames after the busy one took on average; the
/// anchor, "settled", what showing ten frames a good while after it took. A wait in showing that the frames' own
/// drawing does not explain (a refresh stood in for on a beat of its own) shows as a time above the anchor. Needs a
/// display: `xvfb-run -a -s '-screen 0 1080x1920x24'`.
void framesAfterALateOne(benchmark::State& state) {
    std::unique_ptr<Host> host;
    {
        const DefaultRefreshWait refreshWait;
        try {
            host = openWindow({.title = "benchmark", .size = Vec2i(540, 960)});
        } catch (const NotSupportedException& error) {
            state.SkipWithError(error.what());
            return;
        }
    }
    RenderDevice& device = *host->renderDevice();
    const Vec2i size = host->screenSize();
    const std::shared_ptr<Texture> picture = Texture::create(Bitmap(4, 4, Rgba8{255, 255, 255, 255}));
    Mesh mesh;
    DrawList list;
    constexpr int frames = 40;
    constexpr int measured = 10;
    constexpr auto busy = std::chrono::milliseconds(12);
    double settled = 0;
    double worstAfter = 0;
    for (auto _ : state) {
        double after = 0;
        double later = 0;
        for (int frame = 0; frame < frames; ++frame) {
            host->waitForFrame();
            host->takeEvents();
            // A small picture that moves, so that each frame has something to draw.
            mesh.clear();
            mesh.addQuad({float(10 + frame * 5), 100, 40, 40}, {255, 255, 255, 255});
            list.reset(size.x, size.y);
            list.draw(mesh, picture, {});
            const Clock::time_point start = Clock::now();
            device.draw(list, nullptr, {20, 30, 40, 255});
            if (frame == 0) {
                while (Clock::now() - start < busy) {
                }
            }
            const Clock::time_point showing = Clock::now();
            device.present();
            const double shown = millisecondsSince(showing);
            if (frame >= 1 && frame <= measured) {
                after += shown;
                worstAfter = std::max(worstAfter, shown);
            } else if (frame >= frames - measured) {
                later += shown;
            }
        }
        state.SetIterationTime(after / measured / 1000);
        settled += later / measured;
    }
    state.counters["settled"] = settled / double(state.iterations());
    state.counters["worstAfter"] = worstAfter;
}
BENCHMARK(framesAfterALateOne)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace Engine
