#pragma once

#include "core/text/localization_key.h"
#include "framework/tables/config_info.h"
#include "game/info/namespaces.h"

namespace Kelvo::Marchfall::Info {

/// An achievement that can be claimed again: each day, each week, or each time its target is reached anew.
struct PeriodicAchievementInfo {
    std::string achievementId;
    int order = 0;
    std::string objective;
    LocalizationKey title;
    LocalizationKey description;
    std::string reward;
    std::string action; ///< The shortcut on its button while it is incomplete.

    const std::string& _key() const { return achievementId; }
};

struct DailyAchievementInfo : PeriodicAchievementInfo, ConfigInfo<std::string, DailyAchievementInfo> {
    static const RecordLayout& layout();
};

struct WeeklyAchievementInfo : PeriodicAchievementInfo, ConfigInfo<std::string, WeeklyAchievementInfo> {
    static const RecordLayout& layout();
};

struct RepeatedAchievementInfo : PeriodicAchievementInfo, ConfigInfo<std::string, RepeatedAchievementInfo> {
    static const RecordLayout& layout();
};

/// A reward for claiming enough of a period's achievements.
struct PeriodicAchievementProgressRewardInfo {
    std::string rewardId;
    std::string objective;
    std::string reward;

    const std::string& _key() const { return rewardId; }
};

struct DailyAchievementProgressRewardInfo : PeriodicAchievementProgressRewardInfo,
                                            ConfigInfo<std::string, DailyAchievementProgressRewardInfo> {
    static const RecordLayout& layout();
};

struct WeeklyAchievementProgressRewardInfo : PeriodicAchievementProgressRewardInfo,
                                             ConfigInfo<std::string, WeeklyAchievementProgressRewardInfo> {
    static const RecordLayout& layout();
};

} // namespace Kelvo::Marchfall::Info
