/*
 * Makes a record's objective, reports its completion and stops it. Copies of a record share the
 * objective and the watch, so disposing of one copy ends both for all.
 */
#include "framework/achievement/achievement.h"

#include "core/events/registration.h"
#include "core/events/smart_event.h"
#include "framework/conditions/condition_factory.h"

namespace ZuGameEngine {

void Achievement::makeObjective(std::string_view command, const ObjectiveStartMarker* startMarker) {
    objective = ConditionFactory::makeObjective(command, {}, startMarker);
    isCompleted = objective->isCompleted();
}

void Achievement::registerObjective(std::function<void(bool)> onCompletionUpdated) {
    if (!objective)
        return;
    // The listener holds a bare pointer, as an owning one inside the objective's own event would
    // keep the objective alive.
    objectiveWatch = std::make_shared<Registration>(objective->onCompletionChanged().subscribe(
        [watched = objective.get(), report = std::move(onCompletionUpdated)] { report(watched->isCompleted()); }));
}

void Achievement::dispose() const {
    // The watch ends first, so that nothing the objective does while stopping is reported.
    if (objectiveWatch)
        objectiveWatch->unregister();
    if (objective)
        objective->dispose();
}

Registration Achievement::onUpdated(std::function<void()> listener) const {
    return objective ? objective->onUpdated().subscribe(std::move(listener)) : Registration();
}

Registration Achievement::followUpdates(std::function<void()> listener) const {
    return objective ? objective->onUpdated().subscribeFollowing(std::move(listener)) : Registration();
}

} // namespace ZuGameEngine
