/*
 * Keeps the drawn tasks in a keyed set and a separate flag for the full-clear reward, both saved
 * in one singleton record. Loading restores that record and then starts the saving, while
 * rollDailyObjective replaces its content with a new draw. Either way tasks enter through addTask,
 * which ties each to its objective. A claim first checks the state, then marks it as claimed,
 * gives the rewards and counts the use in the statistics.
 */
#include "framework/achievement/daily_objective_controller.h"

#include "core/containers/lists.h"
#include "core/futures/future.h"
#include "core/observable/collections.h"
#include "core/observable/keyed_set.h"
#include "core/singleton.h"
#include "framework/economy/claims.h"
#include "framework/player_data/persisted_records.h"
#include "framework/profile/user_profile_controller.h"
#include "framework/protocol/protocol.h"
#include "framework/services/service_manager.h"
#include "framework/statistics/statistic_keys.h"
#include "framework/statistics/statistics_controller.h"
#include "framework/tables/records/quest_info.h"

namespace ZuGameEngine {

namespace {

constexpr const char* recordKey = "dailyObjectiveRecord";

struct DailyObjectiveRecord {
    std::string groupId;
    OrderedMap<std::string, bool> tasks; // whether each was claimed
    bool claimed = false;
};
// These member names are also the keys that the write-back spells out by hand, so a renamed member
// needs the same change there.
BOOST_DESCRIBE_STRUCT(DailyObjectiveRecord, (), (groupId, tasks, claimed))

} // namespace

const DailyObjectiveTaskInfo& TaskRecord::taskInfo() const {
    return DailyObjectiveInfo::manager().at(groupId).taskInfos.at(taskId);
}

DailyObjectiveController::DailyObjectiveController()
    : taskRecords(KeyedSet<std::string, TaskRecord>::create(&TaskRecord::taskId)),
      claimedFullClear_(MutableSingleSeq<bool>::create(false)) {}

SingleSeqPtr<bool> DailyObjectiveController::claimedFullClear() const {
    return claimedFullClear_;
}

MapPtr<std::string, TaskRecord> DailyObjectiveController::taskMap() const {
    return taskRecords;
}

void DailyObjectiveController::load(const UserData& data) {
    const auto stored = Protocol::fromJson<DailyObjectiveRecord>(data.getSingletonRecord(recordKey).value_or(Json()));
    const DailyObjectiveInfo* group = DailyObjectiveInfo::manager().tryGetValue(stored.groupId);
    for (const auto& [taskId, claimed] : stored.tasks) {
        // A stored task whose group or id has left the table is dropped here, since taskInfo
        // expects to find both.
        if (group && group->taskInfos.find(taskId))
            addTask({.groupId = stored.groupId, .taskId = taskId, .claimed = claimed});
    }
    claimedFullClear_->setContent(stored.claimed);
    // Starts after the stored values are in place, so that restoring them is not taken for a
    // change.
    writeBackChanges(data);
}

void DailyObjectiveController::clear() {
    // The objectives have to be released while the set still lists them.
    disposeAll(taskRecords);
    taskRecords->clear();
}

void DailyObjectiveController::writeBackChanges(const UserData& data) {
    writeBack(taskRecords->onAnyChange([this, data] {
        data.editLocalSingletonRecord(recordKey, [this](Json& record) {
            // Rebuilds the whole task list on each change. The group is erased first and set again
            // by the tasks, so an empty set leaves none behind; "claimed" is left to
            // writeBackMember below.
            record.erase("groupId");
            record.set("tasks", Json::object());
            for (const TaskRecord& task : taskRecords->valueList()) {
                record.set("groupId", task.groupId);
                record["tasks"].set(task.taskId, task.claimed);
            }
        });
    }));
    writeBackMember(data, recordKey, "claimed", claimedFullClear_,
                    [this] { return bool(claimedFullClear_->content()); });
}

void DailyObjectiveController::addTask(TaskRecord task) {
    task.makeObjective(task.taskInfo().objective);
    task.registerObjective([this, id = task.taskId](bool completed) {
        taskRecords->update(id, [&](TaskRecord& current) { current.isCompleted = completed; });
    });
    taskRecords->add(task);
}

void DailyObjectiveController::rollDailyObjective() {
    clear();
    claimedFullClear_->setContent(false);
    const int level = UserProfileController::instance().levelRecord().level();
    const auto& groups = DailyObjectiveInfo::manager().values();
    // The first group whose range holds the level wins, with the end excluded: for ranges 1 to 10
    // and 10 to 20, level 10 takes the second.
    const auto group = std::ranges::find_if(
        groups, [&](const DailyObjectiveInfo& info) { return info.startLevel <= level && level < info.endLevel; });
    if (group == groups.end())
        return;
    std::vector<std::string> candidates;
    for (const auto& [taskId, task] : group->taskInfos)
        candidates.push_back(taskId);
    // Each draw takes its task out of the candidates, so none comes twice. With a rollCount of 3
    // and two candidates, two tasks are added.
    for (int drawn = 0; drawn < group->rollCount && !candidates.empty(); ++drawn)
        addTask({.groupId = group->groupId, .taskId = ListExtension::removeRandom(candidates)});
}

Future<RewardData> DailyObjectiveController::claimDailyObjective(const std::string& taskId) {
    const auto task = taskRecords->tryGetValue(taskId);
    if (!task)
        return SanityCheckException::reject<RewardData>(ErrorMessage::OBJECTIVE_NOT_FOUND);
    if (task->claimed)
        return SanityCheckException::reject<RewardData>(ErrorMessage::ALREADY_CLAIMED);
    if (!task->isCompleted)
        return SanityCheckException::reject<RewardData>(ErrorMessage::CONDITION_FAILED);

    if (auto* service = ServiceManager::getService<IDailyObjectiveService>())
        service->claimDailyObjective(taskId);
    return Claims::apply([&] {
        // The local task was read before this update, and its ids still serve for the rewards and
        // the statistic.
        taskRecords->update(taskId, [](TaskRecord& current) { current.claimed = true; });
        RewardData rewards = Claims::give(task->taskInfo().rewards);
        StatisticsController::instance().useFeature(StatisticKeys::claimDailyObjective(task->taskId));
        return rewards;
    });
}

Future<RewardData> DailyObjectiveController::claimDailyObjectiveFullClear() {
    if (claimedFullClear_->content())
        return SanityCheckException::reject<RewardData>(ErrorMessage::ALREADY_CLAIMED);
    const std::vector<TaskRecord> tasks = taskRecords->valueList();
    // all_of holds for an empty list, so without the first test the reward could be claimed with
    // no tasks at all. What counts is that each task is claimed, not merely completed.
    if (tasks.empty() || !std::ranges::all_of(tasks, &TaskRecord::claimed))
        return SanityCheckException::reject<RewardData>(ErrorMessage::CONDITION_FAILED);

    if (auto* service = ServiceManager::getService<IDailyObjectiveService>())
        service->claimDailyObjectiveFullClear();
    return Claims::apply([this, &groupId = tasks.front().groupId] {
        claimedFullClear_->setContent(true);
        RewardData rewards = Claims::give(DailyObjectiveInfo::manager().at(groupId).allClearRewards);
        StatisticsController::instance().useFeature(StatisticKeys::claimDailyObjectiveFullClear(groupId));
        return rewards;
    });
}

ZU_SINGLETON_ACCESSORS(DailyObjectiveController)

} // namespace ZuGameEngine
