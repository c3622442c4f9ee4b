#pragma once

#include "engine/audio/audio_device.h"

#include <memory>
#include <vector>

namespace Engine {

/// The machine's default sound output, or the silent device when it has none.
std::shared_ptr<AudioDevice> openSoundCard();

/// A device that mixes into memory, and only when asked to, so that tests can hear what a player would.
class LoopbackAudioDevice : public AudioDevice {
public:
    /// A mono mix, or one of `channels` interleaved, as a sound card's.
    static std::shared_ptr<LoopbackAudioDevice> open(int frequency, int channels = 1);

    /// Advances all voices and gives the mix, between -1 and 1: `sampleCount` values, a frame's channels side by side.
    virtual std::vector<float> render(int sampleCount) = 0;
};

} // namespace Engine
