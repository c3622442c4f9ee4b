/*
 * Presents a summoned hero in a popup and answers true once it closes. `inquire` looks the hero
 * up, starts loading its voice and passes the request on; `setData` then fills the popup, plays
 * the voice when it is loaded and arms the automatic close. That close, a tap and `hidePanel` all
 * end in `hideAndResolve(true)`, while `cleanUp` drops what is still pending.
 */
#include "game/screens/heroes/new_character_ui.h"

#include "core/events/registration.h"
#include "core/futures/future.h"
#include "core/singleton.h"
#include "core/text/strings.h"
#include "game/audio/audio_controller.h"
#include "game/info/character_info.h"
#include "game/info/character_texts.h"
#include "game/screens/widgets/cell.h"
#include "runtime/scheduler/schedulers.h"
#include "ui/core/property_value_enum.h"

namespace Kelvo::Marchfall::UI {

namespace {

constexpr int voicedRarity = 6;
constexpr double autoCloseSeconds = 10;

// The rarity must match exactly: a hero of rarity 5 stays silent even with an event name.
bool hasVoice(const CharacterInfo& info) {
    return info.rarity == voicedRarity && !isBlank(info.gachaVOEventName);
}

} // namespace

NewCharacterUI::NewCharacterUI()
    : autoClose(std::make_unique<Registration>()), nameReg(std::make_unique<Registration>()),
      greetingsReg(std::make_unique<Registration>()) {}

NewCharacterUI::~NewCharacterUI() = default;

Future<bool> NewCharacterUI::inquire(const std::string& characterId, bool isNew) {
    const CharacterInfo* info = CharacterInfo::manager().tryGetValue(characterId);
    if (!info)
        return futures::sFalse();
    // A head start only: `setData` asks for the same sound again and is what plays it.
    if (hasVoice(*info))
        AudioController::instance().loadSound(AudioChannels::VO, info->gachaVOEventName, 1, false).onFailure([] {});
    return enquire({info, isNew});
}

void NewCharacterUI::setData(const CharacterReveal& reveal) {
    const CharacterInfo& info = *reveal.info;
    *nameReg = localizeProperty(*this, displayNameLabel, info.texts->displayName);
    *greetingsReg = localizeProperty(*this, greetingsLabel, info.texts->gachaGreetings);
    words.setEnabled(info.texts->gachaGreetings.hasValue()); // most squads have nothing to say: no empty speech panel

    // Cleared outside the condition, so that a hero without a voice also drops the load of the one
    // before.
    voiceLoad.clear();
    if (hasVoice(info)) {
        const std::string eventName = info.gachaVOEventName;
        voiceLoad.setFuture(
            AudioController::instance().loadSound(AudioChannels::VO, eventName, 1, false),
            [eventName] { AudioController::instance().play(AudioChannels::VO, eventName); },
            [](const ErrorPtr&) {}); // a voice that cannot be had is no reason to stop
    }

    rarity.setCurrentState(info.rarity);
    portrait.setSpriteName(info.portraitPath);
    model.setModel(info.modelPath);

    // The timer only shows the countdown; the scheduled task does the closing, so both take the
    // same length.
    timer.start(autoCloseSeconds);
    *autoClose = cancelWhenDropped(
        UnscaledFrameTimeScheduler::Shared().addTask(autoCloseSeconds, [this] { hideAndResolve(true); }));

    newTag.setEnabled(reveal.isNew);
    characterType.setCurrentState(info.type);
}

// The pending task captures `this`, and a late voice would speak over a closed popup.
void NewCharacterUI::cleanUp() {
    *autoClose = {};
    voiceLoad.clear();
}

void NewCharacterUI::skip() {
    // Once the reveal is going, its hide clip must play out: the popup goes only at its end.
    if (isHidden())
        return;
    playAnimation("skip");
    AudioController::instance().stop(AudioChannels::VO);
}

ZU_SINGLETON_ACCESSORS(NewCharacterUI)

} // namespace Kelvo::Marchfall::UI
