/*
 * Keeps named expiry times in an observable set and runs a timer for those that end soon enough.
 * Loading, extending and setting a date all go through setExpiry, which makes a new immutable
 * record, renews its timer and replaces the record in the set. When a timer fires, it calls
 * setExpiry again with the same date, and the record made then comes out as expired. Conditions
 * and the write-back to the save follow the set, so a change that bypassed it would go unnoticed.
 */
#include "framework/subscription/subscription_controller.h"

#include "core/events/registration.h"
#include "core/observable/keyed_set.h"
#include "core/singleton.h"
#include "core/time/date_time.h"
#include "framework/conditions/condition_factory.h"
#include "framework/conditions/watched_conditions.h"
#include "framework/economy/reward_dispatcher.h"
#include "framework/economy/reward_items.h"
#include "framework/player_data/persisted_records.h"
#include "framework/protocol/protocol.h"
#include "framework/tables/records/game_setting_info.h"
#include "runtime/scheduler/date_time_schedulers.h"
#include "runtime/scheduler/schedulers.h"
#include "runtime/time/synchronized_time.h"

#include <map>

namespace ZuGameEngine {
namespace {

/// A later expiry is left for a later login to notice.
constexpr TimeSpan longestWait = TimeSpan::fromDays(30);

// isExpired is not stored, as the constructor works it out again from the expiry and the clock.
Json encode(const SubscriptionPtr& record) {
    return Json::object({{"subscriptionId", record->subscriptionId}, {"expireAt", Protocol::toJson(record->expireAt)}});
}

} // namespace

// The flag is fixed here and does not follow the clock; a subscription turns inactive when a newer
// record takes this one's place. At exactly expireAt it is still active.
SubscriptionRecord::SubscriptionRecord(std::string subscriptionId, DateTime expireAt)
    : subscriptionId(std::move(subscriptionId)), expireAt(expireAt), isExpired(SynchronizedTime::now() > expireAt) {}

// Erasing an entry drops its registration, and that cancels the timer.
struct SubscriptionController::ExpiryTasks : std::map<std::string, Registration> {};

SubscriptionController::SubscriptionController()
    : subscriptionsSet(KeyedSet<std::string, SubscriptionPtr>::create(&SubscriptionRecord::subscriptionId)),
      expiryTasks(std::make_unique<ExpiryTasks>()) {}

SubscriptionController::~SubscriptionController() = default;

// Stops the timers, which would otherwise put records back into the set. The set itself is emptied
// through emptyOnClear, as arranged in load.
void SubscriptionController::clear() {
    expiryTasks->clear();
}

void SubscriptionController::load(const UserData& data) {
    const RecordCollection<SubscriptionPtr> stored{"subscriptions", keyMember("subscriptionId"), {}, encode};
    emptyOnClear(subscriptionsSet);
    loadRecords(data, stored.key, stored.recordKeyFn, [&](const Json& json) {
        const SubscriptionRecord record(json.getString("subscriptionId"),
                                        Protocol::getObject<DateTime>(json, "expireAt"));
        // An expired record never enters the set, so the write-back could not remove it; it is
        // taken out of the save directly.
        if (record.isExpired)
            data.removeLocalRecordFromCollection(stored.key, record.subscriptionId, stored.recordKeyFn);
        else
            setExpiry(record.subscriptionId, record.expireAt);
        return true;
    });
    // Comes last, so that filling the set from the save is not treated as a change to be saved.
    writeBackRecords(data, subscriptionsSet, stored);
}

MapPtr<std::string, SubscriptionPtr> SubscriptionController::subscriptions() const {
    return subscriptionsSet;
}

bool SubscriptionController::isActive(const std::string& subscriptionId) const {
    // An unknown id gives a null record, which counts as inactive.
    const SubscriptionPtr record = subscriptionsSet->valueOr(subscriptionId);
    return record && !record->isExpired;
}

void SubscriptionController::setExpiry(const std::string& subscriptionId, DateTime expiryTime) {
    const auto record = std::make_shared<const SubscriptionRecord>(subscriptionId, expiryTime);
    // The timer is renewed before the set changes. A listener that ends or changes the
    // subscription during the upsert then finds the new timer and can cancel it; in the other
    // order, a timer for the outdated date would be started after it.
    scheduleExpiry(*record);
    subscriptionsSet->upsert(record);
}

void SubscriptionController::scheduleExpiry(const SubscriptionRecord& record) {
    // Erased even when no new timer follows, or the timer of an earlier date would still fire and
    // put its old record back.
    expiryTasks->erase(record.subscriptionId);
    if (record.isExpired || SynchronizedTime::timeUntil(record.expireAt) > longestWait)
        return;
    // At the expiry itself it is still active.
    (*expiryTasks)[record.subscriptionId] = cancelWhenDropped(
        SynchronizedScheduler::Shared().addTask(record.expireAt + TimeSpan::fromTicks(1),
                                                [this, record] { setExpiry(record.subscriptionId, record.expireAt); }));
}

void SubscriptionController::extendSubscription(const std::string& subscriptionId, int seconds) {
    const SubscriptionPtr running = subscriptionsSet->valueOr(subscriptionId);
    const DateTime now = SynchronizedTime::now();
    // With 3600 seconds at 09:00, a subscription that runs until 10:00 now ends at 11:00. One that
    // ended at 08:00 starts from now and ends at 10:00, so the gap is not charged.
    setExpiry(subscriptionId, (running ? std::max(running->expireAt, now) : now) + TimeSpan::fromSeconds(seconds));
}

// Removes the record instead of marking it expired. The timer goes too, as it would bring the
// record back.
void SubscriptionController::unsubscribe(const std::string& subscriptionId) {
    expiryTasks->erase(subscriptionId);
    subscriptionsSet->removeIfPresent(subscriptionId);
}

void SubscriptionController::dailyExpireSubscriptions() {
    const std::string setting = "dailyExpireSubscriptionIds";
    if (!GameSettingInfo::manager().containsKey(setting))
        return;
    for (const std::string& id : GameSettingInfo::manager().getAsLines(setting))
        unsubscribe(id);
}

ConditionPtr SubscriptionController::makeActiveCondition(const std::string& subscriptionId) {
    // Expiry replaces the record under this id, and that change is what makes the watching
    // condition look again.
    return std::make_shared<WatchedCondition>([subscriptionId] { return instance().isActive(subscriptionId); },
                                              watchKey(instance().subscriptions(), subscriptionId));
}

void SubscriptionController::registerWithEconomy() {
    ConditionFactory::registerCondition(ConditionTypes::Subscription, [](const ConditionDecodeParam& param) {
        return makeActiveCondition(param.text(0));
    });
    RewardDispatcher::registerCustomDispatcher(
        ItemTypes::Subscription, [](const GameItemPtr& item, GameItemList& received) {
            // Adds time to what is left, so two items of 60 seconds give 120.
            instance().extendSubscription(item->templateId(), itemAs<SubscriptionItem>(item)->seconds());
            received.push_back(item);
        });
    RewardDispatcher::registerCustomDispatcher(
        ItemTypes::DateSubscription, [](const GameItemPtr& item, GameItemList& received) {
            // Sets the end date whatever is running, so it can also shorten a subscription.
            instance().setExpiry(item->templateId(), itemAs<DateSubscriptionItem>(item)->expireAt());
            received.push_back(item);
        });
}

ZU_SINGLETON_ACCESSORS(SubscriptionController)

} // namespace ZuGameEngine
