#pragma once

#include "engine/audio/audio_source.h"
#include "framework/namespaces.h"

#include <boost/describe/class.hpp>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace ZuGameEngine {
inline namespace audio {

class AudioLoadSettings; // in "game/audio/audio_loading.h", for the sources that look into an event

/// A channel as the studio's template describes it.
struct AudioChannelSetup {
    std::string channelName;
    std::map<std::string, float> snapshots; ///< Mixer volumes that can be moved to by name.
};
BOOST_DESCRIBE_STRUCT(AudioChannelSetup, (), (channelName, snapshots))

/// Plays one event at a time, once or looping, with one-shots over it. Windows and fades are measured on the sample
/// position of the clip, so they follow the sound and not the frame rate. Each channel has its own mixer volume.
class AudioChannel {
public:
    enum class AudioPlayMode { Stop, Play, Loop };
    enum class FadeMode { None, FadeIn, FadeOut };
    using Event = std::shared_ptr<const AudioLoadSettings>;

    explicit AudioChannel(AudioChannelSetup setup) : setup(std::move(setup)) {}

    const std::string& channelName() const { return setup.channelName; }
    const Event& currentClip() const { return currentClip_; }
    const Engine::AudioSource& audioSource() const { return source; }

    /// A linear gain from 0.0001 (-80 dB) to 10 (+20 dB).
    float mixerVolume() const { return mixerVolume_; }
    void setMixerVolume(float volume);
    void transitionToSnapshot(const std::string& snapshotName, float duration);

    /// An event that is fading out no longer counts as playing.
    bool isPlaying() const { return playMode != AudioPlayMode::Stop && fadeMode() != FadeMode::FadeOut; }
    bool isPlaying(const Event& event) const { return isPlaying() && currentClip_ == event; }

    /// Leaves an event that is already playing alone.
    void play(const Event& event, AudioPlayMode mode);
    void playOneShot(const Engine::AudioClip& clip) { source.playOneShot(clip); }
    void stop();
    void setLoop(bool loop) { playMode = loop ? AudioPlayMode::Loop : AudioPlayMode::Play; }
    void fadeIn(float duration) { startFade(duration, 0, 1, FadeMode::FadeIn); }
    /// Stops the channel at the end of the fade.
    void fadeOut(float duration) { startFade(duration, mixerVolume_, 0, FadeMode::FadeOut); }
    /// Called when a play reaches its end or a fade-out completes.
    void setPlayEndCallback(std::function<void()> callback) { onPlayEndCallback = std::move(callback); }

    void setMuted(bool muted) { source.setMute(muted); }
    void setVolume(float volume) { source.setVolume(volume); }

    void update(float deltaTime);

private:
    struct Fade {
        FadeMode mode;
        int fadeStartSample;
        double fadeEndSample;
        float startVolume;
        float targetVolume;
    };
    struct SnapshotTransition {
        float targetVolume;
        float secondsLeft;
    };

    FadeMode fadeMode() const { return fade ? fade->mode : FadeMode::None; }
    void startFade(float duration, float startVolume, float targetVolume, FadeMode mode);
    void stepPlayback();
    void stepFade();
    void stepTransition(float deltaTime);
    void announceEnd() const;

    AudioChannelSetup setup;
    Engine::AudioSource source;
    Event currentClip_;
    AudioPlayMode playMode = AudioPlayMode::Stop;
    float mixerVolume_ = 1;
    std::optional<Fade> fade;
    std::optional<SnapshotTransition> transition;
    std::function<void()> onPlayEndCallback;
};

} // namespace audio
} // namespace ZuGameEngine
