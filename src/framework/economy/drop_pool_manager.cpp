/*
 * Draws from weighted pools and describes what they may give. A roll first draws how many times to
 * draw, then picks that many entries, following an entry that is itself a roll into its pool.
 * Listings take the same path through nested pools but decode the display items, with a resolver
 * that turns random amounts and rolls into ranges. Each public roll or listing starts its own
 * PoolWalk, whose depth counter covers the nesting below it. The range items at the end add up,
 * scale and show their two ends together.
 */
#include "framework/economy/drop_pool_manager.h"

#include "core/containers/ordered_map.h"
#include "core/log.h"
#include "core/nesting_guard.h"
#include "core/numbers/math.h"
#include "core/numbers/number_display.h"
#include "core/random.h"
#include "core/text/parse.h"
#include "core/throw_error.h"
#include "framework/economy/arguments.h"
#include "framework/economy/game_item_factory.h"
#include "framework/economy/reward_items.h"
#include "framework/economy/stackable_item.h"
#include "framework/tables/records/currency_info.h"
#include "framework/tables/records/currency_texts.h"
#include "framework/tables/records/drop_pool_info.h"

#include <algorithm>

namespace ZuGameEngine::DropPoolManager {

namespace {

using Texts = std::vector<std::string>;
using DropEntries = std::vector<ClientDropPoolPortionInfo>;

const ClientDropPoolInfo& poolOf(const std::string& dropPoolId) {
    return ClientDropPoolInfo::manager().at(dropPoolId);
}

/// The position of a weighted draw from entries that lie end to end.
template <class Entry>
int pick(const std::vector<Entry>& entries, int total) {
    const int target = Random::instance().next(total);
    // Finds the first entry whose end lies above the target, so start is inclusive and end
    // exclusive. With ends 10, 30 and 60, a target of 10 gives the second entry.
    const auto found = std::ranges::upper_bound(entries, target, {}, &Entry::end);
    // Reached when the list is empty or the target falls into a gap between entries.
    if (found == entries.end() || target < found->start)
        throwError<ArgumentException>("No item found: targetPortion=" + std::to_string(target));
    return static_cast<int>(found - entries.begin());
}

// Compares the entry's value, also when listing, where the display item is what gets shown.
bool isIgnored(const ClientDropPoolPortionInfo& entry, const Texts& ignoreContents) {
    return std::ranges::find(ignoreContents, entry.value) != ignoreContents.end();
}

/// What the roll of a pool names.
struct RollTarget {
    // The first argument is the pool; in the ignoring form the others are the values to leave out.
    // At least one argument must be there before begin() + 1 is taken.
    explicit RollTarget(const Command& roll) : dropPoolId(argumentAt(roll.args, 0)) {
        if (roll.name == GameItemResolverTypes::RollDropPoolIgnore)
            ignoreContents.assign(roll.args.begin() + 1, roll.args.end());
    }

    std::string dropPoolId;
    Texts ignoreContents;
};

/// Nearly every entry is a plain item, which is not worth parsing.
std::optional<RollTarget> nestedRollOf(const std::string& text) {
    // One search finds both commands, since the longer name contains the shorter. Text that merely
    // contains the name is sorted out by isRoll after parsing.
    if (text.find(GameItemResolverTypes::RollDropPool) == text.npos)
        return std::nullopt;
    const Command command = InfoUtil::parseCommand(text);
    return isRoll(command) ? std::optional(RollTarget(command)) : std::nullopt;
}

/// One roll or listing, through however many nested pools.
class PoolWalk {
public:
    Drops roll(const std::string& dropPoolId, const Texts& ignoreContents) {
        const NestingGuard nesting(depth, "Drop pools");
        const ClientDropPoolInfo& pool = poolOf(dropPoolId);
        if (ignoreContents.empty())
            return draw(pool, pool.dropInfo, pool.totalDropPortions);
        // A copy, because the record belongs to the table and other rolls read it.
        DropEntries entries = pool.dropInfo;
        std::erase_if(entries, [&](const auto& entry) { return isIgnored(entry, ignoreContents); });
        // Removing entries leaves gaps that `pick` would throw on. Of portions 10, 20 and 30
        // without the middle one, a target of 15 would find the last entry, which starts at 30.
        // Laid out anew, they cover 0 to 10 and 10 to 40.
        const int total = PortionInfoHelper::generateMarkers(entries);
        return draw(pool, entries, total);
    }

