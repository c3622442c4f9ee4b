#pragma once

#include "core/events/fwd.h"
#include "core/events/registration.h"
#include "core/futures/fwd.h"
#include "core/observable/fwd.h"
#include "core/time/date_time.h"
#include "framework/economy/reward_data.h"
#include "framework/player_data/feature_controller.h"
#include "game/info/namespaces.h"

namespace Kelvo::Marchfall {

struct UseConsumableParam {
    std::string templateId;
    int amount = 1;
    std::optional<int> selectedIndex{}; ///< The chosen option, for a consumable that offers a choice.
};

/// A running cooldown: that which all potions share, or the time that one consumable's bonuses have left.
struct ConsumableRecord {
    std::string id;
    DateTime startTime;
    DateTime expiryTime;
};
BOOST_DESCRIBE_STRUCT(ConsumableRecord, (), (id, startTime, expiryTime))

/// Uses the consumables of the inventory, and carries their cooldowns and timed bonuses over to the next login.
class ConsumableController final : public FeatureController {
public:
    static ConsumableController& instance();
    static bool hasInstance();
    ConsumableController(const ConsumableController&) = delete;
    ConsumableController& operator=(const ConsumableController&) = delete;

    static constexpr const char* CONSUMABLE_USE_POTION_RECORD_ID = "potion";

    ConsumableController();
    ~ConsumableController() override;

    static int maxConsumeAmount();
    MapPtr<std::string, ConsumableRecord> consumableRecordMap() const;
    bool isInCooldown(const std::string& recordId) const;
    static bool isPotion(const std::string& templateId);
    /// After a use: whether the player still has some of the item, and it is of the kind that is opened in a row.
    static bool canOpenAgain(const std::string& templateId);
    /// While no potion is chosen, the first that the player owns in the table's order becomes the choice, so that a
    /// potion that they have can be drunk from home without a visit to the settings first.
    static void chooseOwnedPotionIfNone();
    /// Whether the record is the bonus of a dish from the inventory that has not run out yet.
    static bool isRunningDish(const ConsumableRecord& record);

    Validation<RewardData> useConsumable(const UseConsumableParam& param);
    void addConsumableExpiryTime(const std::string& id, float durationSeconds);

    /// The battle heals its living characters on this, by that share of their maximum health.
    const Event<float>& onHeal() const;

private:
    /// What one use will do, worked out before anything changes.
    struct Use {
        GameItemList rewards;
        std::vector<std::function<void()>> effects;
    };

    void load(const UserData& data) override;
    void clear() override { expiryTasks.clear(); }
    /// Fails for an unknown action, and throws for bad arguments.
    Validation<> plan(const std::string& action, const UseConsumableParam& param, Use& use);
    void store(const ConsumableRecord& record);

    KeyedSetPtr<std::string, ConsumableRecord> recordSet;
    std::map<std::string, Registration> expiryTasks;
    // Held by pointer, so that the many sources that include this header need no event type.
    std::unique_ptr<SmartEvent<float>> healed;
};

} // namespace Kelvo::Marchfall
