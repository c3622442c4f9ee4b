#pragma once

#include "core/observable/fwd.h"
#include "core/time/date_time.h"
#include "framework/conditions/fwd.h"
#include "framework/player_data/feature_controller.h"

#include <memory>

namespace ZuGameEngine {

/// One named timer on the server's clock.
struct SubscriptionRecord {
    SubscriptionRecord(std::string subscriptionId, DateTime expireAt);

    std::string subscriptionId;
    DateTime expireAt;
    bool isExpired; ///< As of when the record was made.
};
using SubscriptionPtr = std::shared_ptr<const SubscriptionRecord>;

/// The timers that are kept in the save: month cards, offers, the week of the weekly achievements. One that runs out
/// is replaced by an expired record, which the next login drops.
class SubscriptionController final : public FeatureController {
public:
    static SubscriptionController& instance();
    static bool hasInstance();
    SubscriptionController(const SubscriptionController&) = delete;
    SubscriptionController& operator=(const SubscriptionController&) = delete;

    SubscriptionController();
    ~SubscriptionController() override;

    MapPtr<std::string, SubscriptionPtr> subscriptions() const;
    bool isActive(const std::string& subscriptionId) const;
    /// Also true for an id without a record.
    bool isExpired(const std::string& subscriptionId) const { return !isActive(subscriptionId); }

    void setExpiry(const std::string& subscriptionId, DateTime expiryTime);
    /// From its present expiry, or from now when it is not running.
    void extendSubscription(const std::string& subscriptionId, int seconds);
    void unsubscribe(const std::string& subscriptionId);
    /// Ends those of the setting "dailyExpireSubscriptionIds".
    void dailyExpireSubscriptions();

    /// Holds while the subscription is active.
    static ConditionPtr makeActiveCondition(const std::string& subscriptionId);
    /// Adds the condition "Subscription" and the dispatchers of the two subscription items.
    static void registerWithEconomy();

private:
    void load(const UserData& data) override;
    void clear() override;
    void scheduleExpiry(const SubscriptionRecord& record);

    /// The running timers by subscription, held in the source so that this header needs no token.
    struct ExpiryTasks;

    KeyedSetPtr<std::string, SubscriptionPtr> subscriptionsSet;
    std::unique_ptr<ExpiryTasks> expiryTasks;
};

} // namespace ZuGameEngine
