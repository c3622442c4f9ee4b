#include "core/io/files.h"
#include "core/singleton.h"
#include "engine/application.h"
#include "engine/audio/audio_device.h"
#include "engine/content/resources.h"
#include "engine/host/sound_card.h"
#include "engine/render/picture_workers.h"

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

using Clock = std::chrono::steady_clock;

/// Lets the workers decode what was asked for, and a frame take it; answers the time that the main thread spent in
/// the frames, without the wait for the workers between them.
Clock::duration loadingFrames() {
    Application& application = Application::instance();
    const auto start = Clock::now();
    application.runFrame();
    const auto asked = Clock::now() - start;
    PictureWorkers::waitUntilIdle();
    const auto decoded = Clock::now();
    application.runFrame();
    return asked + (Clock::now() - decoded);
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
        loadingFrames();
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
/// or music. The workers' decoding counts, and so do the two frames that give it to them and take what they made.
void loadSound(benchmark::State& state) {
    const char* sound = soundsBySize.at(static_cast<std::size_t>(state.range(0)));
    const bool load = state.range(1) == 1;
    AudioListener::instance().setDevice(LoopbackAudioDevice::open(44100));
    const std::string path = Paths::join(Resources::instance().folder(), fileOf(sound));
    for (auto _ : state) {
        if (load) {
            const auto clip = AudioClip::loadAsset(sound);
            clip->loadAudioData();
            loadingFrames();
            benchmark::DoNotOptimize(clip->samples());
        } else {
            benchmark::DoNotOptimize(Files::readBytes(path));
        }
    }
    Singletons::destroyAll();
}
BENCHMARK(loadSound)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMicrosecond);

/// What loading a sound of the content costs the frames, with a sound device in use (range 1): the asset's load, asking
/// for its samples and the two frames that give its reading and decoding to the workers and take what they made,
/// without the wait for the workers between. Beside it the anchor, two frames without a load (range 0). The first
/// argument picks a click, a sound of about a second or music.
void soundLoadFrames(benchmark::State& state) {
    const char* sound = soundsBySize.at(static_cast<std::size_t>(state.range(0)));
    const bool load = state.range(1) == 1;
    AudioListener::instance().setDevice(LoopbackAudioDevice::open(44100));
    for (auto _ : state) {
        const auto start = Clock::now();
        std::shared_ptr<AudioClip> clip;
        if (load) {
            clip = AudioClip::loadAsset(sound);
            clip->loadAudioData();
        }
        const auto asked = Clock::now() - start;
        state.SetIterationTime(std::chrono::duration<double>(asked + loadingFrames()).count());
        benchmark::DoNotOptimize(clip);
    }
    Singletons::destroyAll();
}
BENCHMARK(soundLoadFrames)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->UseManualTime()
    ->Iterations(300)
    ->Unit(benchmark::kMicrosecond);

} // namespace
