/*
 * Computes the fill of two kinds of bar. The equal-parts bar maps an amount to a position among
 * evenly spaced thresholds and hands that position to `SimpleBar`. The star bar sets its range
 * from the cost of the next star and watches the inventory for the shards owned; it keeps that
 * watch across refreshes as long as it would follow the same stack.
 */
#include "game/screens/widgets/progress_bars.h"

#include "core/exception.h"
#include "core/log.h"
#include "core/numbers/big_int.h"
#include "core/numbers/math.h"
#include "core/observable/collections.h"
#include "core/throw_error.h"
#include "framework/economy/inventory_controller.h"
#include "game/features/items/starred_item.h"
#include "game/features/items/upgrade_costs.h"
#include "ui/core/property_value_enum.h"

#include <algorithm>

namespace Kelvo::Marchfall::UI {

void EqualPartsBar::updateSections(std::vector<std::int64_t> newSections) {
    if (newSections.empty())
        throwError<ArgumentException>("A bar needs at least one threshold");
    sections = std::move(newSections);
    const std::int64_t gaps = std::ssize(sections) - 1;
    // Integer division: thresholds 0, 10 and 100 have 2 gaps, so each section is worth 100 / 2 =
    // 50.
    spacingValue = gaps > 0 ? (sections.back() - sections.front()) / gaps : 0;
    SimpleBar::updateMinMax(sections.front(), sections.back());
}

float EqualPartsBar::calculatePercentage(std::int64_t amount) const {
    if (sections.empty())
        return SimpleBar::calculatePercentage(amount);
    // Finds the first threshold above the amount, so an amount equal to a threshold starts the
    // next section. It also makes `*next` greater than `start`, which keeps the division below
    // from dividing by zero.
    const auto next = std::ranges::upper_bound(sections, amount);
    if (next == sections.begin())
        return SimpleBar::calculatePercentage(min());
    if (next == sections.end())
        return SimpleBar::calculatePercentage(max());

    const std::int64_t start = *(next - 1);
    const float share = clamp01(static_cast<float>(amount - start) / static_cast<float>(*next - start));
    const std::int64_t passed = next - sections.begin() - 1;
    // With thresholds 0, 10 and 100, an amount of 55 is halfway from 10 to 100: one section passed
    // and a share of 0.5 give 0 + 50 + 25 = 75, three quarters of the bar.
    return SimpleBar::calculatePercentage(min() + passed * spacingValue +
                                          saturatingCast<std::int64_t>(share * static_cast<float>(spacingValue)));
}

void StarAdvanceBarElement::showProgress(const StarredItem* item, const char* nullMessage) {
    setEnabled(item != nullptr);
    // Neither case has a next star to pay for, so the watch must end too, or a later inventory
    // change would overwrite the bar.
    if (!item || item->starLevelRecord.isMaxLevel()) {
        reg = {};
        unsetCost();
    }
    if (!item) {
        LogUtil::logException(Exception(nullMessage));
        return;
    }
    if (item->starLevelRecord.isMaxLevel()) {
        setMax();
        // There is no cost to measure against at the top level, so a range of 0 to 1 merely lets
        // the bar stand full.
        upgradeBar.updateMinMax(0, 1);
        upgradeBar.setFull();
        return;
    }

    // The next star of the same item costs more of the same shards: the watches on them go on.
    const StackableItemPtr cost = item->getAdvanceStarShardCost();
    setCost(cost);
    setDisplay(*cost);
    upgradeBar.updateMinMax(0, cost->bigAmount().toInt64());
    const ShardOwner shards = item->shardOwner();
    const auto showOwned = [this, shards] {
        upgradeBar.setCurrent(InventoryController::instance().getStackableItemAmount<int>(shards.shardType, shards.id));
    };
    Followed followed{cost->itemType(), item->templateId(), shards.shardType, shards.id};
    // `barFollows` keeps its old value when `reg` is dropped, so the comparison alone could take
    // an ended watch for a live one.
    if (!reg || followed != barFollows) {
        reg = InventoryController::instance().getStackableMap(followed.stacks)->monitor(followed.key, showOwned);
        barFollows = std::move(followed);
    }
    // Needed even when the watch is kept, because the bar's maximum may have changed with the
    // star.
    showOwned();
}

void StarAdvanceBarElement::showUnowned(const ShardOwner& owner, const std::string& starLevelTable) {
    // Ends the watch of an owned item shown before, whose callback would replace the 0 set below.
    reg = {};
    unsetCost();
    setEnabled(true);
    const auto& firstRow = CostTemplateLevelUpgradeInfo::of(LevelRecord(starLevelTable).levelInfo());
    upgradeBar.updateMinMax(0, firstRow.getShardCostAmountToNextLevel(owner.shardType));
    setCurrentState(UpgradeState::inProgress);
    upgradeBar.setCurrent(0);
}

} // namespace Kelvo::Marchfall::UI
