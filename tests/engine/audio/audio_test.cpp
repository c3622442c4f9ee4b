#include "core/io/files.h"
#include "core/support/temporary_folder.h"
#include "core/threading/main_thread.h"
#include "engine/audio/audio_source.h"
#include "engine/content/content_error.h"
#include "engine/content/content_node.h"
#include "engine/content/resources.h"
#include "engine/host/sound_card.h"
#include "engine/render/picture_workers.h"
#include "engine/support/engine_test.h"
#include "engine/support/wave_file.h"

#include <chrono>
#include <cstdlib>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>
#include <thread>

namespace Engine {
namespace {

constexpr int rate = 8000;

class AudioTest : public EngineTest {
protected:
    /// Lets the workers decode the clips asked for, and the main thread take their samples.
    void awaitLoads() {
        runFrames(1);
        PictureWorkers::waitUntilIdle();
        runFrames(1);
    }

    std::shared_ptr<AudioClip> loadedClip(float seconds) {
        auto clip = std::make_shared<AudioClip>("tone", waveFile(seconds, rate));
        clip->loadAudioData();
        awaitLoads();
        return clip;
    }

    /// The loudest sample of the clip played from its start on `device`, a tenth of a second in. The voice is
    /// stopped after, and rendered until it has faded out, so that it holds the device's copy no longer.
    static float loudestOf(const std::shared_ptr<AudioClip>& clip, const std::shared_ptr<LoopbackAudioDevice>& device) {
        AudioListener::instance().setDevice(device);
        float loudest = 0;
        {
            AudioSource source;
            source.setClip(clip);
            source.play();
            device->render(rate / 10);
            loudest = std::ranges::max(device->render(rate / 10));
        }
        device->render(rate / 100);
        return loudest;
    }
};

TEST_F(AudioTest, ClipKnowsItsLengthBeforeItsDataAndRefusesOtherFiles) {
    const auto clip = std::make_shared<AudioClip>("tone", waveFile(0.5f, rate));
    EXPECT_FLOAT_EQ(clip->length(), 0.5f);
    // Decoded, the clip is loading until a frame takes the samples, after the main-thread queue: at the same moment
    // however soon the worker finished.
    clip->loadAudioData();
    EXPECT_EQ(clip->loadState(), AudioDataLoadState::Loading);
    runFrames(1);
    PictureWorkers::waitUntilIdle();
    MainThreadUtils::drain();
    EXPECT_EQ(clip->loadState(), AudioDataLoadState::Loading);
    AudioSource source;
    source.setClip(clip);
    source.play();
    EXPECT_FALSE(source.isPlaying()) << "a clip that is loading plays as one that is not loaded";
    runFrames(1);
    ASSERT_EQ(clip->loadState(), AudioDataLoadState::Loaded);
    EXPECT_EQ(clip->samples()->frameCount(), rate / 2);
    EXPECT_FALSE(source.isPlaying());

    EXPECT_THROW(AudioClip("text", "not a sound"), ContentError);
    EXPECT_THROW(AudioClip("cut", waveFile(0.5f, rate).substr(0, 30)), ContentError);
}

TEST_F(AudioTest, WithoutADeviceSourcesStillKeepTime) {
    AudioSource source;
    source.setClip(loadedClip(1));
    source.setTimeSamples(rate / 2);
    source.play();
    runFrames(15);
    EXPECT_NEAR(source.timeSamples(), rate * 0.75, 2);
    runFrames(16);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioTest, ASilentVoiceCountsTheSampleDueExactlyNowWhateverTheClocksRounding) {
    AudioSource source;
    source.setClip(loadedClip(1));
    // Frames of a sixtieth leave the clock at times that no double holds exactly; a quarter of a second played from
    // any of them is still 2,000 samples, not one short.
    for (int start = 0; start < 60; ++start) {
        host().setFrameDuration(1.0 / 60);
        runFrames(1);
        source.setTimeSamples(0);
        source.play();
        host().setFrameDuration(0.125);
        runFrames(2);
        ASSERT_EQ(source.timeSamples(), rate / 4) << "from frame " << start;
        source.stop();
    }
}

TEST_F(AudioTest, TheMixFollowsEveryGainAndAddsOneShots) {
    const auto device = LoopbackAudioDevice::open(rate);
    AudioListener::instance().setDevice(device);
    const auto heard = [&] {
        device->render(rate / 10); // gains glide to their new value
        return std::ranges::max(device->render(rate / 10));
    };

    AudioSource source;
    source.setClip(loadedClip(5));
    source.play();
    const float full = heard();
    ASSERT_GT(full, 0.1f);
    EXPECT_NEAR(source.timeSamples(), rate / 5.0, 2);

    source.setVolume(0.5f);
    source.setChannelGain(0.5f);
    AudioListener::instance().setVolume(0.5f);
    EXPECT_NEAR(heard(), full / 8, 0.005f);
    source.playOneShot(*source.clip());
    EXPECT_NEAR(heard(), full / 4, 0.005f);
    source.setMute(true);
    EXPECT_NEAR(heard(), 0, 0.001f);
}

TEST_F(AudioTest, TheMixResamplesToTheDevicesRateNeverRaisesASoundAndHoldsStillWhilePaused) {
    const auto clip = loadedClip(1);
    const float full = loudestOf(clip, LoopbackAudioDevice::open(rate));
    ASSERT_GT(full, 0.1f);

    // At twice the clip's rate the device plays it at its own pitch and length: half a clip's sample a frame.
    const auto device = LoopbackAudioDevice::open(2 * rate);
    AudioListener::instance().setDevice(device);
    AudioSource source;
    source.setClip(clip);
    source.play();
    EXPECT_NEAR(std::ranges::max(device->render(rate / 5)), full, 0.01f);
    EXPECT_NEAR(source.timeSamples(), rate / 10.0, 1);

    // A channel's gain may be above one; the sound is still heard no louder than it is.
    source.setChannelGain(4);
    device->render(rate / 10);
    EXPECT_NEAR(std::ranges::max(device->render(rate / 10)), full, 0.01f);

    device->setPaused(true);
    const int pausedAt = source.timeSamples();
    EXPECT_EQ(std::ranges::max(device->render(rate)), 0.f);
    EXPECT_EQ(source.timeSamples(), pausedAt);
    device->setPaused(false);
    device->render(2 * rate - 2 * rate / 5 - 2); // what is left of the clip, to a frame
    EXPECT_TRUE(source.isPlaying()) << "the pause took nothing of the clip";
    device->render(10);
    EXPECT_FALSE(source.isPlaying());
}

/// A second of a steady level: any step in what is heard of it is the mixer's.
std::shared_ptr<AudioSamples> steadySound(std::int16_t level) {
    auto samples = std::make_shared<AudioSamples>();
    samples->frequency = rate;
    samples->channels = 1;
    samples->frames = rate;
    samples->values.assign(rate, level);
    return samples;
}

/// The largest change between one frame of `mix` and the next, from silence before it.
float largestStep(const std::vector<float>& mix) {
    float step = 0, last = 0;
    for (const float value : mix)
        step = std::max(step, std::abs(value - std::exchange(last, value)));
    return step;
}

TEST_F(AudioTest, VoicesStartAndStopWithoutAClickAndTheMixIsTheSameInPiecesOfAnyLength) {
    const auto samples = steadySound(16384);
    // A voice that rises from silence, then the master volume halved, then the voice stopped: whole, and in pieces
    // shorter than a glide.
    const auto heard = [&](int piece) {
        const auto device = LoopbackAudioDevice::open(rate);
        std::vector<float> mix;
        const auto render = [&](int frames) {
            for (int at = 0; at < frames; at += piece) {
                const std::vector<float> part = device->render(std::min(piece, frames - at));
                mix.insert(mix.end(), part.begin(), part.end());
            }
        };
        auto voice = device->play(samples, 0, 1);
        render(256);
        device->setMasterVolume(0.5f);
        render(256);
        voice.reset();
        render(256);
        return mix;
    };
    const std::vector<float> whole = heard(768);
    ASSERT_EQ(whole.size(), 768U);
    EXPECT_NEAR(whole[200], 0.5f, 1e-4f);
    EXPECT_NEAR(whole[450], 0.25f, 1e-4f);
    EXPECT_EQ(whole.back(), 0.f) << "a stopped voice ends";
    EXPECT_LT(largestStep(whole), 0.5f / 32) << "a start, a change of volume or a stop jumped";
    for (const int piece : {1, 10, 64, 100}) {
        const std::vector<float> pieces = heard(piece);
        ASSERT_EQ(pieces.size(), whole.size());
        for (std::size_t frame = 0; frame < whole.size(); ++frame)
            ASSERT_NEAR(pieces[frame], whole[frame], 1e-5f) << "in pieces of " << piece << ", frame " << frame;
    }
}

TEST_F(AudioTest, WithoutASoundCardTheGamePlaysSilentlyAndSaysSo) {
    setenv("SDL_AUDIODRIVER", "none-such", 1);
    const std::shared_ptr<AudioDevice> card = openSoundCard();
    unsetenv("SDL_AUDIODRIVER");
    ASSERT_EQ(log.warnings.size(), 1U);
    EXPECT_EQ(log.warnings.front(), "No sound device: playing silently.");
    AudioListener::instance().setDevice(card);
    AudioSource source;
    source.setClip(loadedClip(1));
    source.play();
    runFrames(30);
    EXPECT_NEAR(source.timeSamples(), rate / 2.0, 2);
}

TEST_F(AudioTest, TheSoundCardMixesOnItsOwnThreadWhileVoicesComeAndGo) {
    // SDL's output that plays in real time into nothing: the card's thread mixes as a sound card's would.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::shared_ptr<AudioDevice> card = openSoundCard();
    unsetenv("SDL_AUDIODRIVER");
    ASSERT_TRUE(log.warnings.empty()) << log.warnings.front();
    AudioListener::instance().setDevice(card);
    const auto clip = loadedClip(1);
    const auto waitFor = [](const auto& done) {
        for (int wait = 0; wait < 400 && !done(); ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return done();
    };

    AudioSource music;
    music.setClip(clip);
    music.play();
    EXPECT_TRUE(waitFor([&] { return music.timeSamples() > rate / 20; })) << "the card does not play";
    // Voices started and stopped while the card's thread mixes them, some as they begin and some as they fade out.
    std::vector<std::unique_ptr<AudioVoice>> voices;
    for (int shot = 0; shot < 2000; ++shot) {
        voices.push_back(card->play(clip->samples(), shot % rate, 1));
        if (shot % 3 == 0)
            voices.back()->setGain(0.5f);
        if (voices.size() > 40)
            voices.erase(voices.begin());
        if (shot % 20 == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    voices.clear();
    EXPECT_TRUE(music.isPlaying());

    card->setPaused(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(30)); // a mix under way ends
    const int pausedAt = music.timeSamples();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(music.timeSamples(), pausedAt);
    card->setPaused(false);
    music.setTimeSamples(rate - 10);
    EXPECT_TRUE(waitFor([&] { return !music.isPlaying(); })) << "a sound played to its end goes on";
    AudioListener::instance().setDevice(std::make_shared<AudioDevice>());
}

TEST_F(AudioTest, AClipLetsItsSamplesGoOnceTheDeviceHoldsThemAndDecodesThemAgainForAnother) {
    const auto clip = loadedClip(5);
    const auto heardOn = [&](const std::shared_ptr<LoopbackAudioDevice>& device) { return loudestOf(clip, device); };

    const auto first = LoopbackAudioDevice::open(rate);
    const float full = heardOn(first);
    ASSERT_GT(full, 0.1f);
    EXPECT_TRUE(clip->samples()->values.empty());
    EXPECT_EQ(clip->samples()->frameCount(), rate * 5);
    EXPECT_FLOAT_EQ(heardOn(first), full);
    EXPECT_FLOAT_EQ(heardOn(LoopbackAudioDevice::open(rate)), full);

    // The silent device needs only the length: the values decoded for the second device go once it plays there, and
    // a voice on it keeps time.
    AudioListener::instance().setDevice(std::make_shared<AudioDevice>());
    AudioSource silent;
    silent.setClip(clip);
    silent.play();
    EXPECT_TRUE(silent.isPlaying());
    EXPECT_TRUE(clip->samples()->values.empty());
    runFrames(15);
    EXPECT_NEAR(silent.timeSamples(), rate / 4.0, 2);
}

TEST_F(AudioTest, TheDeviceLetsGoOfALongSoundNoVoiceHasPlayedForAMinuteAndTheClipDecodesItAgain) {
    const auto device = LoopbackAudioDevice::open(rate);
    // The copies are made as the clips load. Music is over a megabyte; `ahead` is not played.
    AudioListener::instance().setDevice(device);
    const auto music = loadedClip(70);
    const auto held = loadedClip(70);
    const auto ahead = loadedClip(70);
    const auto once = loadedClip(0.5f);
    const auto often = loadedClip(0.5f);
    const float full = loudestOf(music, device);
    ASSERT_GT(full, 0.1f);
    AudioSource holder; // a voice that lives keeps its copy
    holder.setClip(held);
    holder.play();
    AudioSource shots;
    shots.playOneShot(*once);

    runSeconds(30);
    shots.playOneShot(*often); // every play looks over the copies
    EXPECT_TRUE(device->holdsCopyOf(*music->samples()));
    runSeconds(31);
    shots.playOneShot(*often);
    EXPECT_FALSE(device->holdsCopyOf(*music->samples()));
    EXPECT_TRUE(device->holdsCopyOf(*held->samples()));
    EXPECT_TRUE(device->holdsCopyOf(*once->samples())) << "a short sound is kept however long it is unheard";
    EXPECT_TRUE(device->holdsCopyOf(*ahead->samples())) << "a copy made ahead is kept until it has played";

    holder.stop();
    device->render(rate); // the device plays only as it is rendered: this lets the short voices end
    EXPECT_FLOAT_EQ(loudestOf(music, device), full);
    EXPECT_TRUE(device->holdsCopyOf(*music->samples()));
    EXPECT_TRUE(music->samples()->values.empty());
}

/// Sound files laid over the content, which count how often each is read.
class CountedFiles : public IFileSource {
public:
    bool has(const std::string& file) const override { return bytes.contains(file); }
    std::string read(const std::string& file) const override {
        ++reads[file];
        return bytes.at(file);
    }
    std::vector<std::string> files() const override {
        std::vector<std::string> names;
        for (const auto& [name, _] : bytes)
            names.push_back(name);
        return names;
    }

    std::map<std::string, std::string> bytes;
    mutable std::map<std::string, int> reads;
};

TEST_F(AudioTest, AClipFromTheContentIsReadOnceAndGivesTheDeviceItsCopyAsItLoads) {
    const auto files = std::make_shared<CountedFiles>();
    Resources::instance().addSource(files);
    const auto device = LoopbackAudioDevice::open(rate);
    AudioListener::instance().setDevice(device);
    // A click, a sound of a few seconds and music, which each kept their samples differently once.
    const std::vector<std::pair<std::string, float>> sounds = {{"click", 0.5f}, {"tone", 5}, {"music", 70}};
    std::vector<std::shared_ptr<AudioClip>> clips;
    for (const auto& [name, seconds] : sounds) {
        files->bytes[name + ".sound"] = waveFile(seconds, rate);
        clips.push_back(AudioClip::loadAsset(name));
        EXPECT_EQ(files->reads[name + ".sound"], 0) << "nothing is read before the clip loads";
        clips.back()->loadAudioData();
        files->bytes[name + ".sound"] = "not a sound"; // what is read as it loads is what is decoded
    }
    awaitLoads();
    for (const auto& clip : clips) {
        SCOPED_TRACE(clip->name());
        ASSERT_EQ(clip->loadState(), AudioDataLoadState::Loaded);
        EXPECT_TRUE(device->holdsCopyOf(*clip->samples()));
        EXPECT_TRUE(clip->samples()->values.empty());
        EXPECT_GT(loudestOf(clip, device), 0.1f) << "the first play reads nothing";
        EXPECT_EQ(files->reads[clip->name() + ".sound"], 1);
    }

    // Another device has no copy: the file is read again to decode, and a file that is no sound now fails the clip
    // rather than playing nothing as if loaded. Loaded again, it is read once more.
    const auto& tone = clips[1];
    const auto another = LoopbackAudioDevice::open(rate);
    EXPECT_FLOAT_EQ(loudestOf(tone, another), 0.0f);
    EXPECT_EQ(tone->loadState(), AudioDataLoadState::Failed);
    EXPECT_EQ(files->reads["tone.sound"], 2);
    files->bytes["tone.sound"] = waveFile(5, rate);
    tone->unloadAudioData();
    tone->loadAudioData();
    awaitLoads();
    EXPECT_TRUE(another->holdsCopyOf(*tone->samples()));
    EXPECT_GT(loudestOf(tone, another), 0.1f);
    EXPECT_EQ(files->reads["tone.sound"], 3);

    // The silent device needs only the length, so a clip loaded for it holds no samples from its load on, and its
    // voice keeps time without reading the file again; a sound card set after it has the file read to decode.
    AudioListener::instance().setDevice(std::make_shared<AudioDevice>());
    files->bytes["quiet.sound"] = waveFile(5, rate);
    const auto quiet = AudioClip::loadAsset("quiet");
    quiet->loadAudioData();
    awaitLoads();
    ASSERT_EQ(quiet->loadState(), AudioDataLoadState::Loaded);
    EXPECT_TRUE(quiet->samples()->values.empty());
    EXPECT_EQ(quiet->samples()->frameCount(), rate * 5);
    {
        AudioSource silent;
        silent.setClip(quiet);
        silent.play();
        runFrames(15);
        EXPECT_NEAR(silent.timeSamples(), rate / 4.0, 2);
    }
    EXPECT_EQ(files->reads["quiet.sound"], 1);
    EXPECT_GT(loudestOf(quiet, LoopbackAudioDevice::open(rate)), 0.1f);
    EXPECT_EQ(files->reads["quiet.sound"], 2);
    Resources::instance().removeSource(files.get());
}

TEST_F(AudioTest, ALoadEndedByAnUnloadIsDroppedAndOneThatCannotDecodeFails) {
    const auto files = std::make_shared<CountedFiles>();
    Resources::instance().addSource(files);
    files->bytes["tone.sound"] = waveFile(5, rate);
    const auto clip = AudioClip::loadAsset("tone");

    clip->loadAudioData();
    clip->unloadAudioData();
    awaitLoads();
    EXPECT_EQ(clip->loadState(), AudioDataLoadState::Unloaded);
    EXPECT_EQ(clip->samples(), nullptr);

    // Loaded again while the load that an unload ended still decodes, the clip takes the later file's samples.
    clip->loadAudioData();
    clip->unloadAudioData();
    files->bytes["tone.sound"] = waveFile(1, rate);
    clip->loadAudioData();
    awaitLoads();
    ASSERT_EQ(clip->loadState(), AudioDataLoadState::Loaded);
    EXPECT_EQ(clip->samples()->frameCount(), rate);

    // A file that is no sound by now, or that cannot be read again, fails the load.
    clip->unloadAudioData();
    files->bytes["tone.sound"] = "not a sound";
    clip->loadAudioData();
    awaitLoads();
    EXPECT_EQ(clip->loadState(), AudioDataLoadState::Failed);
    EXPECT_EQ(clip->samples(), nullptr);
    clip->unloadAudioData();
    files->bytes.erase("tone.sound");
    clip->loadAudioData();
    awaitLoads();
    EXPECT_EQ(clip->loadState(), AudioDataLoadState::Failed);
    ASSERT_EQ(log.warnings.size(), 1U);
    EXPECT_THAT(log.warnings[0], testing::HasSubstr("Cannot read the sound tone again"));

    // A clip that goes while it decodes is simply not heard of again.
    files->bytes["tone.sound"] = waveFile(1, rate);
    AudioClip::loadAsset("tone")->loadAudioData();
    awaitLoads();
    Resources::instance().removeSource(files.get());
}

TEST_F(AudioTest, AClipFromTheFolderIsReadOnTheWorkersAndFailsWhenItsFileCannotBeRead) {
    const TemporaryFolder folder;
    const std::string packaged = Resources::instance().folder();
    Resources::instance().setFolder(folder.path());
    Files::writeText(folder / "tone.sound", waveFile(2, rate));
    EXPECT_THROW(AudioClip::loadAsset("missing"), ContentError);
    const auto clip = AudioClip::loadAsset("tone");
    EXPECT_EQ(clip->length(), 0.f) << "the length is not known before the file is read";

    // The file is read by the job that decodes it: one removed after the load asked for it is not found there, which
    // fails the clip and is told of once the main thread takes the result.
    clip->loadAudioData();
    Files::remove(folder / "tone.sound");
    awaitLoads();
    EXPECT_EQ(clip->loadState(), AudioDataLoadState::Failed);
    ASSERT_EQ(log.warnings.size(), 1U);
    EXPECT_THAT(log.warnings[0], testing::HasSubstr("Cannot read the sound tone: "));

    Files::writeText(folder / "tone.sound", waveFile(2, rate));
    clip->unloadAudioData();
    clip->loadAudioData();
    runFrames(1);
    EXPECT_EQ(clip->loadState(), AudioDataLoadState::Loading);
    PictureWorkers::waitUntilIdle();
    EXPECT_EQ(clip->loadState(), AudioDataLoadState::Loading) << "read and decoded, but not yet taken";
    runFrames(1);
    ASSERT_EQ(clip->loadState(), AudioDataLoadState::Loaded);
    EXPECT_FLOAT_EQ(clip->length(), 2.f);
    EXPECT_EQ(clip->samples()->frameCount(), rate * 2);

    // Unloaded while the workers read it, the clip stays unloaded; loaded again after the file went, it fails, now
    // as a file read again.
    clip->unloadAudioData();
    clip->loadAudioData();
    runFrames(1);
    clip->unloadAudioData();
    awaitLoads();
    EXPECT_EQ(clip->loadState(), AudioDataLoadState::Unloaded);
    Files::remove(folder / "tone.sound");
    clip->loadAudioData();
    awaitLoads();
    EXPECT_EQ(clip->loadState(), AudioDataLoadState::Failed);
    ASSERT_EQ(log.warnings.size(), 2U);
    EXPECT_THAT(log.warnings[1], testing::HasSubstr("Cannot read the sound tone again"));
    Resources::instance().setFolder(packaged);
}

TEST_F(AudioTest, VoicesBeyondTheDevicesSourcesKeepTimeSilentlyAndAreToldOfOnce) {
    const auto device = LoopbackAudioDevice::open(rate);
    AudioListener::instance().setDevice(device);
    const auto clip = loadedClip(1);
    // Quiet enough that the sum of all stays within full scale, and so counts the voices heard.
    constexpr float gain = 1.f / 1024;
    std::vector<std::unique_ptr<AudioVoice>> voices;
    while (log.warnings.empty() && voices.size() < 4096)
        voices.push_back(device->play(clip->samples(), 0, gain));
    ASSERT_EQ(log.warnings.size(), 1U) << "the device never ran out of sources";
    const std::size_t heard = voices.size() - 1;
    for (int more = 0; more < 3; ++more)
        voices.push_back(device->play(clip->samples(), 0, gain));
    EXPECT_EQ(log.warnings.size(), 1U);

    // The mix is that of the voices that got a source, and the others end on time without the device rendering.
    EXPECT_TRUE(std::ranges::all_of(voices, &AudioVoice::isPlaying));
    EXPECT_NEAR(std::ranges::max(device->render(rate / 10)), 0.25f * gain * static_cast<float>(heard),
                0.01f * gain * static_cast<float>(heard));
    runSeconds(1.1);
    EXPECT_EQ(std::ranges::count_if(voices, &AudioVoice::isPlaying), heard);
}

} // namespace
} // namespace Engine
