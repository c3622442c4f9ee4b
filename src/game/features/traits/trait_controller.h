#pragma once

#include "core/futures/validation.h"
#include "framework/economy/quote.h"
#include "framework/economy/reward_data.h"
#include "framework/player_data/feature_controller.h"
#include "game/features/notifications/cost_monitor.h"

namespace Kelvo::Marchfall {

struct TraitRecord {
    std::string traitId;
    LevelRecord levelRecord;
};
BOOST_DESCRIBE_STRUCT(TraitRecord, (), (traitId, levelRecord))
using TraitPtr = std::shared_ptr<const TraitRecord>;

/// The level of every trait of the table. Traits rise independently, and are reset together for a full refund.
class TraitController final : public Singleton<TraitController>, public FeatureController {
public:
    class Monitor;

    TraitController();

    /// What `unlockTrait` would do now: how many levels it would add, and at what cost.
    struct UnlockQuote : Quote {
        std::string traitId;
        int levels = 0;
    };

    MapPtr<std::string, TraitPtr> traitMap() const { return traitSet; }
    /// Raising the trait by `levelInc` levels, or to its last if that is nearer.
    UnlockQuote quoteUnlockTrait(const std::string& traitId, int levelInc) const;
    /// Raising it to `level`, as far as its table goes.
    UnlockQuote quoteUnlockTraitTo(const std::string& traitId, int level) const;
    /// The quote, applied.
    Validation<> unlockTrait(const std::string& traitId, int levelInc);
    Validation<RewardData> resetAllTraits();
    StackableList getAllRefundItems() const;

private:
    void load(const UserData& data) override;
    Validation<> apply(const UnlockQuote& quote);

    KeyedSetPtr<std::string, TraitPtr> traitSet;
};

/// Lights each trait whose next level the player can pay for.
class TraitController::Monitor final : public CostMonitor {
public:
    Monitor();
};

} // namespace Kelvo::Marchfall
