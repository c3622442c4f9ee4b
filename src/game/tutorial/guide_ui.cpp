/*
 * Follows the first active quest of the guide group and fits the panel to it. A change of that
 * quest and a change of the game's state both lead to `refresh`, which asks `lookFor` for a name
 * and either hides the panel or switches its state and shows it.
 */
#include "game/tutorial/guide_ui.h"

#include "core/events/relay.h"
#include "core/observable/collections.h"
#include "core/singleton.h"
#include "core/views/views.h"
#include "framework/game_states/game_state_machine.h"
#include "framework/quest/quest_controller.h"
#include "framework/tables/records/mission_info.h"

namespace Kelvo::Marchfall::Tutorial {

namespace {

constexpr const char* guideQuestGroup = "guide";

} // namespace

GuideUI::GuideUI() {
    // The id breaks ties between equal indexes, so the choice of the first quest does not waver.
    // With no guide quest, `refresh` reads null.
    guideQuest = QuestController::instance()
                     .activeQuestMap()
                     ->values()
                     ->filterBy([](const ActiveQuestRecord& r) { return r.groupId() == guideQuestGroup; })
                     ->sortBy([](const ActiveQuestRecord& r) { return r.questInfo().index; },
                              [](const ActiveQuestRecord& r) { return r.questId; })
                     ->takeFirst()
                     ->map([](const ActiveQuestRecord& r) { return std::make_shared<const ActiveQuestRecord>(r); });
    watches += guideQuest->onAnyChange([this] { refresh(); });
    watches +=
        GameStateMachine::instance().onChangedStateFromTo().subscribe([this](GameStateID, GameStateID) { refresh(); });
}

std::string GuideUI::lookFor(const ActiveQuestRecord* quest, GameStateID screen) {
    // Goes by the order of `GameStateID`: a value before `DUNGEON_GAME` gets no look.
    if (!quest || screen < GameStateID::DUNGEON_GAME)
        return {};
    return (quest->isCompleted ? std::string("Claim") : quest->questId) + "-" + toStr(screen);
}

void GuideUI::refresh() {
    const std::shared_ptr<const ActiveQuestRecord> quest = guideQuest->contentOr(nullptr);
    const std::string look = lookFor(quest.get(), GameStateMachine::instance().currentState());
    if (look.empty()) {
        hidePanel();
        return;
    }
    // The look is set first, so that a hidden panel does not open on its former one.
    setCurrentState(look);
    if (!enabled())
        showPanel();
}

ZU_SINGLETON_ACCESSORS(GuideUI)

} // namespace Kelvo::Marchfall::Tutorial
