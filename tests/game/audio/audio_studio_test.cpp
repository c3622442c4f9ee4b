/*
 * Checks the audio studio by loading and playing a generated one-second tone: play windows, loops,
 * fades, one-shot limits, shared clips, failed loads and preferences. The fixture builds the
 * studio from YAML, waits for it and hands it to AudioController. Tests load an event into a
 * channel before playing it, then move time on with runSeconds or runFrames. Refusals and failures
 * show up in the log, which tests compare and then clear. The last test runs without a studio.
 */
#include "core/error_ptr.h"
#include "core/exception.h"
#include "core/futures/future.h"
#include "engine/content/resources.h"
#include "engine/support/wave_file.h"
#include "framework/options/options_controller.h"
#include "game/audio/audio_controller.h"
#include "game/audio/audio_studio.h"
#include "game/audio/components.h"
#include "runtime/support/runtime_test.h"

#include <gmock/gmock.h>

namespace ZuGameEngine {
namespace {

class AudioStudioTest : public RuntimeTest {
protected:
    AudioStudioTest() {
        registerAudioComponents(registry());
        Engine::Resources::instance().mount("Tone.sound", Engine::waveFile(1, 8000));
        // Positions are in samples at 8000 a second, so "short" lasts 0.25 seconds and "tune"
        // loops between 0.25 and 0.75. "lost" points to a clip that is not mounted.
        addDataAsset("Events", R"(eventSettingsList:
            - {eventName: hit, clipPath: Tone, clipEnd: 8000}
            - {eventName: short, clipPath: Tone, clipStart: 2000, clipEnd: 4000}
            - {eventName: tune, clipPath: Tone, loopStart: 2000, loopEnd: 6000, fadeOutTime: 0.25}
            - {eventName: lost, clipPath: Nowhere})");
        // The studio does not list this asset, so "late" stays unknown until a test loads it.
        addDataAsset("Late", "{preloadChannel: UI, eventSettingsList: [{eventName: late, clipPath: Tone}]}");
        addTemplate("Studio", R"(EngineAudioStudio:
            channels: [{channelName: BGM}, {channelName: SFX}, {channelName: UI}, {channelName: VO}]
            localAudioSettings: Events)");
        studio = await(EngineAudioStudio::create({"Studio"}));
        AudioController::initialize(studio, {"BGM", "SFX", "UI", "VO"});
    }

    // The name must be one of the four channels in the Studio template, as the result is
    // dereferenced at once.
    AudioChannel& channel(const std::string& name) { return *studio->findChannel(name); }

