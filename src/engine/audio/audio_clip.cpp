#include "engine/audio/audio_clip.h"

#include "core/events/registration.h"
#include "core/log.h"
#include "core/singleton.h"
#include "engine/application.h"
#include "engine/audio/audio_device.h"
#include "engine/content/content_error.h"
#include "engine/content/resources.h"
#include "engine/render/picture_workers.h"
#include "engine/time.h"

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

/// Null when `bytes` are no mono or stereo sound, or end early.
std::shared_ptr<AudioSamples> decodeSamples(const std::string& bytes) {
    SoundReader reader(bytes);
    return reader.isPlayable() ? reader.readAll() : nullptr;
}

using SampleValues = decltype(AudioSamples::values);

/// Empties `values` at once and gives their memory back on a worker: music is megabytes, which the system takes back
/// page by page.
void letGo(SampleValues& values) {
    if (values.capacity() == 0)
        return;
    PictureWorkers::instance().submitWork<bool>(
        [gone = std::exchange(values, {})]() mutable {
            SampleValues().swap(gone);
            return true;
        },
        {});
}

} // namespace

/// Samples decoded on the workers, on their way to their clips. Each is taken at one point of the frame, after the
/// main-thread queue, and not before the frame after the one that asked for it, however soon its worker finished: so a
/// game in virtual time, which waits for the workers between frames, loads its sounds in the same frames every run.
class DecodedClips {
public:
    static DecodedClips& instance() { return Singletons::get<DecodedClips>(); }

    DecodedClips() : frameWatch(Application::instance().addSystem(Phase::Queue, [this] { takeDue(); })) {}

    /// The worker is given `bytes` alone, which nothing changes; null decodes to nothing, and so fails the clip.
    void decode(AudioClip& clip, std::shared_ptr<const std::string> bytes) {
        PictureWorkers::instance().submitWork<std::shared_ptr<AudioSamples>>(
            [bytes = std::move(bytes)] { return bytes ? decodeSamples(*bytes) : nullptr; },
            [decoded = Decoded{clip.weak_from_this(), clip.loads, Time::frameCount(), nullptr}](
                std::shared_ptr<AudioSamples> samples) mutable {
                decoded.samples = std::move(samples);
                if (DecodedClips* clips = Singletons::find<DecodedClips>()) // else the game is ending
                    clips->arrived.push_back(std::move(decoded));
            });
    }

private:
    struct Decoded {
        std::weak_ptr<AudioClip> clip;
        std::uint64_t load = 0;
        std::int64_t askedInFrame = 0;
        std::shared_ptr<AudioSamples> samples;
    };

    void takeDue() {
        if (arrived.empty())
            return;
        const std::int64_t now = Time::frameCount();
        std::vector<Decoded> waiting;
        for (Decoded& decoded : std::exchange(arrived, {})) {
            if (decoded.askedInFrame >= now)
                waiting.push_back(std::move(decoded));
            else if (const auto clip = decoded.clip.lock())
                clip->takeDecoded(decoded.load, std::move(decoded.samples));
            else if (decoded.samples)
                letGo(decoded.samples->values);
        }
        arrived.insert(arrived.begin(), std::make_move_iterator(waiting.begin()),
                       std::make_move_iterator(waiting.end()));
    }

    std::vector<Decoded> arrived;
    Registration frameWatch;
};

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

AudioClip::AudioClip(std::string name, std::string file)
    : name_(std::move(name)), file(std::make_shared<const std::string>(std::move(file))) {
    const SoundReader reader(*this->file);
    if (!reader.isPlayable())
        throw ContentError(SourceLocation::in(name_), "not a mono or stereo sound file");
    frequency_ = reader.info.samplerate;
    sampleCount_ = static_cast<int>(reader.info.frames);
}

void AudioClip::loadAudioData() {
    if (state != AudioDataLoadState::Unloaded)
        return;
    state = AudioDataLoadState::Loading;
    ++loads;
    DecodedClips::instance().decode(*this, fileBytes());
    letFileGo();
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
        letGo(samples_->values);
    return voice;
}

void AudioClip::decode() const {
    const std::shared_ptr<const std::string> bytes = fileBytes();
    samples_ = bytes ? decodeSamples(*bytes) : nullptr;
    state = samples_ ? AudioDataLoadState::Loaded : AudioDataLoadState::Failed;
    letFileGo();
}

std::shared_ptr<const std::string> AudioClip::fileBytes() const {
    if (file || !readFile)
        return file;
    try {
        return std::make_shared<const std::string>(readFile());
    } catch (const std::exception& error) {
        LogUtil::logWarning("Cannot read the sound " + name_ + " again: " + error.what());
        return nullptr;
    }
}

void AudioClip::takeDecoded(std::uint64_t load, std::shared_ptr<AudioSamples> decoded) {
    if (load != loads || state != AudioDataLoadState::Loading) {
        if (decoded)
            letGo(decoded->values);
        return;
    }
    samples_ = std::move(decoded);
    state = samples_ ? AudioDataLoadState::Loaded : AudioDataLoadState::Failed;
    copyToDevice();
}

void AudioClip::copyToDevice() const {
    if (samples_ && AudioListener::instance().device().keepCopyOf(samples_))
        letGo(samples_->values);
}

void AudioClip::letFileGo() const {
    if (readFile)
        file.reset();
}

} // namespace Engine
