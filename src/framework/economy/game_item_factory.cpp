/*
 * Looks up a handler by item type in a shared set of registries and uses it to turn command
 * strings, JSON objects or stored keys into items, or an item into its string. String decoding
 * parses a command, optionally fills in "$" and "?" arguments, and ends in decodeCommand, which
 * runs the decoder for the final type. Decoders may call back into decoding, as the conditional
 * one does for its branches. A kind has to be registered before its strings or records are read,
 * since a type without a handler is an error.
 */
#include "framework/economy/game_item_factory.h"

#include "core/json/json.h"
#include "core/log.h"
#include "core/nesting_guard.h"
#include "core/numbers/big_int.h"
#include "core/random.h"
#include "core/singleton.h"
#include "core/text/parse.h"
#include "core/text/strings.h"
#include "core/throw_error.h"
#include "framework/conditions/condition_factory.h"
#include "framework/economy/arguments.h"
#include "framework/economy/currency_item.h"
#include "framework/economy/drop_pool_manager.h"
#include "framework/economy/reward_items.h"
#include "framework/economy/type_registry.h"

#include <algorithm>

namespace ZuGameEngine {

namespace {

// Declared ahead because the ItemKinds constructor takes its address, while its body needs the
// complete ItemKinds.
GameItemPtr decodeConditionalCost(const std::vector<std::string>& vars);

// Holds one registry per direction, so a type can be known to one and not to another. The built-in
// kinds are added on first use of the instance, before the registration that triggered it, so a
// game cannot take over a built-in decoder's type name.
struct ItemKinds : Singleton<ItemKinds> {
    ItemKinds() {
        addStackable(ItemTypes::Currency, &ICurrencyItem::create, &ICurrencyItem::decode);
        add<SubscriptionItem>();
        add<DateSubscriptionItem>();
        // From here on the kinds get a decoder only. Encoding or converting them fails unless an
        // encoder or converter is registered for them separately.
        decoders.add(ItemTypes::Display, &DisplayItem::decode);
        decoders.add("Conditional", &decodeConditionalCost);
        decoders.add(DropPoolManager::ItemTypes::Currency, &DropPoolManager::CurrencyItem::decode);
        decoders.add(DropPoolManager::ItemTypes::DropPool, &DropPoolManager::DropPoolItem::decode);
    }

    template <class T>
    void add() {
        decoders.add(T::ITEM_TYPE, &T::decode);
        encoders.add(T::ITEM_TYPE, &T::encode);
        converters.add(T::ITEM_TYPE, &T::convert);
    }

    void addStackable(const std::string& type, StackableItemCreator creator, GameItemDecoder decoder) {
        decoders.add(type, std::move(decoder));
        encoders.add(type, &StackableItem::encode);
        // The lambda keeps its own copy of the creator, which is why the original may be moved
        // away only in the last step.
        converters.add(type, [creator](const Json& itemMap) {
            return creator(itemMap.getString("templateId"), itemMap.getBigInt("amount"));
        });
        stackableCreators.add(type, std::move(creator));
    }

    TypeRegistry<GameItemEncoder> encoders;
    TypeRegistry<GameItemDecoder> decoders;
    TypeRegistry<GameItemConverter> converters;
    TypeRegistry<StackableItemCreator> stackableCreators;
    // Shared by nested decodeConditionalCost calls through NestingGuard, since a branch can itself
    // be a "Conditional" string.
    int conditionalDepth = 0;
};

GameItemPtr decodeConditionalCost(const std::vector<std::string>& vars) {
    const NestingGuard nesting(ItemKinds::instance().conditionalDepth, "Conditional items");
    // Only the chosen branch is decoded, so a mistake in the other one does not show. With two
    // arguments and an unmet condition the result is null; a third argument serves as the else
    // branch.
    if (ConditionFactory::makeCondition(argumentAt(vars, 0))->isCompleted())
        return GameItemFactory::decode(argumentAt(vars, 1));
    return vars.size() > 2 ? GameItemFactory::decode(vars[2]) : nullptr;
}

std::string resolveLookupVariable(std::string variable, const LookupTable& lookupTable) {
    if (lookupTable.empty())
        throwError<NotSupportedException>("$ Syntax Not Supported - No LookUp Table is available");
    // Replacement is plain text in table order, so a longer name must stand before a shorter one
    // that begins it. With "a" = 1 ahead of "ab" = 2, "$ab" becomes "1b". A value that contains
    // "$" can be filled in again by later entries, and a name that is not in the table stays as it
    // is.
    for (const auto& [key, value] : lookupTable)
        variable = replaceAll(variable, std::string(1, GameItemFactory::LOOKUP_PREFIX).append(key), value);
    return variable;
}

/// An item string that is parsed and has its "$" variables filled in, and can be rolled any number of times.
class ItemRecipe {
public:
    // The "$" variables are filled in once here, as they are the same for each copy. The "?"
    // arguments are only noted, because every make() has to roll them again.
    ItemRecipe(std::string_view data, const LookupTable& lookupTable, const GameItemResolver& resolver)
        : command(InfoUtil::parseCommand(data)), resolver(resolver) {
        for (std::size_t index = 0; index < command.args.size(); ++index) {
            std::string& argument = command.args[index];
            if (argument.find(GameItemFactory::LOOKUP_PREFIX) != argument.npos) {
                argument = resolveLookupVariable(argument, lookupTable);
            } else if (argument.starts_with(GameItemFactory::RANDOM_PREFIX)) {
                if (!resolver)
                    throwError<NotSupportedException>("? Syntax Not Supported");
                // The text is kept without its "?" and apart from the command, since make()
                // overwrites the argument with the rolled value.
                unresolved.emplace_back(index, argument.substr(1));
            }
        }
    }

