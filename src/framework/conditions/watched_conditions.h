#pragma once

// Most conditions read one value and watch it. A feature makes its own from these, without a class:
//
//     ConditionFactory::registerCondition(ConditionTypes::ClearedQuest, [](const ConditionDecodeParam& param) {
//         const std::string id = param.text(0);
//         return std::make_shared<WatchedCondition>([id] { return isCleared(id); }, watchKey(quests(), id));
//     });

#include "core/events/fwd.h"
#include "core/observable/change_scope.h"
#include "core/time/date_time.h"
#include "framework/conditions/condition.h"

#include <memory>
#include <optional>

namespace ZuGameEngine {

/// Starts calling `onChange` whenever a condition's source may have changed.
using Watch = std::function<Registration(std::function<void()> onChange)>;

/// One key of an observable map.
template <class MapPointer, class Key>
Watch watchKey(MapPointer map, Key key) {
    return [map, key](std::function<void()> onChange) { return map->monitor(key, std::move(onChange)); };
}

/// Any change of an observable collection or single value.
template <class CollectionPointer>
Watch watchAll(CollectionPointer collection) {
    return [collection](std::function<void()> onChange) { return collection->onAnyChange(std::move(onChange)); };
}

/// Completed while `holds`; fires when that changes.
class WatchedCondition : public Condition {
public:
    WatchedCondition(std::function<bool()> holds, const Watch& watch);
};

/// How an objective goes on once it has reached its target.
enum class ObjectiveRule {
    /// It follows its source both ways, and announces completion when that changes.
    Follow,
    /// It stops watching, and so stays completed.
    StopWhenCompleted,
    /// As `StopWhenCompleted`, except that one built completed still watches until its first update: an update that
    /// leaves it completed stops it, and one that does not lets it follow its source down and up again.
    StopWhenUpdatedCompleted,
    /// It announces completion at every update that leaves it completed. If built completed, it never watches.
    RepeatWhenCompleted,
    /// It only reports progress, and its target is for display.
    NeverComplete,
};

/// Completed when `getProgress` has reached the target; every change of the source is an update, except that the
/// changes of one operation in a `ChangeScope` make one update when it ends (each of them, under
/// `RepeatWhenCompleted`).
class WatchedObjective : public Objective {
public:
    WatchedObjective(std::function<double()> getProgress, const Watch& watch, double target,
                     ObjectiveRule rule = ObjectiveRule::Follow);

    double progress() const override { return value - startProgress; }
    double target() const override { return target_; }

    /// From now on progress is counted from `start`. Fires nothing.
    void countFrom(double start);
    /// Counts from the source's present value, and returns that.
    double resetProgress();

private:
    void read();
    void update();

    std::function<double()> getProgress;
    double value = 0;
    double startProgress = 0;
    double target_;
    ObjectiveRule rule;
    /// Only the progress that an operation ends with counts, so one that changes the source many times updates once.
    GatheredAnswer sourceChanged;
};

/// An objective over a value that a controller keeps for one subscriber, from its start marker to the marker's end.
class SubscribedObjective final : public WatchedObjective {
public:
    /// `subscribe` is also called for a subscriber that exists already.
    SubscribedObjective(std::function<double()> getProgress, const Watch& watch, double target,
                        std::function<void()> subscribe, std::function<void()> unsubscribe);

    void createStartMarker(ObjectiveStartMarker&) override { subscribe(); }
    void applyStartMarker() override { subscribe(); }
    void deleteStartMarker() override { unsubscribe(); }

private:
    std::function<void()> subscribe;
    std::function<void()> unsubscribe;
};

/// Completed once so many seconds have passed on the server's clock since the time that `getSince` gives. It wakes
/// itself when they have. While `getSince` gives nothing, the condition stays as it is; `DateTime::maxValue()` stands
/// for something that has not happened yet.
class TimeSinceCondition final : public Condition {
public:
    TimeSinceCondition(std::function<std::optional<DateTime>()> getSince, const Watch& watch, int seconds);
    ~TimeSinceCondition() override;

    void dispose() override;

private:
    void evaluate();

    std::function<std::optional<DateTime>()> getSince;
    TimeSpan targetTimeSpan;
    std::unique_ptr<Registration> task; // by pointer, so that this header needs only the token's name
};

/// Completed strictly between two times of the server's clock.
class DateTimeCondition final : public Condition {
public:
    DateTimeCondition(DateTime startTime, DateTime expiryTime);

    DateTime startTime() const { return startTime_; }
    DateTime expiryTime() const { return expiryTime_; }
    TimeSpan timeUntilStart() const;
    TimeSpan timeUntilExpiry() const;
    bool hasStarted() const { return timeUntilStart() < TimeSpan::zero(); }
    bool hasExpired() const { return timeUntilExpiry() <= TimeSpan::zero(); }

private:
    void evaluate();

    DateTime startTime_;
    DateTime expiryTime_;
};

/// Completed on the given weekdays in UTC, Sunday being 0. It looks at the clock when asked, and never fires.
class DayOfWeekCondition final : public Condition {
public:
    explicit DayOfWeekCondition(std::vector<int> targetDays) : targetDays(std::move(targetDays)) {}

    bool isCompleted() const override;

private:
    std::vector<int> targetDays;
};

} // namespace ZuGameEngine
