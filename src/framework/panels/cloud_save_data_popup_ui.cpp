/*
 * Puts two saves side by side, each with player id, play time and last save time, and answers true
 * for the cloud's or false for the local one. The cancel button answers false at once, while true
 * needs a second confirmation in another popup. The back button is blocked from showing to hiding.
 */
#include "framework/panels/cloud_save_data_popup_ui.h"

#include "core/futures/future.h"
#include "core/singleton.h"
#include "core/text/localization_key.h"
#include "core/time/date_time.h"
#include "framework/game_states/game_state_machine.h"
#include "framework/panels/local_confirmation_ui.h"
#include "framework/player_data/local_user_data.h"
#include "ui/core/property_value_enum.h"

#include <fmt/core.h>
#include <utility>

namespace ZuGameEngine {

Future<bool> CloudSaveDataPopupUI::inquire(Data data) {
    return enquire(std::move(data));
}

namespace {

constexpr std::uint64_t secondsPerDay = std::uint64_t{24} * 60 * 60;

/// A save from before play time was recorded counts a day for each login.
std::uint64_t playSeconds(const LocalUserData& save) {
    const Json* logins = save.getSingletonRecord("dailyLoginRecord");
    if (save.totalPlayTime() > 0 || !logins)
        return save.totalPlayTime();
    // A negative count is cut to 0 before it meets the unsigned factor, where it would wrap to a
    // huge number. 12 logins give 1036800 seconds.
    return std::max(logins->getInt("loginCount"), 0) * secondsPerDay;
}

// Days appear only from 24 hours on, and the hour is not padded: 3725 gives "1:02:05" and 93784
// gives "1:2:03:04".
std::string spanText(std::uint64_t seconds) {
    const std::string clock = fmt::format("{}:{:02}:{:02}", seconds / 3600 % 24, seconds / 60 % 60, seconds % 60);
    return seconds < secondsPerDay ? clock : fmt::format("{}:{}", seconds / secondsPerDay, clock);
}

void setSaveData(UIElement& summary, const std::string& playerId, const LocalUserData& save) {
    summary.setProperty("playerId", playerId.substr(0, 8));
    summary.setProperty("totalPlayTime", spanText(playSeconds(save)));
    summary.setProperty("lastSaveTime", save.timestamp().toLocalTime().toString("yyyy-MM-dd HH:mm"));
}

} // namespace

// Both save pointers are dereferenced, so whoever asks must supply both.
void CloudSaveDataPopupUI::setData(const Data& data) {
    setSaveData(local, data.playerId, *data.localSaveData);
    setSaveData(cloud, data.playerId, *data.cloudSaveData);
    cancelButton.setCurrentState(data.isLinkAccount ? States::LinkAccount : States::SyncAccount);
}

void CloudSaveDataPopupUI::onPanelShown(const StateParamPtr& stateParam, int prevState) {
    AnimatedAsyncPopupPanelElement::onPanelShown(stateParam, prevState);
    // Registers once even if the panel is shown again before it is hidden, so that the single
    // unregistration in _hidePanel() matches.
    if (!std::exchange(backKeyBlocked, true))
        GameStateMachine::instance().registerBlockingBackButton(*this);
}

void CloudSaveDataPopupUI::_hidePanel() {
    if (std::exchange(backKeyBlocked, false))
        GameStateMachine::instance().unregisterBlockingBackButton(*this);
    AnimatedAsyncPopupPanelElement::_hidePanel();
}

void CloudSaveDataPopupUI::showConfirmPrompt() {
    using enum LocalConfirmationData::ButtonStyle;
    // The answer is the button's place in the list below, cancel being 0 and confirm 1, so
    // reordering the buttons means changing this too.
    constexpr int confirmed = 1;
    const auto text = [](const char* key) { return LocalizationKey(key).localized(); };
    LocalConfirmationUI::instance()
        .inquire({text("ui_cloud_save_data_choose_cloud_prompt_title"),
                  text("ui_cloud_save_data_choose_cloud_prompt"),
                  {{text("ui_cloud_prompt_cancel"), Blue}, {text("ui_cloud_prompt_confirm"), Red}}})
        .onComplete(lifetime.guard([this](const Validation<int>& answer) {
            // A cancelled or failed confirmation leaves this popup open, with its own question
            // still unanswered.
            if (!answer.hasException() && answer.value() == confirmed)
                hideAndResolve(true);
        }));
}

ZU_SINGLETON_ACCESSORS(CloudSaveDataPopupUI)

} // namespace ZuGameEngine
