#pragma once

#include "engine/namespaces.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace Engine {

/// Gives new elements no value, so that a buffer that is about to be written whole is not cleared first.
template <typename T>
struct UnclearedAllocator : std::allocator<T> {
    using std::allocator<T>::allocator;

    template <typename U>
    void construct(U* place) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(place)) U;
    }
    template <typename U, typename... Args>
    void construct(U* place, Args&&... args) {
        ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
    }
};

/// Decoded sound: interleaved 16-bit samples of one or two channels. `values` may be empty while the length stays
/// known: the clip lets them go once a device keeps a copy of its own, or on the silent device, which needs only the
/// length.
struct AudioSamples {
    int frequency = 0;
    int channels = 0;
    int frames = 0;
    /// Decoding writes every value, so that the buffer is not cleared before.
    std::vector<std::int16_t, UnclearedAllocator<std::int16_t>> values;

    int frameCount() const { return frames; }
};

class AudioDevice;
class AudioVoice;
class DecodedClips;

enum class AudioDataLoadState { Unloaded, Loading, Loaded, Failed };

std::string_view nameOf(AudioDataLoadState state);

/// A sound file. Its samples are decoded on request and can be released again. The length of a clip made from bytes is
/// known from the start; that of one from the content once it has first loaded.
class AudioClip : public std::enable_shared_from_this<AudioClip> {
public:
    static constexpr std::string_view extension = ".sound";
    /// Reads nothing yet: the file is found now, and read by the workers that decode it as it loads. Throws a
    /// `ContentError` for a file that is not among the content.
    static std::shared_ptr<AudioClip> loadAsset(const std::string& path);

    /// Throws a `ContentError` unless `file` holds mono or stereo sound in a known format.
    AudioClip(std::string name, std::string file);

    const std::string& name() const { return name_; }
    int frequency() const { return frequency_; }
    /// The length in samples of one channel, and in seconds.
    int sampleCount() const { return sampleCount_; }
    float length() const {
        return frequency_ > 0 ? static_cast<float>(sampleCount_) / static_cast<float>(frequency_) : 0.f;
    }

    AudioDataLoadState loadState() const { return state; }
    /// Has the clip decoded on the workers, away from the frame. It is `Loading` until the main thread takes the
    /// samples, early in a frame after this one, whenever the workers finish, and gives the device in use its copy then
    /// where it keeps copies, so that the frame that first plays the clip, such as that of a tap or a blow, decodes
    /// nothing. Whether it decodes is known then. The file of a clip from the content is found at once, and read on the
    /// workers, the first time and after an unload alike. A clip that is not `Unloaded` is left as it is.
    void loadAudioData();
    /// Sources that are playing the clip finish undisturbed. A decoding under way is dropped when it comes back.
    void unloadAudioData();
    /// Null unless loaded. The values may have been let go since; `play` decodes them again when it needs them.
    std::shared_ptr<const AudioSamples> samples() const { return samples_; }

    /// Starts a voice of the clip on `device`, or gives none unless the clip is loaded. Once the device holds a copy
    /// of its own, the decoded samples are let go; a device without that copy has them decoded again from the file.
    std::unique_ptr<AudioVoice> play(AudioDevice& device, int startSample, float gain) const;

private:
    friend class DecodedClips;

    /// A clip from the content, whose file is yet to be read.
    explicit AudioClip(std::string name) : name_(std::move(name)) {}

    /// Decodes on the calling thread, for a device that holds no copy once the clip's own samples have gone.
    void decode() const;
    /// The file's bytes, read on the calling thread unless the clip keeps them; null, with the reason logged, when they
    /// cannot be read.
    std::shared_ptr<const std::string> fileBytes() const;
    /// Has the device in use make its copy of the decoded samples, and lets the clip's own go once it holds one.
    void copyToDevice() const;
    /// What the workers decoded for the load numbered `load`: null if the file was no sound, or could not be read, for
    /// the reason `unread`, which is logged. Dropped if the clip was unloaded since.
    void takeDecoded(std::uint64_t load, std::shared_ptr<AudioSamples> decoded, const std::string& unread);

    using FileReader = std::function<std::string()>;

    /// What reads the file later, on any thread; null, with the reason logged, when the file cannot be found.
    FileReader findFile() const;
    void warnUnread(std::string_view why) const;
    /// Learns the length from the samples that a clip from the content first decoded.
    void learnLength(const AudioSamples& decoded);

    std::string name_;
    /// The bytes of a clip made from them, which it keeps. A clip from the content holds none: its file is read when
    /// it is decoded, so that a loaded clip holds its sound once, not twice. Never changed once read, so that a worker
    /// can decode them while the clip lets them go.
    mutable std::shared_ptr<const std::string> file;
    /// Finds the file of a clip from the content, on the main thread, for a reader that may run on another.
    std::function<FileReader()> locateFile;
    /// Counts the loads, so that the decoding of one that an unload ended is told from that of the next.
    std::uint64_t loads = 0;
    int frequency_ = 0;
    int sampleCount_ = 0;
    // The decoded samples are a cache of the file, dropped and made again as devices need them, so that a clip is
    // played the same whether or not its copy is at hand.
    mutable AudioDataLoadState state = AudioDataLoadState::Unloaded;
    mutable std::shared_ptr<AudioSamples> samples_;
};

} // namespace Engine
