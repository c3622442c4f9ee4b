#pragma once

#include "engine/audio/audio_clip.h"

#include <memory>

namespace ZuEngine {
class Registration;
}

namespace Engine {

/// One playing of one sound. It starts when it is made and stops when it is destroyed.
class AudioVoice {
public:
    virtual ~AudioVoice() = default;

    /// False once the sound has run out.
    virtual bool isPlaying() const = 0;
    /// In samples from the start of the sound.
    virtual int position() const = 0;
    virtual void seek(int sample) = 0;
    virtual void setGain(float gain) = 0;
};

/// Where sound goes. This base is the silent device: its voices only keep time, on the frame loop's unscaled clock, so
/// that a game without a sound card behaves like any other.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    /// The voice may outlive the device's owner.
    virtual std::unique_ptr<AudioVoice> play(std::shared_ptr<const AudioSamples> samples, int startSample, float gain);
    /// Whether the device keeps a copy of `samples` of its own, made when they were last played, so that their values
    /// need not stay in memory for it. A device may let a copy go again once no voice has played it for a while. The
    /// silent device needs only their length, so it answers yes for any.
    virtual bool holdsCopyOf(const AudioSamples& /*samples*/) const { return true; }
    /// Makes the device's copy of `samples` ahead of their first playing, on a device that keeps copies, so that the
    /// frame that first plays them need not. The device may take their values for it rather than copy them, which
    /// leaves `samples` without values, as a clip lets its own go once the device holds a copy. Answers whether the
    /// device holds a copy now, as `holdsCopyOf` would.
    virtual bool keepCopyOf(const std::shared_ptr<AudioSamples>& samples) { return holdsCopyOf(*samples); }
    virtual void setMasterVolume(float /*volume*/) {}
    virtual void setPaused(bool /*paused*/) {}
};

/// The device in use, silent until another is set. Sound stops while the application is paused.
class AudioListener {
public:
    /// Made on first use, and ended with the other singletons (core/singleton.h). Defined out of line, so that
    /// this header, which many include, can do without that one.
    static AudioListener& instance();
    static bool hasInstance();

    AudioListener(const AudioListener&) = delete;
    AudioListener& operator=(const AudioListener&) = delete;

    AudioListener();
    ~AudioListener();

    AudioDevice& device() const { return *device_; }
    void setDevice(std::shared_ptr<AudioDevice> device);

    float volume() const { return volume_; }
    void setVolume(float volume);

private:
    std::shared_ptr<AudioDevice> device_ = std::make_shared<AudioDevice>();
    float volume_ = 1;
    std::unique_ptr<Registration> pauseWatch;
};

} // namespace Engine
