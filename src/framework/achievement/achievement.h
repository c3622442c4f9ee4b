#pragma once

#include "framework/conditions/condition.h"

#include <memory>

namespace ZuEngine {
class Registration;
} // namespace ZuEngine

namespace ZuGameEngine {

/// The base of the records that own one objective. They are values: copies share the objective and the watch on it,
/// and a change is a copy stored in the owner's keyed set.
struct Achievement {
    /// Makes the objective, and takes `isCompleted` from it.
    void makeObjective(std::string_view command, const ObjectiveStartMarker* startMarker = nullptr);
    /// Tells `onCompletionUpdated` of each change of the objective's completion, until `dispose`.
    void registerObjective(std::function<void(bool completed)> onCompletionUpdated);
    /// Stops the objective, for all copies. It keeps its last progress.
    void dispose() const;

    bool isObjectiveExisted() const { return objective != nullptr; }
    /// Both are 0 without an objective.
    double progress() const { return objective ? objective->progress() : 0; }
    double target() const { return objective ? objective->target() : 0; }
    /// Progress does not replace the record: a progress bar listens here.
    Registration onUpdated(std::function<void()> listener) const;
    /// The same, for a view that has shown the present progress: it may be made while the progress is being told.
    Registration followUpdates(std::function<void()> listener) const;

    bool isCompleted = false;
    ObjectivePtr objective;
    /// Shared by the copies as a token would be, and held by pointer so that this header needs only the token's name:
    /// a copy that takes another watch replaces the pointer.
    std::shared_ptr<Registration> objectiveWatch;
};

/// Disposes of every record in a map of achievements.
template <class MapPointer>
void disposeAll(const MapPointer& achievements) {
    for (const auto& achievement : achievements->valueList())
        achievement.dispose();
}

} // namespace ZuGameEngine