    Engine::Handle<EngineAudioStudio> studio;
};

TEST_F(AudioStudioTest, APlayEndsOnceAtItsWindowAndALoopStaysInsideIts) {
    await(studio->loadSound("VO", "short", 1, false));
    await(studio->loadSound("BGM", "tune", 1, true));
    int ends = 0;
    channel("VO").setPlayEndCallback([&] { ++ends; });
    ASSERT_TRUE(studio->play("VO", "short"));
    ASSERT_TRUE(studio->play("BGM", "tune"));

    // At 0.2 seconds the 0.25-second window is still open. The second play is answered with true
    // but leaves the position alone; a restart would keep the channel playing past the check at
    // 0.3.
    runSeconds(0.2);
    EXPECT_TRUE(studio->play("VO", "short")) << "and does not restart it";
    runSeconds(0.1);
    EXPECT_FALSE(channel("VO").isPlaying());

    runSeconds(2);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(channel("BGM").isPlaying());
    // 4000 plus or minus 2000 is exactly the loop window of "tune", 2000 to 6000.
    EXPECT_NEAR(channel("BGM").audioSource().timeSamples(), 4000, 2000);
}

TEST_F(AudioStudioTest, AFadeOutStopsTheChannelUnlessAPlayTakesOverAtFullVolume) {
    await(studio->loadSound("BGM", "tune", 1, true));
    studio->play("BGM", "tune");
    studio->stop("BGM");
    // Half of the 0.25-second fade should leave half the volume; the tolerance allows for the size
    // of a frame.
    runSeconds(0.125);
    EXPECT_NEAR(channel("BGM").mixerVolume(), 0.5, 0.05);

    // A play during the fade cancels it and starts from the first sample at full volume, where
    // "short" above was left running.
    studio->play("BGM", "tune");
    EXPECT_EQ(channel("BGM").mixerVolume(), 1);
    EXPECT_EQ(channel("BGM").audioSource().timeSamples(), 0);

    studio->stop("BGM");
    runSeconds(0.3);
    EXPECT_FALSE(channel("BGM").audioSource().isPlaying());
    // The volume goes back to 1 once the fade has stopped the source, or the next sound would
    // start silent.
    EXPECT_EQ(channel("BGM").mixerVolume(), 1);
}

TEST_F(AudioStudioTest, AFadeOutHoldsItsLastSampleAndStopsOnTheStepPastIt) {
    host().setFrameDuration(0.125); // the quarter-second fade of "tune" ends exactly on a frame
    await(studio->loadSound("BGM", "tune", 1, true));
    int ends = 0;
    channel("BGM").setPlayEndCallback([&] { ++ends; });
    studio->play("BGM", "tune");
    studio->stop("BGM");

    // Two frames of 0.125 seconds bring the fade exactly to its end, at sample 2000. The volume
    // rests at 0.0001 and the source still plays. The next frame stops it, restores the volume and
    // reports the end.
    runFrames(2);
    EXPECT_EQ(channel("BGM").audioSource().timeSamples(), 2000);
    EXPECT_FLOAT_EQ(channel("BGM").mixerVolume(), 0.0001f);
    EXPECT_TRUE(channel("BGM").audioSource().isPlaying());
    EXPECT_EQ(ends, 0);

    runFrames(1);
    EXPECT_FALSE(channel("BGM").audioSource().isPlaying());
    EXPECT_EQ(channel("BGM").mixerVolume(), 1);
    EXPECT_EQ(ends, 1);
}

TEST_F(AudioStudioTest, OneShotsAreSpacedAndLimitedToThree) {
    await(studio->loadSound("SFX", "hit", 1, false));
    // Each pair is a wait and the count expected after the next call. The call after 0.05 seconds
    // comes too soon and adds nothing, and the fifth meets the limit of three. By the last, 1.1
    // seconds in, the first one-second sound has ended, so one more fits and the count is three
    // again.
    const std::pair<double, int> soundingAfter[] = {{0, 1}, {0.05, 1}, {0.15, 2}, {0.2, 3}, {0.2, 3}, {0.5, 3}};
    for (const auto& [wait, sounding] : soundingAfter) {
        runSeconds(wait);
        // The answer is true even when spacing or the limit keeps the sound from starting.
        EXPECT_TRUE(studio->playOneShot("hit"));
        EXPECT_EQ(channel("SFX").audioSource().oneShotCount(), sounding) << wait;
    }
}

TEST_F(AudioStudioTest, ALoadWaitsForItsSettingsAndSharesItsClip) {
    // Its settings are not loaded yet, so this load must stay pending and not fail. The completed
    // load of "hit" shows that it is waiting and not merely slow.
    const Future<> early = studio->loadSound("UI", "late", 1, false);
    await(studio->loadSound("SFX", "hit", 1, false));
    EXPECT_FALSE(early.isCompleted());
    await(studio->loadAudioSettings({"Late"}));
    await(early);

    // Both events use the clip Tone, so unloading one must leave the clip to the other.
    studio->unloadSound("hit");
    EXPECT_FLOAT_EQ(studio->getLength("late"), 1);
    EXPECT_TRUE(studio->play("UI", "late"));
    EXPECT_TRUE(channel("UI").audioSource().isPlaying());
}

TEST_F(AudioStudioTest, WhatCannotPlayIsLoggedAndRefused) {
    // Where a failure is expected, finish is used in place of await, as it hands back the outcome
    // for inspection.
    EXPECT_TRUE(finish(studio->loadSound("Radio", "hit", 1, false)).isFailure());
    EXPECT_FALSE(studio->play("SFX", "hit"));
    await(studio->loadSound("SFX", "hit", 1, false));
    // "hit" is loaded by now, but into SFX, so the refusal has a different reason from the one
    // before.
    EXPECT_FALSE(studio->play("BGM", "hit"));
    EXPECT_EQ(log.errors, (std::vector<std::string>{"Audio event is not loaded: hit",
                                                    "Audio event loaded in incorrect channel: hit - channel: SFX"}));
    log.clear();
}

TEST_F(AudioStudioTest, AClipThatFailedToLoadFailsEveryLaterLoadOnlyToItsCaller) {
    const ErrorPtr first = finish(studio->loadSound("SFX", "lost", 1, false)).exception();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->message(), "Audio file load failed: Nowhere");
    EXPECT_THAT(log.errors, testing::Contains("Audio file load failed: Nowhere"));
    log.clear();
    // The failure is remembered: later loads return the very same exception object, as the pointer
    // comparison shows. Holding first keeps that address from being reused.
    for (int load = 0; load < 2; ++load)
        EXPECT_EQ(finish(studio->loadSound("SFX", "lost", 1, false)).exception().get(), first.get());
    EXPECT_THAT(log.warnings, testing::IsEmpty()) << "each caller hears the failure, so none is reported";
    log.clear();
}

// The interface's sounds and a settings asset's preloads start loads that nobody waits for.
TEST_F(AudioStudioTest, AClipThatCannotBeHadIsLoggedOnceHoweverManyLoadsNobodyWaitsFor) {
    addDataAsset("Gone", "{preloadChannel: UI, eventSettingsList: [{eventName: gone, clipPath: Nowhere}]}");
    // These three loads and the two of "gone" all need the clip Nowhere, so a single log entry
    // shows that failures are reported per clip and not per event.
    for (int load = 0; load < 3; ++load)
        studio->loadAudio("lost");
    await(studio->loadAudioSettings({"Gone"}));
    studio->loadAudio("gone");
    // Gives the loads time to settle before the log is read.
    runFrames(3);
    EXPECT_THAT(log.errors, testing::ElementsAre("Audio file load failed: Nowhere"));
    EXPECT_THAT(log.warnings, testing::IsEmpty());
    log.clear();

    EXPECT_FALSE(studio->play("UI", "lost"));
    EXPECT_THAT(log.errors, testing::ElementsAre("Audio Clip has failed to load: Nowhere"));
    log.clear();
}

/// A stage asks for its sounds at every preload: one that cannot be had is told of once, and each preload goes on.
TEST_F(AudioStudioTest, APreloadGoesOnWithoutASoundThatCannotBeHadAndTellsOfItOnce) {
    // A preload succeeds even where the load beneath it fails. The log must hold one warning and
    // one error after three rounds, so both are remembered between calls.
    for (int preload = 0; preload < 3; ++preload) {
        EXPECT_TRUE(finish(AudioController::preloadSound("SFX", "lost", 1, false)).isSuccess()) << preload;
        EXPECT_TRUE(finish(AudioController::preloadSound("SFX", "hit", 1, false)).isSuccess()) << preload;
    }
    EXPECT_THAT(log.warnings, testing::ElementsAre("Going on without the sound lost: Audio file load failed: Nowhere"));
    EXPECT_THAT(log.errors, testing::ElementsAre("Audio file load failed: Nowhere"));
    log.clear();
}

TEST_F(AudioStudioTest, AnEventLoadedIntoAnotherChannelMovesThereAndStartsItsLimiterAfresh) {
    await(studio->loadSound("UI", "hit", 1, false));
    ASSERT_TRUE(studio->play("UI", "hit"));
    EXPECT_TRUE(studio->playOneShot("hit"));
    await(studio->loadSound("SFX", "hit", 1, false));
    EXPECT_EQ(log.warnings, std::vector<std::string>{"Event hit already loaded in channel UI, moving hit to SFX"});
    // Moving the event stops what it was playing in its old channel.
    EXPECT_FALSE(channel("UI").isPlaying());

    EXPECT_TRUE(studio->playOneShot("hit"));
    EXPECT_EQ(channel("SFX").audioSource().oneShotCount(), 1) << "within a tenth of a second of the last, but moved";
    // After the move the event belongs to SFX alone, so its old channel refuses it.
    EXPECT_FALSE(studio->play("UI", "hit"));
    log.clear();
}

TEST_F(AudioStudioTest, VolumesAndMutesFollowThePreferences) {
    OptionsController& options = OptionsController::instance();
    EXPECT_EQ(channel("BGM").audioSource().volume(), 0.5f);
    options.setPreference(OptionTypes::SFXMUTE, true);
    EXPECT_TRUE(channel("SFX").audioSource().mute());
    EXPECT_FALSE(AudioUtil::isSFXVoiceEnabled());

    // A volume set while muted is kept but not heard: the listener stays at 0 until the mute is
    // lifted, then takes 0.25.
    options.setPreference(OptionTypes::MASTERMUTE, true);
    options.setMasterVolume(0.25f);
    EXPECT_EQ(Engine::AudioListener::instance().volume(), 0);
    options.setPreference(OptionTypes::MASTERMUTE, false);
    EXPECT_EQ(Engine::AudioListener::instance().volume(), 0.25f);
}

using SilentGameTest = RuntimeTest;

TEST_F(SilentGameTest, WithoutAStudioEverySoundIsAnsweredAndNothingPlays) {
    // An empty handle is a valid way to initialize: the controller then has a system that accepts
    // calls and plays nothing.
    AudioController::initialize({}, {"BGM", "SFX", "UI", "VO"});
    ASSERT_TRUE(AudioController::isInitialized());
    IAudioSystem& system = AudioController::instance();
    // What waits for a load, such as the loading music or a screen's, goes on.
    EXPECT_TRUE(system.loadSound("BGM", "default", 0, true).isSuccess());
    EXPECT_FALSE(system.play("BGM", "default"));
    // The call returns an action, and the second pair of parentheses runs it at once.
    AudioController::createPlayAction("UI", "click")();
    OptionsController::instance().setPreference(OptionTypes::BGMVMUTE, true);
    OptionsController::instance().setMasterVolume(0.5f);
    // Changing options must not swap the system, since callers may hold a reference to it as this
    // test does.
    EXPECT_EQ(&AudioController::instance(), &system);
}

} // namespace
} // namespace ZuGameEngine
