#pragma once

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

} // namespace ZuGameEngine