    // The pool is rolled in full, with its own roll count, and the results after the first are
    // dropped.
    std::string rollFirst(const RollTarget& target) {
        Drops drops = roll(target.dropPoolId, target.ignoreContents);
        if (drops.results.empty())
            throwError<ArgumentOutOfRangeException>("The drop pool gave nothing: " + target.dropPoolId);
        return std::move(drops.results.front());
    }

    void list(const std::string& dropPoolId, const Texts& ignoreContents, GameItemList& itemList) {
        const NestingGuard nesting(depth, "Drop pools");
        for (const ClientDropPoolPortionInfo& entry : poolOf(dropPoolId).dropInfo) {
            if (entry.displayItem.empty() || isIgnored(entry, ignoreContents))
                continue;
            // A nested pool is listed with the ignore list of its own command; the outer list does
            // not reach into it. Its items land where the entry stood.
            if (const auto nested = nestedRollOf(entry.displayItem))
                list(nested->dropPoolId, nested->ignoreContents, itemList);
            else
                itemList.push_back(decodeGameItemAsDropPool(entry.displayItem));
        }
    }

private:
    Drops draw(const ClientDropPoolInfo& pool, const DropEntries& entries, int total) {
        Drops drops{.count = pool.rollInfo[pick(pool.rollInfo, pool.totalRollPortions)].value};
        if (drops.count < 0)
            throwError<ArgumentOutOfRangeException>("The drop pool has a negative roll count: " + pool.dropPoolId);
        // Entries are not used up, so one can come several times. A count of zero never touches
        // them, while a higher count with every entry ignored throws in `pick`.
        for (int drawn = 0; drawn < drops.count; ++drawn) {
            const int index = pick(entries, total);
            const std::string& value = entries[index].value;
            // An empty value is a draw that gave nothing. It stays in the count but adds neither
            // result nor index, which keeps those two lists parallel: three draws with one blank
            // give a count of 3 and two of each.
            if (value.empty())
                continue;
            const auto nested = nestedRollOf(value);
            // A nested roll is resolved here, so results hold no roll commands. The index stays
            // that of the outer entry, and a nested pool that gives nothing fails the whole roll.
            drops.results.push_back(nested ? rollFirst(*nested) : value);
            drops.indices.push_back(index);
        }
        return drops;
    }

