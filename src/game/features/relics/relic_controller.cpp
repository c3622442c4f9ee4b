/*
 * Runs the relic cycle: summons pay for random shards, shards go into level-ups, and the shards of
 * a relic at its last level are recycled into summon costs. Each of these starts from a quote that
 * holds the costs or the refusal. The owned records and the current rarity are the shared state:
 * loading derives the rarity from the records, and a level-up that finishes the rarity moves it
 * on. Records are replaced in the set, not changed in place, so its watchers hear of new levels.
 */
#include "game/features/relics/relic_controller.h"

#include "core/error_ptr.h"
#include "core/events/smart_event.h"
#include "core/futures/validation.h"
#include "core/observable/follow_entries.h"
#include "core/observable/keyed_set.h"
#include "core/random.h"
#include "core/singleton.h"
#include "core/views/views.h"
#include "framework/economy/cost_helper.h"
#include "framework/economy/inventory_controller.h"
#include "framework/economy/reward_dispatcher.h"
#include "framework/errors/exceptions.h"
#include "framework/player_data/persisted_records.h"
#include "framework/protocol/protocol.h"
#include "framework/statistics/statistic_keys.h"
#include "framework/statistics/statistics_controller.h"
#include "framework/tables/records/level_table_info.h"
#include "game/features/items/starred_item.h"
#include "game/features/items/upgrade_costs.h"
#include "game/features/notifications/notification_path.h"
#include "game/info/relic_info.h"

