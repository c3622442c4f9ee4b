#include "engine/host/sound_card.h"

#include "core/log.h"
#include "engine/time.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace Engine {
namespace {

/// How long the device keeps its copy of a long sound, such as music, that no voice holds, on the frame loop's
/// unscaled clock, from when it was last played; the loading music, once the battle's has taken over, gives its memory
/// back then. A copy made ahead stays until it has played, and shorter sounds stay, as they come again and again:
/// either would otherwise be decoded anew in the frame that plays it.
constexpr double unheardCopySeconds = 60;
constexpr std::size_t longSoundBytes = std::size_t(1) << 20;

/// The voices that can sound at once. A voice costs the mixer a few dozen bytes, so this only bounds the mixing work
/// of a burst of sounds; the game's channels with their one-shots stay far below it.
constexpr std::size_t mostVoices = 256;
/// How loud a mono sound is on each side of a stereo output: the level at which the game's sounds have always been
/// heard on a sound card. A mono output, such as the loopback's, takes it whole.
constexpr float monoOnStereoGain = 0.5957f;
/// A change of gain glides over this many output frames, so that it makes no click; so do a voice's start and its
/// stop, which would otherwise jump from or to the middle of a wave.
constexpr int gainGlideFrames = 64;

/// What the sound card is asked for. It may answer with another rate, which the mixer then resamples to.
constexpr int cardFrequency = 44100;
constexpr int cardChannels = 2;
constexpr int cardPeriodFrames = 1024;

/// The device's copy of one sound.
struct Buffer {
    /// Takes the values of `samples`, which are left without them.
    explicit Buffer(AudioSamples& samples)
        : values(std::move(samples.values)), frequency(samples.frequency), channels(samples.channels),
          frames(samples.frames) {
        samples.values.clear();
    }
    explicit Buffer(const AudioSamples& samples)
        : values(samples.values), frequency(samples.frequency), channels(samples.channels), frames(samples.frames) {}

    std::size_t bytes() const { return values.size() * sizeof(std::int16_t); }

    const decltype(AudioSamples::values) values;
    const int frequency;
    const int channels;
    const int frames;
    std::optional<double> lastPlayed; // none until first played
};

/// One voice as the mixer plays it. Only touched under the mixer's lock.
struct VoiceState {
    std::shared_ptr<const Buffer> buffer;
    double position = 0; ///< in frames of the buffer
    float gain = 0;      ///< what the voice is heard at now, gliding towards `targetGain`
    float targetGain = 0;
    float glideStep = 0; ///< a frame's change of `gain` until it reaches `targetGain`
    bool playing = true;
    /// Stopped by its owner: it glides to silence, then ends, and the main thread lets it go.
    bool released = false;
};

/// Adds voices of 16-bit sounds into float frames at one rate, on whatever thread asks for them: a sound card's own
/// or the caller's. Each voice is resampled linearly from its sound's rate.
class Mixer {
public:
    Mixer(int frequency, int channels) : frequency(frequency), channels(channels) {}

    /// Null when every voice is taken. The voice rises to its gain from silence.
    std::shared_ptr<VoiceState> add(std::shared_ptr<const Buffer> buffer, int startFrame, float gain) {
        std::vector<std::shared_ptr<VoiceState>> ended;
        const std::lock_guard lock(mutex);
        dropReleasedLocked(ended);
        if (voices.size() >= mostVoices)
            return nullptr;
        auto voice = std::make_shared<VoiceState>();
        voice->buffer = std::move(buffer);
        glideLocked(*voice, gain);
        seekLocked(*voice, startFrame);
        voices.push_back(voice);
        return voice;
    }

    /// Lets a voice go: at once if it is silent, else once it has glided to silence. Whatever its sound held is let go
    /// here, on the caller's thread, after the lock, never by the mix.
    void release(std::shared_ptr<VoiceState> voice) {
        std::vector<std::shared_ptr<VoiceState>> ended;
        const std::lock_guard lock(mutex);
        voice->released = true;
        glideLocked(*voice, 0);
        if (!voice->playing || voice->gain == 0)
            voice->playing = false;
        dropReleasedLocked(ended);
    }

