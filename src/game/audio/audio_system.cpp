/*
 * Holds the shared load shortcut of the audio interface and the silent implementation, which logs
 * requests and plays nothing. Its loads answer with success, so code that waits for a clip can go
 * on, while play and stop answer false.
 */
#include "game/audio/audio_system.h"

#include "core/futures/future.h"
#include "core/log.h"

namespace ZuGameEngine {
inline namespace audio {

void IAudioSystem::loadAudio(const std::string& eventId) {
    // The future is dropped here, so a caller that must know when the clip is ready has to use
    // loadSound itself.
    loadSound(AudioChannels::UI, eventId, 1, false);
}

DummyAudioSystem::DummyAudioSystem() {
    LogUtil::logWarning("Creating Dummy Audio System");
}

void DummyAudioSystem::addChannel(const std::string& channel) {
    LogUtil::log("Dummy Audio Add Channel: " + channel);
}

Future<> DummyAudioSystem::loadSound(const std::string& channel, const std::string& soundName, float, bool) {
    LogUtil::log("Dummy Audio Load Sound - Channel: " + channel + ", Sound: " + soundName);
    return futures::success();
}

bool DummyAudioSystem::play(const std::string& channel, const std::string& eventName) {
    LogUtil::log("Dummy Audio Play - Channel: " + channel + ", Event: " + eventName);
    return false;
}

bool DummyAudioSystem::stop(const std::string& channel) {
    LogUtil::log("Dummy Audio Stop - Channel: " + channel);
    return false;
}

bool DummyAudioSystem::playOneShot(const std::string& eventId) {
    LogUtil::log("Dummy Audio Play One Shot: " + eventId);
    return false;
}

} // namespace audio
} // namespace ZuGameEngine
