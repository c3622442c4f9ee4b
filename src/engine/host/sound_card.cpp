#include "engine/host/sound_card.h"

#include "core/log.h"
#include "core/throw_error.h"
#include "engine/time.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <algorithm>
#include <initializer_list>
#include <map>
#include <optional>
#include <vector>

namespace Engine {
namespace {

/// How long the device keeps its copy of a long sound, such as music, that no voice holds, on the frame loop's
/// unscaled clock, from when it was last played; the loading music, once the battle's has taken over, gives its memory
/// back then. A copy made ahead stays until it has played, and shorter sounds stay, as they come again and again:
/// either would otherwise be decoded anew in the frame that plays it.
constexpr double unheardCopySeconds = 60;
constexpr std::size_t longSoundBytes = std::size_t(1) << 20;

/// An open device and its context. Whatever lives in the context shares it, so it closes last.
class Context {
public:
    Context(ALCdevice* device, const ALCint* attributes)
        : device(device), context(device ? alcCreateContext(device, attributes) : nullptr) {
        if (context)
            alcMakeContextCurrent(context);
    }
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;
    ~Context() {
        if (context) {
            if (alcGetCurrentContext() == context)
                alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device)
            alcCloseDevice(device);
    }

    ALCdevice* const device;
    ALCcontext* const context;
};

/// The device's copy of one sound.
class Buffer {
public:
    Buffer(std::shared_ptr<Context> context, const AudioSamples& samples)
        : bytes(samples.values.size() * sizeof(std::int16_t)), context(std::move(context)) {
        alGenBuffers(1, &id);
        alBufferData(id, samples.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, samples.values.data(),
                     static_cast<ALsizei>(bytes), samples.frequency);
    }
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    ~Buffer() { alDeleteBuffers(1, &id); }

    ALuint id = 0;
    const std::size_t bytes;
    std::optional<double> lastPlayed; // none until first played

private:
    std::shared_ptr<Context> context;
};

/// A source of the device, or none when the device has no source left to give.
std::optional<ALuint> makeSource() {
    alGetError(); // what an earlier call left there is not ours to read
    ALuint id = 0;
    alGenSources(1, &id);
    if (alGetError() == AL_NO_ERROR && alIsSource(id))
        return id;
    return std::nullopt;
}

/// Plays on a source of its own, which it is given already made.
class Voice final : public AudioVoice {
public:
    Voice(std::shared_ptr<Buffer> sound, ALuint source, int startSample, float gain)
        : buffer(std::move(sound)), id(source) {
        alSourcei(id, AL_BUFFER, static_cast<ALint>(buffer->id));
        seek(startSample);
        setGain(gain);
        alSourcePlay(id);
    }
    Voice(const Voice&) = delete;
    Voice& operator=(const Voice&) = delete;
    ~Voice() override { alDeleteSources(1, &id); }

    bool isPlaying() const override { return property(AL_SOURCE_STATE) == AL_PLAYING; }
    int position() const override { return property(AL_SAMPLE_OFFSET); }
    void seek(int sample) override { alSourcei(id, AL_SAMPLE_OFFSET, sample); }
    void setGain(float gain) override { alSourcef(id, AL_GAIN, gain); }

private:
    ALint property(ALenum name) const {
        ALint value = 0;
        alGetSourcei(id, name, &value);
        return value;
    }

    std::shared_ptr<Buffer> buffer;
    ALuint id = 0;
};

template <class Interface>
class Device : public Interface {
public:
    explicit Device(std::shared_ptr<Context> context) : context(std::move(context)) {}

