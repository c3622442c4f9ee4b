/*
 * Runs the game's channels and the sound events played on them. Events pass through two stages:
 * settings are registered by name from assets, then an event is loaded into one channel, which
 * fetches its clip and makes it playable. A load may come before its settings, in which case a
 * promise is kept until they are registered. Channels also have two stages, since they are built
 * from authored setups but can be used by name only after being added. Playing, stopping and
 * looping go through the event's channel, and one-shots pass a limiter kept for each event.
 */
#include "game/audio/audio_studio.h"

#include "core/error_ptr.h"
#include "core/futures/aggregate.h"
#include "core/log.h"
#include "core/singleton.h"
#include "core/text/strings.h"
#include "core/throw_error.h"
#include "engine/content/field_codecs.h"
#include "engine/scene/scene_object.h"
#include "engine/time.h"
#include "game/audio/audio_loading.h"
#include "runtime/asset/asset_manager_impl.h"

namespace ZuGameEngine {
inline namespace audio {
namespace {

using StudioHandle = Engine::Handle<EngineAudioStudio>;

// In seconds, counted from the start of the last admitted shot of the same event.
constexpr double playOneShotMinimumCooldown = 0.1;
constexpr std::size_t maxShotCount = 3;

struct CreatedStudio : Singleton<CreatedStudio> {
    StudioHandle studio;
};

// An instantiated object without the studio component is destroyed again, so a bad template leaves
// nothing behind in the scene. The empty handle is stored in that case too, so `instance` stays
// null.
StudioHandle instantiateStudio(const Engine::Handle<Engine::SceneObject>& template_) {
    if (!template_) {
        LogUtil::logError("Cannot Load EngineAudioStudio from Resources");
        return nullptr;
    }
    Engine::SceneObject& object = template_->instantiate();
    const StudioHandle studio = object.getComponent<EngineAudioStudio>();
    if (!studio) {
        LogUtil::logError("Studio does not contain EngineAudioStudio Component");
        object.destroy();
    }
    return CreatedStudio::instance().studio = studio;
}

std::string notInitialized(const std::string& channel) {
    return "Audio Channel is not initialized: " + channel;
}

// An event belongs to one channel at a time, so a request that names another is refused rather
// than redirected.
bool isInChannel(const AudioLoadSettings& event, const std::string& channel) {
    if (event.channel != channel)
        LogUtil::logError("Audio event loaded in incorrect channel: " + event.eventName +
                          " - channel: " + event.channel);
    return event.channel == channel;
}

} // namespace

// With a clip of length 2, a shot at 10.0 is admitted and ends at 12.0, and one at 10.05 is
// refused because it comes before 10.1. Shots at 10.2 and 10.4 fill the three places, so one at
// 11.0 is refused, while at 12.1 the first has expired and a new one fits. Refused shots change
// neither the end times nor the last start. Looking only at the front works because a counter
// serves one event, whose clip length is the same each time, so the ends stay in order.
bool EngineAudioStudio::PlayOneShotCounter::admit(double now, double clipLength) {
    while (!endTimes.empty() && endTimes.front() < now)
        endTimes.pop_front();
    if (now < lastPlayed + playOneShotMinimumCooldown || endTimes.size() >= maxShotCount)
        return false;
    endTimes.push_back(now + clipLength);
    lastPlayed = now;
    return true;
}

// An existing studio is returned as it is, whatever path is given, but a blank path fails even
// then because it is checked first.
Future<StudioHandle> EngineAudioStudio::create(const CreateParam& param) {
    if (isBlank(param.studioPath))
        return futures::failure<StudioHandle>(newError<ArgumentNullException>("Invalid Audio Studio Path"));
    if (instance()) {
        LogUtil::logWarning("Audio Studio already created, skip creation");
        return futures::success(StudioHandle(instance()));
    }
    return AssetManager::instance()
        .loadAssetAsync<Engine::SceneObject>(param.studioPath, AssetLoadOption::ForceLoadLocal)
        .map(instantiateStudio);
}

EngineAudioStudio* EngineAudioStudio::instance() {
    return CreatedStudio::instance().studio.get();
}

struct EngineAudioStudio::PendingSettings {
    // An entry exists only from the first request for unknown settings until they are registered.
    std::map<std::string, Promise<AudioEventSettings>> byEvent;
};

EngineAudioStudio::EngineAudioStudio() : pendingSettings(std::make_unique<PendingSettings>()) {}

EngineAudioStudio::~EngineAudioStudio() = default;

// Builds the authored channels without entering them in `channelsDict`; `addChannel` does that by
// name. The built-in settings are marked local, which later makes their clips load with the local
// option.
void EngineAudioStudio::onCreated() {
    for (const AudioChannelSetup& setup : channels)
        openChannels.emplace_back(setup);
    if (localAudioSettings)
        addSettings(*localAudioSettings, true);
}

// Appending to a deque invalidates its iterators but not references to its elements, hence the
// index and the size read anew at each turn. A channel added during the loop is updated in the
// same frame.
void EngineAudioStudio::onFrame() {
    for (std::size_t i = 0; i < openChannels.size(); ++i) // an end callback may add a channel
        openChannels[i].update(Engine::Time::unscaledDeltaTime());
}

void EngineAudioStudio::addSettings(const AudioEventSettingsAsset& settings, bool isLocal) {
    for (AudioEventSettings event : settings.eventSettingsList) {
        event.isLocal = isLocal;
        // Stored before the promise is resolved, so whatever runs on resolving already finds the
        // event registered. An event loaded earlier keeps the settings its own future gave it,
        // even when they are replaced here.
        audioSettings[event.eventName] = event;
        // Extracting takes the promise out of the map before it is resolved, so it is resolved
        // once and later requests are answered from `audioSettings`.
        if (const auto pending = pendingSettings->byEvent.extract(event.eventName))
            pending.mapped().resolve(event);
        if (!isBlank(settings.preloadChannel))
            loadSound(settings.preloadChannel, event.eventName, 1, false);
    }
}

// All the loads are started before their results are gathered, and each asset is registered as it
// arrives. If two assets define the same event, the one that arrives last wins, which need not be
// the last in `paths`.
Future<> EngineAudioStudio::loadAudioSettings(const std::vector<std::string>& paths) {
    std::vector<Future<>> loads;
    loads.reserve(paths.size());
    for (const std::string& path : paths)
        loads.push_back(AssetManager::instance()
                            .loadAssetAsync<AudioEventSettingsAsset>(path, AssetLoadOption::TrackAssetExist)
                            .map(lifetime.guard([this](const auto& asset) { addSettings(*asset, false); }))
                            .logFailureError("Unable to load audio settings at " + path)
                            .asAny());
    return futures::sequence(loads).asAny();
}

// The first request for an unknown event creates its promise and later ones share it. Such a
// future stays open until an asset names the event, so a misspelled name waits instead of failing.
Future<AudioEventSettings> EngineAudioStudio::getAudioEventSettingFuture(const std::string& eventName) {
    const auto known = audioSettings.find(eventName);
    return known != audioSettings.end() ? futures::success(known->second)
                                        : pendingSettings->byEvent[eventName].future();
}

bool EngineAudioStudio::isAlreadyRegistered(const std::string& channel) const {
    if (channelsDict.contains(channel))
        LogUtil::logError("Channel " + channel + " already exist");
    return channelsDict.contains(channel);
}

// Registers a channel that was authored in the template; a name without a setup is only logged.
// The stored pointer stays valid because `openChannels` is a deque that is only ever appended to.
void EngineAudioStudio::addChannel(const std::string& channel) {
    if (isAlreadyRegistered(channel))
        return;
    const auto authored = std::ranges::find(openChannels, channel, &AudioChannel::channelName);
    if (authored == openChannels.end())
        return LogUtil::logError(channel + " Channel is not setup");
    channelsDict[channel] = &*authored;
}

void EngineAudioStudio::addChannel(AudioChannelSetup setup) {
    if (isAlreadyRegistered(setup.channelName))
        return;
    // Takes the name from the stored channel, since the setup has been moved from by then.
    AudioChannel& channel = openChannels.emplace_back(std::move(setup));
    channelsDict[channel.channelName()] = &channel;
}

AudioChannel* EngineAudioStudio::findChannel(const std::string& channel) {
    if (const auto found = channelsDict.find(channel); found != channelsDict.end())
        return found->second;
    LogUtil::logError(notInitialized(channel));
    return nullptr;
}

EngineAudioStudio::LoadedEvent EngineAudioStudio::findLoaded(const std::string& eventName) const {
    if (const auto found = audioLoadSettings.find(eventName); found != audioLoadSettings.end())
        return found->second;
    LogUtil::logError("Audio event is not loaded: " + eventName);
    return nullptr;
}

void EngineAudioStudio::setMasterVolume(float value) {
    Engine::AudioListener::instance().setVolume(value);
}

void EngineAudioStudio::setVolume(const std::string& channel, float value) {
    if (AudioChannel* found = findChannel(channel))
        found->setVolume(value);
}

void EngineAudioStudio::setMuted(const std::string& channel, bool muted) {
    if (AudioChannel* found = findChannel(channel))
        found->setMuted(muted);
}

// Reaches every open channel, including those that are not registered by name yet.
void EngineAudioStudio::setMutedAll(bool muted) {
    for (AudioChannel& channel : openChannels)
        channel.setMuted(muted);
}

Future<> EngineAudioStudio::loadSound(const std::string& channel, const std::string& eventName, float, bool loop) {
    // Checked before an entry is made, so every loaded event names a registered channel. The
    // unchecked `at` lookups in `silence`, `play`, `setLoop` and `playOneShot` rely on this.
    if (!channelsDict.contains(channel))
        return futures::failure(notInitialized(channel));

    // Refers to the map's own slot, which is empty for a new event and is filled below. A repeated
    // load into the same channel reuses the event and leaves its loop flag alone; `setLoop`
    // changes that.
    LoadedEvent& event = audioLoadSettings[eventName];
    if (!event) {
        event = std::make_shared<AudioLoadSettings>(channel, eventName, loop, getAudioEventSettingFuture(eventName));
    } else if (event->channel != channel) {
        LogUtil::logWarning("Event " + eventName + " already loaded in channel " + event->channel + ", moving " +
                            eventName + " to " + channel);
        // Must come before the channel is changed, because `silence` finds the player through the
        // event's current channel. The clip is kept, so moving an event does not load it again.
        silence(event);
        event->channel = channel;
        event->loop = loop;
    }
    return event->load();
}

void EngineAudioStudio::unloadSound(const std::string& eventName) {
    // Extracting removes the event from the map at once while the node keeps it alive for the two
    // calls below. An event that is not loaded is passed over without a log.
    if (const auto entry = audioLoadSettings.extract(eventName)) {
        silence(entry.mapped());
        entry.mapped()->unload();
    }
}

// Stops the channel only if this event is the one playing there, so another event's sound is left
// alone. Dropping the counter gives the event a fresh limit if it is loaded again.
void EngineAudioStudio::silence(const LoadedEvent& event) {
    if (AudioChannel& channel = *channelsDict.at(event->channel); channel.isPlaying(event))
        channel.stop();
    playOneShotCooldown.erase(event->eventName);
}

// Answers -1 when the event is not loaded or its clip is not available; in the second case `clip`
// has already logged the precise reason.
float EngineAudioStudio::getLength(const std::string& eventName) {
    const auto event = audioLoadSettings.find(eventName);
    if (event == audioLoadSettings.end())
        LogUtil::logError("Cannot get length, Audio event is not loaded: " + eventName);
    else if (const AudioClipPtr clip = event->second->clip())
        return clip->length();
    else
        LogUtil::logError("Cannot get length, Audio is null: " + eventName);
    return -1;
}

bool EngineAudioStudio::play(const std::string& channel, const std::string& eventName) {
    const LoadedEvent event = findLoaded(eventName);
    if (!event)
        return false;
    // Also guards the reads of `settings` further down, since a clip can be had only after the
    // settings have arrived.
    if (!event->clip()) {
        LogUtil::logWarning("Audio play skipped for event: " + eventName);
        return false;
    }
    if (!isInChannel(*event, channel))
        return false;

    AudioChannel& player = *channelsDict.at(channel);
    // An event that is already playing is left to run on, and the call counts as a success, so
    // repeated requests for the same music do not restart it.
    if (player.isPlaying(event))
        return true;
    player.play(event, event->loop ? AudioChannel::AudioPlayMode::Loop : AudioChannel::AudioPlayMode::Play);
    if (event->settings().fadeInTime > 0)
        player.fadeIn(event->settings().fadeInTime);
    return true;
}

// True means that the channel exists, not that something was playing. With no current event, or
// one without a fade-out time, the channel is stopped outright.
bool EngineAudioStudio::stop(const std::string& channel) {
    AudioChannel* player = findChannel(channel);
    if (!player)
        return false;
    if (const auto& event = player->currentClip(); event && event->settings().fadeOutTime > 0)
        player->fadeOut(event->settings().fadeOutTime);
    else
        player->stop();
    return true;
}

void EngineAudioStudio::setLoop(const std::string& channel, const std::string& eventName, bool loop) {
    const LoadedEvent event = findLoaded(eventName);
    if (!event || !isInChannel(*event, channel))
        return;
    // Kept on the event even when it is silent, because the next `play` picks its mode from this
    // flag. A channel that is playing the event has to be told separately.
    event->loop = loop;
    if (AudioChannel& player = *channelsDict.at(channel); player.isPlaying(event))
        player.setLoop(loop);
}

bool EngineAudioStudio::playOneShot(const std::string& eventId) {
    const LoadedEvent event = findLoaded(eventId);
    const AudioClipPtr clip = event ? event->clip() : nullptr;
    if (!clip) {
        LogUtil::logWarning("PlayOneShot skipped for event: " + eventId);
        return false;
    }
    // The counter is created at the event's first shot. Its initial last start of -1 lets a shot
    // at time 0 through, since 0 is not below -0.9. Only shots with a clip get here, so a skipped
    // one uses up no place.
    if (playOneShotCooldown[eventId].admit(Engine::Time::time(), clip->length()))
        channelsDict.at(event->channel)->playOneShot(*clip);
    return true;
}

} // namespace audio
} // namespace ZuGameEngine
