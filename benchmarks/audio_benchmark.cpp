#include "core/io/files.h"
#include "core/singleton.h"
#include "core/threading/main_thread.h"
#include "engine/audio/audio_device.h"
#include "engine/content/resources.h"
#include "engine/host/sound_card.h"

#include <array>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

using namespace Engine;

constexpr const char* clickSound = "Sounds/ui_warning";
/// A tap's click, a sound of about a second, and music.
constexpr std::array<const char*, 3> soundsBySize = {"Sounds/ui_tap", "Sounds/ui_warning", "Sounds/default"};

std::string fileOf(const char* sound) {
    return std::string(sound) + std::string(AudioClip::extension);
}

/// The first playing of a sound on a sound device, as the first click on a button makes it: a clip from the content
/// (range 1), loaded as the game loads its sounds, beside the anchor, a clip of the same sound made from its bytes.
/// Each round plays a newly loaded clip; only the play is timed.
void firstPlay(benchmark::State& state) {
    const bool fromContent = state.range(0) == 1;
    const auto device = LoopbackAudioDevice::open(44100);
    AudioListener::instance().setDevice(device);
    const std::string file = Resources::instance().readBytes(fileOf(clickSound));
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

/// Loading a sound of the content with a sound device in use, from its file to its decoded samples (range 1), beside
/// the anchor, one plain read of the same file (range 0). The first argument picks a click, a sound of about a second
/// or music.
void loadSound(benchmark::State& state) {
    const char* sound = soundsBySize.at(static_cast<std::size_t>(state.range(0)));
    const bool load = state.range(1) == 1;
    AudioListener::instance().setDevice(LoopbackAudioDevice::open(44100));
    const std::string path = Paths::join(Resources::instance().folder(), fileOf(sound));
    for (auto _ : state) {
        if (load) {
            const auto clip = AudioClip::loadAsset(sound);
            clip->loadAudioData();
            MainThreadUtils::drain();
            benchmark::DoNotOptimize(clip->samples());
        } else {
            benchmark::DoNotOptimize(Files::readBytes(path));
        }
    }
    Singletons::destroyAll();
}
BENCHMARK(loadSound)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMicrosecond);

} // namespace
