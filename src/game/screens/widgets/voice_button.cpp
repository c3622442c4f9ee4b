/*
 * Loads and plays a hero's voice line on a tap and shows its bubble meanwhile. Both setters go
 * through `setLine`, which resets whatever was playing before it binds the new line. Playback and
 * the bubble start only once the load completes, and a timer then hides the bubble.
 */
#include "game/screens/widgets/voice_button.h"

#include "core/futures/future.h"
#include "core/text/localization_key.h"
#include "core/text/strings.h"
#include "framework/errors/error_handler.h"
#include "game/audio/audio_controller.h"
#include "game/info/character_info.h"
#include "game/info/character_texts.h"
#include "runtime/scheduler/schedulers.h"

namespace Kelvo::Marchfall::UI {

void CharacterVoiceButtonElement::setCharacterGreetings(const CharacterInfo& info) {
    setLine(info.greetingEventName, info.texts->greetings);
}

void CharacterVoiceButtonElement::setGachaGreetings(const CharacterInfo& info) {
    setLine(info.gachaVOEventName, info.texts->gachaGreetings);
}

void CharacterVoiceButtonElement::setLine(const std::string& eventName, const LocalizationKey& words) {
    resetGreeting();
    // A blank event name disables the button and clears both its action and its words.
    const bool hasLine = !isBlank(eventName);
    setEnabled(hasLine);
    setLeftClick(hasLine ? [this, eventName] { playAudio(eventName); } : Action());
    text.setText(hasLine ? words.toStringOrEmpty() : "");
}

void CharacterVoiceButtonElement::resetGreeting() {
    // Dropped first, so that a load still under way does not start the line after the reset.
    loading.clear();
    hideTask = {};
    AudioController::instance().stop(AudioChannels::VO);
    animation.playAnimation(ANIM_HIDE);
    animation.setEnabled(false);
}

void CharacterVoiceButtonElement::playAudio(const std::string& eventName) {
    // A timer left from the previous tap would hide the new bubble too early.
    hideTask = {};
    const Future<> load = AudioController::instance().loadSound(AudioChannels::VO, eventName, 1, false);
    loading.setFuture(ErrorHandler::handleFailure(load), [this, eventName] {
        AudioController::instance().play(AudioChannels::VO, eventName);
        animation.setEnabled(true);
        animation.playAnimation(ANIM_SHOW);
        // With no positive length no timer is set, and the bubble stays until `resetGreeting`.
        if (const float length = AudioController::instance().getLength(eventName); length > 0)
            hideTask = cancelWhenDropped(
                UnscaledFrameTimeScheduler::Shared().addTask(length, [this] { animation.playAnimation(ANIM_HIDE); }));
    });
}

} // namespace Kelvo::Marchfall::UI
