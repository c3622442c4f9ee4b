/*
 * Carries a refused cost and words its message: a currency is named through a pattern of its own,
 * anything else gets the base text.
 */
#include "framework/economy/not_enough_cost_exception.h"

#include "core/text/format.h"
#include "core/text/localization_key.h"
#include "framework/economy/currency_item.h"

namespace ZuGameEngine {

NotEnoughCostException::NotEnoughCostException(const StackableItemPtr& cost)
    : ZuException(ErrorMessage::NOT_ENOUGH_COSTS), currencyItem(tryItemAs<ICurrencyItem>(cost)) {}

std::string NotEnoughCostException::localized() const {
    if (!currencyItem)
        return ZuException::localized();
    // The custom pattern needs a name to fill in, so this point is reached only with a currency.
    const LocalizationKey pattern = ErrorMessage::getLocalizationKey(message() + "_CUSTOM");
    return formatText(pattern.toString(), currencyItem->displayName());
}

} // namespace ZuGameEngine
