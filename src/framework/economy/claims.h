#pragma once

#include "core/futures/fwd.h"
#include "framework/economy/fwd.h"
#include "framework/errors/exceptions.h"

/// The steps that quests, missions, achievements and the like share when they charge and reward.
namespace ZuGameEngine::Claims {

/// The merged costs of a row that may have none, if the player can pay them.
Validation<StackableList> validateCosts(const std::vector<std::string>& costs);
/// Deducts costs that have been validated, and counts them as spent.
void pay(const StackableList& costs);
/// Rolls and dispatches a row's rewards.
RewardData give(const std::vector<std::string>& rewards);

/// `ZuFeatureProcessException::guard`, for an operation that answers a future; its callers include the futures.
template <class Apply>
auto apply(Apply&& changes) {
    return Future(ZuFeatureProcessException::guard(changes));
}

} // namespace ZuGameEngine::Claims
