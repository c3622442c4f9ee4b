#include "game/screens/dialogs/lose_ui.h"

#include "core/futures/future_aborted.h"
#include "game/screens/dialogs/defeat_notice_ui.h"

#include "core/log.h"
#include "core/text/strings.h"
#include "core/views/views.h"
#include "framework/conditions/condition.h"
#include "framework/conditions/condition_factory.h"
#include "framework/economy/command_util.h"
#include "framework/game_states/game_state_machine.h"
#include "framework/tables/records/game_setting_info.h"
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
        if (CommandUtil::doAction(action) && onClickShortcut)
            onClickShortcut();
    });
}

LoseUI::LoseUI()
    : countDownSeconds(GameSettingInfo::manager().getAsFloat("loseUICountDownTimeSecond")),
      _suggestionSeq(MutableSeq<const LoseSuggestionInfo*>::create()) {
    suggestionInfoGroup =
        _suggestionSeq->groupBy([](const LoseSuggestionInfo* info) { return info->group; })
            ->mapValue([](const SeqPtr<const LoseSuggestionInfo*>& group) -> SeqPtr<const LoseSuggestionInfo*> {
                return group->sortBy([](const LoseSuggestionInfo* info) { return info->order; });
            });
    suggestionGroup =
        suggestionInfoGroup->mapValue([this](const SeqPtr<const LoseSuggestionInfo*>& group) -> SuggestionSeq {
            return group->map([this](const LoseSuggestionInfo* info) {
                return std::make_shared<SuggestionElement>(*info, [this] { resolveWith(Response::RetryStage); });
            });
        });
    shownGroup = suggestionGroup->at(Group::DungeonGame);
    timer.setTimeUpCallback([this] { hidePanel(); });
    stateWatch =
        GameStateMachine::instance().onBeforeChangeStateFromTo().subscribe([this](GameStateID, GameStateID next) {
            if (next == GameStateID::Landing)
                initializeSuggestions();
            else if (next == GameStateID::RestartGame)
                clearSuggestions();
        });
}

SeqPtr<const LoseSuggestionInfo*> LoseUI::suggestionInfos(const std::string& group) const {
    return suggestionInfoGroup->at(group);
}

void LoseUI::initializeSuggestions() {
    clearSuggestions();
    for (const LoseSuggestionInfo& info : LoseSuggestionInfo::manager().values()) {
        if (isBlank(info.condition)) {
            _suggestionSeq->add(&info);
            continue;
        }
        ConditionPtr condition = ConditionFactory::makeCondition(info.condition);
        if (condition->isCompleted()) {
            condition->dispose();
            _suggestionSeq->add(&info);
            continue;
        }
        regs += condition->onCompletionChanged().subscribe([this, &info, raw = condition.get()] {
            if (!raw->isCompleted())
                return;
            _suggestionSeq->add(&info);
            // Later, as the condition is still delivering this event.
            const auto found =
                std::ranges::find_if(_conditions, [raw](const ConditionPtr& c) { return c.get() == raw; });
            if (found == _conditions.end())
                return;
            ConditionPtr done = std::move(*found);
            _conditions.erase(found);
            done->dispose();
        });
        _conditions.push_back(std::move(condition));
    }
}

void LoseUI::clearSuggestions() {
    regs.unregister();
    for (const ConditionPtr& condition : std::exchange(_conditions, {}))
        condition->dispose();
    _suggestionSeq->clear();
}

Future<LoseUI::Response> LoseUI::inquire(CompleteStatus status, const std::string& group) {
    shownGroupName = group;
    dungeonGroupState.setCurrentState(group);
    shownGroup = suggestionGroup->at(group);
    suggestionList.setSequence(shownGroup);
    previousStageButton.setInteractable(group != Group::SideDungeon);

    if (status == CompleteStatus::Win) {
        LogUtil::logError("Inquiring Lose UI after completing stage");
        return futures::success(Response::RetryStage);
    }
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
    hidePanelAction.reset();
}

void LoseUI::abort() {
    if (!hasPendingRequest())
        return;
    if (shouldPopSelf())
        popSelf();
    if (std::exchange(backKeyBlocked, false))
        GameStateMachine::instance().unregisterBlockingBackButton(*this);
    isSessionMuted = false;
    hidePanelAction.reset();
    timer.pause();
    setEnabled(false);
    if (const auto pending = std::exchange(promise, std::nullopt))
        pending->reject(FutureAbortedException::Shared());
}

} // namespace Kelvo::Marchfall::UI