    template <typename Action>
    auto with(Action&& action) {
        const std::lock_guard lock(mutex);
        return action();
    }

    static void seekLocked(VoiceState& voice, int frame) {
        voice.position = std::clamp<double>(frame, 0, voice.buffer->frames);
    }
    /// Has the voice glide from where it is to `gain` over the glide's frames, however the mix is cut into pieces. A
    /// voice is never louder than its sound.
    static void glideLocked(VoiceState& voice, float gain) {
        voice.targetGain = std::clamp(gain, 0.f, 1.f);
        voice.glideStep = (voice.targetGain - voice.gain) / gainGlideFrames;
    }

    void setMasterGain(float gain) {
        const std::lock_guard lock(mutex);
        masterGain = std::max(gain, 0.f);
        masterStep = (masterGain - heardMasterGain) / gainGlideFrames;
    }
    void setPaused(bool value) {
        const std::lock_guard lock(mutex);
        paused = value;
    }

    /// Writes `out.size() / channels` frames, advancing every voice that plays; silence while paused.
    void mix(std::span<float> out) {
        std::ranges::fill(out, 0.f);
        const std::lock_guard lock(mutex);
        if (paused)
            return;
        for (const auto& voice : voices)
            if (voice->playing)
                mixVoice(*voice, out, masterGlideFrames());
        // A mix shorter than the glide leaves the master gain where it got to, and the next goes on from there.
        heardMasterGain = masterGainAt(static_cast<int>(out.size()) / channels);
        // A sum of loud sounds is clipped here rather than wrapped by the output.
        for (float& value : out)
            value = std::clamp(value, -1.f, 1.f);
    }

    const int frequency;
    const int channels;

private:
    /// Moves the released voices that have ended into `ended`, which the caller destroys once the lock is let go.
    void dropReleasedLocked(std::vector<std::shared_ptr<VoiceState>>& ended) {
        const auto done = std::stable_partition(voices.begin(), voices.end(),
                                                [](const auto& voice) { return !voice->released || voice->playing; });
        ended.assign(std::make_move_iterator(done), std::make_move_iterator(voices.end()));
        voices.erase(done, voices.end());
    }

    /// The master gain `frame` frames into this mix.
    /// The frames of this mix over which the master gain is still gliding.
    int masterGlideFrames() const {
        return masterStep == 0 || heardMasterGain == masterGain
                   ? 0
                   : static_cast<int>(std::ceil((masterGain - heardMasterGain) / masterStep));
    }
    float masterGainAt(int frame) const {
        const float glided = heardMasterGain + masterStep * static_cast<float>(frame);
        return masterStep > 0 ? std::min(glided, masterGain) : std::max(glided, masterGain);
    }

    void mixVoice(VoiceState& voice, std::span<float> out, int masterGlide) const {
        const Buffer& buffer = *voice.buffer;
        const double step = static_cast<double>(buffer.frequency) / frequency;
        const int frames = static_cast<int>(out.size()) / channels;
        const float sideGain = channels == 1 ? 1.f : monoOnStereoGain;
        for (int frame = 0; frame < frames; ++frame) {
            if (voice.position >= buffer.frames) {
                voice.playing = false;
                break;
            }
            if (voice.gain != voice.targetGain)
                voice.gain =
                    voice.glideStep == 0 || std::abs(voice.targetGain - voice.gain) <= std::abs(voice.glideStep)
                        ? voice.targetGain
                        : voice.gain + voice.glideStep;
            else if (voice.released) { // silent now: it ends here
                voice.playing = false;
                break;
            }
            const int index = static_cast<int>(voice.position);
            const auto fraction = static_cast<float>(voice.position - index);
            const float master = frame < masterGlide ? masterGainAt(frame) : masterGain;
            const float gain = voice.gain * master / 32768.f;
            float* const into = &out[static_cast<std::size_t>(frame) * static_cast<std::size_t>(channels)];
            const auto sample = [&](int channel) {
                const std::size_t at = static_cast<std::size_t>(index) * buffer.channels + channel;
                const float here = buffer.values[at];
                const float next = index + 1 < buffer.frames ? buffer.values[at + buffer.channels] : 0.f;
                return (here + (next - here) * fraction) * gain;
            };
            if (buffer.channels == 1) {
                const float value = sample(0) * sideGain;
                for (int channel = 0; channel < channels; ++channel)
                    into[channel] += value;
            } else if (channels == 1) {
                into[0] += (sample(0) + sample(1)) * 0.5f;
            } else {
                into[0] += sample(0);
                into[1] += sample(1);
            }
            voice.position += step;
        }
    }

