/*
 * Implements live conditions and their combinations. A condition stores a completion flag and
 * announces changes through two channels shared by all conditions, which queue events so that none
 * is delivered inside another of its kind. Combinations subscribe to their children, recompute
 * their own flag when a child changes, and pass updates and start-marker steps along. Since a
 * listener may destroy the condition that fired, firing is the last thing a method does with its
 * object.
 */
#include "framework/conditions/condition.h"

#include "core/error_ptr.h"
#include "core/events/event_fire_exception.h"
#include "core/events/registration.h"
#include "core/events/smart_event.h"
#include "core/singleton.h"

#include <algorithm>
#include <deque>

namespace ZuGameEngine {

namespace {

using EventPtr = std::shared_ptr<SmartEvent<>>;

/// Delivers the events of one kind strictly one after another, waking only the listeners of the event itself.
class Channel {
public:
    // The outermost call drains the queue, and nested calls only add to it. If a listener of A
    // fires B, B is queued behind A and delivered once A's listeners are done. An event without
    // listeners is skipped only when the channel is idle; during a drain it is queued anyway, as
    // it may gain some before its turn.
    void fire(EventPtr event) {
        if (!firing && !event->hasListeners())
            return;
        queue.push_back(std::move(event));
        if (std::exchange(firing, true))
            return;
        std::vector<ErrorPtr> failures;
        // The event is popped only after it has fired, so the queue's shared pointer keeps it
        // alive even if a listener destroys its condition.
        for (; !queue.empty(); queue.pop_front()) {
            try {
                queue.front()->fire();
            } catch (const EventFireException& failure) {
                // Errors are collected so that one event's failing listener does not keep the
                // queued ones from being delivered.
                failures.insert(failures.end(), failure.exceptions().begin(), failure.exceptions().end());
            }
        }
        // Reset before throwing, or the channel would take every later event for a nested one and
        // deliver nothing.
        firing = false;
        if (!failures.empty())
            throw EventFireException(std::move(failures));
    }

private:
    std::deque<EventPtr> queue;
    bool firing = false;
};

// Completion and update events have separate queues, so one kind may be delivered in the midst of
// the other.
struct Channels : Singleton<Channels> {
    Channel onCompleted;
    Channel onUpdated;
    int globalConditionId = 0;
};

} // namespace

// The counter is raised before it is read, so ids start at 1 and 0 is left for conditions without
// one.
ICondition::ICondition()
    : sources_(std::make_unique<RegistrationGroup>()), conditionId_(++Channels::instance().globalConditionId),
      completionEvent(std::make_shared<SmartEvent<>>()), updateEvent(std::make_shared<SmartEvent<>>()) {}

ICondition::ICondition(WithoutId)
    : sources_(std::make_unique<RegistrationGroup>()), conditionId_(0),
      completionEvent(std::make_shared<SmartEvent<>>()), updateEvent(std::make_shared<SmartEvent<>>()) {}

ICondition::~ICondition() {
    // Named explicitly because the derived parts are already gone in a destructor; overrides of
    // `dispose` do not run from here.
    ICondition::dispose();
}

const Event<>& ICondition::onCompletionChanged() const {
    return *completionEvent;
}

const Event<>& ICondition::onUpdated() const {
    return *updateEvent;
}

const Event<>& ICondition::onTrigger() const {
    return onCompletionChanged();
}

void ICondition::dispose() {
    sources().unregister();
    completionEvent->clear();
    updateEvent->clear();
}

void ICondition::setCompleted(bool isCompleted) {
    // The flag is stored before firing, so listeners read the new value. Setting the same value
    // again fires nothing.
    if (std::exchange(completed, isCompleted) != isCompleted)
        fireOnCompletionChanged();
}

void ICondition::fireOnCompletionChanged() {
    Channels::instance().onCompleted.fire(completionEvent);
}

void ICondition::fireOnUpdated(bool alsoCompletion) {
    // An update listener may destroy this condition, so the completion event is copied first and
    // no member is touched after the first fire.
    const EventPtr completion = completionEvent;
    Channels::instance().onUpdated.fire(updateEvent);
    if (alsoCompletion)
        Channels::instance().onCompleted.fire(completion);
}

CombinedCondition::CombinedCondition(ConditionList conditions, const std::function<void()>& onChildChanged)
    : origConditions(std::move(conditions)) {
    for (const ConditionPtr& child : origConditions) {
        // The subscriptions capture the derived object and are kept in `sources()`, so disposing
        // of this condition ends them.
        sources() += child->onCompletionChanged().subscribe(onChildChanged);
        sources() += child->onUpdated().subscribe([this] { fireOnUpdated(); });
    }
}

void CombinedCondition::createStartMarker(ObjectiveStartMarker& marker) {
    for (const ConditionPtr& child : origConditions)
        child->createStartMarker(marker);
    // Children are marked first, as the result depends on their new counts. It is stored without
    // firing.
    storeCompleted(combine()); // children start counting anew without a word
}

void CombinedCondition::applyStartMarker() {
    for (const ConditionPtr& child : origConditions)
        child->applyStartMarker();
}

void CombinedCondition::deleteStartMarker() {
    // Goes through the children in reverse, opposite to the order in which they were marked.
    std::for_each(origConditions.rbegin(), origConditions.rend(), std::mem_fn(&ICondition::deleteStartMarker));
}

void CombinedCondition::dispose() {
    // Its own subscriptions end first, so nothing the children do while being disposed of reaches
    // this condition.
    Condition::dispose();
    std::for_each(origConditions.rbegin(), origConditions.rend(), std::mem_fn(&ICondition::dispose));
}

AndCondition::AndCondition(ConditionList conditions)
    : CombinedCondition(std::move(conditions), [this] { setCompleted(combine()); }) {
    // The first evaluation happens here, as `combine` is still pure virtual while the base is
    // being constructed.
    storeCompleted(combine());
}

bool AndCondition::combine() const {
    // An empty list counts as completed, so a rule without children holds at once.
    return ConditionHelper::isAllCompleted(children());
}

OrCondition::OrCondition(ConditionList conditions)
    : CombinedCondition(std::move(conditions), [this] { setCompleted(combine()); }) {
    storeCompleted(combine());
}

bool OrCondition::combine() const {
    // An empty list gives false here, the opposite of `AndCondition`.
    return ConditionHelper::isAnyCompleted(children());
}

NotCondition::NotCondition(ConditionPtr inner)
    : CombinedCondition({std::move(inner)}, [this] { fireOnCompletionChanged(); }) {}

bool NotCondition::combine() const {
    return !children().front()->isCompleted();
}

SuccessCondition::SuccessCondition() : Condition(WithoutId{}) {
    // Sets the stored flag directly, so no event is fired.
    storeCompleted(true);
}

NotObjective::NotObjective(ObjectivePtr objective) : origObjective(std::move(objective)) {
    // The inner objective's events are passed on as they come, since completion and progress are
    // computed from it on demand.
    sources() += origObjective->onCompletionChanged().subscribe([this] { fireOnCompletionChanged(); });
    sources() += origObjective->onUpdated().subscribe([this] { fireOnUpdated(); });
}

void NotObjective::dispose() {
    Objective::dispose();
    // The inner objective is disposed of too, after the subscriptions to it have ended.
    origObjective->dispose();
}

namespace ConditionHelper {

bool isAllCompleted(const ConditionList& conditions) {
    // `isCompleted` is called virtually, so conditions that compute their answer are read
    // correctly.
    return std::ranges::all_of(conditions, &ICondition::isCompleted);
}

bool isAnyCompleted(const ConditionList& conditions) {
    return std::ranges::any_of(conditions, &ICondition::isCompleted);
}

bool isAllUncompleted(const ConditionList& conditions) {
    // True for an empty list, just as `isAllCompleted` is.
    return !isAnyCompleted(conditions);
}

} // namespace ConditionHelper

} // namespace ZuGameEngine
