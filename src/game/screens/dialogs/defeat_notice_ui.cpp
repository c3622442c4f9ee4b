/*
 * Holds at most one defeat that went unseen and opens a popup for it when the home queue calls
 * back; a restart of the state machine drops it.
 */
#include "game/screens/dialogs/defeat_notice_ui.h"

#include "core/singleton.h"
#include "core/views/views.h"
#include "framework/game_states/game_state_machine.h"
#include "game/features/defeat/defeat_suggestions.h"
#include "game/screens/home/home_queue.h"
#include "ui/core/property_value_enum.h"

namespace Kelvo::Marchfall::UI {

DefeatNoticeUI::DefeatNoticeUI() {
    suggestions =
        DefeatSuggestions::instance().ofGroup(LoseUI::Group::DungeonGame)->map([this](const LoseSuggestionInfo* info) {
            return std::make_shared<LoseUI::SuggestionElement>(*info, [this] { hidePanel(); });
        });
    suggestionList.setSequence(suggestions);
    restartWatch = GameStateMachine::instance().onBeforeRestart([this] { waiting.reset(); });
}

void DefeatNoticeUI::inquireLater(LoseUI::State defeat) {
    waiting = defeat;
    HomeQueue::whenHomeIsFree(QUEUE_KEY, [this] { show(); });
}

void DefeatNoticeUI::show() {
    // Taking the value out empties the slot, so one defeat opens one popup; if forget() or a
    // restart emptied it first, the queued call does nothing.
    const std::optional<LoseUI::State> defeat = std::exchange(waiting, std::nullopt);
    if (!defeat)
        return;
    state.setCurrentState(*defeat);
    showPanel();
}

ZU_SINGLETON_ACCESSORS(DefeatNoticeUI)

} // namespace Kelvo::Marchfall::UI
