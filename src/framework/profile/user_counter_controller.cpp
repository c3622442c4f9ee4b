/*
 * Keeps named counters, each with its current count, its highest count and a set of subscribers
 * that measure the rise from their own starting point. The controller makes a counter the first
 * time its id is mentioned, by whichever method. Loading fills the counters from the merged player
 * data before it attaches any write-back, so the values being read are not stored again by that
 * same load. From then on a change of a count, a highest count or a subscriber set writes that
 * counter's record into the local document.
 */
#include "framework/profile/user_counter_controller.h"

#include "core/error_ptr.h"
#include "core/events/registration.h"
#include "core/futures/future.h"
#include "core/json/json.h"
#include "core/numbers/saturating.h"
#include "core/observable/keyed_set.h"
#include "core/observable/mutable_single_seq.h"
#include "core/singleton.h"
#include "framework/errors/exceptions.h"
#include "framework/player_data/user_data.h"
#include "framework/services/service_manager.h"
#include "framework/tables/records/whitelist_info.h"

namespace ZuGameEngine {
namespace {

using Subscriber = UserCounter::Subscriber;

constexpr const char* countersKey = "userCounters";
constexpr const char* idMember = "counterId";

} // namespace

UserCounter::UserCounter()
    : count_(MutableSingleSeq<int>::create(0)), maxCount_(MutableSingleSeq<int>::create(0)),
      subscribers_(KeyedSet<std::string, Subscriber>::create(&Subscriber::subscriberId)) {}

void UserCounter::initialize(const Json& record) {
    count_->setContent(record.getInt("count"));
    maxCount_->setContent(record.getInt("maxCount"));
    if (const Json* stored = record.find("subscribers"); stored && stored->isObject()) {
        for (const auto& [id, subscriber] : stored->asObject())
            subscribers_->add({id, subscriber.getInt("startCount"), subscriber.getInt("maxCount")});
    }
}

MapPtr<std::string, UserCounter::Subscriber> UserCounter::subscribers() const {
    return subscribers_;
}

int UserCounter::count() const {
    return count_->content();
}

int UserCounter::maxCount() const {
    return maxCount_->content();
}

SingleSeqPtr<int> UserCounter::countSeq() const {
    return count_;
}

SingleSeqPtr<int> UserCounter::maxCountSeq() const {
    return maxCount_;
}

// The subscriber starts from the current count, so earlier increments do not count for it: joining
// at 7, it has a highest rise of 3 after an increment of 3. False means that it was already there,
// and its progress is left alone.
bool UserCounter::trySubscribe(const std::string& subscriberId) {
    if (subscribers_->containsKey(subscriberId))
        return false;
    subscribers_->add({subscriberId, count(), 0});
    return true;
}

// The progress is lost with the entry; subscribing again starts from the count of that moment.
bool UserCounter::tryUnsubscribe(const std::string& subscriberId) {
    if (!subscribers_->containsKey(subscriberId))
        return false;
    subscribers_->remove(subscriberId);
    return true;
}

// Puts the subscriber where a new one would be, at the current count with no rise. The counter and
// its other subscribers are not touched.
bool UserCounter::tryResetSubscriber(const std::string& subscriberId) {
    if (!subscribers_->containsKey(subscriberId))
        return false;
    subscribers_->update({subscriberId, count(), 0});
    return true;
}

// With count 5, highest 8 and a subscriber that started at 3, an increment of 4 gives count 9,
// highest 9 and a rise of 6. A negative delta lowers the count but neither maximum. At the limits
// of int the sum stops instead of overflowing.
void UserCounter::increment(int delta) {
    const int newCount = saturatingAdd(count(), delta);
    count_->setContent(newCount);
    maxCount_->setContent(std::max(maxCount(), newCount));
    updateSubscribers([&](Subscriber& subscriber) {
        // The difference saturates too, since a negative start under a very large count would not
        // fit an int.
        subscriber.maxCount = std::max(subscriber.maxCount, saturatingSubtract(newCount, subscriber.startCount));
    });
}

// The starting points go to zero with the count; left at 4, say, a subscriber would miss the first
// four increments after the reset. The counter's highest count stays, and so does a subscriber's
// unless asked otherwise: one with a rise of 6 then changes only once the new count passes 6.
void UserCounter::reset(bool resetSubscriberMaxCount) {
    count_->setContent(0);
    updateSubscribers([&](Subscriber& subscriber) {
        subscriber.startCount = 0;
        if (resetSubscriberMaxCount)
            subscriber.maxCount = 0;
    });
}

// Edits go through the set's update and not straight to an entry, as the write-back listens to the
// set for changes.
void UserCounter::updateSubscribers(const std::function<void(Subscriber&)>& edit) {
    for (const std::string& id : subscribers_->keyList()) {
        if (subscribers_->containsKey(id)) // a listener may have unsubscribed it meanwhile
            subscribers_->update(id, edit);
    }
}

// Drops the subscribers only; the count and the highest count stay.
void UserCounter::clear() {
    subscribers_->clear();
}

// `data` is a handle, so the copies captured by the write-backs keep writing to the same document
// after this call returns.
void UserCounterController::load(const UserData& data) {
    loadRecords(data, countersKey, keyMember(idMember), [this](const Json& record) {
        counter(record.getString(idMember)).initialize(record);
        return true;
    });
    writeBack(counterAdded.subscribe([this, data](const std::string& id) { writeBackCounter(data, id); }));
    // Counters made while the records were read came before the subscription above, so they are
    // attached here. Those made later are attached when counterAdded fires.
    for (const auto& [id, known] : counters)
        writeBackCounter(data, id);
}

// The counters stay in the map, because the write-backs hold references to them.
void UserCounterController::clear() {
    for (auto& [id, known] : counters)
        known.clear();
}

// Even a plain query with an unknown id makes a counter at zero. The event fires after the
// insertion, as writeBackCounter looks the id up at once.
UserCounter& UserCounterController::counter(const std::string& counterId) {
    if (counters.tryAdd(counterId, {}))
        counterAdded.fire(counterId);
    return counters.at(counterId);
}

void UserCounterController::writeBackCounter(const UserData& data, const std::string& counterId) {
    // The callbacks below keep this reference, so the entry must neither be erased nor move while
    // they are attached.
    const UserCounter& source = counters.at(counterId);
    const auto store = [data, counterId, &source] {
        data.editLocalRecordInCollection(countersKey, idMember, counterId, [&](Json& record) {
            record.set("count", source.count());
            record.set("maxCount", source.maxCount());
            // A counter that nobody follows keeps its record to the count and the highest count.
            if (source.subscribers()->empty() && !record.contains("subscribers"))
                return;
            // Starts from an empty object, so that subscribers who have left vanish from the
            // record. When the last one leaves, the stored member still exists, so the check above
            // lets the run through and an empty object replaces the old entries.
            Json& stored = record.set("subscribers", Json::object());
            for (const auto& [id, subscriber] : source.subscribers()->entries())
                stored.set(id,
                           Json::object({{"startCount", subscriber.startCount}, {"maxCount", subscriber.maxCount}}));
        });
    };
    // One increment can change all three sources and so store more than once; each run writes the
    // whole state as it is then, and the last one leaves the record complete.
    writeBack(source.countSeq()->onAnyChange(store));
    writeBack(source.maxCountSeq()->onAnyChange(store));
    writeBack(source.subscribers()->onAnyChange(store));
}

// This is the highest rise since the subscriber's start, not the present one: increments of 5 and
// then -2 still answer 5.
int UserCounterController::getSubscribedCount(const std::string& counterId, const std::string& subscriberId) {
    return counter(counterId).subscribers()->valueOr(subscriberId).maxCount;
}

// A counter that does not exist yet is made here, so a listener may be attached before the first
// increment.
Registration UserCounterController::monitorCount(const std::string& counterId, Action action) {
    return counter(counterId).countSeq()->onAnyChange(std::move(action));
}

Registration UserCounterController::monitorMaxCount(const std::string& counterId, Action action) {
    return counter(counterId).maxCountSeq()->onAnyChange(std::move(action));
}

Registration UserCounterController::monitorSubscriber(const std::string& counterId, const std::string& subscriberId,
                                                      Action action) {
    return counter(counterId).subscribers()->monitor(subscriberId, std::move(action));
}

bool UserCounterController::trySubscribeCounter(const std::string& counterId, const std::string& subscriberId) {
    return counter(counterId).trySubscribe(subscriberId);
}

bool UserCounterController::tryUnsubscribeCounter(const std::string& counterId, const std::string& subscriberId) {
    return counter(counterId).tryUnsubscribe(subscriberId);
}

void UserCounterController::incrementCounter(const std::string& counterId, int count) {
    counter(counterId).increment(count);
}

void UserCounterController::resetCounter(const std::string& counterId, bool resetSubscriberMaxCount) {
    counter(counterId).reset(resetSubscriberMaxCount);
}

// The local reset comes first, and a refusal by the whitelist does not undo it. An unknown
// subscriber fails before the whitelist or the server is involved.
Validation<> UserCounterController::tryResetSubscribedCounter(const std::string& counterId,
                                                              const std::string& subscriberId, bool notifyServer) {
    if (!counter(counterId).tryResetSubscriber(subscriberId))
        return SanityCheckException::create(ErrorMessage::USER_COUNTER_SUBSCRIBER_NOT_FOUND);
    if (notifyServer) {
        if (!UserCounterWhitelistInfo::manager().isSubscriberActionAllowed(
                counterId, subscriberId, UserCounterSubscriberAction::resetSubscriber))
            return SanityCheckException::create(ErrorMessage::RESET_USER_COUNTER_SUBSCRIBER_NOT_ALLOWED);
        // With no such service registered the reset stays local and still counts as a success.
        if (auto* service = ServiceManager::getService<IUserCounterService>())
            service->resetSubscribedUserCounter(counterId, subscriberId);
    }
    return Validation<>::success();
}

ZU_SINGLETON_ACCESSORS(UserCounterController)

} // namespace ZuGameEngine
