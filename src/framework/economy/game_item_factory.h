#pragma once

#include "framework/economy/game_item.h"

#include <functional>

namespace ZuEngine {
class BigInt;
} // namespace ZuEngine

namespace ZuGameEngine {

using GameItemEncoder = std::function<std::string(const GameItem& item)>;
using GameItemDecoder = std::function<GameItemPtr(const std::vector<std::string>& variables)>;
using GameItemConverter = std::function<GameItemPtr(const Json& itemMap)>;
using StackableItemCreator = std::function<StackableItemPtr(const std::string& templateId, const BigInt& amount)>;
/// Gives the text that replaces a "?" argument, and may change the item's type.
using GameItemResolver = std::function<std::string(std::string& type, const std::string& variable)>;
/// The values of "$name" variables, replaced in this order.
using LookupTable = std::vector<std::pair<std::string, std::string>>;

namespace GameItemResolverTypes {
inline constexpr char RollDropPool[] = "RollDropPool";
inline constexpr char RollDropPoolIgnore[] = "RollDropPoolIgnore";
inline constexpr char RandomInt[] = "RandomInt";
} // namespace GameItemResolverTypes

namespace GameItemResolverHelper {
/// Rolls "RandomInt(min,max)", "RollDropPool(id)" and "RollDropPoolIgnore(id,content,...)".
std::string randomVariableResolver(std::string& type, const std::string& variable);
} // namespace GameItemResolverHelper

/// Turns item strings, such as "currency(softCurrency,100)", and JSON objects into items, and items back into strings.
/// It knows the framework's kinds; the game registers its own. Every failure is thrown.
namespace GameItemFactory {

inline constexpr char LOOKUP_PREFIX = '$';
inline constexpr char RANDOM_PREFIX = '?';

/// A second registration for a type is an `ArgumentException`.
void registerDecoder(const std::string& type, GameItemDecoder decoder);
void registerEncoder(const std::string& type, GameItemEncoder encoder);
void registerConverter(const std::string& type, GameItemConverter converter);
/// Everything for a stackable kind: its item strings, its JSON form and its stored amounts. Without a `decoder`,
/// the arguments are the template id and a 32-bit amount.
void registerStackable(const std::string& type, StackableItemCreator creator, GameItemDecoder decoder = {});
/// Throws an `InvalidCastException` when the amount does not fit.
int narrowAmount(const BigInt& amount);

/// For a 32-bit kind that is constructed from its template id and amount.
template <class T>
void registerStackable() {
    registerStackable(T::ITEM_TYPE, [](const std::string& templateId, const BigInt& amount) {
        return StackableItemPtr(std::make_shared<T>(templateId, narrowAmount(amount)));
    });
}

bool hasDecoder(const std::string& type);
bool isStackableType(const std::string& type);

std::string encode(const GameItem& item);

/// Takes the arguments as they stand. Only a "Conditional" string can give null.
GameItemPtr decode(std::string_view data);
GameItemPtr decodeCommand(const std::string& type, const std::vector<std::string>& vars);
/// Fills in "$" variables and resolves "?" arguments; meeting either without its means is an error.
GameItemPtr decode(std::string_view data, const LookupTable& lookupTable, const GameItemResolver& customResolver = {});
/// Appends `duplicate` items, each resolved anew.
void decode(std::string_view data, const LookupTable& lookupTable, const GameItemResolver& customResolver,
            int duplicate, GameItemList& outList);
/// One entry per string, null ones included.
GameItemList decodeList(const std::vector<std::string>& data, const LookupTable& lookupTable = {},
                        const GameItemResolver& customResolver = {});
/// Logs a failure and gives null.
GameItemPtr tryDecode(std::string_view data, const LookupTable& lookupTable = {});

template <class T>
std::shared_ptr<const T> decodeAs(std::string_view data, const LookupTable& lookupTable = {}) {
    return itemAs<T>(lookupTable.empty() ? decode(data) : decode(data, lookupTable));
}

template <class T>
std::vector<std::shared_ptr<const T>> decodeListAs(const std::vector<std::string>& data,
                                                   const LookupTable& lookupTable = {}) {
    std::vector<std::shared_ptr<const T>> items;
    items.reserve(data.size());
    for (const std::string& text : data)
        items.push_back(decodeAs<T>(text, lookupTable));
    return items;
}

/// Reads what `GameItem::toJson` wrote.
GameItemPtr convert(const Json& itemMap);

struct ItemId {
    std::string type;
    std::string templateId;
};
/// Cuts a stackable's key at its first "-".
ItemId parseItemId(std::string_view id);
StackableItemPtr createStackableItem(const std::string& type, const std::string& templateId, const BigInt& amount);
/// From a stored key and amount.
StackableItemPtr convertStackableItem(std::string_view id, const Json& amount);

bool containRandomVariables(std::string_view data);

} // namespace GameItemFactory

namespace GameItemExtension {
bool isPredictable(const GameItemList& items);
}

} // namespace ZuGameEngine
