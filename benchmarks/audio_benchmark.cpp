#include "core/singleton.h"
#include "core/threading/main_thread.h"
#include "engine/audio/audio_device.h"
#include "engine/content/resources.h"
#include "engine/host/sound_card.h"

#include <benchmark/benchmark.h>
#include <chrono>

namespace {

using namespace Engine;

constexpr const char* clickSound = "Sounds/ui_warning";

/// The first playing of a sound on a sound device, as the first click on a button makes it: a clip from the content
/// (range 1), which holds only its length once loaded and so reads and decodes its file then, beside the anchor, a
/// clip of the same sound whose samples are at hand. Each round plays a newly loaded clip; only the play is timed.
void firstPlay(benchmark::State& state) {
    const bool fromContent = state.range(0) == 1;
    const auto device = LoopbackAudioDevice::open(44100);
    const std::string file =
        Resources::instance().readBytes(std::string(clickSound) + std::string(AudioClip::extension));
    for (auto _ : state) {
        const auto clip = fromContent ? AudioClip::loadAsset(clickSound) : std::make_shared<AudioClip>("click", file);
        clip->loadAudioData();
        MainThreadUtils::drain();
        const auto start = std::chrono::steady_clock::now();
        auto voice = clip->play(*device, 0, 1);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        benchmark::DoNotOptimize(voice);
    }
    Singletons::destroyAll();
}
BENCHMARK(firstPlay)->Arg(0)->Arg(1)->UseManualTime()->Iterations(300)->Unit(benchmark::kMicrosecond);

} // namespace
