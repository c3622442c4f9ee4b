#pragma once

#include "core/futures/fwd.h"
#include "core/observable/fwd.h"
#include "framework/achievement/achievement.h"
#include "framework/economy/reward_data.h"
#include "framework/player_data/feature_controller.h"
#include "framework/services/service.h"

namespace ZuGameEngine {

struct DailyObjectiveTaskInfo;

struct TaskRecord : Achievement {
    const DailyObjectiveTaskInfo& taskInfo() const;

    std::string groupId;
    std::string taskId;
    bool claimed = false;
};

/// The game registers none.
struct IDailyObjectiveService : IService {
    virtual Future<RewardData> claimDailyObjective(const std::string& taskId) = 0;
    virtual Future<RewardData> claimDailyObjectiveFullClear() = 0;
};

/// A few tasks drawn from the group of the player's account level, with a further reward for claiming them all.
/// The game does not load it; loading it and drawing tasks switches it on.
class DailyObjectiveController final : public FeatureController {
public:
    static DailyObjectiveController& instance();
    static bool hasInstance();
    DailyObjectiveController(const DailyObjectiveController&) = delete;
    DailyObjectiveController& operator=(const DailyObjectiveController&) = delete;

    DailyObjectiveController();

    MapPtr<std::string, TaskRecord> taskMap() const;
    SingleSeqPtr<bool> claimedFullClear() const;

    /// Replaces the tasks. There are none for a level that no group covers.
    void rollDailyObjective();
    Future<RewardData> claimDailyObjective(const std::string& taskId);
    Future<RewardData> claimDailyObjectiveFullClear();

private:
    void load(const UserData& data) override;
    void clear() override;
    void writeBackChanges(const UserData& data);
    void addTask(TaskRecord task);

    KeyedSetPtr<std::string, TaskRecord> taskRecords;
    MutableSingleSeqPtr<bool> claimedFullClear_;
};

} // namespace ZuGameEngine
