#pragma once

#include "core/events/fwd.h"
#include "core/futures/fwd.h"
#include "core/observable/fwd.h"
#include "framework/economy/quote.h"
#include "framework/levels/level_record.h"
#include "framework/player_data/feature_controller.h"
#include "framework/services/service.h"
#include "game/features/notifications/cost_monitor.h"
#include "game/info/influence_info.h"

namespace Kelvo::Marchfall {

/// How far one stat's influence has come: a tier, and a level within it.
struct InfluenceRecord {
    /// What it adds to the stat of every hero.
    BigInt getModifierValue() const;
    static BigInt getModifierValue(InfluenceType type, int tier, int level);
    /// The share of that which the tier's levels have added.
    BigInt getIncrementedValue() const;

    InfluenceType type{};
    int tier = 0;
    LevelRecord levelRecord;
};
BOOST_DESCRIBE_STRUCT(InfluenceRecord, (), (type, tier, levelRecord))
using InfluencePtr = std::shared_ptr<const InfluenceRecord>;

struct IInfluenceService : IService {
    static std::unique_ptr<IInfluenceService> createDefault();
    virtual Future<> upgradeInfluenceLevel(InfluenceType type, int levelInc) = 0;
};

/// The three influences. They share one tier, and move on to the next when all are at its last level.
class InfluenceController final : public FeatureController {
public:
    static InfluenceController& instance();
    static bool hasInstance();
    InfluenceController(const InfluenceController&) = delete;
    InfluenceController& operator=(const InfluenceController&) = delete;

    class Monitor;

    InfluenceController();
    ~InfluenceController() override;

    MapPtr<InfluenceType, InfluencePtr> influenceMap() const;
    const SingleSeqPtr<int>& currentTier() const { return currentTier_; }
    bool isAllMax() const;

    /// The first and the last tier of the table; both 0 when it has none.
    struct TierRange {
        int first = 0;
        int last = 0;
    };
    static TierRange getTierRange();
    /// Where the influence screen may step from a tier: back to any after the first, and on to one that the player
    /// has reached.
    struct TierSteps {
        bool hasPrevious = false;
        bool hasNext = false;       ///< There is a tier after it.
        bool isNextReached = false; ///< The player may look at that next tier.
        bool isCompleted = false;   ///< Left behind: it shows its last levels rather than the records.
    };
    TierSteps viewTier(int tier) const;

    /// What `upgradeInfluenceLevel` would do now: how many levels it would add, and at what cost.
    struct UpgradeQuote : Quote {
        InfluenceType type{};
        int levels = 0;
    };

    /// These go no further than the tier's last level.
    StackableList getUpgradeCosts(InfluenceType type, int levelInc) const;
    UpgradeQuote quoteUpgradeInfluenceLevel(InfluenceType type, int levelInc) const;
    /// The quote, applied.
    Validation<> upgradeInfluenceLevel(InfluenceType type, int levelInc);

    const Event<int>& onTierUpgraded() const;

private:
    void load(const UserData& data) override;
    Validation<> apply(const UpgradeQuote& quote);
    bool tryUpgradeTier();
    void bringAllToTier(int tier);

    KeyedSetPtr<InfluenceType, InfluencePtr> influenceSet;
    SingleSeqPtr<int> currentTier_;
    // Held by pointer, so that the many sources that include this header need no event type.
    std::unique_ptr<SmartEvent<int>> tierUpgraded;
};

/// Lights each influence whose next level the player can pay for.
class InfluenceController::Monitor final : public CostMonitor {
public:
    Monitor();
};

} // namespace Kelvo::Marchfall
