#include "core/destroy_singletons.h"
#include "core/io/files.h"
#include "engine/application.h"
#include "engine/audio/audio_device.h"
#include "engine/content/resources.h"
#include "engine/host/sound_card.h"
#include "engine/render/picture_workers.h"

#include <array>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <numbers>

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
    destroySingletons();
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
    destroySingletons();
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
    destroySingletons();
}
BENCHMARK(soundLoadFrames)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->UseManualTime()
    ->Iterations(300)
    ->Unit(benchmark::kMicrosecond);

/// A second of a tone that a mix of `voices` plays at once: quiet, so that the sum stays well within full scale, or so
/// loud that it goes far above.
std::shared_ptr<AudioSamples> toneOf(int frequency, int voices, bool loud) {
    auto samples = std::make_shared<AudioSamples>();
    samples->frequency = frequency;
    samples->channels = 1;
    samples->frames = frequency;
    samples->values.resize(static_cast<std::size_t>(frequency));
    const double level = loud ? 20000 : 16000.0 / voices;
    for (int frame = 0; frame < frequency; ++frame)
        samples->values[static_cast<std::size_t>(frame)] =
            static_cast<std::int16_t>(level * std::sin(frame * 2 * std::numbers::pi * 440 / frequency));
    return samples;
}

/// One buffer of the sound card's mix, a period of 1024 stereo frames, of mono sounds started a wave apart, so that
/// they add up (range 2). The first argument is the number of voices, the second whether their sum is loud. Beside it
/// the anchor (range 0): the same voices' values added into a buffer as floats in a plain loop, without resampling or
/// gains.
void mixBuffer(benchmark::State& state) {
    constexpr int frequency = 44100;
    constexpr int frames = 1024;
    constexpr int wave = frequency / 440; // to a frame
    const int voices = static_cast<int>(state.range(0));
    const auto samples = toneOf(frequency, voices, state.range(1) == 1);
    const bool mix = state.range(2) == 1;
    const auto device = LoopbackAudioDevice::open(frequency, 2);
    const auto startOf = [&](int voice) { return voice * wave; };
    std::vector<std::unique_ptr<AudioVoice>> playing(static_cast<std::size_t>(voices));
    for (int voice = 0; voice < voices; ++voice)
        playing[static_cast<std::size_t>(voice)] = device->play(samples, startOf(voice), 1);
    std::vector<float> sum(std::size_t(2) * frames);
    int round = 0;
    for (auto _ : state) {
        // Every voice starts again before its sound runs out.
        if (++round * frames >= frequency - startOf(voices) - frames) {
            round = 0;
            for (int voice = 0; voice < voices; ++voice)
                playing[static_cast<std::size_t>(voice)]->seek(startOf(voice));
        }
        if (mix) {
            benchmark::DoNotOptimize(device->render(2 * frames));
        } else {
            std::ranges::fill(sum, 0.f);
            for (int voice = 0; voice < voices; ++voice) {
                const std::span values(samples->values.data() + std::ptrdiff_t(round) * frames + startOf(voice),
                                       frames);
                for (std::size_t frame = 0; frame < values.size(); ++frame) {
                    const float value = values[frame] * 0.6f / 32768.f;
                    sum[2 * frame] += value;
                    sum[2 * frame + 1] += value;
                }
            }
            benchmark::DoNotOptimize(sum.data());
            benchmark::ClobberMemory();
        }
    }
    state.SetItemsProcessed(state.iterations() * frames);
}
BENCHMARK(mixBuffer)->ArgsProduct({{4, 32}, {0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond);

} // namespace
