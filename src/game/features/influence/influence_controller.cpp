/*
 * Keeps one level record per kind of influence in an observable set and derives the shared tier
 * from the highest tier among them. Loading restores the saved records, brings all kinds to that
 * tier and then tries to move on to the next. An upgrade runs in two steps: a quote checks the
 * request and fixes the levels and costs, and applying it raises the record, takes the costs,
 * counts the statistics and looks last whether the tier is finished. The monitor follows the same
 * set to update the notifications.
 */
#include "game/features/influence/influence_controller.h"

#include "core/enum_names.h"
#include "core/error_ptr.h"
#include "core/events/smart_event.h"
#include "core/futures/future.h"
#include "core/numbers/big_int.h"
#include "core/observable/follow_entries.h"
#include "core/observable/keyed_set.h"
#include "core/singleton.h"
#include "core/views/views.h"
#include "framework/economy/cost_helper.h"
#include "framework/economy/inventory_controller.h"
#include "framework/errors/exceptions.h"
#include "framework/player_data/persisted_records.h"
#include "framework/protocol/protocol.h"
#include "framework/services/service_manager.h"
#include "framework/statistics/statistic_keys.h"
#include "framework/statistics/statistics_controller.h"
#include "game/features/items/level_costs.h"
#include "game/features/items/starred_item.h"
#include "game/features/notifications/notification_path.h"

