#pragma once

#include "core/futures/fwd.h"
#include "core/observable/fwd.h"
#include "framework/economy/quote.h"
#include "framework/economy/reward_data.h"
#include "framework/levels/level_record.h"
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
class TraitController final : public FeatureController {
public:
    static TraitController& instance();
    static bool hasInstance();
    TraitController(const TraitController&) = delete;
    TraitController& operator=(const TraitController&) = delete;

    class Monitor;

    TraitController();

    /// What `unlockTrait` would do now: how many levels it would add, and at what cost.
    struct UnlockQuote : Quote {
        std::string traitId;
        int levels = 0;
    };

    /// What `resetAllTraits` would give back. A reset is free and always allowed, even of traits that were never
    /// raised, when it changes nothing.
    struct ResetQuote : Quote {
        StackableList refund;   ///< Every cost paid for the traits' levels, merged.
        bool anyRaised = false; ///< Whether some trait is above its first level, and so the reset changes anything.
    };

    MapPtr<std::string, TraitPtr> traitMap() const;
    /// Raising the trait by `levelInc` levels, or to its last if that is nearer.
    UnlockQuote quoteUnlockTrait(const std::string& traitId, int levelInc) const;
    /// Raising it to `level`, as far as its table goes.
    UnlockQuote quoteUnlockTraitTo(const std::string& traitId, int level) const;
    /// The quote, applied.
    Validation<> unlockTrait(const std::string& traitId, int levelInc);
    ResetQuote quoteResetAllTraits() const;
    /// The quote applied: every trait back to its first level, and the refund given.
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
