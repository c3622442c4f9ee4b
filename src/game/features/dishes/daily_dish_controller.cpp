/*
 * Runs the daily dishes: pays for them, applies their bonuses, and tells followers when they run
 * out. Using one or all of them first works out a quote or a `Serving`, which changes nothing, and
 * then passes through `use`, which applies actions, starts timers, grants rewards and takes the
 * costs. A login passes through `load`, which sets running bonuses again for the time they have
 * left. Both routes record a running dish with `store`, so each has a timer that announces its
 * end. Only the start time is kept in a record; whether it runs follows from that and the table's
 * duration.
 */
#include "game/features/dishes/daily_dish_controller.h"

#include "core/error_ptr.h"
#include "core/events/registration.h"
#include "core/futures/validation.h"
#include "core/log.h"
#include "core/numbers/big_int.h"
#include "core/observable/follow_entries.h"
#include "core/observable/keyed_set.h"
#include "core/singleton.h"
#include "core/text/strings.h"
#include "core/time/date_time.h"
#include "core/views/views.h"
#include "framework/economy/cost_helper.h"
#include "framework/economy/inventory_controller.h"
#include "framework/economy/reward_dispatcher.h"
#include "framework/errors/exceptions.h"
#include "framework/player_data/persisted_records.h"
#include "framework/protocol/protocol.h"
#include "framework/statistics/statistic_keys.h"
#include "framework/statistics/statistics_controller.h"
#include "game/features/notifications/notification_path.h"
#include "game/info/consumable_info.h"
#include "game/stats/global_modifier.h"
#include "game/stats/reward_drop_modifier.h"
#include "game/stats/reward_drop_request.h"
#include "game/stats/timed_action.h"
#include "runtime/scheduler/date_time_schedulers.h"
#include "runtime/scheduler/schedulers.h"
#include "runtime/time/synchronized_time.h"
#include "runtime/time/time_window.h"

#include <map>

