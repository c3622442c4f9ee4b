#pragma once

#include "core/futures/fwd.h"
#include "core/observable/fwd.h"
#include "core/time/date_time.h"
#include "framework/economy/quote.h"
#include "framework/economy/reward_data.h"
#include "framework/notifications/notification_controller.h"
#include "framework/player_data/feature_controller.h"
#include "framework/tables/config_info.h"
#include "game/info/namespaces.h"

#include <memory>

namespace Kelvo::Marchfall::Info {
struct DailyDishInfo;
} // namespace Kelvo::Marchfall::Info

namespace Kelvo::Marchfall {

/// When a dish was last used.
struct DailyDishRecord {
    const DailyDishInfo& info() const;
    DateTime expiryTime() const;
    bool isActive() const;

    std::string dishId;
    DateTime startTime = DateTime::maxValue(); ///< The maximum stands for never.
};
BOOST_DESCRIBE_STRUCT(DailyDishRecord, (), (dishId, startTime))

/// The dishes: timed bonuses for the whole account. A dish can be used again once it has run out, which is announced
/// as an update of its record.
class DailyDishController final : public FeatureController {
public:
    static DailyDishController& instance();
    static bool hasInstance();
    DailyDishController(const DailyDishController&) = delete;
    DailyDishController& operator=(const DailyDishController&) = delete;

    class DailyDishMonitor;

    DailyDishController();
    ~DailyDishController() override;

    MapPtr<std::string, DailyDishRecord> dailyDishMap() const;
    const SeqPtr<DailyDishRecord>& sortedDailyDish() const { return sortedDailyDish_; }

    /// What one use of every dish would serve, and what it would take from the player's own holdings.
    struct Serving {
        InfoList<DailyDishInfo> dishes;
        StackableList costs; ///< All that is paid, `granted` included.
        StackableList spent; ///< What the player pays beyond `granted`.

        bool serves(const std::string& dishId) const;
    };

    /// What `useDailyDish` would take now, or why it would refuse.
    Quote quoteUseDailyDish(const std::string& dishId) const;
    /// The quote, applied.
    Validation<RewardData> useDailyDish(const std::string& dishId);
    /// All that are not running and that the player can pay for; none, if they cannot pay for those together.
    Validation<RewardData> useAllDailyDish();
    /// What `useAllDailyDish` would serve now, or once `granted` has been received.
    Serving servingAll(const StackableList& granted = {}) const;
    /// `costs` merged, less what `granted` holds of the same items, without those that are then paid in full.
    static StackableList lessGranted(const StackableList& costs, const StackableList& granted);

private:
    void load(const UserData& data) override;
    void clear() override;
    void store(const DailyDishRecord& record);
    Validation<RewardData> use(const InfoList<DailyDishInfo>& dishes, const StackableList& costs);

    KeyedSetPtr<std::string, DailyDishRecord> dailyDishSet;
    SeqPtr<DailyDishRecord> sortedDailyDish_;
    /// The running dishes' timers by dish, held in the source so that this header needs no token.
    struct ExpiryTasks;
    std::unique_ptr<ExpiryTasks> expiryTasks;
};

/// Lights each dish that is not running.
class DailyDishController::DailyDishMonitor final : public NotificationMonitor {
public:
    DailyDishMonitor();
};

} // namespace Kelvo::Marchfall
