/*
 * Holds the levelling that heroes and pets share: a level and a star level, each on its own table.
 * The rows keep cost templates, which the item's shard owner turns into costs of its own shards.
 * Quotes, affordability checks and totals all read rows that way. An item also has two written
 * forms: a short command string with its levels, and JSON that adds the time of its creation.
 */
#include "game/features/items/starred_item.h"

#include "core/error_ptr.h"
#include "core/exception.h"
#include "core/futures/validation.h"
#include "core/text/command.h"
#include "core/text/parse.h"
#include "core/time/date_time.h"
#include "framework/economy/cost_helper.h"
#include "framework/economy/stackable_item.h"
#include "framework/errors/error_message.h"
#include "framework/protocol/protocol.h"
#include "framework/tables/records/level_table_info.h"
#include "game/features/items/upgrade_costs.h"
#include "runtime/time/synchronized_time.h"

namespace Kelvo::Marchfall {

using Costs = CostTemplateLevelUpgradeInfo;

// An index of 12 with a maximum of 9 becomes 9, and -2 becomes 0. The lower bound is applied last,
// so the result is never negative.
void clampToTable(LevelRecord& record) {
    record.levelIndex = std::max(0, std::min(record.levelIndex, record.maxLevelIndex()));
}

// The creation time is the present until stored JSON replaces it.
StarredItem::StarredItem(std::string templateId, const std::string& levelTable, const std::string& starLevelTable)
    : GameItem(std::move(templateId)), levelRecord(levelTable), starLevelRecord(starLevelTable),
      createdAtTicks(SynchronizedTime::now().ticks()) {}

// The owner is asked for once and then used for every row passed.
StackableList StarredItem::costsOfSteps(const LevelRecord& from, int count) const {
    const auto costsOf = [owner = shardOwner()](const LevelUpgradeInfo& row) {
        return Costs::of(row).getCostsToNextLevel(owner);
    };
    return LevelHelper::getUpgradeData(from, count, costsOf, LevelingMethod::costs);
}

// The row gives an amount by type of shard; the owner turns it into a stack of its own shards.
StackableItemPtr StarredItem::shardCostAt(const LevelRecord& record) const {
    const ShardOwner owner = shardOwner();
    return owner.shards(Costs::of(record.levelInfo()).getShardCostAmountToNextLevel(owner.shardType));
}

// The maximum is checked first, as no next level is left to price there.
bool StarredItem::canUpgrade() const {
    return !levelRecord.isMaxLevel() && CostHelper::hasEnough(getUpgradeCosts());
}

StackableList StarredItem::getUpgradeCosts() const {
    return Costs::of(levelRecord.levelInfo()).getCostsToNextLevel(shardOwner());
}

StackableList StarredItem::getUpgradeCosts(int levelInc) const {
    return costsOfSteps(levelRecord, levelInc);
}

// Asking for more levels than the table has makes the cost lookup throw. Here that becomes a
// refusal with the same message, so a caller can show it without catching anything.
Quote StarredItem::quoteUpgrade(int levelInc) const {
    const auto price = Validation<StackableList>::of([&] { return getUpgradeCosts(levelInc); });
    if (price.hasException())
        return {{}, price.exception()->message()};
    return quoteCosts(price.value());
}

// A star advances one step at a time, so a plain check for the maximum is enough.
Quote StarredItem::quoteAdvanceStar() const {
    if (starLevelRecord.isMaxLevel())
        return {{}, ErrorMessage::MAX_LEVEL_REACHED};
    return quoteCosts(getAdvanceStarCosts());
}

// Replays the levels from a new record of the same table: an item at index 4 sums four steps. What
// was spent on stars is not included.
StackableList StarredItem::getSpentUpgradeCosts() const {
    return GameItemExtension::collapse(costsOfSteps(LevelRecord(levelRecord.levelTableId), levelRecord.levelIndex));
}

StackableItemPtr StarredItem::getUpgradeShardCost() const {
    return shardCostAt(levelRecord);
}

// Sums from the present row up to the one before the last: at index 7 of 10 it adds rows 7, 8 and
// 9. At the maximum the result is a stack of 0 shards. The sum stops at the integer limit instead
// of overflowing.
StackableItemPtr StarredItem::getMaxUpgradeShardCost() const {
    const ShardOwner owner = shardOwner();
    int amount = 0;
    for (int index = levelRecord.levelIndex; index < levelRecord.maxLevelIndex(); ++index) {
        const Costs& row = Costs::of(levelRecord.getLevelInfoAtIndex(index));
        amount = saturatingAdd(amount, row.getShardCostAmountToNextLevel(owner.shardType));
    }
    return owner.shards(amount);
}

CurrencyItemPtr StarredItem::getUpgradeCurrencyCost() const {
    return Costs::of(levelRecord.levelInfo()).getCurrencyCostToNextLevel();
}

bool StarredItem::canAdvanceStar() const {
    return !starLevelRecord.isMaxLevel() && CostHelper::hasEnough(getAdvanceStarCosts());
}

StackableList StarredItem::getAdvanceStarCosts() const {
    return Costs::of(starLevelRecord.levelInfo()).getCostsToNextLevel(shardOwner());
}

StackableItemPtr StarredItem::getAdvanceStarShardCost() const {
    return shardCostAt(starLevelRecord);
}

CurrencyItemPtr StarredItem::getAdvanceStarCurrencyCost() const {
    return Costs::of(starLevelRecord.levelInfo()).getCurrencyCostToNextLevel();
}

// The two level orders use the item's own numbers; any other order is left to the displayable
// item.
SortKey StarredItem::getSorting(SortingType sorting) const {
    if (sorting == SortingType::Level)
        return level();
    if (sorting == SortingType::StarLevel)
        return starLevel();
    return IDisplayableItem::getSorting(sorting);
}

// Writes the template id, the level and the star level, in the order that `readLevels` expects.
// The cast throws for an item that has no levels.
std::string StarredItem::encode(const GameItem& item) {
    const auto& starred = dynamic_cast<const StarredItem&>(item);
    return InfoUtil::buildCommandString(
        item.itemType(), {item.templateId(), std::to_string(starred.level()), std::to_string(starred.starLevel())});
}

// Index 0 is the template id, which the constructor has already taken. Values left out keep the
// present levels, so a string with only an id and a level leaves the stars alone.
void StarredItem::readLevels(const std::vector<std::string>& variables) {
    if (variables.size() > 1)
        levelRecord = LevelRecord(levelRecord.levelTableId, parseInt(variables[1]));
    if (variables.size() > 2)
        starLevelRecord = LevelRecord(starLevelRecord.levelTableId, parseInt(variables[2]));
}

Json StarredItem::toJson() const {
    Json json = GameItem::toJson();
    json.set("levelRecord", Protocol::toJson(levelRecord));
    json.set("starLevelRecord", Protocol::toJson(starLevelRecord));
    json.set("createdAt", Protocol::toJson(DateTime::fromTicks(createdAtTicks)));
    return json;
}

// A field that the stored item lacks keeps the value the item was built with, so JSON with only a
// template id still gives a usable item.
void StarredItem::readJson(const Json& stored) {
    levelRecord = Protocol::getObject<std::optional<LevelRecord>>(stored, "levelRecord").value_or(levelRecord);
    starLevelRecord =
        Protocol::getObject<std::optional<LevelRecord>>(stored, "starLevelRecord").value_or(starLevelRecord);
    createdAtTicks = Protocol::getObject<std::optional<DateTime>>(stored, "createdAt")
                         .value_or(DateTime::fromTicks(createdAtTicks))
                         .ticks();
    // Comes after both records are read, since a stored index can lie beyond a table that has
    // become shorter.
    clampToTable(levelRecord);
    clampToTable(starLevelRecord);
}

} // namespace Kelvo::Marchfall
