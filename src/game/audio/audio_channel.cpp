/*
 * Drives one audio source through its clip window, with fades and snapshot moves acting on a
 * shared mixer volume. play() and startFade() only set things up; update() has to be called
 * regularly to loop, end, fade or move the volume.
 */
#include "game/audio/audio_channel.h"

#include "core/throw_error.h"
#include "game/audio/audio_loading.h"

#include <algorithm>
#include <cmath>

namespace ZuGameEngine {
inline namespace audio {

void AudioChannel::setMixerVolume(float volume) {
    // Silence is never exactly zero: a fade to 0 ends at 0.0001.
    mixerVolume_ = std::clamp(volume, 0.0001f, 10.f);
    source.setChannelGain(mixerVolume_);
}

void AudioChannel::transitionToSnapshot(const std::string& snapshotName, float duration) {
    const auto snapshot = setup.snapshots.find(snapshotName);
    if (snapshot == setup.snapshots.end())
        throwError<KeyNotFoundException>("No mixer snapshot named " + snapshotName);
    transition = SnapshotTransition{snapshot->second, duration};
}

void AudioChannel::play(const Event& event, AudioPlayMode mode) {
    if (isPlaying(event))
        return;
    // A new play cancels a running fade and restores full volume, or it would inherit the
    // half-faded level.
    if (fade) {
        fade.reset();
        setMixerVolume(1);
    }
    currentClip_ = event;
    playMode = mode;
    source.setClip(event->clip());
    source.setTimeSamples(event->settings().clipStart);
    source.play();
}

void AudioChannel::stop() {
    playMode = AudioPlayMode::Stop;
    currentClip_.reset();
    source.setClip(nullptr);
    setMixerVolume(1);
    fade.reset();
}

void AudioChannel::startFade(float duration, float startVolume, float targetVolume, FadeMode mode) {
    if (!source.clip())
        return;
    const int now = source.timeSamples();
    // At 44100 Hz, half a second from sample 1000 ends at 1000 + 22050 = 23050.
    const double end = std::trunc(source.clip()->frequency() * static_cast<double>(duration) + now);
    fade = Fade{mode, now, end, startVolume, targetVolume};
    setMixerVolume(startVolume);
}

void AudioChannel::update(float deltaTime) {
    // Playback goes first, so the fade sees the position after a loop jump. The transition goes
    // last and has the final word on the volume.
    stepPlayback();
    stepFade();
    stepTransition(deltaTime);
}

void AudioChannel::stepPlayback() {
    if (!currentClip_)
        return;
    const AudioEventSettings& settings = currentClip_->settings();
    if (playMode == AudioPlayMode::Loop) {
        if (!source.isPlaying() || source.timeSamples() >= settings.loopEnd) {
            source.setTimeSamples(settings.loopStart);
            source.play();
        }
    } else if (!source.isPlaying() || source.timeSamples() >= settings.clipEnd) {
        // A fade cannot outlast its clip: it has no position to follow any more.
        stop();
        // Follows stop(), so a callback may start the next event without having it stopped here.
        announceEnd();
    }
}

void AudioChannel::stepFade() {
    if (!fade)
        return;
    const int now = source.timeSamples();
    // The last sample of the fade still belongs to it: the fade ends on the first step past it.
    if (fade->fadeStartSample <= now && now <= fade->fadeEndSample) {
        const double length = fade->fadeEndSample - fade->fadeStartSample;
        // Halfway from 1000 to 23050, sample 12025 gives 11025 / 22050 = 0.5. A fade of no length
        // counts as complete, which avoids dividing by zero.
        const double progress = length > 0 ? std::clamp((now - fade->fadeStartSample) / length, 0.0, 1.0) : 1.0;
        return setMixerVolume(std::lerp(fade->startVolume, fade->targetVolume, static_cast<float>(progress)));
    }

    // Also reached when a loop jumps back to before the fade's start.
    setMixerVolume(fade->targetVolume);
    if (fade->mode == FadeMode::FadeOut) {
        announceEnd();
        stop();
    }
    fade.reset();
}

void AudioChannel::stepTransition(float deltaTime) {
    if (!transition)
        return;
    const bool arrives = deltaTime >= transition->secondsLeft;
    // Covers the share of the remaining way that this step takes of the remaining time, which
    // makes a straight line: from 1 to 0 in one second, steps of 0.25 give 0.75, then 0.5.
    setMixerVolume(
        std::lerp(mixerVolume_, transition->targetVolume, arrives ? 1 : deltaTime / transition->secondsLeft));
    transition->secondsLeft -= deltaTime;
    if (arrives)
        transition.reset();
}

void AudioChannel::announceEnd() const {
    // Calls a copy, so the callback may replace itself while running.
    if (const auto callback = onPlayEndCallback)
        callback();
}

} // namespace audio
} // namespace ZuGameEngine