namespace Kelvo::Marchfall {

using namespace Dungeon;

namespace {

// The global modifier format is tried first, and the reward drop format only if that does not
// match. Text that fits neither is logged, and the dish's other actions still apply.
void applyAction(const std::string& action) {
    if (isBlank(action))
        return;
    if (const auto timed = GlobalModifier::tryParseAsGlobalModifier(action))
        GlobalModifier::addModifier(timed->id, timed->modifier, timed->duration);
    else if (const auto request = RewardDropModifierUtils::tryGetCommand(action))
        RewardDropModifier::addRewardDropModifier(*request);
    else
        LogUtil::logError("unknown action: " + action);
}

// Counterpart of `applyAction` for a login: it sets the modifier instead of adding it, and the
// dish's remaining time replaces the action's own duration. A dish of 3600 seconds used 1000
// seconds ago comes back with 2600.
void restoreAction(const std::string& action, TimeSpan timeLeft) {
    if (const auto timed = GlobalModifier::tryParseAsGlobalModifier(action)) {
        GlobalModifier::setModifier(timed->id, timed->modifier, timeLeft);
    } else if (auto request = RewardDropModifierUtils::tryGetCommand(action)) {
        request->duration = timeLeft;
        RewardDropModifier::setRewardDropModifier(*request);
    }
}

StackableList costsOf(const DailyDishInfo& dish) {
    return GameItemExtension::collapse(GameItemFactory::decodeListAs<StackableItem>(dish.costs));
}

// The expiry is written in addition to the record's own members, but `load` does not rely on it:
// it works the time out again from `startTime` and the table's current duration.
Json encode(const DailyDishRecord& record) {
    Json json = Protocol::toJson(record);
    json.set("expiryTime", Protocol::toJson(record.expiryTime()));
    return json;
}

} // namespace

const DailyDishInfo& DailyDishRecord::info() const {
    return DailyDishInfo::manager().at(dishId);
}

// A dish never used has the maximum as its start, to which no duration can be added. The minimum
// stands in as an expiry long past.
DateTime DailyDishRecord::expiryTime() const {
    return startTime == DateTime::maxValue() ? DateTime::minValue()
                                             : startTime + TimeSpan::fromSeconds(info().durationSeconds);
}

bool DailyDishRecord::isActive() const {
    return ITimedExtension::isActive(*this);
}

struct DailyDishController::ExpiryTasks : std::map<std::string, Registration> {};

// The sorted view is built from `dailyDishSet`, so that member must be declared before it. Sorting
// calls `info()`, which looks the dish up in the table, so the set may hold only dishes that the
// table knows.
DailyDishController::DailyDishController()
    : dailyDishSet(KeyedSet<std::string, DailyDishRecord>::create(&DailyDishRecord::dishId)),
      sortedDailyDish_(dailyDishSet->values()->sortBy([](const DailyDishRecord& dish) { return dish.info().order; },
                                                      &DailyDishRecord::dishId)),
      expiryTasks(std::make_unique<ExpiryTasks>()) {}

// Defined here because destroying the `unique_ptr` needs the complete `ExpiryTasks`, which the
// header only declares.
DailyDishController::~DailyDishController() = default;

// Only the timers are dropped here; `load` has arranged for the set to be emptied through
// `emptyOnClear`.
void DailyDishController::clear() {
    expiryTasks->clear();
}

void DailyDishController::load(const UserData& data) {
    const RecordCollection<DailyDishRecord> stored{"dailyDish", keyMember("dishId"), {}, encode};
    emptyOnClear(dailyDishSet);
    loadRecords(data, stored.key, stored.recordKeyFn, [this](const Json& json) {
        const auto record = Protocol::fromJson<DailyDishRecord>(json);
        if (!DailyDishInfo::manager().containsKey(record.dishId)) {
            // The id is checked before `expiryTime()` and `isActive()`, since both depend on the
            // dish's table row.
            LogUtil::logError("Failed to restore consumable record - id: " + record.dishId);
        } else if (const TimeSpan timeLeft = SynchronizedTime::timeUntil(record.expiryTime()); record.isActive()) {
            for (const std::string& action : record.info().actions)
                restoreAction(action, timeLeft);
            store(record);
        }
        return true;
    });
    // Dishes without a stored record, and those whose record has run out and was passed over
    // above, get one that counts as never used. The set thus has an entry for each dish in the
    // table before it is handed over for writing back.
    for (const DailyDishInfo& dish : DailyDishInfo::manager().values()) {
        if (!dailyDishSet->containsKey(dish.dishId))
            dailyDishSet->add({dish.dishId});
    }
    writeBackRecords(data, dailyDishSet, stored);
}

MapPtr<std::string, DailyDishRecord> DailyDishController::dailyDishMap() const {
    return dailyDishSet;
}

// At expiry the same record is put in again: its data is unchanged, but `isActive()` now gives
// another answer, and the update makes followers ask. Assigning to the map entry drops the dish's
// earlier timer, which would otherwise write an old start time over the new one.
void DailyDishController::store(const DailyDishRecord& record) {
    (*expiryTasks)[record.dishId] = cancelWhenDropped(
        SynchronizedScheduler::Shared().addTask(record.expiryTime(), [this, record] { dailyDishSet->update(record); }));
    dailyDishSet->upsert(record);
}

Quote DailyDishController::quoteUseDailyDish(const std::string& dishId) const {
    const std::optional<DailyDishRecord> record = dailyDishSet->tryGetValue(dishId);
    if (!record)
        return {{}, ErrorMessage::NOT_FOUND};
    if (record->isActive())
        return {{}, ErrorMessage::ALREADY_UNLOCKED, false}; // a dish that runs already is no fault of the screens
    return quoteCosts(costsOf(record->info()));
}

Validation<RewardData> DailyDishController::useDailyDish(const std::string& dishId) {
    const Quote quote = quoteUseDailyDish(dishId);
    if (!quote.isAllowed())
        return quote.error();
    return use({&dailyDishSet->at(dishId).info()}, quote.costs);
}

// Costs are merged before the comparison, so 5 and 3 of one item count as 8. With 6 granted, 2
// remain; with 8 or more granted, the item is left out. Several gifts of the same item are
// deducted one after another.
StackableList DailyDishController::lessGranted(const StackableList& costs, const StackableList& granted) {
    StackableList left;
    for (const StackableItemPtr& cost : GameItemExtension::collapse(costs)) {
        StackableItemPtr net = cost;
        for (const StackableItemPtr& gift : granted) {
            if (gift->uniqueKey() == net->uniqueKey())
                net = net->cloneWithDeduct(*gift);
        }
        if (net->bigAmount().sign() > 0)
            left.push_back(net);
    }
    return left;
}

bool DailyDishController::Serving::serves(const std::string& dishId) const {
    return std::ranges::any_of(dishes, [&](const DailyDishInfo* dish) { return dish->dishId == dishId; });
}

DailyDishController::Serving DailyDishController::servingAll(const StackableList& granted) const {
    Serving serving;
    for (const DailyDishRecord& record : dailyDishSet->valueList()) {
        const StackableList costs = costsOf(record.info());
        // Each dish is tested by itself here, so one that is too dear does not keep the others
        // from being served.
        if (record.isActive() || !CostHelper::hasEnough(lessGranted(costs, granted)))
            continue;
        serving.dishes.push_back(&record.info());
        serving.costs.insert(serving.costs.end(), costs.begin(), costs.end());
    }
    GameItemExtension::collapseSelf(serving.costs);
    serving.spent = lessGranted(serving.costs, granted);
    // Dishes affordable singly may be too much together: with 10 of an item, two dishes at 6 each
    // pass the test above, but their sum of 12 does not. The result is then empty, not a part of
    // the dishes.
    if (serving.dishes.empty() || !CostHelper::hasEnough(serving.spent))
        return {};
    return serving;
}

Validation<RewardData> DailyDishController::useAllDailyDish() {
    const Serving serving = servingAll();
    // Nothing to serve counts as a success with empty rewards, unlike `useDailyDish`, which
    // returns the quote's error.
    if (serving.dishes.empty())
        return RewardData();
    return use(serving.dishes, serving.costs);
}

// Expects dishes that are not running and costs already checked by the caller, as it tests neither
// again. The rewards of all dishes are gathered into one `RewardData`, so the caller receives a
// single result.
Validation<RewardData> DailyDishController::use(const InfoList<DailyDishInfo>& dishes, const StackableList& costs) {
    return ZuFeatureProcessException::guard([&] {
        std::vector<std::string> rewardStrings;
        for (const DailyDishInfo* dish : dishes) {
            std::ranges::for_each(dish->actions, applyAction);
            rewardStrings.insert(rewardStrings.end(), dish->rewards.begin(), dish->rewards.end());
            store({dish->dishId, SynchronizedTime::now()});
        }
        RewardData rewards = RewardData::predictReward(rewardStrings);
        RewardDispatcher::dispatch(rewards);
        InventoryController::instance().deductStackableItems(costs);
        StatisticsController::instance().spendCosts(costs);
        for (const DailyDishInfo* dish : dishes)
            StatisticsController::instance().useFeature(StatisticKeys::useDailyDish(dish->dishId));
        return rewards;
    });
}

DailyDishController::DailyDishMonitor::DailyDishMonitor() {
    // A removed entry arrives as a record with an empty id, which is tested first because
    // `isActive()` needs a dish from the table. The update that `store` schedules for the expiry
    // is what lights a dish again.
    registrations() += followEntries(instance().dailyDishMap(), [](const std::string& id, const DailyDishRecord& dish) {
        const bool isRemoved = dish.dishId.empty();
        setNotice(NotificationPath::getDailyDishNotificationPath(id), !isRemoved && !dish.isActive());
    });
}

ZU_SINGLETON_ACCESSORS(DailyDishController)

} // namespace Kelvo::Marchfall
