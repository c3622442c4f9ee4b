/*
 * Runs one main voice and a list of one-shot voices on the listener's device. A position set while
 * nothing plays waits in startSample until the next play uses it up, and a gain change is pushed
 * to the voices already made.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>

namespace Engine {

void AudioSource::setClip(std::shared_ptr<AudioClip> clip) {
    stop();
    clip_ = std::move(clip);
}

void AudioSource::play() {
    if (isPlaying() || !clip_ || !clip_->samples())
        return;
    // Taking the position resets it, so timeSamples reads 0 once the clip runs out.
    voice = clip_->play(AudioListener::instance().device(), std::exchange(startSample, 0), gain());
}

void AudioSource::stop() {
    voice.reset();
    startSample = 0;
}

void AudioSource::setTimeSamples(int sample) {
    if (!clip_)
        return;
    sample = std::clamp(sample, 0, std::max(clip_->sampleCount() - 1, 0)); // none are known before a first load
    if (isPlaying())
        voice->seek(sample);
    else
        startSample = sample;
}

void AudioSource::playOneShot(const AudioClip& clip) {
    // Ended one-shots are dropped only here, which is why oneShotCount counts those still playing.
    std::erase_if(oneShots, [](const auto& shot) { return !shot->isPlaying(); });
    if (auto shot = clip.play(AudioListener::instance().device(), 0, gain()))
        oneShots.push_back(std::move(shot));
}

int AudioSource::oneShotCount() const {
    return static_cast<int>(std::ranges::count_if(oneShots, &AudioVoice::isPlaying));
}

void AudioSource::setVolume(float volume) {
    volume_ = std::clamp(volume, 0.f, 1.f);
    applyGain();
}

void AudioSource::setMute(bool mute) {
    mute_ = mute;
    applyGain();
}

void AudioSource::setChannelGain(float gain) {
    channelGain = gain;
    applyGain();
}

void AudioSource::applyGain() {
    if (voice)
        voice->setGain(gain());
    for (const auto& shot : oneShots)
        shot->setGain(gain());
}

} // namespace Engine
