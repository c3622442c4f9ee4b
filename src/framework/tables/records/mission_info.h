#pragma once

#include "core/containers/ordered_map.h"
#include "core/text/localization_key.h"
#include "framework/tables/config_info.h"

namespace ZuGameEngine {

/// One stage of a side dungeon's ladder: what it costs to run or sweep, and what it pays.
struct MissionInfo : ConfigInfo<std::string, MissionInfo> {
    std::string missionId;
    std::string worldId;
    int stage = 0;
    std::string missionType;
    std::string unlockCondition;
    std::vector<std::string> costs;
    std::vector<std::string> sweepCosts; ///< Paid on top of `costs`.
    std::vector<std::string> rewards;
    std::string bonusStatusEffectId;
    std::vector<std::string> firstTimeRewards;

    class Manager;
    const Key& _key() const { return missionId; }
    static const RecordLayout& layout();
};

class MissionInfo::Manager final : public ConfigInfoManager<std::string, MissionInfo> {
public:
    using ConfigInfoManager::tryGetValue;
    const MissionInfo* tryGetValue(const std::string& worldId, int stage) const;

    /// The world's missions by ascending stage.
    const InfoList<MissionInfo>& getInfosByWorldId(const std::string& worldId) const;
    /// The currencies that the world's missions cost, each once, in table order.
    std::span<const std::string> getCostIdsByWorldId(const std::string& worldId) const;

private:
    void onLoadComplete() override;

    InfoGroups<std::string, MissionInfo> infosByWorld;
    std::unordered_map<std::string, std::vector<std::string>> costIdsByWorld;
};

/// One quest of a chain.
struct QuestInfo : ConfigInfo<std::string, QuestInfo> {
    std::string questId;
    std::string groupId;
    int index = 0;
    LocalizationKey title;
    LocalizationKey description;
    std::vector<std::string> unlockConditions;
    std::vector<std::string> unlockCosts;
    std::vector<std::string> objectives;
    std::vector<std::string> rewards;
    std::string action;
    std::string nextQuestId;

    const Key& _key() const { return questId; }
    static const RecordLayout& layout();
};

/// One task that a day's objectives may draw.
struct DailyObjectiveTaskInfo {
    std::string taskId;
    std::string objective;
    std::vector<std::string> rewards;
    LocalizationKey description;
    std::string action;

    const std::string& index() const { return taskId; }
    static const RecordLayout& layout();
};

/// The daily tasks of the account levels in [startLevel, endLevel). No table file is loaded for it.
struct DailyObjectiveInfo : ConfigInfo<std::string, DailyObjectiveInfo> {
    std::string groupId;
    int startLevel = 0;
    OrderedMap<std::string, DailyObjectiveTaskInfo> taskInfos;
    std::vector<std::string> allClearRewards;
    int rollCount = 0;
    int endLevel = 0;

    const Key& _key() const { return groupId; }
    static const RecordLayout& layout();
};

} // namespace ZuGameEngine
