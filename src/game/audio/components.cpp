#include "game/audio/components.h"

#include "core/futures/future.h"
#include "core/text/strings.h"
#include "engine/content/content_check.h"
#include "engine/scene/component_class.h"
#include "game/audio/audio_controller.h"
#include "game/audio/audio_studio.h"
#include "ui/binders/canvas_audio_manager.h"

namespace ZuGameEngine {
inline namespace audio {
namespace {

/// Plays an event on a channel whenever it is enabled: as a one-shot, or until it is disabled again.
class PlayAudioBehaviour final : public Engine::Component {
    bool isSetUp() const { return !isBlank(channel) && !isBlank(eventName); }

    void onCreated() override {
        if (isSetUp())
            AudioController::instance().loadSound(channel, eventName, 1, loop);
    }

    void onEnabled() override {
        if (!isSetUp())
            return;
        if (!playOneShot)
            AudioController::instance().play(channel, eventName);
        else if (channel != AudioChannels::SFX || AudioUtil::isSFXEnabled())
            AudioController::instance().playOneShot(eventName);
    }

    void onDisabled() override {
        if (isSetUp() && !playOneShot)
            AudioController::instance().stop(channel);
    }

    void checkContent(Engine::ContentCheck& check) const override {
        check.require(Engine::ContentCheck::Kind::Sound, eventName);
    }

    std::string channel;
    std::string eventName;
    bool playOneShot = false;
    bool loop = false;

    ENGINE_FIELDS(Engine::Component, channel, eventName, playOneShot, loop)
};

/// Plays an interface sound whenever it appears. A view is also enabled for a moment as it is loaded, and may appear
/// before its clip has arrived, so the sound waits for the clip and for a frame in which the view is still there.
class CanvasAudioPlayOneShotOnEnable final : public Engine::Component {
    void onCreated() override {
        if (!isBlank(eventName))
            load = AudioController::instance().loadSound(AudioChannels::UI, eventName, 1, false);
    }

    void onEnabled() override { isDue = static_cast<bool>(load); }

    void onFrame() override {
        if (isDue && load.isSuccess()) {
            isDue = false;
            CanvasAudioManager::playOneShot(eventName);
        }
    }

    void checkContent(Engine::ContentCheck& check) const override {
        check.require(Engine::ContentCheck::Kind::Sound, eventName);
    }

    std::string eventName;
    Future<> load; // empty without an event
    bool isDue = false;

    ENGINE_FIELDS(Engine::Component, eventName)
};

} // namespace

void registerAudioComponents(Engine::ComponentRegistry& registry) {
    registry.add<EngineAudioStudio, PlayAudioBehaviour, CanvasAudioPlayOneShotOnEnable>();
}

} // namespace audio
} // namespace ZuGameEngine
