#include "core/io/files.h"
#include "core/support/temporary_folder.h"
#include "engine/audio/audio_source.h"
#include "engine/host/sound_card.h"
#include "engine/render/picture_workers.h"
#include "engine/support/engine_test.h"
#include "engine/support/wave_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <thread>

namespace Engine {
namespace {

constexpr int rate = 8000;

/// Half a second of a tone of 400 Hz at the rate of the mix, `level` of full scale.
std::shared_ptr<AudioSamples> tone(float level) {
    auto samples = std::make_shared<AudioSamples>();
    samples->frequency = rate;
    samples->channels = 1;
    samples->frames = rate / 2;
    for (int frame = 0; frame < samples->frames; ++frame)
        samples->values.push_back(
            static_cast<std::int16_t>(std::lround(level * 32767 * std::sin(frame * std::numbers::pi / 10))));
    return samples;
}

/// The first channel of an interleaved mix.
std::vector<float> firstChannel(const std::vector<float>& mix, int channels) {
    std::vector<float> channel;
    for (std::size_t at = 0; at < mix.size(); at += static_cast<std::size_t>(channels))
        channel.push_back(mix[at]);
    return channel;
}

/// The longest run of frames held at one level near full scale, as a clipped wave is.
int longestFlatTop(const std::vector<float>& values) {
    int longest = 1, run = 1;
    for (std::size_t at = 1; at < values.size(); ++at) {
        run = values[at] == values[at - 1] && std::abs(values[at]) > 0.9f ? run + 1 : 1;
        longest = std::max(longest, run);
    }
    return longest;
}

TEST(SoundCardMixTest, ALoudSumIsBroughtWithinFullScaleWithoutFlatTopsAndLetsTheQuietMixBackAsItIs) {
    for (const int channels : {1, 2}) {
        SCOPED_TRACE(testing::Message() << channels << " channel(s)");
        // The quiet voice alone, on a device of its own, is what the mix should come back to.
        const auto quiet = tone(0.3f);
        const auto alone = LoopbackAudioDevice::open(rate, channels);
        const auto aloneVoice = alone->play(quiet, 0, 1);

        const auto device = LoopbackAudioDevice::open(rate, channels);
        const auto quietVoice = device->play(quiet, 0, 1);
        std::vector<std::unique_ptr<AudioVoice>> loud;
        for (int voice = 0; voice < 6; ++voice)
            loud.push_back(device->play(tone(0.5f), 0, 1));
        const std::vector<float> overlap = device->render(channels * rate / 10);
        alone->render(channels * rate / 10);
        const std::vector<float> heard = firstChannel(overlap, channels);
        // The sum peaks at 3.3 in mono, and at 2 on each side in stereo, where a mono sound is heard at a side's level.
        EXPECT_LE(std::ranges::max(heard), 1.f);
        EXPECT_GE(std::ranges::min(heard), -1.f);
        EXPECT_GT(std::ranges::max(heard), 0.95f) << "the peaks are brought down to full scale, no further";
        EXPECT_EQ(longestFlatTop(heard), 1) << "the loud sum is clipped";
        for (std::size_t at = 0; channels == 2 && at < overlap.size(); at += 2)
            ASSERT_EQ(overlap[at], overlap[at + 1]) << "the sides are limited apart, at frame " << at / 2;

        // Tens of milliseconds after the loud voices stopped, the quiet one is heard exactly as it is alone.
        loud.clear();
        device->render(channels * rate / 10);
        alone->render(channels * rate / 10);
        EXPECT_EQ(device->render(channels * rate / 10), alone->render(channels * rate / 10));
    }
}

TEST(SoundCardMixTest, AMixThatStaysBelowTheLimitIsTheSumOfItsVoicesToTheBit) {
    for (const int channels : {1, 2}) {
        SCOPED_TRACE(testing::Message() << channels << " channel(s)");
        // Two tones that meet at their peaks near the limit; a mono sound on a stereo output is heard at the level
        // of a side.
        const float level = channels == 1 ? 0.44f : 0.74f;
        const auto first = tone(level);
        const auto second = tone(level);
        const auto firstAlone = LoopbackAudioDevice::open(rate, channels);
        const auto secondAlone = LoopbackAudioDevice::open(rate, channels);
        const auto both = LoopbackAudioDevice::open(rate, channels);
        const auto firstVoice = firstAlone->play(first, 0, 1);
        const auto secondVoice = secondAlone->play(second, 0, 1);
        const auto bothVoices = std::make_pair(both->play(first, 0, 1), both->play(second, 0, 1));
        const std::vector<float> one = firstAlone->render(channels * rate / 4);
        const std::vector<float> other = secondAlone->render(channels * rate / 4);
        const std::vector<float> sum = both->render(channels * rate / 4);
        ASSERT_GT(std::ranges::max(sum), 0.85f);
        for (std::size_t at = 0; at < sum.size(); ++at)
            ASSERT_EQ(sum[at], one[at] + other[at]) << "at value " << at;
    }
}

class SoundCardTest : public EngineTest {
protected:
    ~SoundCardTest() override {
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
        AudioListener::instance().setDevice(std::make_shared<AudioDevice>());
    }

