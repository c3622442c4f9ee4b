#pragma once

#include "ui/namespaces.h"

#include <string>

namespace ZuRuntime::UI {

/// What the interface needs of the game's audio.
struct IAudioManager {
    virtual void loadAudio(const std::string& eventId) = 0;
    virtual void playOneShot(const std::string& eventId) = 0;

protected:
    ~IAudioManager() = default;
};

/// Where widgets ask for sounds. Without a manager they are silent.
class CanvasAudioManager {
public:
    static CanvasAudioManager& instance();
    static bool hasInstance();
    CanvasAudioManager(const CanvasAudioManager&) = delete;
    CanvasAudioManager& operator=(const CanvasAudioManager&) = delete;
    CanvasAudioManager() = default;

    /// The manager takes itself out, with null, before it ends.
    static void setAudioManager(IAudioManager* manager) {
        if (manager || hasInstance())
            instance().audioManager = manager;
    }
    static void loadAudio(const std::string& eventId) {
        if (IAudioManager* manager = instance().audioManager)
            manager->loadAudio(eventId);
    }
    static void playOneShot(const std::string& eventId) {
        if (IAudioManager* manager = instance().audioManager)
            manager->playOneShot(eventId);
    }

private:
    IAudioManager* audioManager = nullptr;
};

} // namespace ZuRuntime::UI
