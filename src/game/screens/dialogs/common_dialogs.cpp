/*
 * Implements the general popups: questions that answer through a future, a plain notice, the
 * loading curtain and the new player's story. The questions fill in their texts and end in
 * enquire(), and their buttons settle the future with hideAndResolve(). The story keeps a promise
 * and a timer of its own instead, and timer, skip button and hidePanel() all meet in its
 * hideAndResolve(). The curtain pairs showing and hiding with blocking and freeing the back key.
 */
#include "game/screens/dialogs/common_dialogs.h"

#include "core/events/registration.h"
#include "core/futures/future.h"
#include "core/singleton.h"
#include "core/text/localization_key.h"
#include "core/throw_error.h"
#include "framework/economy/currency_item.h"
#include "framework/game_states/game_state_machine.h"
#include "game/audio/audio_controller.h"
#include "game/screens/widgets/currency_elements.h"
#include "runtime/scheduler/schedulers.h"

namespace Kelvo::Marchfall::UI {

Future<bool> BooleanRequestConfirmationUI::show(const std::string& title, const std::string& message) {
    return show(title, message, LocalizationKey("General_Button_Yes").toString(),
                LocalizationKey("General_Button_No").toString());
}

Future<bool> BooleanRequestConfirmationUI::show(const std::string& title, const std::string& message,
                                                const std::string& confirmButtonText,
                                                const std::string& cancelButtonText) {
    setProperty("title", title);
    setProperty("message", message);
    confirmButton.setProperty("text", confirmButtonText);
    cancelButton.setProperty("text", cancelButtonText);
    return enquire();
}

ConfirmCurrencyMessageUI::ConfirmCurrencyMessageUI() : currencies(add<UISequence<CurrencyElement>>("")) {
    add<ButtonElement>("closeButton", [this] { hideAndResolve(false); });
    add<ButtonElement>("confirmButton", [this] { hideAndResolve(true); });
}

Future<bool> ConfirmCurrencyMessageUI::inquire(const std::string& title, const std::string& message,
                                               const StackableList& currencyItem) {
    // The rows are built in full before the panel is touched, so an item that is no currency
    // throws with the earlier texts and rows still in place.
    std::vector<std::shared_ptr<CurrencyElement>> elements;
    for (const StackableItemPtr& item : currencyItem) {
        const auto currency = tryItemAs<ICurrencyItem>(item);
        if (!currency)
            throwError<ArgumentException>("Not a currency: " + (item ? item->toString() : std::string("null")));
        elements.push_back(std::make_shared<CurrencyElement>(*currency));
    }
    setProperty("title", title);
    setProperty("message", message);
    currencies.setSequence(std::move(elements));
    return enquire();
}

InformationUI::InformationUI() {
    add<ButtonElement>("closeButton", [this] { hidePanel(); });
}

void InformationUI::inquire(const std::string& title, const std::string& description) {
    setProperty("title", title);
    setProperty("description", description);
    showPanel();
}

void InGameLoadingUI::showWhileWaiting(const Future<>& future) {
    if (future.isCompleted())
        return;
    showPanel();
    future.onComplete(lifetime.guard([this] {
        // Another wait may have closed the curtain by now, and then there is nothing left to hide.
        if (enabled() && !isHidden())
            hidePanel();
    }));
}

void InGameLoadingUI::onPanelShown(const StateParamPtr& stateParam, int prevState) {
    AnimatedPopupPanelElement::onPanelShown(stateParam, prevState);
    if (!std::exchange(backKeyBlocked, true))
        GameStateMachine::instance().registerBlockingBackButton(*this);
}

void InGameLoadingUI::hidePanel() {
    // The back key is freed here alone, so closing the curtain by a path round this override would
    // leave it blocked.
    if (std::exchange(backKeyBlocked, false))
        GameStateMachine::instance().unregisterBlockingBackButton(*this);
    AnimatedPopupPanelElement::hidePanel();
}

// The registration exists, empty, from the start, because it is later dereferenced without a null
// check.
NewPlayerStoryUI::NewPlayerStoryUI() : cancelAction(std::make_unique<Registration>()) {
    add<ButtonElement>("skipButton", [this] { hideAndResolve(false); });
}

NewPlayerStoryUI::~NewPlayerStoryUI() = default;

Future<bool> NewPlayerStoryUI::inquire() {
    if (const auto earlier = std::exchange(promise, nullptr))
        earlier->reject(futures::abortedError());
    promise = std::make_unique<Promise<bool>>();
    // The future is taken now because hideAndResolve() empties the promise. The new timer replaces
    // any earlier one: with a story begun at 0 s and again at 10 s, the old timer would otherwise
    // end the second at 17 s instead of 27 s.
    Future<bool> answer = promise->future();
    *cancelAction = cancelWhenDropped(
        UnscaledFrameTimeScheduler::Shared().addTask(ANIM_DURATION, [this] { hideAndResolve(true); }));
    showPanel();
    return answer;
}

void NewPlayerStoryUI::onPanelShown(const StateParamPtr& stateParam, int prevState) {
    PopupPanelElement::onPanelShown(stateParam, prevState);
    AudioController::instance().stop(AudioChannels::BGM);
    setProperty(BinderProperty::playAudio, true);
}

void NewPlayerStoryUI::hideAndResolve(bool ranToEnd) {
    // The back key comes here too, so that whoever waits for the story always hears an answer.
    *cancelAction = {};
    // The base class is called by name, since this class's own hidePanel() leads back here and
    // would recurse.
    if (enabled())
        PopupPanelElement::hidePanel();
    // The promise is taken out before it is resolved, so the first ending counts: a skip right
    // after the timer finds null and answers nothing.
    if (const auto pending = std::exchange(promise, nullptr))
        pending->resolve(ranToEnd);
}

ZU_SINGLETON_ACCESSORS(BooleanRequestConfirmationUI)

ZU_SINGLETON_ACCESSORS(ConfirmCurrencyMessageUI)

ZU_SINGLETON_ACCESSORS(InformationUI)

ZU_SINGLETON_ACCESSORS(InGameLoadingUI)

ZU_SINGLETON_ACCESSORS(JoystickUI)

ZU_SINGLETON_ACCESSORS(NewPlayerStoryUI)

} // namespace Kelvo::Marchfall::UI
