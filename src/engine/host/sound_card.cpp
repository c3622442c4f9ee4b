#include "engine/host/sound_card.h"

#include "core/events/registration.h"
#include "core/log.h"
#include "engine/application.h"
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

/// Where the mix starts to be limited. A sum that stays at or below it is heard exactly as it is; a louder one is
/// brought down at once, by a gain that lets its peaks rise ever more slowly towards full scale and never reach it, so
/// that it is neither clipped nor flattened.
constexpr float limitedAbove = 0.9f;
/// The limiter's gain comes back as the peak it follows decays, by e over this long: tens of milliseconds, so that it
/// neither pumps with each wave nor holds a loud moment's quiet for long.
constexpr double limiterRecoverySeconds = 0.04;

/// An output lost again this soon after it was opened is not opened again before this long has passed; meanwhile the
/// voices keep their time on the frame loop's clock.
constexpr double reopenSeconds = 5;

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

/// Keeps a mix within full scale without clipping it: a gain that follows the mix's peak, falling at once where the
/// peak rises above `limitedAbove` and coming back as it decays. The channels of a frame share the gain, so that a
/// sound stays where it is heard between them.
class Limiter {
public:
    explicit Limiter(int frequency)
        : recovery(static_cast<float>(std::exp(-1.0 / (limiterRecoverySeconds * frequency)))) {}

    void apply(std::span<float> out, int channels) {
        // Most mixes never come near the limit: one look over the values, which the compiler can make wide, finds so.
        if (followed == 0) {
            bool loud = false;
            for (const float value : out)
                loud |= std::abs(value) > limitedAbove;
            if (!loud)
                return;
        }
        for (std::size_t frame = 0; frame < out.size(); frame += static_cast<std::size_t>(channels)) {
            float* const values = &out[frame];
            float peak = 0;
            for (int channel = 0; channel < channels; ++channel)
                peak = std::max(peak, std::abs(values[channel]));
            peak = std::max(peak, followed * recovery);
            if (peak <= limitedAbove) {
                // Below the limit the gain is one whatever the peak followed was: forgetting it keeps the decay from
                // running into the slow denormal numbers over a long quiet.
                followed = 0;
                continue;
            }
            followed = peak;
            const float gain = gainFor(peak);
            // The clamp only takes what rounding may add to a peak that is all but full scale.
            for (int channel = 0; channel < channels; ++channel)
                values[channel] = std::clamp(values[channel] * gain, -1.f, 1.f);
        }
    }

private:
    /// The gain that brings a peak above the limit, by `over`, to `limitedAbove + room * over / (room + over)`, where
    /// `room` is what lies between the limit and full scale: as steep as the peak at the limit, ever flatter above it,
    /// halfway to full scale where the peak is above the limit by the room, and never at full scale. Worked out in one
    /// division, as it is for every frame of a loud mix.
    static float gainFor(float peak) {
        constexpr float room = 1 - limitedAbove;
        const float over = peak - limitedAbove;
        return (limitedAbove * (room + over) + room * over) / (peak * (room + over));
    }

    const float recovery; ///< how much of the peak followed is left a frame later
    float followed = 0;   ///< the peak the gain follows; none while the mix is below the limit
};

/// Adds voices of 16-bit sounds into float frames at one rate, on whatever thread asks for them: a sound card's own
/// or the caller's. Each voice is resampled linearly from its sound's rate.
class Mixer {
public:
    Mixer(int frequency, int channels) : frequency(frequency), channels(channels), limiter(frequency) {}

    /// Null when every voice is taken. The voice rises to its gain from silence.
    std::shared_ptr<VoiceState> add(std::shared_ptr<const Buffer> buffer, int startFrame, float gain) {
        std::vector<std::shared_ptr<VoiceState>> ended;
        const std::lock_guard lock(mutex);
        followClockLocked();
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
        followClockLocked();
        voice->released = true;
        glideLocked(*voice, 0);
        if (!voice->playing || voice->gain == 0)
            voice->playing = false;
        dropReleasedLocked(ended);
    }

    template <typename Action>
    auto with(Action&& action) {
        const std::lock_guard lock(mutex);
        followClockLocked();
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
        followClockLocked();
        masterGain = std::max(gain, 0.f);
        masterStep = (masterGain - heardMasterGain) / gainGlideFrames;
    }
    void setPaused(bool value) {
        const std::lock_guard lock(mutex);
        followClockLocked();
        paused = value;
    }

    /// With no output to mix for, the voices keep their time on the frame loop's unscaled clock from now on, as the
    /// silent device's do, and end when their sounds would have. Only for the main thread, as is all that follows the
    /// clock, and only while no output mixes.
    void keepTimeOnTheClock() {
        const std::lock_guard lock(mutex);
        clockedTo = Time::unscaledTime();
    }
    /// An output mixes again, and moves the voices on as it does.
    void keepTimeByTheMix() {
        const std::lock_guard lock(mutex);
        followClockLocked();
        clockedTo.reset();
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
        limiter.apply(out, channels);
    }

    const int frequency;
    const int channels;

private:
    /// Moves the voices on by the time the clock has run since they last were, while they keep time on it.
    void followClockLocked() {
        if (!clockedTo)
            return;
        const auto frames = static_cast<std::int64_t>((Time::unscaledTime() - *clockedTo) * frequency);
        if (frames <= 0)
            return;
        *clockedTo += static_cast<double>(frames) / frequency;
        if (paused)
            return;
        for (const auto& voice : voices)
            if (voice->playing)
                skipVoice(*voice, frames);
        heardMasterGain = masterGain;
        masterStep = 0;
    }