    int depth = 0;
};

/// The amounts after the id: "5", "RandomInt(1,5)" or "1", "5".
std::pair<int, int> rangeOf(const Texts& variables) {
    const std::string& amount = argumentAt(variables, 1);
    // Checked first, because here the second argument is only the lower end: "1", "5" gives 1 to
    // 5. A lone "5" gives 5 to 5.
    if (variables.size() > 2)
        return {parseInt(amount), parseInt(variables[2])};
    if (!amount.starts_with(GameItemResolverTypes::RandomInt))
        return {parseInt(amount), parseInt(amount)};
    const Texts bounds = InfoUtil::parseCommand(amount).args;
    return {parseInt(argumentAt(bounds, 0)), parseInt(argumentAt(bounds, 1))};
}

} // namespace

Drops rollDrops(const std::string& dropPoolId) {
    return PoolWalk().roll(dropPoolId, {});
}

Drops rollDropsWithIgnoreContents(const std::string& dropPoolId, const Texts& ignoreContents) {
    return PoolWalk().roll(dropPoolId, ignoreContents);
}

std::optional<std::vector<DropShare>> tryGetDropShares(const std::string& dropPoolId) {
    const ClientDropPoolInfo* pool = ClientDropPoolInfo::manager().tryGetValue(dropPoolId);
    if (!pool)
        return std::nullopt;
    std::vector<DropShare> shares;
    shares.reserve(pool->dropInfo.size());
    for (const ClientDropPoolPortionInfo& drop : pool->dropInfo) {
        // A portion of 10 in a total of 40 gives 0.25. The test avoids dividing by zero.
        const float share = pool->totalDropPortions > 0
                                ? static_cast<float>(drop.portion) / static_cast<float>(pool->totalDropPortions)
                                : 0.F;
        shares.push_back({drop.value, share});
    }
    return shares;
}

bool isRoll(const Command& command) {
    return command.name == GameItemResolverTypes::RollDropPool ||
           command.name == GameItemResolverTypes::RollDropPoolIgnore;
}

std::string rollFirst(const Command& roll) {
    return PoolWalk().rollFirst(RollTarget(roll));
}

// May rewrite the item type as well as the argument, which decides the kind that gets decoded. The
// ignoring roll is not accepted here and throws.
std::string gameItemResolver(std::string& type, const std::string& variable) {
    const auto [name, args] = InfoUtil::parseCommand(variable);
    if (name == GameItemResolverTypes::RollDropPool) {
        type = ItemTypes::DropPool;
        return argumentAt(args, 0);
    }
    if (name != GameItemResolverTypes::RandomInt)
        throwError<Exception>("Command Not Supported: " + name);
    // The qualified name is the game's own currency type, the other this namespace's range type.
    // Other item types keep theirs.
    if (type == ZuGameEngine::ItemTypes::Currency)
        type = ItemTypes::Currency;
    // Handed back unrolled, so that rangeOf can read both bounds from it.
    return variable;
}

GameItemPtr decodeGameItemAsDropPool(std::string_view data) {
    return GameItemFactory::decode(data, {}, gameItemResolver);
}

GameItemList decodeGameItemAsDropPool(const Texts& data) {
    return GameItemFactory::decodeList(data, {}, gameItemResolver);
}

GameItemList getDropDisplayableItems(const std::string& dropPoolId) {
    GameItemList items;
    // The listing appends as it goes, so a failure midway leaves items behind that have to be
    // cleared.
    if (!LogUtil::logFailures([&] { getDropDisplayableItems(dropPoolId, items); }))
        items.clear();
    return items;
}

void getDropDisplayableItems(const std::string& dropPoolId, GameItemList& itemList) {
    PoolWalk().list(dropPoolId, {}, itemList);
}

void getDropDisplayableItemsWithIgnoreContents(const std::string& dropPoolId, const Texts& ignoreContents,
                                               GameItemList& itemList) {
    PoolWalk().list(dropPoolId, ignoreContents, itemList);
}

// A pool without a rarity counts as 1 here, but as 0 in DropPoolItem.
GameItemPtr createDisplayItem(const std::string& dropPoolId, const std::string& amount) {
    const ClientDropPoolInfo& pool = poolOf(dropPoolId);
    return std::make_shared<DisplayItem>(pool.iconName, pool.rarity.value_or(1), amount, pool.displayName.key, "");
}

// Takes two passes, so that a stack listed before its range still joins it. Null items are
// dropped.
void collapseDropItemSelf(GameItemList& stacks) {
    GameItemList result;
    GameItemList rest;
    OrderedMap<std::string, std::shared_ptr<DropPoolDropItem>> ranges;
    for (const GameItemPtr& item : stacks) {
        if (!item)
            continue;
        const auto* range = item->as<DropPoolDropItem>();
        // The first range of a key is cloned before anything is added to it, because the items in
        // the list are shared.
        if (!range)
            (item->as<IStackableItem>() ? rest : result).push_back(item);
        else if (const auto* merged = ranges.find(item->uniqueKey()))
            (*merged)->increment(*range);
        else
            ranges.add(item->uniqueKey(), item->cloneAs<DropPoolDropItem>());
    }
    // The result shares these pointers with the map, so amounts added in the next loop still show
    // in it.
    for (const auto& [key, range] : ranges)
        result.push_back(range);
    for (const GameItemPtr& stack : rest) {
        if (const auto* range = ranges.find(stack->uniqueKey()))
            (*range)->increment(*stack->as<IStackableItem>());
        else
            result.push_back(stack);
    }
    // Assigned last, so a stack that `increment` refuses leaves the caller's list as it was.
    stacks = std::move(result);
}

const std::string& DropPoolDropItem::uniqueKey() const {
    // Built on first use: the type comes from the derived kind, which this class's constructor
    // could not ask.
    if (stackableUniqueKey.empty())
        stackableUniqueKey = itemType() + '-' + templateId();
    return stackableUniqueKey;
}

void DropPoolDropItem::increment(const DropPoolDropItem& item) {
    increment(item.min_, item.max_);
}

void DropPoolDropItem::increment(const IStackableItem& item) {
    // A stack of any other number type is refused. Keys are not compared here;
    // collapseDropItemSelf matches them beforehand.
    const auto* stack = dynamic_cast<const IntStackableItem*>(&item);
    if (!stack)
        throwError<ArgumentException>("Invalid stackable item: " + item.uniqueKey());
    increment(stack->amount(), stack->amount());
}

void DropPoolDropItem::increment(int min, int max) {
    min_ = saturatingAdd(min_, min);
    max_ = saturatingAdd(max_, max);
}

void DropPoolDropItem::scaleUp(int minFactor, int maxFactor) {
    min_ = saturatingMultiply(min_, minFactor);
    max_ = saturatingMultiply(max_, maxFactor);
}

std::string DropPoolDropItem::getDisplayAmount(int maxLength) const {
    // The length limit applies to each end by itself, so a range can be longer than maxLength.
    // Equal ends show as one number.
    return toDisplayString(min_, maxLength) + (max_ == min_ ? "" : " - " + toDisplayString(max_, maxLength));
}

std::string DropPoolDropItem::fullAmount() const {
    return std::to_string(min_) + (max_ == min_ ? "" : " - " + std::to_string(max_));
}

GameItemPtr CurrencyItem::decode(const Texts& variables) {
    const auto [min, max] = rangeOf(variables);
    return std::make_shared<CurrencyItem>(variables[0], min, max);
}

int CurrencyItem::rarity() const {
    return CurrencyInfo::manager().at(templateId()).rarity;
}

std::string CurrencyItem::displayIconName() const {
    return CurrencyInfo::manager().at(templateId()).displayIconName;
}

LocalizationKey CurrencyItem::displayName() const {
    return CurrencyInfo::manager().at(templateId()).texts->displayName;
}

LocalizationKey CurrencyItem::description() const {
    return CurrencyInfo::manager().at(templateId()).texts->description;
}

GameItemPtr DropPoolItem::decode(const Texts& variables) {
    const ClientDropPoolInfo& pool = poolOf(argumentAt(variables, 0));
    // A pool id alone means one roll.
    const auto [min, max] = variables.size() == 1 ? std::pair(1, 1) : rangeOf(variables);
    auto item = std::make_shared<DropPoolItem>(pool.dropPoolId, min, max);
    // Turns a number of rolls into a number of drops: 2 rolls of a pool that gives 1 to 3 become 2
    // to 6.
    item->scaleUp(pool.minRollValue, pool.maxRollValue);
    return item;
}

int DropPoolItem::rarity() const {
    return poolOf(templateId()).rarity.value_or(0);
}

std::string DropPoolItem::displayIconName() const {
    return poolOf(templateId()).iconName;
}

LocalizationKey DropPoolItem::displayName() const {
    return poolOf(templateId()).displayName;
}

LocalizationKey DropPoolItem::description() const {
    return poolOf(templateId()).description;
}

} // namespace ZuGameEngine::DropPoolManager
