#pragma once

#include "core/futures/fwd.h"
#include "core/lifetime.h"
#include "engine/scene/component.h"
#include "game/audio/audio_channel.h"
#include "game/audio/audio_settings.h"
#include "game/audio/audio_system.h"

#include <deque>
#include <map>
#include <memory>

namespace ZuGameEngine {
inline namespace audio {

/// The real audio system: a component that lives as long as the game and owns the channels, the settings of every
/// known event, and the events that are loaded.
class EngineAudioStudio final : public Engine::Component, public IAudioSystem {
public:
    struct CreateParam {
        std::string studioPath;
    };

    /// Instantiates the studio's template. Gives an empty handle when that holds no studio.
    static Future<Engine::Handle<EngineAudioStudio>> create(const CreateParam& param);
    /// Null until one was created.
    static EngineAudioStudio* instance();

    EngineAudioStudio();
    ~EngineAudioStudio() override;

    /// Registers the events of an asset; a later event replaces an earlier one of the same name.
    void addSettings(const AudioEventSettingsAsset& settings, bool isLocal);
    Future<> loadAudioSettings(const std::vector<std::string>& paths);
    bool hasSettings(const std::string& eventName) const { return audioSettings.contains(eventName); }
    Future<AudioEventSettings> getAudioEventSettingFuture(const std::string& eventName);

    /// Registers a channel that the template does not have.
    void addChannel(AudioChannelSetup setup);
    /// Null, with an error in the log, unless the channel is registered.
    AudioChannel* findChannel(const std::string& channel);
    void setLoop(const std::string& channel, const std::string& eventName, bool loop);

    void addChannel(const std::string& channel) override;
    void setMasterVolume(float value) override;
    void setVolume(const std::string& channel, float value) override;
    void setMuted(const std::string& channel, bool muted) override;
    void setMutedAll(bool muted) override;
    Future<> loadSound(const std::string& channel, const std::string& eventName, float volume, bool loop) override;
    void unloadSound(const std::string& eventName) override;
    float getLength(const std::string& eventName) override;
    bool play(const std::string& channel, const std::string& eventName) override;
    bool stop(const std::string& channel) override;
    /// True also when the limiter holds the shot back.
    bool playOneShot(const std::string& eventId) override;

private:
    /// Keeps a burst of hits from stacking one sound: at most three at once, started a tenth of a second apart.
    class PlayOneShotCounter {
    public:
        bool admit(double now, double clipLength);

    private:
        std::deque<double> endTimes;
        double lastPlayed = -1;
    };
    using LoadedEvent = std::shared_ptr<AudioLoadSettings>;
    /// The promises of the settings asked for before they were known, by event name, in the source: the audio
    /// controller, which only holds the studio, needs no futures.
    struct PendingSettings;

    void onCreated() override;
    void onFrame() override;

    bool isAlreadyRegistered(const std::string& channel) const;
    /// Null, with an error in the log, unless the event is loaded.
    LoadedEvent findLoaded(const std::string& eventName) const;
    void silence(const LoadedEvent& event);

    std::vector<AudioChannelSetup> channels;
    std::shared_ptr<AudioEventSettingsAsset> localAudioSettings;

    std::deque<AudioChannel> openChannels;
    std::map<std::string, AudioChannel*> channelsDict; // those of `openChannels` that are registered
    std::map<std::string, AudioEventSettings> audioSettings;
    std::unique_ptr<PendingSettings> pendingSettings;
    std::map<std::string, LoadedEvent> audioLoadSettings;
    std::map<std::string, PlayOneShotCounter> playOneShotCooldown;
    Lifetime lifetime;

    ENGINE_FIELDS(Engine::Component, channels, localAudioSettings)
};

} // namespace audio
} // namespace ZuGameEngine
