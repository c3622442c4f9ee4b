/*
 * Turns the outcome of a cost check into a quote, and a refused quote into its error. The same
 * `CostHelper` check serves both, the second time to find which cost falls short.
 */
#include "framework/economy/quote.h"

#include "core/error_ptr.h"
#include "core/futures/validation.h"
#include "framework/economy/cost_helper.h"
#include "framework/economy/stackable_item.h"
#include "framework/errors/error_message.h"
#include "framework/errors/exceptions.h"

namespace ZuGameEngine {

bool Quote::lacksOnlyCosts() const {
    return refusal == ErrorMessage::NOT_ENOUGH_COSTS;
}

ErrorPtr Quote::error() const {
    if (isAllowed())
        return nullptr;
    // The check runs again at this moment; if it passes by then, the plain error below is
    // returned.
    if (lacksOnlyCosts()) {
        // The cost that is not covered names the currency in the message.
        if (const Validation<StackableList> enough = CostHelper::validateEnoughCosts(costs); enough.hasException())
            return enough.exception();
    }
    if (!isSanityFailure)
        return ZuException(refusal);
    return SanityCheckException::create(refusal);
}

Quote quoteCosts(const StackableList& costs) {
    const Validation<StackableList> enough = CostHelper::validateEnoughCosts(costs);
    // A failed check has no value to take the merged costs from, so they are merged here.
    if (enough.hasException())
        return {GameItemExtension::collapse(costs), ErrorMessage::NOT_ENOUGH_COSTS, false};
    return {enough.value(), {}, false};
}

} // namespace ZuGameEngine
