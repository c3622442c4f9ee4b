/*
 * Collects the defeat suggestions whose conditions are met and offers them by group. `open` splits
 * the table's rows into those added at once and those that wait in `pending`, and
 * `onConditionChanged` moves a row over when its condition completes. The grouped views derive
 * from `opened`, so a change there is all that they need. Game state changes drive it: Landing
 * opens, RestartGame clears.
 */
#include "game/features/defeat/defeat_suggestions.h"

#include "core/events/relay.h"
#include "core/events/smart_event.h"
#include "core/singleton.h"
#include "core/text/strings.h"
#include "core/views/views.h"
#include "framework/conditions/condition.h"
#include "framework/conditions/condition_factory.h"
#include "framework/game_states/game_state_machine.h"
#include "game/info/lose_suggestion_info.h"

#include <algorithm>

namespace Kelvo::Marchfall {

DefeatSuggestions::DefeatSuggestions() : opened(MutableSeq<const LoseSuggestionInfo*>::create()) {
    byGroup = opened->groupBy([](const LoseSuggestionInfo* info) { return info->group; })
                  ->mapValue([](const SeqPtr<const LoseSuggestionInfo*>& group) -> SeqPtr<const LoseSuggestionInfo*> {
                      return group->sortBy([](const LoseSuggestionInfo* info) { return info->order; });
                  });
    stateWatch =
        GameStateMachine::instance().onBeforeChangeStateFromTo().subscribe([this](GameStateID, GameStateID next) {
            if (next == GameStateID::Landing)
                open();
            else if (next == GameStateID::RestartGame)
                clear();
        });
}

SeqPtr<const LoseSuggestionInfo*> DefeatSuggestions::ofGroup(const std::string& group) const {
    return byGroup->at(group);
}

// Starting from `clear` keeps a second landing from listing rows twice or following their
// conditions twice.
void DefeatSuggestions::open() {
    clear();
    for (const LoseSuggestionInfo& info : LoseSuggestionInfo::manager().values()) {
        if (isBlank(info.condition)) {
            opened->add(&info);
            continue;
        }
        ConditionPtr condition = ConditionFactory::makeCondition(info.condition);
        if (condition->isCompleted()) {
            condition->dispose();
            opened->add(&info);
            continue;
        }
        // `pending` keeps the condition alive; the raw pointer only identifies it there. `info` is
        // captured by reference, so the table row must outlive the subscription.
        watches += condition->onCompletionChanged().subscribe(
            [this, &info, raw = condition.get()] { onConditionChanged(info, raw); });
        pending.push_back(std::move(condition));
    }
}

void DefeatSuggestions::onConditionChanged(const LoseSuggestionInfo& info, const ICondition* condition) {
    if (!condition->isCompleted())
        return;
    opened->add(&info);
    // Done with it; a condition may be disposed of by its own listener.
    const auto found =
        std::ranges::find_if(pending, [condition](const ConditionPtr& c) { return c.get() == condition; });
    // A `clear` in the meantime empties `pending` and disposes of the condition itself, so nothing
    // is left to do. Until here the pointer has only been compared since the row was added.
    if (found == pending.end())
        return;
    ConditionPtr done = std::move(*found);
    pending.erase(found);
    done->dispose();
}

void DefeatSuggestions::clear() {
    // Subscriptions go first, so that disposing of a condition cannot add a row again. The list is
    // swapped for an empty one before the loop, which then runs over a list that no callback can
    // change.
    watches.unregister();
    for (const ConditionPtr& condition : std::exchange(pending, {}))
        condition->dispose();
    opened->clear();
}

ZU_SINGLETON_ACCESSORS(DefeatSuggestions)

} // namespace Kelvo::Marchfall
