/*
 * Uses up consumables and keeps the timed records, such as cooldowns, that they leave behind. A
 * use is first planned: each action of the table row adds rewards or delayed effects to a Use, and
 * the cost is deducted once all actions have been understood. The effects then run and the rewards
 * are merged and dispatched. Timed records go through store, which pairs each with a scheduled
 * task that removes it at its expiry. Loading brings back the records still running and, with
 * them, the modifiers for the time that is left.
 */
#include "game/features/consumables/consumable_controller.h"

#include "core/error_ptr.h"
#include "core/events/smart_event.h"
#include "core/futures/validation.h"
#include "core/log.h"
#include "core/numbers/big_int.h"
#include "core/observable/keyed_set.h"
#include "core/singleton.h"
#include "core/text/parse.h"
#include "core/text/strings.h"
#include "core/throw_error.h"
#include "core/time/date_time.h"
#include "framework/economy/arguments.h"
#include "framework/economy/cost_helper.h"
#include "framework/economy/drop_pool_manager.h"
#include "framework/economy/inventory_controller.h"
#include "framework/economy/reward_dispatcher.h"
#include "framework/errors/exceptions.h"
#include "framework/options/options_controller.h"
#include "framework/player_data/persisted_records.h"
#include "framework/protocol/protocol.h"
#include "framework/statistics/statistics_controller.h"
#include "framework/tables/records/game_setting_info.h"
#include "game/features/stages/stage_reward_getter.h"
#include "game/features/stages/stage_util.h"
#include "game/info/consumable_info.h"
#include "game/stats/global_modifier.h"
#include "game/stats/timed_action.h"
#include "runtime/scheduler/date_time_schedulers.h"
#include "runtime/scheduler/schedulers.h"
#include "runtime/time/synchronized_time.h"
#include "runtime/time/time_window.h"

#include <fmt/core.h>

