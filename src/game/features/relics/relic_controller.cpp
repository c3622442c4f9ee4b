#include "game/features/relics/relic_controller.h"

#include "core/observable/follow_entries.h"
#include "core/random.h"
#include "core/views/views.h"
#include "framework/economy/cost_helper.h"
#include "framework/economy/inventory_controller.h"
#include "framework/economy/reward_dispatcher.h"
#include "framework/errors/exceptions.h"
#include "framework/statistics/statistic_keys.h"
#include "framework/statistics/statistics_controller.h"
#include "game/features/items/starred_item.h"
#include "game/features/notifications/notification_path.h"

namespace Kelvo::Marchfall {
namespace {

ShardOwner shardOwner(const std::string& relicId) {
    return {ItemTypes::RelicShard, relicId};
}

int ownedShards(const std::string& relicId) {
    return InventoryController::instance().getStackableItemAmount<int>(ItemTypes::RelicShard, relicId);
}

StackableList summonCosts(int rarity, int count) {
    StackableList costs = CostHelper::asStackableCosts(RelicRarityInfo::manager().at(rarity).summonCosts);
    for (StackableItemPtr& cost : costs)
        cost = cost->cloneWithScaleUp(count);
    return costs;
}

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

RelicRecord::RelicRecord(std::string id)
    : relicId(std::move(id)), levelRecord(RelicRarityInfo::manager().at(rarity()).levelTableId) {}

RelicRecord::RelicRecord(std::string id, int level) : RelicRecord(std::move(id)) {
    levelRecord = LevelRecord(levelRecord.levelTableId, level);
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
    totalLevel = nullptr;
    rarity.setValue(value);
}

bool RelicController::tryAdvanceRarity() {
    const int current = rarity.getValue();
    if (!isAllMax(current) || !RelicInfo::manager().hasRarity(saturatingAdd(current, 1)))
        return false;
    setRarity(saturatingAdd(current, 1));
    return true;
}

SingleSeqPtr<int> RelicController::currentRarityTotalLevelSingleSeq() {
    if (!totalLevel)
        totalLevel = relicSet->values()
                         ->filterBy([current = rarity.getValue()](const RelicPtr& r) { return r->rarity() == current; })
                         ->sumBy([](const RelicPtr& relic) { return relic->levelRecord.level(); });
    return totalLevel;
}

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

void RelicController::addRelic(const RelicRecord& record) {
    relicSet->add(std::make_shared<RelicRecord>(record));
}

Validation<RewardData> RelicController::summonRelic(int summonCount) {
    if (summonCount < 1)
        return SanityCheckException::create(ErrorMessage::SANITY_CHECK_FAILED);
    if (!RelicRarityInfo::manager().containsKey(rarity.getValue()))
        return SanityCheckException::create(ErrorMessage::NOT_FOUND);
    const auto costs = CostHelper::validateEnoughCosts(summonCosts(rarity.getValue(), summonCount));
    if (costs.hasException())
        return costs.exception();
    const std::vector<std::string> candidates = unfinishedRelics(rarity.getValue());
    if (candidates.empty())
        return SanityCheckException::create(ErrorMessage::RELIC_ALL_RELIC_ARE_MAX_LEVEL);

    return ZuFeatureProcessException::guard([&] {
        RewardData shards = drawShards(candidates, summonCount);
        RewardDispatcher::dispatch(shards);
        InventoryController::instance().deductStackableItems(costs.value());
        StatisticsController::instance().useFeature(StatisticKeys::summonRelic, summonCount);
        return shards;
    });
}

Validation<RelicPtr> RelicController::findUpgradable(const std::string& relicId) const {
    const RelicPtr relic = relicSet->valueOr(relicId);
    if (!relic)
        return SanityCheckException::create(ErrorMessage::NOT_FOUND);
    if (relic->levelRecord.isMaxLevel())
        return SanityCheckException::create(ErrorMessage::MAX_LEVEL_REACHED);
    return relic;
}

/// Pays first, so that those who hear of the new level see what is left for the next.
void RelicController::storeLevelUp(const RelicRecord& relic, const StackableList& spent, int levels) {
    InventoryController::instance().deductStackableItems(spent);
    relicSet->update(std::make_shared<RelicRecord>(relic));
    if (levels == 0)
        return;
    auto& statistics = StatisticsController::instance();
    if (tryAdvanceRarity()) {
        if (const RelicRarityInfo* next = RelicRarityInfo::manager().tryGetValue(rarity.getValue()))
            statistics.useFeature(StatisticKeys::upgradeRelicSummonLevel(next->summonLevel));
    }
    statistics.useFeature(StatisticKeys::levelUpRelic(relic.relicId), levels);
}

Validation<bool> RelicController::levelUpRelicOnce(const std::string& relicId) {
    const auto found = findUpgradable(relicId);
    if (found.hasException())
        return found.exception();
    RelicRecord relic = *found.value();
    const auto costs = CostHelper::validateEnoughCosts(relic.getLevelUpCosts());
    if (costs.hasException())
        return costs.exception();

    return ZuFeatureProcessException::guard([&] {
        const int levels = Random::instance().chance(relic.successRate()) ? 1 : 0;
        relic.levelRecord.incrementLevelIndex(levels);
        storeLevelUp(relic, costs.value(), levels);
        return levels > 0;
    });
}

Validation<RelicLevelUpResult> RelicController::levelUpRelic(const std::string& relicId) {
    const auto found = findUpgradable(relicId);
    if (found.hasException())
        return found.exception();
    RelicRecord relic = *found.value();
    if (!CostHelper::hasEnough(relic.getLevelUpCosts()))
        return SanityCheckException::create(ErrorMessage::NOT_ENOUGH_COSTS);

    RelicLevelUpResult result{relicId, 0, 0, relic.levelRecord, {}};
    StackableList spent;
    while (!relic.levelRecord.isMaxLevel()) {
        StackableList sum = relic.getLevelUpCosts();
        const bool isFree = std::ranges::all_of(sum, &StackableItem::isZero);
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
            break;
        }
    }
    result.newLevelRecord = relic.levelRecord;
    return ZuFeatureProcessException::guard([&] {
        storeLevelUp(relic, spent, result.successCount);
        return result;
    });
}

Validation<RewardData> RelicController::recycle(const std::string& relicId) {
    const RelicPtr relic = relicSet->valueOr(relicId);
    if (!relic)
        return SanityCheckException::create(ErrorMessage::NOT_FOUND);
    if (!relic->levelRecord.isMaxLevel())
        return SanityCheckException::create(ErrorMessage::RELIC_INVALID_RECYCLE_NOT_MAX_LEVEL);
    const int shards = ownedShards(relicId);
    if (shards < 1)
        return SanityCheckException::create(ErrorMessage::NOT_ENOUGH_COSTS);

    return ZuFeatureProcessException::guard([&] {
        RewardData refund(summonCosts(relic->rarity(), shards));
        RewardDispatcher::dispatch(refund);
        InventoryController::instance().deductStackableItem(shardOwner(relic->relicId).shards(shards));
        StatisticsController::instance().useFeature(StatisticKeys::recycleRelic(relic->relicId), shards);
        return refund;
    });
}

RelicController::Monitor::Monitor() {
    registrations +=
        instance().relicSet->onAnyChange([](const std::string& id, const RelicPtr& relic, const RelicPtr&) {
            const bool hasUse =
                relic && (relic->levelRecord.isMaxLevel() ? ownedShards(id) > 0
                                                          : CostHelper::hasEnough(relic->getLevelUpCosts()));
            setNotice(NotificationPath::getClaimRelicPath(id), hasUse);
        });
    registrations += followEntries(InventoryController::instance().getStackableMap(ItemTypes::RelicShard),
                                   [](const std::string& id, const StackableItemPtr& shards) {
                                       setNotice(NotificationPath::getClaimRelicPath(id), shards && !shards->isZero());
                                   });
    registrations += instance().rarity.explicitHandle([this](int rarity) { watchSummon(rarity); });
    watchSummon(instance().rarity.getValue());
}

void RelicController::Monitor::watchSummon(int rarity) {
    if (RelicRarityInfo::manager().containsKey(rarity))
        watchCosts(NotificationPath::getSummonRelicPath(), summonCosts(rarity, 1));
    else
        putOut(NotificationPath::getSummonRelicPath());
}

} // namespace Kelvo::Marchfall