    std::shared_ptr<AudioClip> loadedClip(float seconds) {
        auto clip = std::make_shared<AudioClip>("tone", waveFile(seconds, rate));
        clip->loadAudioData();
        runFrames(1);
        PictureWorkers::waitUntilIdle();
        runFrames(1);
        return clip;
    }

    /// Runs frames, a little apart, until `done`; answers whether it came within four seconds of the frames' clock.
    template <typename Done>
    bool framesUntil(const Done& done) {
        for (int frame = 0; frame < 240 && !done(); ++frame) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            runFrames(1);
        }
        return done();
    }
    /// Waits, without frames, until `done`; answers whether it came within two seconds.
    template <typename Done>
    static bool waitUntil(const Done& done) {
        for (int wait = 0; wait < 400 && !done(); ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return done();
    }
};

TEST_F(SoundCardTest, ALostOutputIsOpenedAgainAndWhileNoneOpensTheVoicesKeepTheirTimeSilently) {
    const TemporaryFolder folder;
    // SDL's output into a file. Into one that takes nothing, as here, it is lost as soon as it plays, as a sound card
    // taken away is; the one opened in its place is lost as well, and the card gives up on outputs for a while.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/full", 1);
    const std::shared_ptr<AudioDevice> card = openSoundCard();
    ASSERT_TRUE(log.warnings.empty()) << log.warnings.front();
    AudioListener::instance().setDevice(card);
    AudioSource music;
    music.setClip(loadedClip(2));
    music.play();
    ASSERT_TRUE(framesUntil([&] { return log.warnings.size() >= 2; }));
    ASSERT_EQ(log.warnings.size(), 2U);
    EXPECT_EQ(log.warnings[0], "The sound output was lost: playing on the default output again.");
    EXPECT_EQ(log.warnings[1], "The sound output was lost and no other plays: playing silently.");

    // Nothing mixes now: the voices move on with the frames, new ones too, and end on time.
    const int silentAt = music.timeSamples();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(music.timeSamples(), silentAt);
    runFrames(30);
    EXPECT_NEAR(music.timeSamples(), silentAt + rate / 2.0, 2);
    AudioSource shots;
    shots.playOneShot(*loadedClip(0.5f));
    EXPECT_EQ(shots.oneShotCount(), 1);
    music.setTimeSamples(2 * rate - rate / 4);
    runFrames(14);
    EXPECT_TRUE(music.isPlaying());
    runFrames(2);
    EXPECT_FALSE(music.isPlaying()) << "music that waits for its end would wait for ever";
    runFrames(15);
    EXPECT_EQ(shots.oneShotCount(), 0);

    // A while later the card tries the default output again: one that cannot open leaves it silent.
    setenv("SDL_DISKAUDIOFILE", (folder / "none/such").c_str(), 1);
    runSeconds(5.1);
    music.play();
    runFrames(15);
    EXPECT_NEAR(music.timeSamples(), rate / 4.0, 2);

    // One that opens plays the voices, at its own pace.
    const std::string output = folder / "heard.raw";
    setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    runSeconds(5.1);
    EXPECT_EQ(log.warnings.size(), 2U) << "each change is told once";
    music.play();
    EXPECT_TRUE(waitUntil([&] { return music.timeSamples() > rate / 20; })) << "the new output does not play";
    EXPECT_TRUE(waitUntil([&] {
        const Bytes bytes = Files::readBytes(output);
        std::vector<float> values(bytes.size() / sizeof(float));
        std::memcpy(values.data(), bytes.data(), values.size() * sizeof(float));
        return std::ranges::any_of(values, [](float value) { return std::abs(value) > 0.1f; });
    })) << "the mix is not heard";
}

} // namespace
} // namespace Engine
