#pragma once

#include "engine/scene/handle.h"
#include "game/audio/audio_system.h"

#include <functional>
#include <vector>

namespace ZuGameEngine {
inline namespace audio {

class EngineAudioStudio;

/// Holds the one audio system that everybody uses, and keeps its volumes and mutes equal to the player's preferences.
namespace AudioController {

/// Without a studio, the game goes on with a `DummyAudioSystem`.
void initialize(Engine::Handle<EngineAudioStudio> studio, const std::vector<std::string>& channels);
bool isInitialized();
/// The studio for as long as it lives; a `DummyAudioSystem` before and after.
IAudioSystem& instance();

/// Loads a sound that what waits for it can do without, such as a stage's music or an effect's sound: a load that
/// fails, as when the sounds' bundle cannot be downloaded, is logged and answers success, so that the stage or effect
/// comes without its sound rather than not at all.
Future<> preloadSound(const std::string& channel, const std::string& eventName, float volume, bool loop);

/// These act on whichever system is in use when they are called.
std::function<void()> createPlayAction(std::string channel, std::string eventName);
std::function<void()> createStopAction(std::string channel);

} // namespace AudioController

/// Whether the battle's sounds may play. They are switched off while a screen covers it.
namespace AudioUtil {

void setSFXEnable(bool enabled);
bool isSFXEnabled();
bool isSFXVoiceEnabled();

} // namespace AudioUtil

} // namespace audio
} // namespace ZuGameEngine