    std::unique_ptr<AudioVoice> play(std::shared_ptr<const AudioSamples> samples, int start, float gain) override {
        std::shared_ptr<Buffer> buffer = copyOf(samples);
        buffer->lastPlayed = Time::unscaledTime();
        const std::optional<ALuint> source = makeSource();
        if (!source) {
            // The sound is lost, but the voice still keeps its time, so whoever waits for its end is not misled.
            if (!toldOfNoSource)
                LogUtil::logWarning("The sound device has no source left: some sounds are not heard.");
            toldOfNoSource = true;
            return AudioDevice::play(std::move(samples), start, gain);
        }
        return std::make_unique<Voice>(std::move(buffer), *source, start, gain);
    }
    bool keepCopyOf(const std::shared_ptr<const AudioSamples>& samples) override {
        // Values that are gone can make no copy; one made before may still be held.
        if (samples->values.empty())
            return holdsCopyOf(*samples);
        copyOf(samples);
        return true;
    }
    bool holdsCopyOf(const AudioSamples& samples) const override {
        // A buffer is kept as long as the samples it was made from live, so the address cannot be another's.
        return std::ranges::any_of(buffers, [&](const auto& entry) {
            const auto held = entry.first.lock();
            return held.get() == &samples;
        });
    }
    void setMasterVolume(float volume) override { alListenerf(AL_GAIN, volume); }
    void setPaused(bool paused) override { (paused ? alcDevicePauseSOFT : alcDeviceResumeSOFT)(context->device); }

protected:
    std::shared_ptr<Context> context;

private:
    /// The copy of `samples`, made now unless the device holds it.
    std::shared_ptr<Buffer> copyOf(const std::shared_ptr<const AudioSamples>& samples) {
        letUnheardCopiesGo(*samples);
        std::shared_ptr<Buffer>& buffer = buffers[samples];
        if (!buffer)
            buffer = std::make_shared<Buffer>(context, *samples);
        return buffer;
    }

    /// Drops the copies of sounds that are gone, and of long ones that no voice holds and that were last played a
    /// while ago. The copy of the sound about to play stays: the clip may have let its own values go for it.
    void letUnheardCopiesGo(const AudioSamples& playing) {
        const double now = Time::unscaledTime();
        std::erase_if(buffers, [&](const auto& entry) {
            const auto held = entry.first.lock();
            const Buffer& copy = *entry.second;
            return !held || (held.get() != &playing && entry.second.use_count() == 1 && copy.bytes >= longSoundBytes &&
                             copy.lastPlayed && now - *copy.lastPlayed >= unheardCopySeconds);
        });
    }

    std::map<std::weak_ptr<const AudioSamples>, std::shared_ptr<Buffer>, std::owner_less<>> buffers;
    bool toldOfNoSource = false;
};

class Loopback final : public Device<LoopbackAudioDevice> {
public:
    using Device::Device;

    std::vector<float> render(int sampleCount) override {
        std::vector<float> mix(static_cast<std::size_t>(sampleCount));
        alcRenderSamplesSOFT(context->device, mix.data(), sampleCount);
        return mix;
    }
};

/// `more`, then no sends to effects: the game uses none, and each send costs every voice of the library mixing memory.
std::vector<ALCint> contextAttributes(std::initializer_list<ALCint> more) {
    std::vector<ALCint> attributes(more);
    attributes.insert(attributes.end(), {ALC_MAX_AUXILIARY_SENDS, 0, 0});
    return attributes;
}

} // namespace

std::shared_ptr<AudioDevice> openSoundCard() {
    const std::vector<ALCint> attributes = contextAttributes({});
    auto context = std::make_shared<Context>(alcOpenDevice(nullptr), attributes.data());
    if (context->context)
        return std::make_shared<Device<AudioDevice>>(std::move(context));
    LogUtil::logWarning("No sound device: playing silently."); // the player should learn why all is quiet
    return std::make_shared<AudioDevice>();
}

std::shared_ptr<LoopbackAudioDevice> LoopbackAudioDevice::open(int frequency) {
    const std::vector<ALCint> format = contextAttributes(
        {ALC_FREQUENCY, frequency, ALC_FORMAT_CHANNELS_SOFT, ALC_MONO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT});
    auto context = std::make_shared<Context>(alcLoopbackOpenDeviceSOFT(nullptr), format.data());
    if (!context->context)
        throwError<NotSupportedException>("The sound library has no loopback device.");
    return std::make_shared<Loopback>(std::move(context));
}

} // namespace Engine
