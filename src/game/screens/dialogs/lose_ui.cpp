/*
 * Asks the player how to go on after a lost fight and answers through a future. inquire() picks
 * the group's suggestions, sets what the retry button and the default answer mean for this kind of
 * defeat, starts the countdown and opens the request. Buttons, suggestions and the countdown end
 * in resolveWith(), which answers once; _hidePanel() or abort() then puts the popup's state back.
 * When muted, the default answer also hands a defeat of the DungeonGame group to the notice for
 * the home screen.
 */
#include "game/screens/dialogs/lose_ui.h"

#include "core/futures/future.h"
#include "core/singleton.h"
#include "game/info/lose_suggestion_info.h"
#include "game/screens/dialogs/defeat_notice_ui.h"
#include "ui/core/property_value_enum.h"

#include "core/log.h"
#include "core/text/strings.h"
#include "core/views/views.h"
#include "framework/economy/command_util.h"
#include "framework/game_states/game_state_machine.h"
#include "framework/tables/records/game_setting_info.h"
#include "game/features/defeat/defeat_suggestions.h"
#include "game/screens/widgets/cell.h"

namespace Kelvo::Marchfall::UI {

using Dungeon::CompleteStatus;

LoseUI::SuggestionElement::SuggestionElement(const LoseSuggestionInfo& info, Action onClickShortcut) {
    add<SpriteElement>("", info.iconName);
    auto& text = add<TextElement>("");
    languageReg = localizeWith([&text, key = info.description] { text.setText(key.toStringOrEmpty()); });
    if (isBlank(info.action))
        return;
    setLeftClick([action = info.action, onClickShortcut = std::move(onClickShortcut)] {
        // The popup is answered only when the action reports success, so a suggestion that could
        // not be run leaves the request pending.
        if (CommandUtil::doAction(action) && onClickShortcut)
            onClickShortcut();
    });
}

LoseUI::LoseUI() : countDownSeconds(GameSettingInfo::manager().getAsFloat("loseUICountDownTimeSecond")) {
    suggestionGroup = DefeatSuggestions::instance().groups()->mapValue(
        [this](const SeqPtr<const LoseSuggestionInfo*>& group) -> SuggestionSeq {
            return group->map([this](const LoseSuggestionInfo* info) {
                return std::make_shared<SuggestionElement>(*info, [this] { resolveWith(Response::RetryStage); });
            });
        });
    shownGroup = suggestionGroup->at(Group::DungeonGame);
    timer.setTimeUpCallback([this] { hidePanel(); });
}

Future<LoseUI::Response> LoseUI::inquire(CompleteStatus status, const std::string& group) {
    shownGroupName = group;
    dungeonGroupState.setCurrentState(group);
    shownGroup = suggestionGroup->at(group);
    suggestionList.setSequence(shownGroup);
    // In a side dungeon no button leads a level back: only the countdown falls back there.
    previousStageButton.setEnabled(group != Group::SideDungeon);

    if (status == CompleteStatus::Win) {
        LogUtil::logError("Inquiring Lose UI after completing stage");
        return futures::success(Response::RetryStage);
    }
    // A boss fight falls back to RetryStage and its button to RetryBoss; a lost stage falls back
    // to PreviousStage and its button to RetryStage. So a BossTimeout left to the countdown
    // answers RetryStage.
    if (Dungeon::isFightBoss(status)) {
        shownState = status == CompleteStatus::BossTimeout ? State::BossTimeout : State::BossDefeat;
        state.setCurrentState(shownState);
        retryButton.setLeftClick([this] { resolveWith(Response::RetryBoss); });
        hidePanelAction = Response::RetryStage;
    } else {
        shownState = State::StageDefeat;
        state.setCurrentState(shownState);
        retryButton.setLeftClick([this] { resolveWith(Response::RetryStage); });
        hidePanelAction = Response::PreviousStage;
    }
    timer.start(countDownSeconds);
    return enquire();
}

void LoseUI::resolveWith(Response response) {
    // A tap after the answer finds no pending request and is dropped.
    if (hasPendingRequest())
        hideAndResolve(response);
}

void LoseUI::hidePanel() {
    if (!hidePanelAction || !hasPendingRequest())
        return;
    // Muted, the countdown answers while the player is on another screen and sees nothing of the defeat: they are
    // told of it once they are back on the home screen.
    if (isMuted && shownGroupName == Group::DungeonGame)
        DefeatNoticeUI::instance().inquireLater(shownState);
    resolveWith(*hidePanelAction);
}

void LoseUI::onPanelShown(const StateParamPtr& stateParam, int prevState) {
    MutedPopup::onPanelShown(stateParam, prevState);
    // The base call above has just copied isMuted into isSessionMuted, so this test must follow
    // it; a muted session takes no back key and leaves a waiting notice alone.
    if (!isSessionMuted) {
        GameStateMachine::instance().registerBlockingBackButton(*this);
        backKeyBlocked = true;
        if (DefeatNoticeUI::hasInstance())
            DefeatNoticeUI::instance().forget();
    }
}

void LoseUI::_hidePanel() {
    if (std::exchange(backKeyBlocked, false))
        GameStateMachine::instance().unregisterBlockingBackButton(*this);
    timer.pause();
    MutedPopup::_hidePanel();
    // With no default answer left, a late hidePanel() returns at its first test until inquire()
    // sets one again.
    hidePanelAction.reset();
}

void LoseUI::abort() {
    if (!hasPendingRequest())
        return;
    // Asked before isSessionMuted is cleared below: a muted popup popped itself when shown and
    // must not do so twice.
    if (shouldPopSelf())
        popSelf();
    if (std::exchange(backKeyBlocked, false))
        GameStateMachine::instance().unregisterBlockingBackButton(*this);
    isSessionMuted = false;
    hidePanelAction.reset();
    timer.pause();
    setEnabled(false);
    abortRequest();
}

ZU_SINGLETON_ACCESSORS(LoseUI)

} // namespace Kelvo::Marchfall::UI