namespace Kelvo::Marchfall {
namespace {

ShardOwner shardOwner(const std::string& relicId) {
    return {ItemTypes::RelicShard, relicId};
}

int ownedShards(const std::string& relicId) {
    return InventoryController::instance().getStackableItemAmount<int>(ItemTypes::RelicShard, relicId);
}

// Scales the price of one summon: 5 of an item become 15 for a count of three. Throws for a rarity
// without a row, so callers check for the row first or pass the rarity of an existing record.
StackableList summonCosts(int rarity, int count) {
    StackableList costs = CostHelper::asStackableCosts(RelicRarityInfo::manager().at(rarity).summonCosts);
    for (StackableItemPtr& cost : costs)
        cost = cost->cloneWithScaleUp(count);
    return costs;
}

// Draws with replacement, so a relic can come up more than once: three draws that hit the first,
// second and first candidate give two shards of one and one of the other. The candidates must not
// be empty, which summonRelic ensures through its quote.
RewardData drawShards(const std::vector<std::string>& candidates, int count) {
    OrderedMap<std::string, int> drawn;
    for (int draw = 0; draw < count; ++draw)
        ++drawn[candidates[Random::instance().next(static_cast<int>(candidates.size()))]];
    StackableList shards;
    for (const auto& [relicId, amount] : drawn)
        shards.push_back(shardOwner(relicId).shards(amount));
    return RewardData(shards);
}

} // namespace

// rarity() reads relicId, so relicId has to be initialised first; it is, because the struct
// declares it before levelRecord.
RelicRecord::RelicRecord(std::string id)
    : relicId(std::move(id)), levelRecord(RelicRarityInfo::manager().at(rarity()).levelTableId) {}

RelicRecord::RelicRecord(std::string id, int level) : RelicRecord(std::move(id)) {
    levelRecord = LevelRecord(levelRecord.levelTableId, level);
}

const RelicInfo& RelicRecord::relicInfo() const {
    return RelicInfo::manager().at(relicId);
}

int RelicRecord::rarity() const {
    return relicInfo().rarity;
}

float RelicRecord::successRate() const {
    return levelRecord.levelInfo().extraData.getFloat("successRate", 0);
}

StackableList RelicRecord::getLevelUpCosts() const {
    return CostTemplateLevelUpgradeInfo::of(levelRecord.levelInfo()).getCostsToNextLevel(shardOwner(relicId));
}

StackableItemPtr RelicRecord::getLevelUpShardCost() const {
    const auto& row = CostTemplateLevelUpgradeInfo::of(levelRecord.levelInfo());
    return shardOwner(relicId).shards(row.getShardCostAmountToNextLevel(ItemTypes::RelicShard));
}

RelicController::RelicController() : relicSet(KeyedSet<std::string, RelicPtr>::create(&RelicRecord::relicId)) {}

bool RelicController::isSummonRarity(int rarity) const {
    return RelicInfo::manager().hasRarity(rarity);
}

// The saved records come first because ensureRelicRecords takes the rarity from them, and
// tryAdvanceRarity then judges that rarity. One step is enough: the rarity starts at the highest
// one owned, so no relic of the next is owned yet.
void RelicController::load(const UserData& data) {
    const auto decode = [](const Json& json) -> std::optional<RelicPtr> {
        const std::string relicId = json.getString("relicId");
        if (!RelicInfo::manager().containsKey(relicId))
            return std::nullopt;
        // The level's number is what counts, should the rarity have moved to another table.
        auto level = Protocol::getObject<LevelRecord>(json, "levelRecord");
        clampToTable(level);
        return std::make_shared<RelicRecord>(relicId, level.level());
    };
    persist(data, relicSet,
            {"relic", keyMember("relicId"), decode, [](const RelicPtr& relic) { return Protocol::toJson(*relic); }});
    ensureRelicRecords();
    // Not counted: that was done when the last relic reached its last level.
    tryAdvanceRarity();
}

MapPtr<std::string, RelicPtr> RelicController::relicRecordMap() const {
    return relicSet;
}

// Sets the rarity and closes the gaps behind it. With relics of rarity 1 and 3 owned, the rarity
// becomes 3 and each missing relic of a lower rarity is added at its last level; missing ones of
// rarity 3 stay missing, and owned ones keep their level. A player without relics starts at the
// lowest rarity of the tables.
void RelicController::ensureRelicRecords() {
    const RelicInfo::Manager& relics = RelicInfo::manager();
    int highest = 0;
    for (const RelicPtr& relic : relicSet->valueList())
        highest = std::max(highest, relic->rarity());
    setRarity(highest < 1 && relics.count() > 0 ? relics.minRarity() : highest);

    for (const RelicInfo& info : relics.values()) {
        if (info.rarity >= rarity.getValue() || relicSet->containsKey(info.relicId))
            continue;
        RelicRecord relic(info.relicId);
        relic.levelRecord.levelIndex = relic.levelRecord.maxLevelIndex();
        addRelic(relic);
    }
}

void RelicController::setRarity(int value) {
    // Dropped before the value changes, so that a listener asking for the total during setValue
    // does not get the cached sequence of the old rarity.
    totalLevel = nullptr;
    rarity.setValue(value);
}

// Moves on by one rarity at most, and only if the next number has relics, so a finished last
// rarity stays current. saturatingAdd keeps the step from overflowing int.
bool RelicController::tryAdvanceRarity() {
    const int current = rarity.getValue();
    if (!isAllMax(current) || !RelicInfo::manager().hasRarity(saturatingAdd(current, 1)))
        return false;
    setRarity(saturatingAdd(current, 1));
    return true;
}

SingleSeqPtr<int> RelicController::currentRarityTotalLevelSingleSeq() {
    // Built on the first request and kept until setRarity drops it. The filter holds a copy of the
    // rarity, so a sequence handed out earlier keeps summing the old one.
    if (!totalLevel)
        totalLevel = relicSet->values()
                         ->filterBy([current = rarity.getValue()](const RelicPtr& r) { return r->rarity() == current; })
                         ->sumBy([](const RelicPtr& relic) { return relic->levelRecord.level(); });
    return totalLevel;
}

// A relic that is not owned counts as unfinished too. A rarity without relics gives an empty list,
// which makes isAllMax true for it.
std::vector<std::string> RelicController::unfinishedRelics(int ofRarity) const {
    std::vector<std::string> ids;
    for (const RelicInfo* info : RelicInfo::manager().getInfosByRarity(ofRarity)) {
        if (const RelicPtr relic = relicSet->valueOr(info->relicId); !relic || !relic->levelRecord.isMaxLevel())
            ids.push_back(info->relicId);
    }
    return ids;
}

bool RelicController::isAllMax(int ofRarity) const {
    return unfinishedRelics(ofRarity).empty();
}

RelicController::ShardUse RelicController::getShardUse(const RelicRecord& relic, const StackableItemPtr& shards) {
    if (!shards || shards->isZero())
        return ShardUse::None;
    return relic.levelRecord.isMaxLevel() ? ShardUse::Recycle : ShardUse::LevelUp;
}

RelicController::SummonProgress RelicController::getSummonProgress(int ofRarity) const {
    const RelicRarityInfo* row = RelicRarityInfo::manager().tryGetValue(ofRarity);
    const LevelTableInfo* table = row ? LevelTableInfo::manager().tryGetValue(row->levelTableId) : nullptr;
    if (!table || table->levelInfos.empty())
        return {};
    const std::int64_t relics = std::ssize(RelicInfo::manager().getInfosByRarity(ofRarity));
    // A table that ends at level 20 and 5 relics give a goal of 100. The product is taken in 64
    // bits so that it does not overflow int.
    return {std::int64_t{table->levelInfos.back().level} * relics};
}

std::vector<RelicController::DropRate> RelicController::getDropRates(int ofRarity) const {
    if (ofRarity < rarity.getValue())
        return {};
    const std::vector<std::string> candidates = unfinishedRelics(ofRarity);
    std::vector<DropRate> rates;
    rates.reserve(candidates.size());
    // Equal shares, as drawShards picks by index alone: four candidates get 0.25 each. Without
    // candidates the loop does not run, so there is no division by zero.
    for (const std::string& relicId : candidates)
        rates.push_back({&RelicInfo::manager().at(relicId), 1.0F / static_cast<float>(candidates.size())});
    return rates;
}

void RelicController::addRelic(const RelicRecord& record) {
    relicSet->add(std::make_shared<RelicRecord>(record));
}

Quote RelicController::quoteSummon(int summonCount) const {
    if (summonCount < 1)
        return {{}, ErrorMessage::SANITY_CHECK_FAILED};
    if (!RelicRarityInfo::manager().containsKey(rarity.getValue()))
        return {{}, ErrorMessage::NOT_FOUND};
    // The costs stay in the quote even when the refusal below replaces one for lacking costs;
    // summonRelic needs them to check the payment separately.
    Quote quote = quoteCosts(summonCosts(rarity.getValue(), summonCount));
    // With every relic at its last level there is nothing to draw, whatever the player holds.
    if (unfinishedRelics(rarity.getValue()).empty())
        quote.refusal = ErrorMessage::RELIC_ALL_RELIC_ARE_MAX_LEVEL;
    return quote;
}

int RelicController::getAffordableSummonCount(int most) const {
    // A refusal for costs alone passes, since timesAffordable settles the count. The others must
    // end here: summonCosts would throw for a rarity without a row.
    if (const Quote one = quoteSummon(1); !one.isAllowed() && !one.lacksOnlyCosts())
        return 0;
    return CostHelper::timesAffordable(summonCosts(rarity.getValue(), 1), most);
}

Validation<RewardData> RelicController::summonRelic(int summonCount) {
    const Quote quote = quoteSummon(summonCount);
    // The price is checked before the draw: a player who cannot pay hears so, even with nothing left to draw.
    if (quote.refusal == ErrorMessage::RELIC_ALL_RELIC_ARE_MAX_LEVEL) {
        if (const Quote payment = quoteCosts(quote.costs); !payment.isAllowed())
            return payment.error();
    }
    if (!quote.isAllowed())
        return quote.error();
    const std::vector<std::string> candidates = unfinishedRelics(rarity.getValue());
    return ZuFeatureProcessException::guard([&] {
        RewardData shards = drawShards(candidates, summonCount);
        RewardDispatcher::dispatch(shards);
        InventoryController::instance().deductStackableItems(quote.costs);
        StatisticsController::instance().useFeature(StatisticKeys::summonRelic, summonCount);
        return shards;
    });
}

Quote RelicController::quoteLevelUp(const std::string& relicId) const {
    const RelicPtr relic = relicSet->valueOr(relicId);
    if (!relic)
        return {{}, ErrorMessage::NOT_FOUND};
    if (relic->levelRecord.isMaxLevel())
        return {{}, ErrorMessage::MAX_LEVEL_REACHED};
    return quoteCosts(relic->getLevelUpCosts());
}

RelicController::RecycleQuote RelicController::quoteRecycle(const std::string& relicId) const {
    RecycleQuote quote;
    const RelicPtr relic = relicSet->valueOr(relicId);
    const int shards = relic ? ownedShards(relicId) : 0;
    if (!relic)
        quote.refusal = ErrorMessage::NOT_FOUND;
    else if (!relic->levelRecord.isMaxLevel())
        quote.refusal = ErrorMessage::RELIC_INVALID_RECYCLE_NOT_MAX_LEVEL;
    else if (shards < 1)
        quote.refusal = ErrorMessage::NOT_ENOUGH_COSTS;
    if (!quote.isAllowed())
        return quote;
    quote.shards = shards;
    quote.costs = {shardOwner(relicId).shards(shards)};
    // A shard is worth the price of one summon at the relic's own rarity, which may lie below the
    // current one. If that price is 5 of an item, 3 shards refund 15.
    quote.refund = summonCosts(relic->rarity(), shards);
    return quote;
}

/// Pays first, so that those who hear of the new level see what is left for the next. A single try counts only a
/// level gained; a run of tries counts what it gained, none included.
void RelicController::storeLevelUp(const RelicRecord& relic, const StackableList& spent, int levels,
                                   bool countsNoLevel) {
    InventoryController::instance().deductStackableItems(spent);
    // Has to come before tryAdvanceRarity, which searches the set for relics below their last
    // level.
    relicSet->update(std::make_shared<RelicRecord>(relic));
    auto& statistics = StatisticsController::instance();
    if (levels > 0 && tryAdvanceRarity()) {
        // The rarity has already moved, so this is the row of the new one; without a row, nothing
        // is counted for it.
        if (const RelicRarityInfo* next = RelicRarityInfo::manager().tryGetValue(rarity.getValue()))
            statistics.useFeature(StatisticKeys::upgradeRelicSummonLevel(next->summonLevel));
    }
    if (levels > 0 || countsNoLevel)
        statistics.useFeature(StatisticKeys::levelUpRelic(relic.relicId), levels);
}

Validation<bool> RelicController::levelUpRelicOnce(const std::string& relicId) {
    const Quote quote = quoteLevelUp(relicId);
    if (!quote.isAllowed())
        return quote.error();
    RelicRecord relic = *relicSet->at(relicId);
    return ZuFeatureProcessException::guard([&] {
        // The chance is that of the level before the increment. A failure adds 0 levels, so the
        // record is stored at its old level and the costs are still deducted.
        const int levels = Random::instance().chance(relic.successRate()) ? 1 : 0;
        relic.levelRecord.incrementLevelIndex(levels);
        storeLevelUp(relic, quote.costs, levels, false);
        return levels > 0;
    });
}

// Plays the attempts out on a copy of the record, then pays and stores once. With 25 shards and a
// price of 10 an attempt, the sums 10 and 20 are covered and 30 is not: two attempts, 20 spent.
// Price and chance are read anew on each pass, since a success moves the copy to another level.
Validation<RelicLevelUpResult> RelicController::levelUpRelic(const std::string& relicId) {
    if (const Quote first = quoteLevelUp(relicId); !first.isAllowed())
        return SanityCheckException::create(first.refusal);
    RelicRecord relic = *relicSet->at(relicId);

    RelicLevelUpResult result{relicId, 0, 0, relic.levelRecord, {}};
    StackableList spent;
    while (!relic.levelRecord.isMaxLevel()) {
        StackableList sum = relic.getLevelUpCosts();
        const bool isFree = std::ranges::all_of(sum, &StackableItem::isZero);
        // The inventory is not charged during the loop, so hasEnough must see the price of this
        // attempt together with all earlier ones. Only a covered sum becomes the new spent.
        sum.insert(sum.begin(), spent.begin(), spent.end());
        GameItemExtension::collapseSelf(sum);
        if (!CostHelper::hasEnough(sum))
            break;
        spent = std::move(sum);
        ++result.total;
        if (Random::instance().chance(relic.successRate())) {
            ++result.successCount;
            relic.levelRecord.incrementLevelIndex();
        } else if (isFree && !(relic.successRate() > 0)) {
            // A free attempt without a chance would repeat forever, as neither the costs nor the
            // level would change. An empty price list counts as free, and the negated comparison
            // also catches a rate that is not a number.
            break;
        }
    }
    result.newLevelRecord = relic.levelRecord;
    return ZuFeatureProcessException::guard([&] {
        storeLevelUp(relic, spent, result.successCount, true);
        return result;
    });
}

Validation<RewardData> RelicController::recycle(const std::string& relicId) {
    const RecycleQuote quote = quoteRecycle(relicId);
    if (!quote.isAllowed())
        return quote.error();
    return ZuFeatureProcessException::guard([&] {
        RewardData refund(quote.refund);
        RewardDispatcher::dispatch(refund);
        // The quote's only cost is the relic's shards, so the first entry is all there is to
        // deduct.
        InventoryController::instance().deductStackableItem(quote.costs.front());
        StatisticsController::instance().useFeature(StatisticKeys::recycleRelic(relicId), quote.shards);
        return refund;
    });
}

RelicController::Monitor::Monitor() {
    registrations() +=
        instance().relicSet->onAnyChange([](const std::string& id, const RelicPtr& relic, const RelicPtr&) {
            // At the last level a single shard is enough, for recycling; below it the whole price
            // of the next attempt has to be covered.
            const bool hasUse =
                relic && (relic->levelRecord.isMaxLevel() ? ownedShards(id) > 0
                                                          : CostHelper::hasEnough(relic->getLevelUpCosts()));
            setNotice(NotificationPath::getClaimRelicPath(id), hasUse);
        });
    registrations() +=
        followEntries(InventoryController::instance().getStackableMap(ItemTypes::RelicShard),
                      [](const std::string& id, const StackableItemPtr& shards) {
                          setNotice(NotificationPath::getClaimRelicPath(id), shards && !shards->isZero());
                      });
    registrations() += instance().rarity.explicitHandle([this](int rarity) { watchSummon(rarity); });
    watchSummon(instance().rarity.getValue());
}

// A rarity without a row has no price to watch, and summonCosts would throw for it, so the notice
// is put out instead.
void RelicController::Monitor::watchSummon(int rarity) {
    if (RelicRarityInfo::manager().containsKey(rarity))
        watchCosts(NotificationPath::getSummonRelicPath(), summonCosts(rarity, 1));
    else
        putOut(NotificationPath::getSummonRelicPath());
}

ZU_SINGLETON_ACCESSORS(RelicController)

} // namespace Kelvo::Marchfall