namespace Kelvo::Marchfall {

using Dungeon::GlobalModifier;

namespace {

using Arguments = std::vector<std::string>;

/// Each copy rolls its random arguments anew.
void grantRewards(const Arguments& itemStrings, int amount, GameItemList& rewards) {
    for (const std::string& item : itemStrings)
        GameItemFactory::decode(item, {}, GameItemResolverHelper::randomVariableResolver, amount, rewards);
}

// Rolls the pool anew for each copy: an amount of 3 means three separate rolls, not one result
// tripled.
void rollDropPool(const Arguments& arguments, int amount, GameItemList& rewards) {
    for (int roll = 0; roll < amount; ++roll)
        grantRewards(DropPoolManager::rollDrops(argumentAt(arguments, 0)).results, 1, rewards);
}

// One choice holds for the whole amount. A missing choice throws during planning, before anything
// is deducted.
void selectReward(const Arguments& options, const UseConsumableParam& param, GameItemList& rewards) {
    if (!param.selectedIndex)
        throwError<ArgumentException>("Invalid select reward param");
    grantRewards({argumentAt(options, static_cast<std::size_t>(*param.selectedIndex))}, param.amount, rewards);
}

void grantOfflineRewards(const Arguments& arguments, int amount, GameItemList& rewards) {
    // Multiplied in 64 bits and then clamped, so a large amount cannot overflow int. With 60
    // minutes and an amount of 3, the rewards are those of 180 minutes.
    const int minutes = saturatingCast<int>(std::int64_t{parseInt(argumentAt(arguments, 0))} * amount);
    const StageInfo* stage = Dungeon::StageUtil::getLatestStage();
    const RewardData earned = stage ? OfflineRewardUtil::getRewards(*stage, minutes) : RewardData();
    // With the minutes alone, everything earned is granted. Further arguments act as a filter:
    // only the items they name are granted, in the order named, and a name that was not earned
    // adds nothing.
    if (arguments.size() == 1)
        rewards.insert(rewards.end(), earned.begin(), earned.end());
    for (const std::string& key : std::span(arguments).subspan(1)) {
        if (const auto named = std::ranges::find(earned, key, &GameItem::uniqueKey); named != earned.end())
            rewards.push_back(*named);
    }
}

// The action's name serves just the error text. Both errors are thrown while the use is being
// planned, so a faulty table row costs the player nothing.
float numberAt(const Arguments& arguments, std::size_t index, std::string_view action) {
    if (index >= arguments.size())
        throwError<ArgumentException>(fmt::format("Invalid param length in consumable {} action", action));
    if (const std::optional<float> number = tryParseFloat(arguments[index]))
        return *number;
    throwError<FormatException>(
        fmt::format("Cannot parse float({}) to float in consumable {} action", arguments[index], action));
}

/// Tells whether the record is still of use.
bool restoreModifiers(const ConsumableRecord& record) {
    // The potions' shared record is kept without a look at the table, as its id stands for a group
    // and it has no modifiers to restore here.
    if (record.id == ConsumableController::CONSUMABLE_USE_POTION_RECORD_ID)
        return true;
    const ConsumableInfo* info = ConsumableInfo::manager().tryGetValue(record.id);
    if (!info)
        LogUtil::logError("Failed to restore consumable record - id: " + record.id);
    if (!info || !ITimedExtension::isActive(record))
        return false;
    for (const std::string& action : info->actions) {
        // Set for the time left, not the action's full length: a record that expires in 300
        // seconds gives its modifiers 300 seconds. Actions that are not modifiers are skipped.
        if (const auto timed = GlobalModifier::tryParseAsGlobalModifier(action))
            GlobalModifier::setModifier(timed->id, timed->modifier, SynchronizedTime::timeUntil(record.expiryTime));
    }
    return true;
}

} // namespace

ConsumableController::ConsumableController()
    : recordSet(KeyedSet<std::string, ConsumableRecord>::create(&ConsumableRecord::id)),
      healed(std::make_unique<SmartEvent<float>>()) {}

// Defaulted here, where SmartEvent is a complete type, which the pointer to it needs for its
// deletion.
ConsumableController::~ConsumableController() = default;

void ConsumableController::load(const UserData& data) {
    const RecordCollection<ConsumableRecord> stored{
        "consumableRecords", keyMember("id"), {}, [](const auto& record) { return Protocol::toJson(record); }};
    emptyOnClear(recordSet);
    loadRecords(data, stored.key, stored.recordKeyFn, [this](const Json& json) {
        const auto record = Protocol::fromJson<ConsumableRecord>(json);
        // The expiry is tested first, so a record that has run out is dropped without its
        // modifiers being touched. Those kept go through store, as their removal has to be
        // scheduled again in each session.
        if (record.expiryTime >= SynchronizedTime::now() && restoreModifiers(record))
            store(record);
        return true;
    });
    writeBackRecords(data, recordSet, stored);
}

MapPtr<std::string, ConsumableRecord> ConsumableController::consumableRecordMap() const {
    return recordSet;
}

int ConsumableController::maxConsumeAmount() {
    return GameSettingInfo::manager().getAsInt("maxConsumeAmount");
}

bool ConsumableController::isPotion(const std::string& templateId) {
    const ConsumableInfo* info = ConsumableInfo::manager().tryGetValue(templateId);
    return info && info->category == ConsumableCategory::Potion;
}

bool ConsumableController::canOpenAgain(const std::string& templateId) {
    const ConsumableInfo* info = ConsumableInfo::manager().tryGetValue(templateId);
    return info && info->category == ConsumableCategory::GeneralGood &&
           InventoryController::instance().getStackableItemAmount<int>(ItemTypes::Consumable, templateId) > 0;
}

// Leaves a choice already made alone, even if none of that potion is left. Otherwise it picks the
// owned potion with the lowest order; when none is owned, the option stays blank.
void ConsumableController::chooseOwnedPotionIfNone() {
    OptionsController& options = OptionsController::instance();
    if (!isBlank(options.usingPotionId()))
        return;
    const ConsumableInfo* first = nullptr;
    for (const ConsumableInfo& info : ConsumableInfo::manager().values()) {
        // Passes over a potion that cannot beat the best so far before its stock is looked up.
        // With orders 3, 1 and 2 all owned, 3 is taken, then 1, and 2 is skipped. On equal orders
        // the earlier row stays.
        if (info.category != ConsumableCategory::Potion || (first && info.order >= first->order))
            continue;
        if (InventoryController::instance().getStackableItemAmount<int>(ItemTypes::Consumable, info.templateId) > 0)
            first = &info;
    }
    if (first)
        options.setUsingPotionId(first->templateId);
}

bool ConsumableController::isRunningDish(const ConsumableRecord& record) {
    const ConsumableInfo* info = ConsumableInfo::manager().tryGetValue(record.id);
    return record.id != CONSUMABLE_USE_POTION_RECORD_ID && info && info->category == ConsumableCategory::Dish &&
           record.expiryTime >= SynchronizedTime::now();
}

// No record means no cooldown. The expiry is still checked, as a record stays in the set until its
// removal task has run.
bool ConsumableController::isInCooldown(const std::string& recordId) const {
    const std::optional<ConsumableRecord> record = recordSet->tryGetValue(recordId);
    return record && ITimedExtension::isActive(*record);
}

// Amounts from 1 up to the configured maximum are accepted. Errors thrown on the way come back as
// a failed validation and do not reach the caller as exceptions.
Validation<RewardData> ConsumableController::useConsumable(const UseConsumableParam& param) {
    if (param.amount < 1 || param.amount > maxConsumeAmount())
        return SanityCheckException::create(ErrorMessage::INVALID_CONSUME_AMOUNT);
    const auto cost = GameItemFactory::createStackableItem(ItemTypes::Consumable, param.templateId, param.amount);
    if (const auto enough = CostHelper::validateEnoughCost(cost); enough.hasException())
        return enough.exception();

    try {
        Use use;
        // All actions are planned before the deduction below, so an unknown or malformed one ends
        // the use with the items still in the inventory.
        for (const std::string& action : ConsumableInfo::manager().at(param.templateId).actions) {
            if (const auto known = plan(action, param, use); known.hasException())
                return known.exception();
        }
        InventoryController::instance().deductStackableItem(cost);
        StatisticsController::instance().spendCost(*cost);
        for (const auto& effect : use.effects)
            effect();
        // Several actions, or several copies, can yield the same item, so the list is merged
        // before it is dispatched and returned.
        RewardData rewards(GameItemExtension::collapse(use.rewards));
        RewardDispatcher::dispatch(rewards);
        return rewards;
    } catch (...) {
        return ZuFeatureProcessException::create(currentError());
    }
}

// Matches the fixed names first and tries the action as a global modifier last; what fits neither
// is returned as an error. Effects capture their values by copy, since they run after this call
// and its parsed arguments are gone.
Validation<> ConsumableController::plan(const std::string& action, const UseConsumableParam& param, Use& use) {
    const auto [name, arguments] = InfoUtil::parseCommand(action);
    if (name == "GrantRewards") {
        grantRewards(arguments, param.amount, use.rewards);
    } else if (name == "RollDropPool") {
        rollDropPool(arguments, param.amount, use.rewards);
    } else if (name == "SelectReward") {
        selectReward(arguments, param, use.rewards);
    } else if (name == "GrantOfflineRewards") {
        grantOfflineRewards(arguments, param.amount, use.rewards);
    } else if (name == "Cooldown") {
        // A consumable's own record follows its timed bonuses, which last for every one used; a shared group such
        // as the potions' cools down once.
        const float each = numberAt(arguments, 1, "cooldown");
        // Reading argument 1 above has already thrown if there were fewer than two, so argument 0
        // exists. With 10 seconds and an amount of 3, the consumable's own record gets 30 seconds
        // and a shared group 10.
        const float seconds = arguments[0] == param.templateId ? each * static_cast<float>(param.amount) : each;
        use.effects.push_back([this, id = arguments[0], seconds] { addConsumableExpiryTime(id, seconds); });
    } else if (name == "HealHP") {
        // Fired once for the whole amount: a ratio of 0.2 used three times is announced as a
        // single 0.6.
        const float ratio = numberAt(arguments, 0, "healHp") * static_cast<float>(param.amount);
        use.effects.push_back([this, ratio] { healed->fire(ratio); });
    } else if (const auto timed = GlobalModifier::tryParseAsGlobalModifier(action)) {
        // Using several at once lengthens the bonus and does not strengthen it: 60 seconds with an
        // amount of 3 lasts 180 seconds at the same modifier.
        const TimeSpan duration = TimeSpan::fromSeconds(timed->duration.totalSeconds() * param.amount);
        use.effects.push_back([timed, duration] { GlobalModifier::addModifier(timed->id, timed->modifier, duration); });
    } else {
        return Exception("Unknown consumable action: " + name);
    }
    return Validation<>::success();
}

void ConsumableController::addConsumableExpiryTime(const std::string& id, float durationSeconds) {
    const DateTime now = SynchronizedTime::now();
    ConsumableRecord record = recordSet->tryGetValue(id).value_or(ConsumableRecord{id, now, now});
    // Time is added to what is left, but never to a moment already past. With 20 seconds left, 30
    // more end 50 seconds from now; a new or expired record ends in 30.
    record.expiryTime = std::max(record.expiryTime, now) + TimeSpan::fromSeconds(durationSeconds);
    store(record);
}

void ConsumableController::store(const ConsumableRecord& record) {
    // Assigning the new task drops the earlier one for this id and so cancels it. Otherwise a
    // record extended from 20 to 50 seconds would still be removed after 20.
    expiryTasks[record.id] = cancelWhenDropped(SynchronizedScheduler::Shared().addTask(
        record.expiryTime, [this, id = record.id] { recordSet->removeIfPresent(id); }));
    recordSet->upsert(record);
}

ZU_SINGLETON_ACCESSORS(ConsumableController)

const Event<float>& ConsumableController::onHeal() const {
    return *healed;
}

} // namespace Kelvo::Marchfall
