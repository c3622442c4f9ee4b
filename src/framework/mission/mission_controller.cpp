/*
 * Runs missions as transactions and keeps the record of what is open and cleared. `load` fills one
 * keyed set from the mission table and the stored clears; the map and the groups by type are live
 * views of that set, and its update event writes new clears back. `startMission` gets a result
 * with fixed rewards from the service and parks it under its transaction id, where
 * `completeMission` must find it before it pays, marks the clear and gives the rewards. A sweep
 * skips the parking and settles as soon as the service answers.
 */
#include "framework/mission/mission_controller.h"

#include "core/containers/lists.h"
#include "core/events/smart_event.h"
#include "core/futures/future.h"
#include "core/json/json.h"
#include "core/observable/keyed_set.h"
#include "core/singleton.h"
#include "core/values/guid.h"
#include "core/views/views.h"
#include "framework/conditions/condition_factory.h"
#include "framework/economy/claims.h"
#include "framework/economy/cost_helper.h"
#include "framework/economy/reward_dispatcher.h"
#include "framework/economy/stackable_item.h"
#include "framework/player_data/user_data.h"
#include "framework/services/service_manager.h"
#include "framework/statistics/statistic_keys.h"
#include "framework/statistics/statistics_controller.h"
#include "framework/tables/records/mission_info.h"

namespace ZuGameEngine {

namespace {

// Holds one entry per cleared mission. A mission without an entry counts as not cleared.
constexpr const char* missionRecordsKey = "missionRecords";

// Rolls the rewards once and scales what can be stacked. Items of other kinds pass through
// unchanged, whatever the multiplier, and at a multiplier of 1 nothing is cloned.
GameItemList rollScaled(const std::vector<std::string>& rewards, float multiplier) {
    GameItemList items = RewardData::predictReward(rewards).rewards();
    for (GameItemPtr& item : items) {
        if (const auto* stack = item->as<StackableItem>(); stack && multiplier != 1) {
            // Scaled on a clone, which then takes the slot in the list, so the rolled item keeps
            // its own amount.
            const auto scaled = stack->clone();
            scaled->scaleUp(multiplier);
            item = scaled;
        }
    }
    return items;
}

struct LocalMissionService final : IMissionService {
    Future<StartMissionResult> startMission(const std::string& missionId, float multiplier) override {
        // Throws nothing away on an unknown id but relies on it being present: the controller
        // looks the id up before it calls the service.
        const MissionRecord mission = MissionController::instance().missionMap()->at(missionId);
        GameItemList items = rollScaled(mission.missionInfo().rewards, multiplier);
        // Whether this is a first clear is settled here, when the attempt starts. The first-time
        // rewards are rolled at 1, so the multiplier touches only the regular ones.
        if (!mission.isCleared)
            ListExtension::addRange(items, rollScaled(mission.missionInfo().firstTimeRewards, 1));
        return futures::success(StartMissionResult{Guid::newGuid(), missionId, RewardData(std::move(items))});
    }

    // The controller drops this answer and works from the result that it kept at the start.
    Future<CompleteMissionResult> completeMission(const CompleteMissionParam&) override { return {}; }

