#pragma once

#include "core/events/registration.h"
#include "game/screens/widgets/cost_buttons.h"
#include "ui/core/sequence.h"
#include "ui/elements/bars.h"
#include "ui/elements/interactive.h"

#include <string>

namespace Kelvo::Marchfall {
class StarredItem;
struct ShardOwner;
} // namespace Kelvo::Marchfall

namespace Kelvo::Marchfall::UI {

/// A bar on which each section between two thresholds has the same width, however far apart they are.
class EqualPartsBar : public SimpleBar {
public:
    /// Ascending, from the minimum to the maximum. Throws for none.
    void updateSections(std::vector<std::int64_t> newSections);
    void updateMinMax(std::int64_t min, std::int64_t max) override { updateSections({min, max}); }
    float calculatePercentage(std::int64_t amount) const override;

private:
    std::vector<std::int64_t> sections;
    std::int64_t spacingValue = 0;
};

/// A reward button of a `ProgressRewardElement`.
class ProgressRewardButtonElement : public ButtonElement {};

/// A row of reward buttons along a progress bar, which writes its amount and fill among the row's own keys.
class ProgressRewardElement : public UISequence<ProgressRewardButtonElement> {
public:
    using RewardButtonElement = ProgressRewardButtonElement;

    SimpleBar& progressBar = add<SimpleBar>("");
};

/// The shards that the player owns of a hero or pet, against those that its next star needs.
class StarAdvanceBarElement : public UpgradeCostButtonElement {
protected:
    /// Null hides the bar and logs `nullMessage`.
    void showProgress(const StarredItem* item, const char* nullMessage);
    void showUnowned(const ShardOwner& owner, const std::string& starLevelTable);

private:
    /// What the bar's watch follows: a key of a kind of stack, and the shards it shows.
    struct Followed {
        std::string stacks;
        std::string key;
        std::string shardType;
        std::string shardId;

        bool operator==(const Followed&) const = default;
    };

    SimpleBar& upgradeBar = add<SimpleBar>("");
    Registration reg;
    Followed barFollows;
};

} // namespace Kelvo::Marchfall::UI