    GameItemPtr make() {
        // A fresh copy per item, because the resolver may change the type and the next copy must
        // start from the parsed one.
        std::string type = command.name;
        for (const auto& [index, variable] : unresolved)
            command.args[index] = resolver(type, variable);
        return GameItemFactory::decodeCommand(type, command.args);
    }

private:
    Command command;
    // A reference, not a copy: the resolver passed in must outlive the recipe.
    const GameItemResolver& resolver;
    std::vector<std::pair<std::size_t, std::string>> unresolved;
};

} // namespace

// The item's type is ignored here, so these rolls leave it unchanged. The variable arrives without
// its "?".
std::string GameItemResolverHelper::randomVariableResolver(std::string&, const std::string& variable) {
    const Command command = InfoUtil::parseCommand(variable);
    if (command.name == GameItemResolverTypes::RandomInt) {
        const std::int64_t min = parseInt(argumentAt(command.args, 0));
        const std::int64_t max = parseInt(argumentAt(command.args, 1));
        return std::to_string(Random::instance().range(min, max + 1));
    }
    if (DropPoolManager::isRoll(command))
        return DropPoolManager::rollFirst(command);
    throwError<Exception>("Unsupported item resolver type: " + command.name);
}

namespace GameItemFactory {

void registerDecoder(const std::string& type, GameItemDecoder decoder) {
    ItemKinds::instance().decoders.add(type, std::move(decoder));
}

void registerEncoder(const std::string& type, GameItemEncoder encoder) {
    ItemKinds::instance().encoders.add(type, std::move(encoder));
}

void registerConverter(const std::string& type, GameItemConverter converter) {
    ItemKinds::instance().converters.add(type, std::move(converter));
}

void registerStackable(const std::string& type, StackableItemCreator creator, GameItemDecoder decoder) {
    // The fallback decoder captures a copy of the creator, which leaves the original free to be
    // moved into the registry below.
    if (!decoder) {
        decoder = [creator](const std::vector<std::string>& variables) {
            return creator(argumentAt(variables, 0), parseInt(argumentAt(variables, 1)));
        };
    }
    ItemKinds::instance().addStackable(type, std::move(creator), std::move(decoder));
}

int narrowAmount(const BigInt& amount) {
    // Clamping and comparing detects the overflow: 3000000000 clamps to 2147483647, which differs
    // from the amount, so it throws, while 100 comes back unchanged.
    const int narrowed = amount.clampToInt();
    if (amount != narrowed)
        throwError<InvalidCastException>("Not a 32-bit amount: " + amount.toString());
    return narrowed;
}

bool hasDecoder(const std::string& type) {
    return ItemKinds::instance().decoders.find(type);
}

bool isStackableType(const std::string& type) {
    return ItemKinds::instance().stackableCreators.find(type);
}

std::string encode(const GameItem& item) {
    return ItemKinds::instance().encoders.require(item.itemType(), "Missing Encoder for ItemType: ")(item);
}

GameItemPtr decode(std::string_view data) {
    const auto [type, vars] = InfoUtil::parseCommand(data);
    return decodeCommand(type, vars);
}

GameItemPtr decodeCommand(const std::string& type, const std::vector<std::string>& vars) {
    // Looked up outside the try block, so a missing decoder is thrown without the log line below.
    const GameItemDecoder& decoder = ItemKinds::instance().decoders.require(type, "Missing Decoder for ItemType: ");
    try {
        return decoder(vars);
    } catch (...) {
        // The error is rethrown after logging, so a failure inside a conditional branch is logged
        // for the branch and again for the enclosing string.
        LogUtil::logError("Error Decoding GameItem: " + type + " - " + join(vars, ", "));
        throw;
    }
}

GameItemPtr decode(std::string_view data, const LookupTable& lookupTable, const GameItemResolver& customResolver) {
    // One argument after the other has its variables filled in or its command resolved, so the first argument that
    // cannot be read is the one that is reported.
    auto [type, args] = InfoUtil::parseCommand(data);
    for (std::string& argument : args) {
        // Each argument gets one treatment. A "$" anywhere in it wins over a leading "?", and text
        // that comes out of either step is not examined again.
        if (argument.find(LOOKUP_PREFIX) != argument.npos) {
            argument = resolveLookupVariable(argument, lookupTable);
        } else if (argument.starts_with(RANDOM_PREFIX)) {
            if (!customResolver)
                throwError<NotSupportedException>("? Syntax Not Supported");
            // The resolver may rewrite the type, and both the later arguments and the final
            // decoder lookup then use the new one.
            argument = customResolver(type, argument.substr(1));
        }
    }
    return decodeCommand(type, args);
}

void decode(std::string_view data, const LookupTable& lookupTable, const GameItemResolver& customResolver,
            int duplicate, GameItemList& outList) {
    // A single item needs no recipe. Zero or fewer copies still build one, so a malformed string
    // is reported although nothing is appended. If a later copy fails, those already appended stay
    // in the list.
    if (duplicate == 1)
        return outList.push_back(decode(data, lookupTable, customResolver));
    ItemRecipe recipe(data, lookupTable, customResolver);
    for (int copy = 0; copy < duplicate; ++copy)
        outList.push_back(recipe.make());
}

GameItemList decodeList(const std::vector<std::string>& data, const LookupTable& lookupTable,
                        const GameItemResolver& customResolver) {
    GameItemList items;
    items.reserve(data.size());
    for (const std::string& text : data)
        items.push_back(decode(text, lookupTable, customResolver));
    return items;
}

GameItemPtr tryDecode(std::string_view data, const LookupTable& lookupTable) {
    GameItemPtr item;
    // The item is assigned only when decoding succeeds, so a logged failure leaves it null. A null
    // conditional result looks the same to the caller.
    LogUtil::logFailures([&] { item = decode(data, lookupTable); });
    return item;
}

GameItemPtr convert(const Json& itemMap) {
    const std::string type = itemMap.getString("itemType");
    if (type.empty())
        throwError<ArgumentException>("The JSON object has no \"itemType\"");
    return ItemKinds::instance().converters.require(type, "Missing Converter for ItemType: ")(itemMap);
}

ItemId parseItemId(std::string_view id) {
    // "currency-gold-2" gives type "currency" and template id "gold-2", so a template id may
    // contain "-" but a type may not.
    if (id.find('-') == id.npos)
        throwError<ArgumentOutOfRangeException>("Not a stackable key: " + std::string(id));
    return {before(id, '-'), after(id, '-')};
}

StackableItemPtr createStackableItem(const std::string& type, const std::string& templateId, const BigInt& amount) {
    return ItemKinds::instance().stackableCreators.require(type, "Unknown ItemType: ")(templateId, amount);
}

StackableItemPtr convertStackableItem(std::string_view id, const Json& amount) {
    const auto [type, templateId] = parseItemId(id);
    const auto& creator = ItemKinds::instance().stackableCreators.require(type, "Unknown ItemType: ");
    return creator(templateId, amount.asBigInt());
}

bool containRandomVariables(std::string_view data) {
    // Looks for the prefix anywhere in the text, not just at the start of an argument, so true
    // does not prove that an argument will be rolled.
    return data.find(RANDOM_PREFIX) != data.npos;
}

} // namespace GameItemFactory

bool GameItemExtension::isPredictable(const GameItemList& items) {
    // Null entries count as predictable, and so does an empty list.
    return std::ranges::all_of(items, [](const GameItemPtr& item) { return !item || item->predictable(); });
}

} // namespace ZuGameEngine
