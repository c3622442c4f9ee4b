#pragma once

#include "core/futures/fwd.h"
#include "framework/economy/fwd.h"

#include <string>

/// Tells whether the player can pay. A refusal carries a `NotEnoughCostException` (not_enough_cost_exception.h) that
/// names the first cost not covered. Nothing here deducts: the caller does, with the list it got back.
namespace ZuGameEngine::CostHelper {

Validation<> validateEnoughCost(const StackableItemPtr& cost);
/// Success carries the costs merged, so that a currency named twice is checked and deducted as one sum.
Validation<StackableList> validateEnoughCosts(const StackableList& stackables);
Validation<StackableList> validateEnoughCosts(const std::vector<std::string>& stackables);

/// The first of the alternative prices that the player can pay; a refusal names the last one tried. A blank or null
/// price ends the search.
Validation<StackableItemPtr> validateEnoughCosts(const std::string& primaryCost, const std::string& secondaryCost,
                                                 const std::string& tertiaryCost = {});
Validation<StackableItemPtr> validateEnoughCosts(const StackableItemPtr& primaryCost,
                                                 const StackableItemPtr& secondaryCost,
                                                 const StackableItemPtr& tertiaryCost = {});

/// Decodes and merges. An empty list is warned about.
StackableList asStackableCosts(const std::vector<std::string>& stackables);
bool hasEnough(const StackableList& stackables);
/// How many times over the player could pay the costs, merged, at most `most`: the fewest whole times that what they
/// own of any cost covers it. A cost of nothing leaves the count to the others.
int timesAffordable(const StackableList& stackables, int most);

} // namespace ZuGameEngine::CostHelper