    // Rolls random rewards once per run but fixed rewards once in all. With a count of 3, a random
    // reward is rolled three times with separate outcomes, while a fixed one is rolled and scaled
    // once and its item listed three times.
    Future<RewardData> sweepMission(const std::string& missionId, int count, float multiplier) override {
        const std::vector<std::string>& rewards = MissionInfo::manager().at(missionId).rewards;
        // A single unscaled run needs neither the split nor the collapse.
        if (count == 1 && multiplier == 1)
            return futures::success(RewardData::predictReward(rewards));
        GameItemList items;
        std::vector<std::string> fixed;
        for (const std::string& reward : rewards) {
            if (GameItemFactory::containRandomVariables(reward))
                ListExtension::addRange(items, rollScaled(std::vector(count, reward), multiplier));
            else
                fixed.push_back(reward);
        }
        // This adds the same item pointer `count` times, not copies, so the entries of one fixed
        // reward share one object until the list is collapsed.
        for (const GameItemPtr& item : rollScaled(fixed, multiplier))
            items.insert(items.end(), count, item);
        return futures::success(RewardData(GameItemExtension::collapse(items)));
    }
};

IMissionService& service() {
    return *ServiceManager::getService<IMissionService>();
}

// Joins the costs of entry and of sweeping, multiplies both by the count and checks them together.
// An entry cost of 5 and a sweep cost of 1 become 15 and 3 for three runs. A mission without costs
// passes with an empty list and skips the check.
Validation<StackableList> validateSweepCosts(const MissionRecord& mission, int count) {
    StackableList costs = mission.costs();
    ListExtension::addRange(costs, mission.sweepCosts());
    for (StackableItemPtr& cost : costs)
        cost = cost->cloneWithScaleUp(count);
    return costs.empty() ? costs : CostHelper::validateEnoughCosts(costs);
}

} // namespace

std::unique_ptr<IMissionService> IMissionService::createDefault() {
    return std::make_unique<LocalMissionService>();
}

// Looked up by id on each call, so the record itself stores only the player's state. The id must
// be in the table, which `load` ensures by adding no others.
const MissionInfo& MissionRecord::missionInfo() const {
    return MissionInfo::manager().at(missionId);
}

GameItemList MissionRecord::rewards() const {
    return GameItemFactory::decodeList(missionInfo().rewards);
}

GameItemList MissionRecord::firstClearRewards() const {
    return GameItemFactory::decodeList(missionInfo().firstTimeRewards);
}

StackableList MissionRecord::costs() const {
    return GameItemFactory::decodeListAs<StackableItem>(missionInfo().costs);
}

StackableList MissionRecord::sweepCosts() const {
    return GameItemFactory::decodeListAs<StackableItem>(missionInfo().sweepCosts);
}

MissionController::MissionController()
    : missionSet(KeyedSet<std::string, MissionRecord>::create(&MissionRecord::missionId)) {
    // Built once, while the set is still empty, and filled through it by `load`. Missions of equal
    // stage are ordered by id, so their order does not depend on how they were added.
    missionGroup_ =
        missionSet->values()
            ->groupBy([](const MissionRecord& mission) { return mission.missionInfo().missionType; })
            ->mapValue([](const SeqPtr<MissionRecord>& group) -> SeqPtr<MissionRecord> {
                return group->sortBy([](const MissionRecord& mission) { return mission.missionInfo().stage; },
                                     &MissionRecord::missionId);
            });
}

MapPtr<std::string, MissionRecord> MissionController::missionMap() const {
    return missionSet;
}

// The order matters: stored clears first, then the rest of the table, then the conditions, and the
// write-back last.
void MissionController::load(const UserData& data) {
    emptyOnClear(missionSet);
    // An entry whose mission is no longer in the table is refused by returning false. The upsert
    // lets a repeated id replace its record instead of clashing with it.
    loadRecords(data, missionRecordsKey, keyMember("missionId"), [this](const Json& stored) {
        const MissionInfo* info = MissionInfo::manager().tryGetValue(stored.getString("missionId"));
        if (info)
            missionSet->upsert({.missionId = info->missionId, .isCleared = true});
        return info != nullptr;
    });
    // Adds what the stored clears left out. Such records start uncleared and, by their default,
    // unlocked.
    for (const MissionInfo& info : MissionInfo::manager().values()) {
        if (!missionSet->containsKey(info.missionId))
            missionSet->add({.missionId = info.missionId});
    }
    // Only now, as a condition may name any other mission.
    for (const MissionInfo& info : MissionInfo::manager().values())
        watchUnlockCondition(info);

    // Subscribed after the records are in place, so loading does not write them back. Only the
    // step from uncleared to cleared is stored; a repeated clear or a change of lock writes
    // nothing, as locks are worked out again from the conditions at each load.
    writeBack(missionSet->onUpdated().subscribe([data](const auto& id, const auto& mission, const auto& old) {
        if (mission.isCleared && !old.isCleared) {
            data.setLocalRecordToCollection(missionRecordsKey, id, Json::object({{"missionId", id}}),
                                            keyMember("missionId"));
        }
    }));
}

// Attempts started before this can no longer be completed: their transaction ids will not be
// found.
void MissionController::clear() {
    pendingMissionResults.clear();
}

// Ties the lock of one mission to its condition. Without a condition the record keeps its default
// and stays unlocked.
void MissionController::watchUnlockCondition(const MissionInfo& info) {
    if (info.unlockCondition.empty())
        return;
    const ConditionPtr condition = ConditionFactory::makeCondition(info.unlockCondition);
    // The handler's copy of `condition` keeps it alive for as long as the subscription lasts,
    // since the record holds only a weak pointer.
    const auto refresh = [this, missionId = info.missionId, condition] {
        missionSet->update(missionId, [&](MissionRecord& mission) {
            mission.unlockCondition = condition;
            mission.isUnlocked = condition->isCompleted();
        });
    };
    regs() += condition->onCompletionChanged().subscribe(refresh);
    // The event reports changes only, so the present state has to be read once here.
    refresh();
}

// Rejects a mission that is unknown, locked or too dear, in that order. The costs are checked but
// not taken.
Future<StartMissionResult> MissionController::startMission(const std::string& missionId, float multiplier) {
    const auto mission = missionSet->tryGetValue(missionId);
    if (!mission)
        return SanityCheckException::reject<StartMissionResult>(ErrorMessage::MISSION_NOT_FOUND);
    if (!mission->isUnlocked)
        return SanityCheckException::reject<StartMissionResult>(ErrorMessage::MISSION_LOCKED);
    if (const auto costs = Claims::validateCosts(mission->missionInfo().costs); costs.hasException())
        return futures::failure<StartMissionResult>(costs.exception());

    // Completion is given only a transaction id, so the mission and its rewards must be kept here
    // for it to find.
    return service().startMission(missionId, multiplier).map([this](const StartMissionResult& result) {
        pendingMissionResults[result.transactionId] = result;
    });
}

// Settles an attempt from the stored result, so the caller can choose neither the mission nor the
// rewards.
Future<CompleteMissionResult> MissionController::completeMission(CompleteMissionParam param) {
    const auto pending = pendingMissionResults.find(param.transactionId);
    if (pending == pendingMissionResults.end())
        return SanityCheckException::reject<CompleteMissionResult>(ErrorMessage::MISSION_TRANSACTION_NOT_FOUND);
    // A copy, because the stored entry is erased below while its values are still in use.
    CompleteMissionResult result = pending->second;
    // Checked again, as the player may have spent the means since the start. On failure the
    // attempt stays pending and can be completed later.
    const auto costs = Claims::validateCosts(MissionInfo::manager().at(result.missionId).costs);
    if (costs.hasException())
        return futures::failure<CompleteMissionResult>(costs.exception());

    service().completeMission(param);
    // Erasing the entry before the rewards go out means that the same transaction cannot be
    // settled twice. Marking the clear fires the set's update event, which stores it.
    return Claims::apply([&] {
        Claims::pay(costs.value());
        missionSet->update(result.missionId, [](MissionRecord& mission) { mission.isCleared = true; });
        pendingMissionResults.erase(result.transactionId);
        RewardDispatcher::dispatch(result.rewards);
        StatisticsController::instance().completeMission(result.missionId);
        return result;
    });
}

Future<RewardData> MissionController::sweepMission(const std::string& missionId, int count, float multiplier) {
    const auto mission = missionSet->tryGetValue(missionId);
    if (!mission)
        return SanityCheckException::reject<RewardData>(ErrorMessage::MISSION_NOT_FOUND);
    if (!mission->isCleared)
        return SanityCheckException::reject<RewardData>(ErrorMessage::MISSION_NOT_CLEARED);
    // A count of 0 would scale every cost to nothing, so it is turned away before the costs are
    // worked out.
    if (count < 1)
        return SanityCheckException::reject<RewardData>(ErrorMessage::SANITY_CHECK_FAILED);
    const auto costs = validateSweepCosts(*mission, count);
    if (costs.hasException())
        return futures::failure<RewardData>(costs.exception());

    // Captures by value, since the answer may come after the caller's `missionId` is gone. The
    // costs checked above are the ones paid then, and both statistics rise by the full count, so a
    // sweep of 3 counts as three completions.
    return service().sweepMission(missionId, count, multiplier).flatmap([=](const RewardData& rewards) {
        return Claims::apply([&] {
            Claims::pay(costs.value());
            RewardDispatcher::dispatch(rewards);
            StatisticsController::instance().completeMission(missionId, count);
            StatisticsController::instance().useFeature(StatisticKeys::sweepMission(missionId), count);
            return rewards;
        });
    });
}

ZU_SINGLETON_ACCESSORS(MissionController)

} // namespace ZuGameEngine
