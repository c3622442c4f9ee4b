/*
 * Judges whether the player can pay, either for a whole list of costs or for the first affordable
 * one of several alternative prices. Lists are merged before the check, because each entry is
 * compared on its own with what the player owns: two costs of 60 would both pass with 100 owned,
 * though 120 are needed. A shortage is answered as a failed validation that carries the cost
 * concerned.
 */
#include "framework/economy/cost_helper.h"

#include "core/futures/validation.h"
#include "core/log.h"
#include "core/numbers/big_int.h"
#include "core/text/strings.h"
#include "framework/economy/game_item_factory.h"
#include "framework/economy/inventory_controller.h"
#include "framework/economy/not_enough_cost_exception.h"
#include "framework/economy/stackable_item.h"

#include <algorithm>

namespace ZuGameEngine::CostHelper {

namespace {

// Expects a list that is already merged. Only the first cost that falls short is reported, even
// when several do.
Validation<StackableList> validateMerged(StackableList merged) {
    const auto missing = std::ranges::find_if_not(merged, &StackableItem::hasEnough);
    if (missing != merged.end())
        return NotEnoughCostException(*missing);
    return merged;
}

/// `priceAt` gives null past the last price.
Validation<StackableItemPtr> firstAffordable(const std::function<StackableItemPtr(std::size_t)>& priceAt) {
    StackableItemPtr tried;
    for (std::size_t index = 0; StackableItemPtr price = priceAt(index); ++index) {
        if (price->hasEnough())
            return price;
        // Remembered for the failure, which therefore names the last price tried and not the
        // first.
        tried = price;
    }
    return NotEnoughCostException(tried);
}

} // namespace

Validation<> validateEnoughCost(const StackableItemPtr& cost) {
    if (!cost->hasEnough())
        return NotEnoughCostException(cost);
    return Validation<>::success();
}

Validation<StackableList> validateEnoughCosts(const StackableList& stackables) {
    return validateMerged(GameItemExtension::collapse(stackables));
}

Validation<StackableList> validateEnoughCosts(const std::vector<std::string>& stackables) {
    return validateMerged(asStackableCosts(stackables));
}

Validation<StackableItemPtr> validateEnoughCosts(const std::string& primaryCost, const std::string& secondaryCost,
                                                 const std::string& tertiaryCost) {
    // The empty fourth entry ends the search after the third price.
    const std::string_view prices[] = {primaryCost, secondaryCost, tertiaryCost, {}};
    return firstAffordable([&](std::size_t index) {
        // A blank second or third price ends the search, so a third price behind a blank second is
        // not tried. The first is decoded even when blank.
        return index > 0 && isBlank(prices[index]) ? nullptr : GameItemFactory::decodeAs<StackableItem>(prices[index]);
    });
}

Validation<StackableItemPtr> validateEnoughCosts(const StackableItemPtr& primaryCost,
                                                 const StackableItemPtr& secondaryCost,
                                                 const StackableItemPtr& tertiaryCost) {
    const StackableItemPtr prices[] = {primaryCost, secondaryCost, tertiaryCost, nullptr};
    return firstAffordable([&](std::size_t index) { return prices[index]; });
}

StackableList asStackableCosts(const std::vector<std::string>& stackables) {
    // This only warns; the empty list goes on and counts as affordable.
    if (stackables.empty())
        LogUtil::logWarning("Null Costs!");
    return GameItemExtension::collapse(GameItemFactory::decodeListAs<StackableItem>(stackables));
}

bool hasEnough(const StackableList& stackables) {
    return std::ranges::all_of(GameItemExtension::collapse(stackables), &StackableItem::hasEnough);
}

// The cost that runs out first sets the limit: with at most 10 wanted, 100 owned for a cost of 30
// allows 3, and 12 owned for a cost of 5 lowers that to 2. Without costs the answer is `most`, and
// a negative `most` counts as 0.
int timesAffordable(const StackableList& stackables, int most) {
    int times = std::max(most, 0);
    for (const StackableItemPtr& cost : GameItemExtension::collapse(stackables)) {
        // A cost of zero or less sets no limit, and skipping it keeps the division below from
        // dividing by zero.
        if (!(cost->bigAmount() > BigInt(0)))
            continue;
        const StackableItemPtr owned =
            InventoryController::instance().tryGetStackableItem(cost->itemType(), cost->templateId());
        const BigInt covered = owned ? owned->bigAmount() / cost->bigAmount() : BigInt(0);
        // Compared as big numbers first, so `toInt` is reached only by a value smaller than
        // `times`, which fits an int.
        if (covered < BigInt(times))
            times = covered > BigInt(0) ? covered.toInt() : 0;
    }
    return times;
}

} // namespace ZuGameEngine::CostHelper