namespace Kelvo::Marchfall {
namespace {

// Returns at once with a default future. The controller changes the records and the inventory
// itself.
struct DummyInfluenceService final : IInfluenceService {
    Future<> upgradeInfluenceLevel(InfluenceType, int) override { return {}; }
};

// Scans the whole table, so the order of its rows does not matter. With tiers 1, 2 and 3, a tier
// of 5 gives 3 and a tier of 0 gives null.
const InfluenceInfo* highestTierUpTo(int tier) {
    const InfluenceInfo* highest = nullptr;
    for (const InfluenceInfo& info : InfluenceInfo::manager().values()) {
        if (info.tier <= tier && (!highest || info.tier > highest->tier))
            highest = &info;
    }
    return highest;
}

/// A player whose tier is gone keeps the highest one below it, fully levelled. A kind of influence that this version
/// does not know (a save from a newer one) stays in the save, out of play, rather than refuse the whole save.
std::optional<InfluencePtr> decode(const Json& json) {
    // The kind is checked as raw text before the record is parsed, so that an unknown name drops
    // this one entry. A missing type, or one that is not a string, goes on to the parser.
    if (const Json* type = json.find("type");
        type && type->isString() && !tryParseEnum<InfluenceType>(type->asString(), true))
        return std::nullopt;
    auto record = Protocol::fromJson<InfluenceRecord>(json);
    const InfluenceInfo* info = highestTierUpTo(record.tier);
    if (!info)
        return std::nullopt;
    // The saved level belongs to the table of a tier that is gone, so the record starts over on
    // the table of the tier found and goes to its last level. With tiers 1 to 3, a saved tier 5 at
    // any level becomes tier 3 at its last level.
    if (info->tier != record.tier) {
        record.tier = info->tier;
        record.levelRecord = LevelRecord(info->levelTableId);
        record.levelRecord.levelIndex = record.levelRecord.maxLevelIndex();
    }
    // Matters for a tier that still exists but whose level table now has fewer rows than the save
    // reached.
    clampToTable(record.levelRecord);
    return std::make_shared<InfluenceRecord>(record);
}

Json encode(const InfluencePtr& record) {
    return Protocol::toJson(*record);
}

} // namespace

std::unique_ptr<IInfluenceService> IInfluenceService::createDefault() {
    return std::make_unique<DummyInfluenceService>();
}

BigInt InfluenceRecord::getModifierValue() const {
    return getModifierValue(type, tier, levelRecord.level());
}

// Linear in the level: a base of 100 and an increment of 10 give 150 at level 5.
BigInt InfluenceRecord::getModifierValue(InfluenceType type, int tier, int level) {
    const InfluenceInfo& info = InfluenceInfo::manager().at(tier);
    return info.getBaseValue(type) + info.getIncrement(type) * level;
}

BigInt InfluenceRecord::getIncrementedValue() const {
    return InfluenceInfo::manager().at(tier).getIncrement(type) * levelRecord.level();
}

// The tier is mapped from the set's values, so the set must be built first; the class declares the
// two in that order. While the set is empty the tier has no content, which is why readers pass a
// fallback.
InfluenceController::InfluenceController()
    : influenceSet(KeyedSet<InfluenceType, InfluencePtr>::create(&InfluenceRecord::type)),
      currentTier_(influenceSet->values()->map([](const InfluencePtr& record) { return record->tier; })->maxBy()),
      tierUpgraded(std::make_unique<SmartEvent<int>>()) {}

InfluenceController::~InfluenceController() = default;

// The saved records must be in the set before the tier is read from it. A new player has none and
// starts every influence at tier 1. The final attempt moves on a player who had finished the last
// tier before the table gained another.
void InfluenceController::load(const UserData& data) {
    persist(data, influenceSet, {"influence", keyMember("type"), decode, encode});
    bringAllToTier(std::max(1, currentTier_->contentOr(1)));
    // Not counted, as the statistics have yet to load.
    tryUpgradeTier();
}

MapPtr<InfluenceType, InfluencePtr> InfluenceController::influenceMap() const {
    return influenceSet;
}

// Replaces only records that are missing or at another tier, each by a new one without its old
// levels; those already at the tier keep their progress. With kinds at tiers 2, 2 and 1, a call
// for tier 2 touches only the third. A tier that the table lacks changes nothing.
void InfluenceController::bringAllToTier(int tier) {
    const InfluenceInfo* info = InfluenceInfo::manager().tryGetValue(tier);
    if (!info)
        return;
    for (const InfluenceType type : getValuesAs<InfluenceType>()) {
        if (const InfluencePtr record = influenceSet->valueOr(type); !record || record->tier != tier)
            influenceSet->upsert(
                std::make_shared<InfluenceRecord>(InfluenceRecord{type, tier, LevelRecord(info->levelTableId)}));
    }
}

// The optional tells "no row seen yet" from a real tier of 0, which would otherwise pull the
// minimum down.
InfluenceController::TierRange InfluenceController::getTierRange() {
    std::optional<TierRange> range;
    for (const InfluenceInfo& info : InfluenceInfo::manager().values()) {
        range = range ? TierRange{std::min(range->first, info.tier), std::max(range->last, info.tier)}
                      : TierRange{info.tier, info.tier};
    }
    return range.value_or(TierRange{});
}

// With tiers 1 to 5 and the player at 3, tier 2 has both neighbours, its next is reached and it is
// completed. Tier 3 also has both neighbours, but its next is not reached. Without records the
// player counts as being at the first tier.
InfluenceController::TierSteps InfluenceController::viewTier(int tier) const {
    const TierRange range = getTierRange();
    const int current = currentTier_->contentOr(range.first);
    return {.hasPrevious = range.first < tier,
            .hasNext = tier < range.last,
            .isNextReached = tier < current,
            .isCompleted = tier < current};
}

// The last level of an older tier does not count, so one influence left behind holds back the
// others. An empty set passes.
bool InfluenceController::isAllMax() const {
    return std::ranges::all_of(influenceSet->valueList(), [this](const InfluencePtr& record) {
        return record->tier == currentTier_->content() && record->levelRecord.isMaxLevel();
    });
}

// At the last tier of the table the next one is not found, so the levels simply stay at their
// maximum. The event fires after the records are replaced, so that listeners find the new tier in
// place.
bool InfluenceController::tryUpgradeTier() {
    const int next = saturatingAdd(currentTier_->contentOr(0), 1);
    if (!isAllMax() || !InfluenceInfo::manager().containsKey(next))
        return false;
    bringAllToTier(next);
    tierUpgraded->fire(next);
    return true;
}

// The influence must have a record here; the quote checks for that before it calls this.
StackableList InfluenceController::getUpgradeCosts(InfluenceType type, int levelInc) const {
    const LevelRecord level = influenceSet->at(type)->levelRecord;
    return LevelCosts::getUpgradeCosts(level, LevelCosts::clampLevelUpToMax(level, levelInc));
}

// The first reason that applies becomes the refusal, and a refused quote keeps 0 levels and no
// costs. Too large an increase is cut rather than refused: asking for 10 with 3 levels left quotes
// 3 levels and their costs.
InfluenceController::UpgradeQuote InfluenceController::quoteUpgradeInfluenceLevel(InfluenceType type,
                                                                                  int levelInc) const {
    UpgradeQuote quote;
    quote.type = type;
    const InfluencePtr record = influenceSet->valueOr(type);
    if (!record)
        quote.refusal = ErrorMessage::INFLUENCE_NOT_FOUND;
    else if (levelInc < 1)
        quote.refusal = ErrorMessage::INFLUENCE_INVALID_LEVEL_INC;
    else if (record->levelRecord.isMaxLevel())
        quote.refusal = ErrorMessage::MAX_LEVEL_REACHED;
    if (!quote.isAllowed())
        return quote;
    quote.levels = LevelCosts::clampLevelUpToMax(record->levelRecord, levelInc);
    // Assigns only the base part, so that the type and the levels already set stay as they are.
    static_cast<Quote&>(quote) = quoteCosts(getUpgradeCosts(type, quote.levels));
    return quote;
}

Validation<> InfluenceController::upgradeInfluenceLevel(InfluenceType type, int levelInc) {
    return apply(quoteUpgradeInfluenceLevel(type, levelInc));
}

// Takes the levels and costs from the quote without working them out again, so the player pays
// what was quoted.
Validation<> InfluenceController::apply(const UpgradeQuote& quote) {
    if (!quote.isAllowed())
        return quote.error();
    const InfluenceType type = quote.type;
    const int levels = quote.levels;
    const int tier = influenceSet->at(type)->tier;
    return ZuFeatureProcessException::guard([&] {
        ServiceManager::getService<IInfluenceService>()->upgradeInfluenceLevel(type, levels);
        influenceSet->update(type, [levels](InfluenceRecord& next) { next.levelRecord.incrementLevelIndex(levels); });
        InventoryController::instance().deductStackableItems(quote.costs);
        auto& statistics = StatisticsController::instance();
        statistics.spendCosts(quote.costs);
        // The level-up is counted under the tier that it was bought in, before the check below can
        // move the player on.
        statistics.useFeature(StatisticKeys::upgradeInfluenceLevel(Info::toStr(type), tier), levels);
        // Needs the raised level, so it comes after the update. Success replaces the records of
        // all influences, not just this one.
        if (tryUpgradeTier())
            statistics.useFeature(StatisticKeys::upgradeInfluenceTier);
    });
}

// Each influence lights its own path. An entry without a record passes null, which leaves no level
// to follow.
InfluenceController::Monitor::Monitor() {
    registrations() += followEntries(instance().influenceMap(), [this](InfluenceType type, const InfluencePtr& record) {
        watchNextLevel(NotificationPath::getInfluenceNotificationPath(Info::toStr(type)),
                       record ? &record->levelRecord : nullptr);
    });
}

ZU_SINGLETON_ACCESSORS(InfluenceController)

const Event<int>& InfluenceController::onTierUpgraded() const {
    return *tierUpgraded;
}

} // namespace Kelvo::Marchfall