    std::mutex mutex;
    std::vector<std::shared_ptr<VoiceState>> voices;
    float masterGain = 1;
    float heardMasterGain = 1; ///< where the master gain was at the end of the last mix, from which it glides
    float masterStep = 0;      ///< a frame's change of the master gain until it reaches `masterGain`
    bool paused = false;
};

/// Plays on a voice of the mixer, which it is given already added.
class Voice final : public AudioVoice {
public:
    Voice(std::shared_ptr<Mixer> mixer, std::shared_ptr<VoiceState> state)
        : mixer(std::move(mixer)), state(std::move(state)) {}
    Voice(const Voice&) = delete;
    Voice& operator=(const Voice&) = delete;
    ~Voice() override { mixer->release(std::move(state)); }

    bool isPlaying() const override {
        return mixer->with([&] { return state->playing; });
    }
    int position() const override {
        return mixer->with([&] { return static_cast<int>(state->position); });
    }
    void seek(int sample) override {
        mixer->with([&] { Mixer::seekLocked(*state, sample); });
    }
    void setGain(float gain) override {
        mixer->with([&] { Mixer::glideLocked(*state, gain); });
    }

private:
    std::shared_ptr<Mixer> mixer;
    std::shared_ptr<VoiceState> state;
};

template <class Interface>
class Device : public Interface {
public:
    explicit Device(std::shared_ptr<Mixer> mixer) : mixer(std::move(mixer)) {}

    std::unique_ptr<AudioVoice> play(std::shared_ptr<const AudioSamples> samples, int start, float gain) override {
        std::shared_ptr<Buffer> buffer = copyOf(samples);
        buffer->lastPlayed = Time::unscaledTime();
        std::shared_ptr<VoiceState> state = mixer->add(std::move(buffer), start, gain);
        if (!state) {
            // The sound is lost, but the voice still keeps its time, so whoever waits for its end is not misled.
            if (!toldOfNoVoice)
                LogUtil::logWarning("The sound device has no voice left: some sounds are not heard.");
            toldOfNoVoice = true;
            return AudioDevice::play(std::move(samples), start, gain);
        }
        return std::make_unique<Voice>(mixer, std::move(state));
    }
    bool keepCopyOf(const std::shared_ptr<AudioSamples>& samples) override {
        // Values that are gone can make no copy; one made before may still be held.
        if (samples->values.empty())
            return holdsCopyOf(*samples);
        letUnheardCopiesGo(*samples);
        std::shared_ptr<Buffer>& buffer = buffers[samples];
        if (!buffer)
            buffer = std::make_shared<Buffer>(*samples);
        return true;
    }
    bool holdsCopyOf(const AudioSamples& samples) const override {
        // A buffer is kept as long as the samples it was made from live, so the address cannot be another's.
        return std::ranges::any_of(buffers, [&](const auto& entry) {
            const auto held = entry.first.lock();
            return held.get() == &samples;
        });
    }
    void setMasterVolume(float volume) override { mixer->setMasterGain(volume); }

protected:
    std::shared_ptr<Mixer> mixer;

private:
    /// The copy of `samples`, made now unless the device holds it.
    std::shared_ptr<Buffer> copyOf(const std::shared_ptr<const AudioSamples>& samples) {
        letUnheardCopiesGo(*samples);
        std::shared_ptr<Buffer>& buffer = buffers[samples];
        if (!buffer)
            buffer = std::make_shared<Buffer>(std::as_const(*samples));
        return buffer;
    }

