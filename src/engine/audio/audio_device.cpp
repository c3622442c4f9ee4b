/*
 * Plays sound without output by working out positions from the clock, and passes the application's
 * pauses and the listener's volume on to the current device.
 */
#include "engine/audio/audio_device.h"

#include "core/events/registration.h"
#include "core/events/smart_event.h"
#include "core/singleton.h"
#include "engine/application.h"
#include "engine/time.h"

#include <algorithm>

namespace Engine {
namespace {

/// The frame clock's summed times carry rounding, which must not hold back a sample that is due exactly now.
constexpr double sampleTolerance = 1e-6;

// Needs only the rate and length, so it plays samples whose values have been let go.
class SilentVoice final : public AudioVoice {
public:
    SilentVoice(const AudioSamples& samples, int startSample)
        : frequency(samples.frequency), sampleCount(samples.frameCount()) {
        seek(startSample);
    }

    bool isPlaying() const override { return position() < sampleCount; }
    int position() const override {
        // At 44100 Hz, half a second after a seek to sample 1000, this gives 1000 + 22050 = 23050;
        // a sum of 23049.9999999 would otherwise be cut to 23049.
        const double played = (Time::unscaledTime() - seekTime) * frequency + sampleTolerance;
        // Limited while still a double, so a long wait cannot overflow the int.
        return static_cast<int>(std::min<double>(seekSample + played, sampleCount));
    }
    void seek(int sample) override {
        seekSample = sample;
        seekTime = Time::unscaledTime();
    }
    void setGain(float) override {}

private:
    int frequency;
    int sampleCount;
    int seekSample = 0;
    double seekTime = 0;
};

} // namespace

std::unique_ptr<AudioVoice> AudioDevice::play(std::shared_ptr<const AudioSamples> samples, int startSample, float) {
    return std::make_unique<SilentVoice>(*samples, startSample);
}

AudioListener::AudioListener()
    : pauseWatch(std::make_unique<Registration>(
          Application::instance().onPause().subscribe([this](bool paused) { device_->setPaused(paused); }))) {}

AudioListener::~AudioListener() = default;

void AudioListener::setDevice(std::shared_ptr<AudioDevice> device) {
    device_ = std::move(device);
    // The volume is kept here, so a new device has to be told it at once. The device must not be
    // null.
    device_->setMasterVolume(volume_);
}

void AudioListener::setVolume(float volume) {
    volume_ = std::clamp(volume, 0.f, 1.f);
    device_->setMasterVolume(volume_);
}

ZU_SINGLETON_ACCESSORS(AudioListener)

} // namespace Engine
