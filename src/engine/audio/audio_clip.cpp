#include "engine/audio/audio_clip.h"

#include "core/events/registration.h"
#include "core/log.h"
#include "core/singleton.h"
#include "engine/application.h"
#include "engine/audio/audio_device.h"
#include "engine/content/content_error.h"
#include "engine/content/resources.h"
#include "engine/render/picture_workers.h"

#include <algorithm>
#include <fmt/core.h>
#include <sndfile.h>
#include <vector>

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

/// Below this, values are freed at once: a worker's job costs more than giving back a short sound's memory.
constexpr std::size_t largeValueBytes = std::size_t(256) << 10;

/// Empties `values` at once, and gives the memory of those of a long sound back on a worker: music is megabytes,
/// which the system takes back page by page.
void letGo(SampleValues& values) {
    if (values.capacity() * sizeof(std::int16_t) < largeValueBytes) {
        SampleValues().swap(values);
        return;
    }
    PictureWorkers::instance().submitWork<bool>(
        [gone = std::exchange(values, {})]() mutable {
            SampleValues().swap(gone);
            return true;
        },
        {});
}

} // namespace

/// Clips on their way to being decoded on the workers. The clips asked for in a part of a frame are decoded by one job,
/// given to the workers after the main-thread queue and again after the layout: a job for each of many short sounds
/// would cost the frame more in waking workers than their decoding did. What the jobs decoded is taken at one point of
/// the frame, after the queue, in the order the clips were asked for: so a game in virtual time, which waits for the
/// workers between frames, loads its sounds at the same moments every run, however soon each worker finished.
class DecodedClips {
public:
    static DecodedClips& instance() { return Singletons::get<DecodedClips>(); }

    DecodedClips()
        : queueWatch(Application::instance().addSystem(Phase::Queue,
                                                       [this] {
                                                           takeArrived();
                                                           submitAsked();
                                                       })),
          layoutWatch(Application::instance().addSystem(Phase::Layout, [this] { submitAsked(); })) {}

    /// The worker is given `bytes` alone, which nothing changes, or else `read`, which reads them there; neither
    /// decodes to nothing, and so fails the clip.
    void decode(AudioClip& clip, std::shared_ptr<const std::string> bytes, AudioClip::FileReader read) {
        asked.push_back(
            {{clip.weak_from_this(), clip.loads, askCount++, nullptr, {}}, std::move(bytes), std::move(read)});
    }

private:
    struct Decoded {
        std::weak_ptr<AudioClip> clip;
        std::uint64_t load = 0;
        std::uint64_t order = 0;
        std::shared_ptr<AudioSamples> samples;
        std::string unread; // why the file could not be read
    };
    struct Asked {
        Decoded decoded;
        std::shared_ptr<const std::string> bytes;
        AudioClip::FileReader read;
    };
    struct File {
        std::shared_ptr<const std::string> bytes;
        AudioClip::FileReader read;
    };
    struct Result {
        std::shared_ptr<AudioSamples> samples;
        std::string unread;
    };
    using DecodedSamples = std::vector<Result>;

    /// On a worker.
    static Result decodeFile(File& file) {
        if (file.read) {
            try {
                file.bytes = std::make_shared<const std::string>(std::exchange(file.read, {})());
            } catch (const std::exception& error) {
                return {nullptr, error.what()};
            }
        }
        Result result{file.bytes ? decodeSamples(*file.bytes) : nullptr, {}};
        file.bytes.reset(); // what the clip let go, or what was read for it, is given back here
        return result;
    }

