#pragma once

#include "framework/economy/fwd.h"
#include "framework/errors/exceptions.h"

namespace ZuGameEngine {

/// The player cannot pay. This is an ordinary refusal, which restarts nothing.
class NotEnoughCostException final : public ZuException {
public:
    explicit NotEnoughCostException(const StackableItemPtr& cost);

    /// Names the currency, if it is one.
    std::string localized() const override;

    CurrencyItemPtr currencyItem; ///< The cost that is not covered; null for other stacks.
};

} // namespace ZuGameEngine
