#pragma once

#include "engine/audio/audio_device.h"

#include <memory>
#include <vector>

namespace Engine {

/// Plays one clip at a time, with a position that can be read and set, and any number of one-shots over it. Volume,
/// mute and the gain of its mixer channel apply to all of them at once. A clip whose data is not loaded is not played.
class AudioSource {
public:
    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    /// Stops what was playing.
    void setClip(std::shared_ptr<AudioClip> clip);

    /// Starts from the position last set, or from the beginning after a stop or a clip that ran out.
    void play();
    /// Leaves the one-shots alone.
    void stop();
    bool isPlaying() const { return voice && voice->isPlaying(); }
    int timeSamples() const { return isPlaying() ? voice->position() : startSample; }
    void setTimeSamples(int sample);

    void playOneShot(const AudioClip& clip);
    int oneShotCount() const;

    float volume() const { return volume_; }
    void setVolume(float volume);
    bool mute() const { return mute_; }
    void setMute(bool mute);
    void setChannelGain(float gain);

private:
    float gain() const { return mute_ ? 0 : volume_ * channelGain; }
    void applyGain();

    std::shared_ptr<AudioClip> clip_;
    std::unique_ptr<AudioVoice> voice;
    std::vector<std::unique_ptr<AudioVoice>> oneShots;
    int startSample = 0;
    float volume_ = 1;
    float channelGain = 1;
    bool mute_ = false;
};

} // namespace Engine
