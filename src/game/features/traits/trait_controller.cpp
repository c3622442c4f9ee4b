/*
 * Keeps one level record for each trait of the table, prices raises and resets, and carries them
 * out. Both changes run the same way: a const quote method works out the outcome from traitSet,
 * and the changing method takes a fresh quote, returns its error if it is refused, and otherwise
 * acts inside a guard whose result is the Validation handed back. load has to fill traitSet first,
 * since an id absent from it is refused as unknown. Monitor follows the same set through traitMap,
 * so neither change has to notify it by name.
 */
#include "game/features/traits/trait_controller.h"

#include "core/error_ptr.h"
#include "core/futures/validation.h"
#include "core/observable/follow_entries.h"
#include "core/observable/keyed_set.h"
#include "core/singleton.h"
#include "framework/economy/cost_helper.h"
#include "framework/economy/inventory_controller.h"
#include "framework/economy/reward_dispatcher.h"
#include "framework/errors/exceptions.h"
#include "framework/player_data/persisted_records.h"
#include "framework/protocol/protocol.h"
#include "framework/statistics/statistic_keys.h"
#include "framework/statistics/statistics_controller.h"
#include "game/features/items/level_costs.h"
#include "game/features/items/starred_item.h"
#include "game/features/notifications/notification_path.h"
#include "game/info/trait_info.h"

#include <algorithm>

namespace Kelvo::Marchfall {
namespace {

TraitPtr untrained(const TraitInfo& info) {
    return std::make_shared<TraitRecord>(TraitRecord{info.traitId, LevelRecord(info.levelTableId)});
}

} // namespace

TraitController::TraitController() : traitSet(KeyedSet<std::string, TraitPtr>::create(&TraitRecord::traitId)) {}

void TraitController::load(const UserData& data) {
    const RecordCollection<TraitPtr> stored{
        "trait", keyMember("traitId"), {}, [](const TraitPtr& trait) { return Protocol::toJson(*trait); }};
    emptyOnClear(traitSet);
    loadRecords(data, stored.key, stored.recordKeyFn, [this](const Json& json) {
        auto trait = Protocol::fromJson<TraitRecord>(json);
        // A stored trait that the table does not hold is dropped here, which is what lets
        // resetAllTraits look up every key of the set with at.
        if (!TraitInfo::manager().containsKey(trait.traitId))
            return false;
        clampToTable(trait.levelRecord);
        traitSet->upsert(std::make_shared<TraitRecord>(trait));
        return true;
    });
    // Runs after the stored records are in, so that only traits without one start untrained, and
    // before writeBackRecords, which then gets the complete set.
    for (const TraitInfo& info : TraitInfo::manager().values()) {
        if (!traitSet->containsKey(info.traitId))
            traitSet->add(untrained(info));
    }
    writeBackRecords(data, traitSet, stored);
}

MapPtr<std::string, TraitPtr> TraitController::traitMap() const {
    return traitSet;
}

TraitController::UnlockQuote TraitController::quoteUnlockTrait(const std::string& traitId, int levelInc) const {
    UnlockQuote quote;
    quote.traitId = traitId;
    const TraitPtr trait = traitSet->valueOr(traitId);
    if (!trait)
        quote.refusal = ErrorMessage::TRAIT_NOT_FOUND;
    else if (levelInc < 1)
        quote.refusal = ErrorMessage::TRAIT_INVALID_LEVEL_INC;
    else if (trait->levelRecord.isMaxLevel())
        quote.refusal = ErrorMessage::MAX_LEVEL_REACHED;
    if (!quote.isAllowed())
        return quote;
    // A request past the last level is cut short and not refused: with 3 levels left, a levelInc
    // of 5 gives 3, and the costs cover those 3.
    quote.levels = LevelCosts::clampLevelUpToMax(trait->levelRecord, levelInc);
    // Assigns only the Quote part, so the traitId and levels set above survive.
    static_cast<Quote&>(quote) = quoteCosts(LevelCosts::getUpgradeCosts(trait->levelRecord, quote.levels));
    return quote;
}

TraitController::UnlockQuote TraitController::quoteUnlockTraitTo(const std::string& traitId, int level) const {
    const TraitPtr trait = traitSet->valueOr(traitId);
    // From level 5, asking for 8 gives 3, while asking for 5 or lower gives 0 or less and is
    // refused as TRAIT_INVALID_LEVEL_INC. The 1 for an unknown trait never counts, as the missing
    // trait is refused before levelInc is looked at.
    return quoteUnlockTrait(traitId, trait ? level - trait->levelRecord.level() : 1);
}

Validation<> TraitController::unlockTrait(const std::string& traitId, int levelInc) {
    return apply(quoteUnlockTrait(traitId, levelInc));
}

Validation<> TraitController::apply(const UnlockQuote& quote) {
    if (!quote.isAllowed())
        return quote.error();
    return ZuFeatureProcessException::guard([&] {
        traitSet->update(quote.traitId,
                         [levels = quote.levels](TraitRecord& next) { next.levelRecord.incrementLevelIndex(levels); });
        InventoryController::instance().deductStackableItems(quote.costs);
        StatisticsController::instance().spendCosts(quote.costs);
        // Passes the number of levels, so one raise by 3 is reported as 3 and not as 1.
        StatisticsController::instance().useFeature(StatisticKeys::upgradeTraitLevel(quote.traitId), quote.levels);
    });
}

StackableList TraitController::getAllRefundItems() const {
    StackableList refund;
    for (const TraitPtr& trait : traitSet->valueList()) {
        const LevelRecord& level = trait->levelRecord;
        // Prices the way up again from a new record of the same level table: a trait at levelIndex
        // 3 yields the costs of its first three raises, and one at 0 asks for no levels. The
        // refund thus follows the table as it is now, not a log of payments.
        const StackableList paid = LevelCosts::getUpgradeCosts(LevelRecord(level.levelTableId), level.levelIndex);
        refund.insert(refund.end(), paid.begin(), paid.end());
    }
    return GameItemExtension::collapse(refund);
}

TraitController::ResetQuote TraitController::quoteResetAllTraits() const {
    ResetQuote quote;
    quote.isSanityFailure = false;
    quote.refund = getAllRefundItems();
    quote.anyRaised = std::ranges::any_of(traitSet->valueList(),
                                          [](const TraitPtr& trait) { return trait->levelRecord.levelIndex > 0; });
    return quote;
}

Validation<RewardData> TraitController::resetAllTraits() {
    // Has to come before the records are replaced, because the refund is worked out from the
    // levels they still hold.
    const ResetQuote quote = quoteResetAllTraits();
    if (!quote.isAllowed())
        return quote.error();
    return ZuFeatureProcessException::guard([&] {
        RewardData refund(quote.refund);
        for (const std::string& traitId : traitSet->keyList())
            traitSet->upsert(untrained(TraitInfo::manager().at(traitId)));
        RewardDispatcher::dispatch(refund);
        return refund;
    });
}

TraitController::Monitor::Monitor() {
    // An entry without a trait passes a null level record on for its path, and the registration is
    // kept with the monitor's others.
    registrations() += followEntries(instance().traitMap(), [this](const std::string& id, const TraitPtr& trait) {
        watchNextLevel(NotificationPath::getTraitNotificationPath(id), trait ? &trait->levelRecord : nullptr);
    });
}

ZU_SINGLETON_ACCESSORS(TraitController)

} // namespace Kelvo::Marchfall
