#pragma once

#include "core/futures/fwd.h"
#include "core/observable/fwd.h"
#include "core/values/guid.h"
#include "framework/conditions/fwd.h"
#include "framework/economy/reward_data.h"
#include "framework/player_data/feature_controller.h"
#include "framework/services/service.h"

#include <map>

namespace ZuGameEngine {

struct MissionInfo;

/// Where the player stands with one stage of a side dungeon.
struct MissionRecord {
    const MissionInfo& missionInfo() const;
    /// The row's items, to show: nothing is rolled.
    GameItemList rewards() const;
    GameItemList firstClearRewards() const;
    StackableList costs() const;
    StackableList sweepCosts() const;

    std::string missionId;
    bool isUnlocked = true;
    bool isCleared = false;
    std::weak_ptr<ICondition> unlockCondition; ///< Weak, as it may watch the set that holds this record.
};

/// One attempt at a mission. Its rewards are fixed when it starts.
struct StartMissionResult {
    Guid transactionId;
    std::string missionId;
    RewardData rewards;
};
using CompleteMissionResult = StartMissionResult;

struct CompleteMissionParam {
    Guid transactionId;
};

struct IMissionService : IService {
    static std::unique_ptr<IMissionService> createDefault();
    virtual Future<StartMissionResult> startMission(const std::string& missionId, float multiplier) = 0;
    virtual Future<CompleteMissionResult> completeMission(const CompleteMissionParam& param) = 0;
    virtual Future<RewardData> sweepMission(const std::string& missionId, int count, float multiplier) = 0;
};

/// Keeps which missions are open and cleared, and runs each attempt as a transaction: nothing is paid or given until
/// it is completed, so a lost battle costs nothing.
class MissionController final : public FeatureController {
public:
    static MissionController& instance();
    static bool hasInstance();
    MissionController(const MissionController&) = delete;
    MissionController& operator=(const MissionController&) = delete;

    MissionController();

    MapPtr<std::string, MissionRecord> missionMap() const;
    /// By mission type, each in order of stage.
    const MapPtr<std::string, SeqPtr<MissionRecord>>& missionGroup() const { return missionGroup_; }

    /// `multiplier` scales the stacks among the regular rewards.
    Future<StartMissionResult> startMission(const std::string& missionId, float multiplier = 1);
    Future<CompleteMissionResult> completeMission(CompleteMissionParam param);
    /// Runs a cleared mission `count` times without a battle, for its costs and sweep costs.
    Future<RewardData> sweepMission(const std::string& missionId, int count, float multiplier = 1);

private:
    void load(const UserData& data) override;
    void clear() override;
    void watchUnlockCondition(const MissionInfo& info);

    KeyedSetPtr<std::string, MissionRecord> missionSet;
    MapPtr<std::string, SeqPtr<MissionRecord>> missionGroup_;
    std::map<Guid, StartMissionResult> pendingMissionResults;
};

} // namespace ZuGameEngine
