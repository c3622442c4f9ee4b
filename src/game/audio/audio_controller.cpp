/*
 * Sends audio calls to one system at a time: the studio while its handle is live, and otherwise a
 * dummy made at the first need. One shared state holds the handle, the dummy, the preference watch
 * and the names of sounds already reported as missing, and the functions below read or change it.
 * Initialization stores the studio, registers the channels and starts the watch, in that order.
 * From then on a changed preference is passed by its key to one function, which turns it into a
 * volume or mute call.
 */
#include "game/audio/audio_controller.h"

#include "core/error_ptr.h"
#include "core/errors.h"
#include "core/events/registration.h"
#include "core/futures/future.h"
#include "core/log.h"
#include "core/observable/collections.h"
#include "core/singleton.h"
#include "framework/options/options_controller.h"
#include "game/audio/audio_studio.h"
#include "ui/binders/canvas_audio_manager.h"

#include <set>

namespace ZuGameEngine {
inline namespace audio {
namespace {

/// Also what the interface library plays through, so that it never holds a studio that has been destroyed.
struct AudioState final : Singleton<AudioState>, IAudioManager {
    // Initialization hands out a plain pointer to this object, which would dangle once the state
    // is destroyed.
    ~AudioState() { CanvasAudioManager::setAudioManager(nullptr); }

    // Tests the handle at each call, so callers should use the reference at once rather than keep
    // it: a kept one could outlive the studio. The dummy is built once and then reused.
    IAudioSystem& system() {
        if (studio)
            return *studio;
        return dummy ? *dummy : dummy.emplace();
    }
    void loadAudio(const std::string& eventId) override { system().loadAudio(eventId); }
    void playOneShot(const std::string& eventId) override { system().playOneShot(eventId); }

    Engine::Handle<EngineAudioStudio> studio;
    std::optional<DummyAudioSystem> dummy;
    /// The sounds whose preload was last told to go on without them: each is told once, however often it is asked
    /// for again, until it loads.
    std::set<std::string> soundsGoneWithout;
    Registration preferenceWatch;
    bool initialized = false;
    bool sfxEnabled = true;
};

struct ChannelPreferences {
    const char* channel;
    const char* volumeKey;
    const char* muteKey;
};
constexpr ChannelPreferences channelPreferences[] = {
    {AudioChannels::BGM, OptionTypes::BGMVOLUME, OptionTypes::BGMVMUTE},
    {AudioChannels::SFX, OptionTypes::SFXVOLUME, OptionTypes::SFXMUTE},
    {AudioChannels::UI, OptionTypes::UIVOLUME, OptionTypes::UIMUTE},
    {AudioChannels::VO, OptionTypes::VOVOLUME, OptionTypes::VOMUTE},
};

// A key that matches neither the master options nor a channel's row changes nothing. Either master
// key recomputes the same value: with a master volume of 0.8, muting sends 0 and unmuting sends
// 0.8 again, so no earlier volume needs to be remembered. Channels instead get volume and mute as
// separate calls.
void applyPreference(const std::string& key) {
    const OptionsController& options = OptionsController::instance();
    IAudioSystem& system = AudioController::instance();
    if (key == OptionTypes::MASTERVOLUME || key == OptionTypes::MASTERMUTE)
        system.setMasterVolume(options.getPreferenceBool(OptionTypes::MASTERMUTE) ? 0 : options.masterVolume());
    for (const auto& [channel, volumeKey, muteKey] : channelPreferences) {
        if (key == volumeKey)
            system.setVolume(channel, options.getPreferenceFloat(key));
        else if (key == muteKey)
            system.setMuted(channel, options.getPreferenceBool(key));
    }
}

} // namespace

void AudioController::initialize(Engine::Handle<EngineAudioStudio> studio, const std::vector<std::string>& channels) {
    AudioState& state = AudioState::instance();
    state.studio = studio;
    state.initialized = true;
    for (const std::string& channel : channels)
        state.system().addChannel(channel);
    CanvasAudioManager::setAudioManager(&state);

    OptionsController& options = OptionsController::instance();
    state.preferenceWatch = options.preferences()->registerNewValue(
        [](const std::string& key, const auto&, const auto&) { applyPreference(key); });
    // Comes last so that preference changes made in here already find the watch running and the
    // channels registered; the studio only logs an error for a channel it does not know.
    options.initializeVolumeOptions();
}

bool AudioController::isInitialized() {
    return AudioState::instance().initialized;
}

IAudioSystem& AudioController::instance() {
    return AudioState::instance().system();
}

Future<> AudioController::preloadSound(const std::string& channel, const std::string& eventName, float volume,
                                       bool loop) {
    // The set is used in both outcomes: a success erases the name, so a later failure is logged
    // again, while repeated failures find the name present and stay silent.
    Future<> load = instance().loadSound(channel, eventName, volume, loop);
    load.onSuccess([eventName] { AudioState::instance().soundsGoneWithout.erase(eventName); });
    return load.recoverWith([eventName](const ErrorPtr& error) {
        if (AudioState::instance().soundsGoneWithout.insert(eventName).second)
            LogUtil::logWarning("Going on without the sound " + eventName + ": " + error->message());
        return futures::success();
    });
}

std::function<void()> AudioController::createPlayAction(std::string channel, std::string eventName) {
    // Both strings are captured by value, so the action may outlive the caller's arguments.
    return [=] { instance().play(channel, eventName); };
}

std::function<void()> AudioController::createStopAction(std::string channel) {
    return [=] { instance().stop(channel); };
}

void AudioUtil::setSFXEnable(bool enabled) {
    AudioState::instance().sfxEnabled = enabled;
}

bool AudioUtil::isSFXEnabled() {
    // The switch and the player's preference are kept apart, so turning the switch back on does
    // not override a mute the player chose.
    return AudioState::instance().sfxEnabled && !OptionsController::instance().getPreferenceBool(OptionTypes::SFXMUTE);
}

bool AudioUtil::isSFXVoiceEnabled() {
    return isSFXEnabled() && !OptionsController::instance().getPreferenceBool(OptionTypes::VOMUTE);
}

} // namespace audio
} // namespace ZuGameEngine
