#pragma once

#include "core/futures/future.h"
#include "engine/audio/audio_clip.h"
#include "game/audio/audio_settings.h"
#include "runtime/asset/asset_manager.h"

#include <map>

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
    AudioClipLoader() = default;

    /// Succeeds once the clip can be played. Every call counts as a holder, also when the load fails.
    Future<AudioClipPtr> loadAudioClip(const std::string& path, AssetLoadOption options);
    void unloadAudioClip(const std::string& path);

private:
    struct HeldClip {
        Future<AudioClipPtr> future;
        int referenceCount = 0;
    };

    std::map<std::string, HeldClip> clips;
};

/// An event that was loaded into a channel. Its settings and its clip may both still be on their way.
class AudioLoadSettings {
public:
    AudioLoadSettings(std::string channel, std::string eventName, bool loop, Future<AudioEventSettings> settingFuture);

    const AudioEventSettings& settings() const { return settingFuture.value(); }
    /// Null, with the reason in the log, unless the clip has arrived.
    AudioClipPtr clip() const;

    Future<AudioClipPtr> load();
    void unload();

    std::string channel;
    const std::string eventName;
    bool loop;

private:
    Future<AudioEventSettings> settingFuture;
    Future<AudioClipPtr> future; // empty until `load`
};

} // namespace audio
} // namespace ZuGameEngine
