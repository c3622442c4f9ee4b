#pragma once

#include "engine/namespaces.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

/// Decoded sound: interleaved 16-bit samples of one or two channels.
struct AudioSamples {
    int frequency = 0;
    int channels = 0;
    std::vector<std::int16_t> values;

    int frameCount() const { return static_cast<int>(values.size()) / channels; }
};

enum class AudioDataLoadState { Unloaded, Loading, Loaded, Failed };

std::string_view nameOf(AudioDataLoadState state);

/// A sound file. Its length is known from the start; its samples are decoded on request and can be released again.
class AudioClip : public std::enable_shared_from_this<AudioClip> {
public:
    static constexpr std::string_view extension = ".sound";
    static std::shared_ptr<AudioClip> loadAsset(const std::string& path);

    /// Throws a `ContentError` unless `file` holds mono or stereo sound in a known format.
    AudioClip(std::string name, std::string file);

    const std::string& name() const { return name_; }
    int frequency() const { return frequency_; }
    /// The length in samples of one channel, and in seconds.
    int sampleCount() const { return sampleCount_; }
    float length() const { return static_cast<float>(sampleCount_) / static_cast<float>(frequency_); }

    AudioDataLoadState loadState() const { return state; }
    /// Decodes the clip when the main-thread queue next runs.
    void loadAudioData();
    /// Sources that are playing the clip finish undisturbed.
    void unloadAudioData();
    /// Null unless loaded.
    const std::shared_ptr<const AudioSamples>& samples() const { return samples_; }

private:
    void decode();

    std::string name_;
    std::string file;
    int frequency_ = 0;
    int sampleCount_ = 0;
    AudioDataLoadState state = AudioDataLoadState::Unloaded;
    std::shared_ptr<const AudioSamples> samples_;
};

} // namespace Engine
