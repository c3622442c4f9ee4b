#pragma once

#include "framework/namespaces.h"

#include <memory>
#include <vector>

namespace ZuGameEngine {

class GameItem;
class ICurrencyItem;
class IDisplayableItem;
class InventoryItem;
class RewardData;
class StackableItem;

// Items are shared and never changed once shared: to change one, clone it.
using GameItemPtr = std::shared_ptr<const GameItem>;
using StackableItemPtr = std::shared_ptr<const StackableItem>;
using CurrencyItemPtr = std::shared_ptr<const ICurrencyItem>;
using DisplayableItemPtr = std::shared_ptr<const IDisplayableItem>;
using InventoryItemPtr = std::shared_ptr<const InventoryItem>;

using GameItemList = std::vector<GameItemPtr>;
using StackableList = std::vector<StackableItemPtr>;

} // namespace ZuGameEngine
