#pragma once

#include "core/futures/fwd.h"
#include "framework/namespaces.h"

#include <string>

namespace ZuGameEngine {
inline namespace audio {

namespace AudioChannels {
inline constexpr char BGM[] = "BGM";
inline constexpr char SFX[] = "SFX";
inline constexpr char UI[] = "UI";
inline constexpr char VO[] = "VO";
} // namespace AudioChannels

/// Plays sound events, by name, on named channels. An event is loaded into a channel before it is played. Nothing here
/// throws: what cannot be done is logged and answered with false, -1 or a failed future.
class IAudioSystem {
public:
    virtual ~IAudioSystem() = default;

    virtual void addChannel(const std::string& channel) = 0;
    virtual void setMasterVolume(float value) = 0;
    virtual void setVolume(const std::string& channel, float value) = 0;
    virtual void setMuted(const std::string& channel, bool muted) = 0;
    virtual void setMutedAll(bool muted) = 0;

    /// Completes when the clip is loaded; stays pending for as long as no settings name the event.
    virtual Future<> loadSound(const std::string& channel, const std::string& soundName, float volume, bool loop) = 0;
    virtual void unloadSound(const std::string& soundName) = 0;
    /// In seconds; -1 without a clip.
    virtual float getLength(const std::string& soundName) = 0;

    /// Makes the event the channel's current sound. One that is already playing is not restarted.
    virtual bool play(const std::string& channel, const std::string& eventName) = 0;
    virtual bool stop(const std::string& channel) = 0;

    /// Plays the event over whatever its channel is playing.
    virtual bool playOneShot(const std::string& eventId) = 0;
    bool playOneShot(const std::string& eventId, float /*timeScale*/) { return playOneShot(eventId); }
    void loadAudio(const std::string& eventId);
};

/// The audio system of a game without sound: it only logs what it is asked.
class DummyAudioSystem final : public IAudioSystem {
public:
    DummyAudioSystem();

    void addChannel(const std::string& channel) override;
    void setMasterVolume(float) override {}
    void setVolume(const std::string&, float) override {}
    void setMuted(const std::string&, bool) override {}
    void setMutedAll(bool) override {}
    Future<> loadSound(const std::string& channel, const std::string& soundName, float volume, bool loop) override;
    void unloadSound(const std::string&) override {}
    float getLength(const std::string&) override { return -1; }
    bool play(const std::string& channel, const std::string& eventName) override;
    bool stop(const std::string& channel) override;
    bool playOneShot(const std::string& eventId) override;
};

} // namespace audio
} // namespace ZuGameEngine
