#pragma once

#include "core/futures/fwd.h"
#include "engine/audio/audio_clip.h"
#include "game/audio/audio_settings.h"
#include "runtime/asset/asset_manager.h"

#include <memory>
#include <string>

namespace ZuGameEngine {
inline namespace audio {

using AudioClipPtr = std::shared_ptr<Engine::AudioClip>;

/// Loads each clip once, however many events name it, and releases its data with the last of them.
class AudioClipLoader {
public:
    static AudioClipLoader& instance();
    static bool hasInstance();
    AudioClipLoader(const AudioClipLoader&) = delete;
    AudioClipLoader& operator=(const AudioClipLoader&) = delete;
    AudioClipLoader();
    ~AudioClipLoader();

    /// Succeeds once the clip can be played. Every call counts as a holder, also when the load fails.
    Future<AudioClipPtr> loadAudioClip(const std::string& path, AssetLoadOption options);
    void unloadAudioClip(const std::string& path);

private:
    /// Each clip's load and how many hold it, by path, in the source: this header needs only the futures' names.
    struct Clips;

    std::unique_ptr<Clips> clips_;
};

/// An event that was loaded into a channel. Its settings and its clip may both still be on their way.
class AudioLoadSettings {
public:
    AudioLoadSettings(std::string channel, std::string eventName, bool loop, Future<AudioEventSettings> settingFuture);
    ~AudioLoadSettings();

    const AudioEventSettings& settings() const;
    /// Null, with the reason in the log, unless the clip has arrived.
    AudioClipPtr clip() const;

    /// The clip's load, shared by every load of the event, without its value (`clip` reads that). A clip that cannot
    /// be had is reported where its load fails, and each play of the event reports it again, so the event hears the
    /// failure itself: a caller may start the load and never wait for it.
    Future<> load();
    void unload();

    std::string channel;
    const std::string eventName;
    bool loop;

private:
    /// The settings' and the clip's futures, in the source, so that the channels that play an event need no futures.
    struct Loads;

    std::unique_ptr<Loads> loads;
};

} // namespace audio
} // namespace ZuGameEngine
