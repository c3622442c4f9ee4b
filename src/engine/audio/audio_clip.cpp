#include "engine/audio/audio_clip.h"

#include "core/log.h"
#include "core/threading/main_thread.h"
#include "engine/audio/audio_device.h"
#include "engine/content/content_error.h"
#include "engine/content/resources.h"

#include <algorithm>
#include <sndfile.h>

namespace Engine {
namespace {

/// About twelve minutes at the usual rates. A header that claims more is taken to be damaged.
constexpr sf_count_t longestClip = 1 << 25;

/// Reads a sound file that is held in memory.
class SoundReader {
public:
    explicit SoundReader(std::string_view bytes) : bytes(bytes) {
        SF_VIRTUAL_IO io{.get_filelen = size, .seek = seek, .read = read, .tell = tell};
        file.reset(sf_open_virtual(&io, SFM_READ, &info, this));
    }

    bool isPlayable() const {
        return file && info.samplerate > 0 && (info.channels == 1 || info.channels == 2) && info.frames > 0 &&
               info.frames <= longestClip;
    }

    /// Null when the file ends early.
    std::shared_ptr<AudioSamples> readAll() {
        auto samples = std::make_shared<AudioSamples>(
            AudioSamples{info.samplerate, info.channels, static_cast<int>(info.frames), {}});
        samples->values.resize(static_cast<std::size_t>(info.frames * info.channels));
        return sf_readf_short(file.get(), samples->values.data(), info.frames) == info.frames ? samples : nullptr;
    }

    SF_INFO info{};

private:
    static SoundReader& of(void* reader) { return *static_cast<SoundReader*>(reader); }
    static sf_count_t size(void* reader) { return std::ssize(of(reader).bytes); }
    static sf_count_t tell(void* reader) { return of(reader).position; }

    static sf_count_t seek(sf_count_t offset, int origin, void* reader) {
        const sf_count_t base = origin == SEEK_CUR ? tell(reader) : origin == SEEK_END ? size(reader) : 0;
        return of(reader).position = base + std::clamp(offset, -base, size(reader) - base);
    }

    static sf_count_t read(void* into, sf_count_t count, void* reader) {
        const auto copied =
            static_cast<sf_count_t>(of(reader).bytes.copy(static_cast<char*>(into), count, tell(reader)));
        of(reader).position += copied;
        return copied;
    }

    std::string_view bytes;
    sf_count_t position = 0;
    std::unique_ptr<SNDFILE, decltype(&sf_close)> file{nullptr, sf_close};
};

} // namespace

std::string_view nameOf(AudioDataLoadState state) {
    switch (state) {
    case AudioDataLoadState::Unloaded: return "Unloaded";
    case AudioDataLoadState::Loading: return "Loading";
    case AudioDataLoadState::Loaded: return "Loaded";
    case AudioDataLoadState::Failed: break;
    }
    return "Failed";
}

std::shared_ptr<AudioClip> AudioClip::loadAsset(const std::string& path) {
    const std::string file = path + std::string(extension);
    // The bytes read for the header stay for the decoding, which comes next as the clip is loaded.
    auto clip = std::make_shared<AudioClip>(path, Resources::instance().readBytes(file));
    clip->readFile = [file] { return Resources::instance().readBytes(file); };
    return clip;
}

AudioClip::AudioClip(std::string name, std::string file) : name_(std::move(name)), file(std::move(file)) {
    const SoundReader reader(this->file);
    if (!reader.isPlayable())
        throw ContentError(SourceLocation::in(name_), "not a mono or stereo sound file");
    frequency_ = reader.info.samplerate;
    sampleCount_ = static_cast<int>(reader.info.frames);
}

void AudioClip::loadAudioData() {
    if (state != AudioDataLoadState::Unloaded)
        return;
    state = AudioDataLoadState::Loading;
    MainThreadUtils::post([weakClip = weak_from_this()] {
        if (const auto clip = weakClip.lock(); clip && clip->state == AudioDataLoadState::Loading) {
            clip->decode();
            clip->copyToDevice();
        }
    });
}

void AudioClip::unloadAudioData() {
    samples_.reset();
    state = AudioDataLoadState::Unloaded;
}

std::unique_ptr<AudioVoice> AudioClip::play(AudioDevice& device, int startSample, float gain) const {
    if (!samples_)
        return nullptr;
    if (samples_->values.empty() && !device.holdsCopyOf(*samples_)) {
        decode();
        if (!samples_)
            return nullptr;
    }
    auto voice = device.play(samples_, startSample, gain);
    if (device.holdsCopyOf(*samples_))
        decltype(AudioSamples::values)().swap(samples_->values);
    return voice;
}

void AudioClip::decode() const {
    if (file.empty() && readFile) {
        try {
            file = readFile();
        } catch (const std::exception& error) {
            LogUtil::logWarning("Cannot read the sound " + name_ + " again: " + error.what());
        }
    }
    {
        SoundReader reader(file);
        samples_ = reader.isPlayable() ? reader.readAll() : nullptr;
    }
    state = samples_ ? AudioDataLoadState::Loaded : AudioDataLoadState::Failed;
    letFileGo();
}

void AudioClip::copyToDevice() const {
    if (samples_ && AudioListener::instance().device().keepCopyOf(samples_))
        decltype(AudioSamples::values)().swap(samples_->values);
}

void AudioClip::letFileGo() const {
    if (readFile)
        std::string().swap(file);
}

} // namespace Engine
