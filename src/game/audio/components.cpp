#include "game/audio/components.h"

#include "core/text/strings.h"
#include "engine/content/content_check.h"
#include "engine/scene/component_type.h"
#include "game/audio/audio_controller.h"
#include "game/audio/audio_studio.h"
#include "ui/binders/canvas_audio_manager.h"

namespace ZuGameEngine::inline audio {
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

/// Plays an interface sound whenever it is enabled.
class CanvasAudioPlayOneShotOnEnable final : public Engine::Component {
    void onCreated() override {
        if (!isBlank(eventName))
            CanvasAudioManager::loadAudio(eventName);
    }

    void onEnabled() override {
        if (!isBlank(eventName))
            CanvasAudioManager::playOneShot(eventName);
    }

    void checkContent(Engine::ContentCheck& check) const override {
        check.require(Engine::ContentCheck::Kind::Sound, eventName);
    }

    std::string eventName;

    ENGINE_FIELDS(Engine::Component, eventName)
};

} // namespace

void registerAudioComponents(Engine::ComponentRegistry& registry) {
    registry.add<EngineAudioStudio, PlayAudioBehaviour, CanvasAudioPlayOneShotOnEnable>();
}

} // namespace ZuGameEngine::inline audio