    void submitAsked() {
        if (asked.empty())
            return;
        std::vector<Decoded> clips;
        std::vector<File> files;
        for (Asked& ask : std::exchange(asked, {})) {
            // One that was unloaded, or has gone, since it asked needs nothing decoded.
            if (const auto clip = ask.decoded.clip.lock();
                clip && clip->loads == ask.decoded.load && clip->state == AudioDataLoadState::Loading) {
                clips.push_back(std::move(ask.decoded));
                files.push_back({std::move(ask.bytes), std::move(ask.read)});
            }
        }
        if (clips.empty())
            return;
        PictureWorkers::instance().submitWork<DecodedSamples>(
            [files = std::move(files)]() mutable {
                DecodedSamples decoded;
                for (File& file : files)
                    decoded.push_back(decodeFile(file));
                return decoded;
            },
            [clips = std::move(clips)](DecodedSamples decoded) mutable {
                DecodedClips* decodedClips = Singletons::find<DecodedClips>();
                if (!decodedClips)
                    return; // the game is ending
                // A job that threw answers nothing, which fails its clips.
                decoded.resize(clips.size());
                for (std::size_t i = 0; i < clips.size(); ++i) {
                    clips[i].samples = std::move(decoded[i].samples);
                    clips[i].unread = std::move(decoded[i].unread);
                    decodedClips->arrived.push_back(std::move(clips[i]));
                }
            });
    }

    void takeArrived() {
        if (arrived.empty())
            return;
        std::vector<Decoded> taken = std::exchange(arrived, {});
        std::ranges::sort(taken, {}, &Decoded::order);
        for (Decoded& decoded : taken) {
            if (const auto clip = decoded.clip.lock())
                clip->takeDecoded(decoded.load, std::move(decoded.samples), decoded.unread);
            else if (decoded.samples)
                letGo(decoded.samples->values);
        }
    }

    std::vector<Asked> asked;
    std::uint64_t askCount = 0;
    std::vector<Decoded> arrived;
    Registration queueWatch;
    Registration layoutWatch;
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
    if (!Resources::instance().exists(file))
        throw ContentError(fmt::format("'{}' is not among the packaged content", file));
    std::shared_ptr<AudioClip> clip(new AudioClip(path));
    clip->locateFile = [file] { return Resources::instance().readLater(file); };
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
    if (file || !locateFile)
        DecodedClips::instance().decode(*this, file, {});
    else
        DecodedClips::instance().decode(*this, nullptr, findFile());
}

void AudioClip::unloadAudioData() {
    samples_.reset();
    state = AudioDataLoadState::Unloaded;
}

std::unique_ptr<AudioVoice> AudioClip::play(AudioDevice& device, int startSample, float gain) const {
    if (!samples_)
        return nullptr;
    if (!device.holdsCopyOf(*samples_)) {
        if (samples_->values.empty())
            decode();
        if (!samples_)
            return nullptr;
        device.keepCopyOf(samples_); // where it may take the values rather than copy them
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
}

AudioClip::FileReader AudioClip::findFile() const {
    try {
        return locateFile();
    } catch (const std::exception& error) {
        warnUnread(error.what());
        return {};
    }
}

std::shared_ptr<const std::string> AudioClip::fileBytes() const {
    if (file || !locateFile)
        return file;
    if (const FileReader read = findFile()) {
        try {
            return std::make_shared<const std::string>(read());
        } catch (const std::exception& error) {
            warnUnread(error.what());
        }
    }
    return nullptr;
}

void AudioClip::warnUnread(std::string_view why) const {
    LogUtil::logWarning(fmt::format("Cannot read the sound {}{}: {}", name_, frequency_ ? " again" : "", why));
}

void AudioClip::learnLength(const AudioSamples& decoded) {
    frequency_ = decoded.frequency;
    sampleCount_ = decoded.frames;
}

void AudioClip::takeDecoded(std::uint64_t load, std::shared_ptr<AudioSamples> decoded, const std::string& unread) {
    if (load != loads || state != AudioDataLoadState::Loading) {
        if (decoded)
            letGo(decoded->values);
        return;
    }
    if (!unread.empty())
        warnUnread(unread);
    if (decoded && !file)
        learnLength(*decoded);
    samples_ = std::move(decoded);
    state = samples_ ? AudioDataLoadState::Loaded : AudioDataLoadState::Failed;
    copyToDevice();
}

void AudioClip::copyToDevice() const {
    if (samples_ && AudioListener::instance().device().keepCopyOf(samples_))
        letGo(samples_->values);
}

} // namespace Engine
