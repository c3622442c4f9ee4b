/*
 * Turns an error into a text for the player and a set of buttons, and resolves a future with the
 * answer of the one pressed. showError() logs the error, picks the message and opens the popup,
 * and setData() enables the buttons that match the options. The back button is blocked while the
 * panel is up.
 */
#include "framework/panels/error_confirmation_ui.h"

#include "core/error_ptr.h"
#include "core/futures/future.h"
#include "core/log.h"
#include "core/singleton.h"
#include "core/text/format.h"
#include "framework/errors/damaged_save_exception.h"
#include "framework/errors/error_handler.h"
#include "framework/errors/error_resolution_flags.h"
#include "framework/errors/exceptions.h"
#include "framework/game_states/game_state_machine.h"
#include "framework/tables/records/localization_info.h"

namespace ZuGameEngine {

ErrorConfirmationUI::ErrorConfirmationUI() {
    addButton("ignoreButton", ErrorResolution::Ignore);
    addButton("retryButton", ErrorResolution::Retry);
    addButton("softRestartButton", ErrorResolution::SoftRestart);
    addButton("hardRestartButton", ErrorResolution::HardRestart);
}

void ErrorConfirmationUI::addButton(std::string_view path, ErrorResolution answer) {
    buttons.emplace_back(answer, &add<ButtonElement>(path, [this, answer] { hideAndResolve(answer); }));
}

// The typeid test matches ZuException itself only, so a class derived from it is logged as an
// exception. A null error is not logged, yet the popup is still requested.
Future<ErrorResolution> ErrorConfirmationUI::showError(const ErrorPtr& error, ErrorResolution options) {
    // A plain refusal of what the player asked for (a name in use, too little gold) is shown, not a fault of the game.
    if (const Exception* thrown = error.get(); thrown && typeid(*thrown) == typeid(ZuException))
        LogUtil::logWarning("Refused: " + error->message());
    else if (error)
        LogUtil::logException(error);
    return enquire({extractMessage(error, options), options});
}

// For a server refusal, a localized text for its key wins, then a code of 0 or more. With neither,
// it passes by the other branches and gets the general text at the end, as does an error of a type
// not tested here.
std::string ErrorConfirmationUI::extractMessage(const ErrorPtr& error, ErrorResolution options) const {
    if (const auto* refusal = error.as<ZuServerException>()) {
        const std::string& key = refusal->serverMessage;
        if (std::string known; LocalizationInfo::manager().tryGetString(ErrorMessage::getLocalizationKey(key), known))
            return key == ErrorMessage::BANNED ? formatText(known, userId) : known;
        if (const int code = ErrorCode::getErrorCode(key); code >= 0)
            return ZuException::getLocalized(ErrorMessage::PROTOCOL_ERROR, code);
    } else if (const auto* own = error.as<ZuException>()) {
        return own->localized();
    } else if (const auto* damaged = error.as<DamagedSaveException>()) {
        return damaged->localized();
    } else if (error.is<FileLoadException>()) {
        return ZuException::getLocalized(ErrorMessage::FILE_DOWNLOAD_FAILED);
    }
    return ErrorResolutionExtension::getErrorMessage(options);
}

void ErrorConfirmationUI::setData(const Data& data) {
    text.setProperty(BinderProperty::text, data.message);
    // The popup is reused, so each button is set both ways. Otherwise one left on by an earlier
    // request could give an answer that is not among these options.
    for (const auto& [answer, button] : buttons)
        button->setEnabled(hasFlag(data.options, answer));
}

void ErrorConfirmationUI::onPanelShown(const StateParamPtr& stateParam, int prevState) {
    AnimatedAsyncPopupPanelElement::onPanelShown(stateParam, prevState);
    if (!std::exchange(backKeyBlocked, true))
        GameStateMachine::instance().registerBlockingBackButton(*this);
}

void ErrorConfirmationUI::_hidePanel() {
    // Unregisters only what onPanelShown() registered, and clears the flag so that the next
    // showing registers again.
    if (std::exchange(backKeyBlocked, false))
        GameStateMachine::instance().unregisterBlockingBackButton(*this);
    AnimatedAsyncPopupPanelElement::_hidePanel();
}

ZU_SINGLETON_ACCESSORS(ErrorConfirmationUI)

} // namespace ZuGameEngine
