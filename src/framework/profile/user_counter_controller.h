/*
 * Offers counters that are looked up by name, together with subscribers that measure progress from
 * their own starting point. Controller calls go through a lookup by id to a UserCounter, which
 * holds its numbers in observable sequences and its subscribers in a keyed set, so that callers
 * can watch a value as well as read it. Loading and clearing are private overrides, so outside
 * code reaches the counters only through the public calls.
 */
#pragma once

#include "core/containers/ordered_map.h"
#include "core/events/fwd.h"
#include "core/events/smart_event.h"
#include "core/futures/fwd.h"
#include "core/observable/fwd.h"
#include "framework/player_data/feature_controller.h"
#include "framework/services/service.h"

namespace ZuGameEngine {

struct IUserCounterService : IService {
    virtual Future<> resetSubscribedUserCounter(const std::string& counterId, const std::string& subscriberId) = 0;
};

/// A count, the highest it has been, and subscribers that each measure how far it has advanced since they joined.
class UserCounter {
public:
    struct Subscriber {
        std::string subscriberId;
        // With a `startCount` of 5, a count of 8 is an advance of 3. If the count then falls to 6,
        // `maxCount` stays at 3.
        int startCount = 0;
        int maxCount = 0; ///< The largest advance past `startCount` so far.
    };

    UserCounter();

    void initialize(const Json& record);

    int count() const;
    int maxCount() const;
    SingleSeqPtr<int> countSeq() const;
    SingleSeqPtr<int> maxCountSeq() const;
    MapPtr<std::string, Subscriber> subscribers() const;

    bool trySubscribe(const std::string& subscriberId);
    bool tryUnsubscribe(const std::string& subscriberId);
    bool tryResetSubscriber(const std::string& subscriberId);
    void increment(int delta = 1);
    void reset(bool resetSubscriberMaxCount = false);
    /// Removes the subscribers.
    void clear();

private:
    void updateSubscribers(const std::function<void(Subscriber&)>& edit);

    // The mutable pointers stay private, while `countSeq()` and `maxCountSeq()` hand out the
    // read-only type, so observers can watch the numbers but not set them.
    MutableSingleSeqPtr<int> count_;
    MutableSingleSeqPtr<int> maxCount_;
    KeyedSetPtr<std::string, Subscriber> subscribers_;
};

/// The account's named counters. Naming one that does not exist yet makes it.
class UserCounterController final : public FeatureController {
public:
    static UserCounterController& instance();
    static bool hasInstance();
    // Without this, `auto copy = instance()` would compile and change a second controller instead
    // of the shared one.
    UserCounterController(const UserCounterController&) = delete;
    UserCounterController& operator=(const UserCounterController&) = delete;
    UserCounterController() = default;

    using Action = std::function<void()>;

    // Even a plain read goes through `counter()`, which may add an entry, so the getters cannot be
    // const.
    int getCount(const std::string& counterId) { return counter(counterId).count(); }
    int getMaxCount(const std::string& counterId) { return counter(counterId).maxCount(); }
    /// The subscriber's largest advance; 0 for a stranger.
    int getSubscribedCount(const std::string& counterId, const std::string& subscriberId);

    Registration monitorCount(const std::string& counterId, Action action);
    Registration monitorMaxCount(const std::string& counterId, Action action);
    Registration monitorSubscriber(const std::string& counterId, const std::string& subscriberId, Action action);

    bool trySubscribeCounter(const std::string& counterId, const std::string& subscriberId);
    bool tryUnsubscribeCounter(const std::string& counterId, const std::string& subscriberId);
    void incrementCounter(const std::string& counterId, int count = 1);
    void resetCounter(const std::string& counterId, bool resetSubscriberMaxCount = false);
    // Returns a Validation where the other try calls return a bool, so a refusal can carry its
    // exception to the caller.
    Validation<> tryResetSubscribedCounter(const std::string& counterId, const std::string& subscriberId,
                                           bool notifyServer = false);

private:
    void load(const UserData& data) override;
    void clear() override;

    UserCounter& counter(const std::string& counterId);
    void writeBackCounter(const UserData& data, const std::string& counterId);

    OrderedMap<std::string, UserCounter> counters;
    SmartEvent<std::string> counterAdded;
};

} // namespace ZuGameEngine
