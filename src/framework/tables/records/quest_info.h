#pragma once

#include "core/containers/ordered_map.h"
#include "core/text/localization_key.h"
#include "framework/tables/config_info.h"

namespace ZuGameEngine {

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