    /// Moves the voice on by `frames` without mixing it, as a mix would: its gain glides, and it ends where its sound
    /// runs out or, stopped, where it has glided to silence.
    void skipVoice(VoiceState& voice, std::int64_t frames) const {
        const Buffer& buffer = *voice.buffer;
        const double step = static_cast<double>(buffer.frequency) / frequency;
        const double left = buffer.frames - voice.position;
        std::int64_t moved = std::min(frames, left > 0 ? static_cast<std::int64_t>(std::ceil(left / step)) : 0);
        const std::int64_t glide =
            voice.gain == voice.targetGain
                ? 0
                : (voice.glideStep == 0 ? 1
                                        : static_cast<std::int64_t>(std::ceil(std::abs(voice.targetGain - voice.gain) /
                                                                              std::abs(voice.glideStep))));
        if (voice.released)
            moved = std::min(moved, glide);
        voice.position += static_cast<double>(moved) * step;
        voice.gain = moved >= glide ? voice.targetGain : voice.gain + voice.glideStep * static_cast<float>(moved);
        if (moved < frames)
            voice.playing = false;
    }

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
    Limiter limiter;
    std::vector<std::shared_ptr<VoiceState>> voices;
    float masterGain = 1;
    float heardMasterGain = 1; ///< where the master gain was at the end of the last mix, from which it glides
    float masterStep = 0;      ///< a frame's change of the master gain until it reaches `masterGain`
    bool paused = false;
    /// While the voices keep time on the clock, the moment they have been moved on to.
    std::optional<double> clockedTo;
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

/// The machine's sound output, fed by the mixer on the output's own thread. An output that goes away, as headphones
/// unplugged or a sound server that restarts take it, is replaced by the machine's default one; while none plays, the
/// voices keep their time on the frame loop's clock, so that the game goes on as it would without sound.
class SoundCard final : public Device<AudioDevice> {
public:
    /// Null when the machine has no sound output.
    static std::shared_ptr<SoundCard> open() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return nullptr;
        auto card = std::shared_ptr<SoundCard>(new SoundCard);
        if (!card->openOutput())
            return nullptr;
        card->startOutput();
        return card;
    }
    SoundCard(const SoundCard&) = delete;
    SoundCard& operator=(const SoundCard&) = delete;
    ~SoundCard() override {
        // Closing waits for the output's thread, which reads the mixer, to end. Once the window has ended SDL as a
        // whole, that has closed the output already, and its number may be another's.
        if (SDL_WasInit(SDL_INIT_AUDIO) == 0)
            return;
        if (id != 0)
            SDL_CloseAudioDevice(id);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    void setPaused(bool value) override {
        paused = value;
        mixer->setPaused(paused);
        if (id != 0)
            SDL_PauseAudioDevice(id, paused ? 1 : 0);
    }

private:
    SoundCard() : Device(nullptr) {}

    /// Opens the default output, paused. The first sets the rate that the mixer keeps; a later one is asked for that
    /// rate, which SDL converts to where the output has another. Answers whether one opened.
    bool openOutput() {
        SDL_AudioSpec wanted{};
        wanted.freq = mixer ? mixer->frequency : cardFrequency;
        wanted.format = AUDIO_F32SYS;
        wanted.channels = cardChannels;
        wanted.samples = cardPeriodFrames;
        wanted.callback = &SoundCard::fill;
        wanted.userdata = this;
        SDL_AudioSpec given{};
        id = SDL_OpenAudioDevice(nullptr, 0, &wanted, &given, mixer ? 0 : SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        if (id == 0)
            return false;
        if (!mixer)
            mixer = std::make_shared<Mixer>(given.freq, cardChannels);
        return true;
    }

    /// Lets the output mix, unless the game is paused, and looks at it every frame from now on.
    void startOutput() {
        mixer->keepTimeByTheMix();
        SDL_PauseAudioDevice(id, paused ? 1 : 0);
        if (!outputWatch)
            outputWatch = Application::instance().addSystem(Phase::Input, [this] { watchOutput(); });
    }

    /// Replaces an output that SDL has given up on, which it reports as stopped (and with a removed device's event).
    /// SDL goes on asking a lost output for its mix at its pace, but plays none of it, and would so for the rest of
    /// the game.
    void watchOutput() {
        if (SDL_WasInit(SDL_INIT_AUDIO) == 0) // the window has ended SDL
            return;
        if (id != 0) {
            if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED)
                return;
            SDL_CloseAudioDevice(id);
            id = 0;
            mixer->keepTimeOnTheClock();
        }
        // An output that fails as soon as it opens is not opened again in every frame.
        const double now = Time::unscaledTime();
        const bool mayOpen = !lastOpened || now - *lastOpened >= reopenSeconds;
        if (mayOpen)
            lastOpened = now;
        if (mayOpen && openOutput()) {
            startOutput();
            tellOnce(toldOfReopening, "The sound output was lost: playing on the default output again.");
        } else {
            tellOnce(toldOfSilence, "The sound output was lost and no other plays: playing silently.");
        }
    }

    static void tellOnce(bool& told, const char* message) {
        if (!std::exchange(told, true))
            LogUtil::logWarning(message);
    }

    static void fill(void* card, Uint8* stream, int length) {
        const std::span<float> out(reinterpret_cast<float*>(stream), static_cast<std::size_t>(length) / sizeof(float));
        static_cast<SoundCard*>(card)->mixer->mix(out);
    }

    SDL_AudioDeviceID id = 0; ///< none while no output plays
    bool paused = false;
    std::optional<double> lastOpened; ///< when an output was last opened in place of a lost one
    bool toldOfReopening = false;
    bool toldOfSilence = false;
    Registration outputWatch;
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