    /// Drops the copies of sounds that are gone, and of long ones that no voice holds and that were last played a
    /// while ago. The copy of the sound about to play stays: the clip may have let its own values go for it.
    void letUnheardCopiesGo(const AudioSamples& playing) {
        const double now = Time::unscaledTime();
        std::erase_if(buffers, [&](const auto& entry) {
            const auto held = entry.first.lock();
            const Buffer& copy = *entry.second;
            return !held ||
                   (held.get() != &playing && entry.second.use_count() == 1 && copy.bytes() >= longSoundBytes &&
                    copy.lastPlayed && now - *copy.lastPlayed >= unheardCopySeconds);
        });
    }

    std::map<std::weak_ptr<const AudioSamples>, std::shared_ptr<Buffer>, std::owner_less<>> buffers;
    bool toldOfNoVoice = false;
};

/// The machine's sound output, fed by the mixer on the output's own thread.
class SoundCard final : public Device<AudioDevice> {
public:
    /// Null when the machine has no sound output.
    static std::shared_ptr<SoundCard> open() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return nullptr;
        auto card = std::shared_ptr<SoundCard>(new SoundCard);
        SDL_AudioSpec wanted{};
        wanted.freq = cardFrequency;
        wanted.format = AUDIO_F32SYS;
        wanted.channels = cardChannels;
        wanted.samples = cardPeriodFrames;
        wanted.callback = &SoundCard::fill;
        wanted.userdata = card.get();
        SDL_AudioSpec given{};
        card->id = SDL_OpenAudioDevice(nullptr, 0, &wanted, &given, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        if (card->id == 0)
            return nullptr;
        card->mixer = std::make_shared<Mixer>(given.freq, cardChannels);
        SDL_PauseAudioDevice(card->id, 0);
        return card;
    }
    SoundCard(const SoundCard&) = delete;
    SoundCard& operator=(const SoundCard&) = delete;
    ~SoundCard() override {
        // Closing waits for the output's thread, which reads the mixer, to end. Once the window has ended SDL as a
        // whole, that has closed the output already, and its number may be another's.
        if (SDL_WasInit(SDL_INIT_AUDIO) == 0)
            return;
        SDL_CloseAudioDevice(id);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    void setPaused(bool paused) override { SDL_PauseAudioDevice(id, paused ? 1 : 0); }

private:
    SoundCard() : Device(nullptr) {}

    static void fill(void* card, Uint8* stream, int length) {
        const std::span<float> out(reinterpret_cast<float*>(stream), static_cast<std::size_t>(length) / sizeof(float));
        static_cast<SoundCard*>(card)->mixer->mix(out);
    }

    SDL_AudioDeviceID id = 0;
};

class Loopback final : public Device<LoopbackAudioDevice> {
public:
    using Device::Device;

    std::vector<float> render(int sampleCount) override {
        std::vector<float> mix(static_cast<std::size_t>(sampleCount));
        mixer->mix(mix);
        return mix;
    }
    void setPaused(bool paused) override { mixer->setPaused(paused); }
};

} // namespace

std::shared_ptr<AudioDevice> openSoundCard() {
    if (auto card = SoundCard::open())
        return card;
    LogUtil::logWarning("No sound device: playing silently."); // the player should learn why all is quiet
    return std::make_shared<AudioDevice>();
}

std::shared_ptr<LoopbackAudioDevice> LoopbackAudioDevice::open(int frequency, int channels) {
    return std::make_shared<Loopback>(std::make_shared<Mixer>(frequency, channels));
}

} // namespace Engine
