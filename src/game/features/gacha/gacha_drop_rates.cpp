/*
 * Computes the chance of each item in a client drop pool and groups the chances by rarity for one
 * gacha level. `viewLevelRates` finds the level's pool and calls `getItemRates`, which passes each
 * portion to `resolve`. A plain portion is decoded at once; one with a nested pool goes through
 * `walkPool` and `addRawRates`, which call each other down the nesting and multiply the shares on
 * the way. Both `combine` overloads merge repeated entries, first by unresolved arguments and then
 * by the template id of the finished item.
 */
#include "game/features/gacha/gacha_drop_rates.h"

#include "core/log.h"
#include "core/observable/map.h"
#include "core/text/command.h"
#include "core/throw_error.h"
#include "framework/economy/game_item.h"
#include "framework/economy/game_item_factory.h"
#include "framework/gacha/gacha_controller.h"
#include "framework/tables/records/drop_pool_info.h"
#include "framework/tables/records/gacha_info.h"
#include "game/features/display/extra_data_property.h"
#include "game/info/character_info.h"
#include "game/info/pet_info.h"

#include <algorithm>
#include <map>

namespace Kelvo::Marchfall::GachaDropRates {

namespace {

constexpr const char* rollDropPool = "RollDropPool";
constexpr const char* rollDropPoolIgnore = "RollDropPoolIgnore";

/// An item of a nested pool, before the resolver that names its kind has made it.
struct RawDropRate {
    std::string variable; ///< the item's arguments, unresolved
    float dropRate = 0;
    bool isPickUp = false;
};
/// By variable, in the order first met.
using RawRates = std::vector<RawDropRate>;

bool isPickUpOf(const ClientDropPoolPortionInfo& portion) {
    return ExtraDataProperty::getBool(portion.extraData, "isPickUp");
}

// A weight of 30 in a total of 120 gives 0.25. A total of 0 gives 0 and avoids the division.
float shareOf(const ClientDropPoolPortionInfo& portion, int totalDropPortions) {
    return totalDropPortions > 0 ? static_cast<float>(portion.portion) / static_cast<float>(totalDropPortions) : 0.f;
}

// Entries with one template id become one, even if their portions differ otherwise; the item met
// first stays and takes the added chance.
void combine(ItemRates& results, ItemDropRate data) {
    for (ItemDropRate& known : results) {
        if (known.item->templateId() == data.item->templateId()) {
            known.dropRate += data.dropRate;
            return;
        }
    }
    results.push_back(std::move(data));
}

void combine(RawRates& results, RawDropRate data) {
    for (RawDropRate& known : results) {
        if (known.variable == data.variable) {
            known.dropRate += data.dropRate;
            return;
        }
    }
    results.push_back(std::move(data));
}

/// The pool's portions and total weight, without the portions whose value is one of `ignored`.
std::pair<std::vector<ClientDropPoolPortionInfo>, int> portionsOf(const std::string& poolId,
                                                                  const std::vector<std::string>& ignored) {
    const ClientDropPoolInfo& pool = ClientDropPoolInfo::manager().at(poolId);
    // Nothing is left out, so the total stored with the pool still holds.
    if (ignored.empty())
        return {pool.dropInfo, pool.totalDropPortions};
    std::vector<ClientDropPoolPortionInfo> kept;
    for (const ClientDropPoolPortionInfo& portion : pool.dropInfo) {
        if (std::ranges::find(ignored, portion.value) == ignored.end())
            kept.push_back(portion);
    }
    // The total must be counted anew, or the shares would still refer to the ignored weights. With
    // weights 50, 30 and 20 and the last ignored, the total is 80 and the first share rises from
    // 0.5 to 0.625. The work is done on a copy, so the table's pool keeps its portions.
    const int total = PortionInfoHelper::generateMarkers(kept);
    return {std::move(kept), total};
}

void addRawRates(const std::vector<ClientDropPoolPortionInfo>& portions, int totalDropPortions, float parentDropRate,
                 bool isPickUp, RawRates& results);

void walkPool(const Command& command, float parentDropRate, bool isPickUp, RawRates& results) {
    if (command.args.empty())
        throwError<ArgumentException>("A pool resolver names no pool: " + command.name);
    // The first argument is the pool; those after it are the portion values to leave out, which
    // count for `RollDropPoolIgnore` alone.
    const std::vector<std::string> ignored(command.args.begin() + 1, command.args.end());
    const auto [portions, total] =
        portionsOf(command.args.front(), command.name == rollDropPoolIgnore ? ignored : std::vector<std::string>());
    addRawRates(portions, total, parentDropRate, isPickUp, results);
}

void addRawRates(const std::vector<ClientDropPoolPortionInfo>& portions, int totalDropPortions, float parentDropRate,
                 bool isPickUp, RawRates& results) {
    for (const ClientDropPoolPortionInfo& portion : portions) {
        // The mark is inherited: below a pick-up portion, everything in the nested pool is a
        // pick-up too.
        const bool pickUp = isPickUp || isPickUpOf(portion);
        // An empty portion yields no item, but its weight stays in the total, so the listed
        // chances can add up to less than 1.
        if (portion.value.empty())
            continue;
        // Chances multiply down the nesting: a portion of 1 in 4 inside a pool reached with 0.1
        // has 0.025.
        const float rate = shareOf(portion, totalDropPortions) * parentDropRate;
        const Command command = InfoUtil::parseCommand(portion.value);
        if (command.name == rollDropPool || command.name == rollDropPoolIgnore)
            walkPool(command, rate, pickUp, results);
        else
            combine(results, RawDropRate{portion.value, rate, pickUp});
    }
}

/// A portion whose item names a random variable, "character(?RollDropPool(pool))", brings each item of that pool.
void resolve(const ClientDropPoolPortionInfo& portion, int totalDropPortions, ItemRates& results) {
    const Command command = InfoUtil::parseCommand(portion.value);
    const bool isPickUp = isPickUpOf(portion);
    const float baseRate = shareOf(portion, totalDropPortions);
    // The question mark introduces a resolver, which is parsed without it. Only the pool resolvers
    // are known here; another name throws, and `getItemRates` passes that on.
    if (!command.args.empty() && command.args.front().starts_with('?')) {
        const Command variable = InfoUtil::parseCommand(command.args.front().substr(1));
        if (variable.name != rollDropPool && variable.name != rollDropPoolIgnore)
            throwError<NotSupportedException>("Unsupported item resolver type: " + variable.name);
        RawRates raw;
        walkPool(variable, baseRate, isPickUp, raw);
        for (const RawDropRate& entry : raw) {
            // The entry holds bare arguments, so it is wrapped as a command for the parser to
            // split them. The name "x" is thrown away: the item is decoded under the outer
            // command's name.
            const Command inner = InfoUtil::parseCommand("x(" + entry.variable + ")");
            // An entry that decodes to no item is left out, and its chance with it.
            if (GameItemPtr item = GameItemFactory::decodeCommand(command.name, inner.args))
                combine(results, {std::move(item), entry.dropRate, entry.isPickUp});
        }
        return;
    }
    if (GameItemPtr item = GameItemFactory::decode(portion.value))
        combine(results, {std::move(item), baseRate, isPickUp});
}

int rarityOfTemplate(const std::string& templateId) {
    if (const CharacterInfo* hero = CharacterInfo::manager().tryGetValue(templateId))
        return hero->rarity;
    if (const PetInfo* pet = PetInfo::manager().tryGetValue(templateId))
        return pet->rarity;
    return 0;
}

} // namespace

ItemRates getItemRates(const std::string& dropPoolId) {
    const ClientDropPoolInfo& pool = ClientDropPoolInfo::manager().at(dropPoolId);
    ItemRates results;
    for (const ClientDropPoolPortionInfo& portion : pool.dropInfo)
        resolve(portion, pool.totalDropPortions, results);
    return results;
}

int getShownLevel(const GachaInfo& gacha) {
    if (gacha.dropPoolInfos.empty())
        return 0;
    int level = 0;
    if (const auto record = GachaController::instance().gachaLevelRecordMap()->tryGetValue(gacha.groupId)) {
        // A level that cannot be read is logged and stays 0, which the clamp below raises to the
        // lowest level with a pool.
        try {
            level = record->level();
        } catch (...) {
            LogUtil::logCurrentException();
        }
    }
    int smallest = gacha.dropPoolInfos.begin()->first;
    int largest = smallest;
    for (const auto& [poolLevel, pool] : gacha.dropPoolInfos) {
        smallest = std::min(smallest, poolLevel);
        largest = std::max(largest, poolLevel);
    }
    // With pools for levels 1 to 5, a record at 7 shows 5, and a group without a record shows 1.
    return std::clamp(level, smallest, largest);
}

std::optional<LevelRates> viewLevelRates(const GachaInfo& gacha, int level) {
    const GachaDropPoolInfo* entry = gacha.dropPoolInfos.find(level);
    if (!entry || !ClientDropPoolInfo::manager().tryGetValue(entry->dropPoolId))
        return std::nullopt;
    std::map<int, RarityGroup> groups;
    try {
        for (ItemDropRate& data : getItemRates(entry->dropPoolId)) {
            const int rarity = rarityOfTemplate(data.item->templateId());
            RarityGroup& group = groups[rarity];
            group.rarity = rarity;
            group.dropRate += data.dropRate;
            group.items.push_back(std::move(data));
        }
    } catch (...) {
        LogUtil::logCurrentException();
        // A failure part way would leave sums that look complete, so the groups are dropped and
        // the level is shown without any.
        groups.clear();
    }
    LevelRates rates{.level = level,
                     .hasPreviousLevel = gacha.dropPoolInfos.find(level - 1) != nullptr,
                     .hasNextLevel = gacha.dropPoolInfos.find(level + 1) != nullptr};
    // The map sorts rarities upwards; walking it backwards puts the highest first.
    for (auto group = groups.rbegin(); group != groups.rend(); ++group)
        rates.groups.push_back(std::move(group->second));
    return rates;
}

} // namespace Kelvo::Marchfall::GachaDropRates
