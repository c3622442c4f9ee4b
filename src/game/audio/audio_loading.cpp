/*
 * Loads audio clips by path and counts their holders, and ties each loaded event to its settings
 * and its clip. An event's load waits for its settings, asks the shared loader for the clip they
 * name, and succeeds when the sample data is in memory. The loader keeps one future per path, so
 * events that name the same clip share a load, and the data is released when the count returns to
 * zero. Each event takes at most one hold at a time and gives it back when unloaded.
 */
#include "game/audio/audio_loading.h"

#include "core/error_ptr.h"
#include "core/errors.h"
#include "core/log.h"
#include "core/singleton.h"
#include "core/throw_error.h"
#include "runtime/asset/asset_manager_impl.h"
#include "runtime/threading/routine_executor.h"

#include <fmt/core.h>
#include <map>

namespace ZuGameEngine {
inline namespace audio {
namespace {

using Engine::AudioDataLoadState;

// Starts the data load and then polls it: the routine returns true to be run again while the clip
// is loading, and false once it has settled the promise. The lambda captures its own copies of the
// clip, path and promise, since this function returns long before the load may end.
Future<AudioClipPtr> loadData(const AudioClipPtr& clip, const std::string& path) {
    const Promise<AudioClipPtr> loaded;
    clip->loadAudioData();
    RoutineExecutor::instance().execute([=] {
        switch (clip->loadState()) {
        case AudioDataLoadState::Loading: return true;
        case AudioDataLoadState::Loaded: loaded.resolve(clip); break;
        case AudioDataLoadState::Unloaded: loaded.reject("Audio clip already unloaded: " + path); break;
        case AudioDataLoadState::Failed: loaded.reject("Audio clip load failed: " + path); break;
        }
        return false;
    });
    return loaded.future();
}

/// A clip that did not load, whether the asset was missing or came without a clip, is reported the same way.
Future<AudioClipPtr> fileLoadFailed(const std::string& path, ErrorPtr cause = {}) {
    const std::string message = "Audio file load failed: " + path;
    LogUtil::logError(message);
    return futures::failure<AudioClipPtr>(FileLoadException(message, std::move(cause)));
}

Future<AudioClipPtr> loadClip(const std::string& path, AssetLoadOption options) {
    // The recovery stands before the flatmap so that it sees only a failed asset load. A missing
    // clip inside a successful load is caught by the null check, and a failure of the sample data
    // passes on with the message from the polling above.
    return AssetManager::instance()
        .loadAssetAsync<Engine::AudioClip>(path, options | AssetLoadOption::CacheBundle)
        .recoverWith([path](const ErrorPtr& cause) { return fileLoadFailed(path, cause); })
        .flatmap([path, options](const AudioClipPtr& clip) {
            if (!clip)
                return fileLoadFailed(path);
            Future<AudioClipPtr> data = loadData(clip, path);
            // The bundle is let go only after the data load has ended, in success or failure,
            // because the data may still be read from it until then. Clips loaded with the local
            // option skip this step.
            if (!hasFlag(options, AssetLoadOption::ForceLoadLocal))
                data.onComplete([path] { AssetManager::unloadBundleOfAsset(path, false); });
            return data;
        });
}

} // namespace

struct AudioClipLoader::Clips {
    struct HeldClip {
        Future<AudioClipPtr> future;
        // Starts at 0 and is raised by the call that creates the entry, so a stored entry has at
        // least 1 between calls.
        int referenceCount = 0;
    };

    std::map<std::string, HeldClip> byPath;
};

AudioClipLoader::AudioClipLoader() : clips_(std::make_unique<Clips>()) {}

AudioClipLoader::~AudioClipLoader() = default;

// Only the first call for a path starts a load, and its options apply; later callers join that
// future whatever options they pass. A failed future stays in the map as well, so a new attempt
// starts only after its holders have all unloaded.
Future<AudioClipPtr> AudioClipLoader::loadAudioClip(const std::string& path, AssetLoadOption options) {
    auto& clips = clips_->byPath;
    auto held = clips.find(path);
    if (held == clips.end())
        held = clips.emplace(path, Clips::HeldClip{loadClip(path, options)}).first;
    ++held->second.referenceCount;
    return held->second.future;
}

void AudioClipLoader::unloadAudioClip(const std::string& path) {
    auto& clips = clips_->byPath;
    const auto held = clips.find(path);
    if (held == clips.end())
        return LogUtil::logError("Audio clip not loaded: " + path);
    // After two loads the count is 2: the first unload leaves 1 and returns here, the second
    // reaches 0 and goes on to release the clip.
    if (--held->second.referenceCount > 0)
        return;

    // Copied before the erase, which destroys the entry that holds it. The callback below runs
    // only on success, so a failed load has no data to release.
    const Future<AudioClipPtr> future = held->second.future;
    clips.erase(held);
    future.onSuccess([this, path](const AudioClipPtr& clip) {
        // A clip that was still loading may have been asked for again since.
        if (!clips_->byPath.contains(path))
            clip->unloadAudioData();
    });
}

struct AudioLoadSettings::Loads {
    Future<AudioEventSettings> settingFuture;
    Future<AudioClipPtr> future; // empty until `load`
    Future<> loaded;             // the same, without the clip, as `load` hands it out
};

AudioLoadSettings::AudioLoadSettings(std::string channel, std::string eventName, bool loop,
                                     Future<AudioEventSettings> settingFuture)
    : channel(std::move(channel)), eventName(std::move(eventName)), loop(loop),
      loads(std::make_unique<Loads>(Loads{std::move(settingFuture), {}})) {}

AudioLoadSettings::~AudioLoadSettings() = default;

// Needs settings that have arrived successfully. A non-null result from `clip` proves that, which
// is why callers ask for the clip first.
const AudioEventSettings& AudioLoadSettings::settings() const {
    return loads->settingFuture.value();
}

// The order of the checks matters: the later messages read the clip path from the settings, and
// the future's value is read only once it is known to have succeeded.
AudioClipPtr AudioLoadSettings::clip() const {
    const Future<AudioEventSettings>& settingFuture = loads->settingFuture;
    const Future<AudioClipPtr>& future = loads->future;
    if (!settingFuture.isSuccess())
        LogUtil::logError("Audio Clip setting not loaded: " + eventName);
    else if (!future)
        LogUtil::logError("Audio Clip is not loaded: " + settings().clipPath);
    else if (!future.isCompleted())
        LogUtil::logWarning("Audio Clip is still loading: " + settings().clipPath);
    else if (future.isFailure())
        LogUtil::logError("Audio Clip has failed to load: " + settings().clipPath);
    else {
        // Data that is not loaded is only reported here; the clip is still returned, so callers
        // cannot take a non-null clip as proof that its data is ready.
        if (const AudioDataLoadState state = future.value()->loadState(); state != AudioDataLoadState::Loaded)
            LogUtil::logError(
                fmt::format("Audio Clip asset is loaded but its data is not fully loaded: clipPath={}, loadState={}",
                            settings().clipPath, Engine::nameOf(state)));
        return future.value();
    }
    return nullptr;
}

Future<> AudioLoadSettings::load() {
    const Future<AudioEventSettings>& settingFuture = loads->settingFuture;
    Future<AudioClipPtr>& future = loads->future;
    if (!settingFuture.isCompleted())
        LogUtil::logWarning("Audio Clip setting not ready for load: " + eventName);
    if (!future) {
        future = settingFuture.flatmap([](const AudioEventSettings& settings) {
            // Turns an exception thrown while the load is being started into a failed future, so
            // callers meet a single kind of failure.
            return futures::exceptionToFailure([&] {
                const auto options = settings.isLocal ? AssetLoadOption::ForceLoadLocal : AssetLoadOption::None;
                return AudioClipLoader::instance().loadAudioClip(settings.clipPath, options);
            });
        });
        // One future for every caller, heard here: what fails is kept for `clip`, which names it at each play. A
        // load that is over already is handed on as it stands, since a future derived from it would fail before
        // anything could listen.
        loads->loaded = future.isFailure() ? futures::failure(future.exception()) : future.asAny().onFailure([] {});
    }
    return loads->loaded;
}

// Gives back the hold that `load` took. Clearing both futures makes a second unload do nothing, so
// the count is not lowered twice, and lets a later `load` start afresh.
void AudioLoadSettings::unload() {
    Future<AudioClipPtr>& future = loads->future;
    if (!future || !loads->settingFuture.isSuccess())
        return;
    AudioClipLoader::instance().unloadAudioClip(settings().clipPath);
    future = {};
    loads->loaded = {};
}

} // namespace audio

ZU_SINGLETON_ACCESSORS(AudioClipLoader)

} // namespace ZuGameEngine
