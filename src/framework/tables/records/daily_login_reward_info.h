#pragma once

#include "core/text/localization_key.h"
#include "framework/tables/config_info.h"
#include "runtime/time/time_window.h"

namespace ZuGameEngine {

/// One day of a login calendar.
struct DailyLoginRewardDayInfo {
    enum class Style { Normal, Special };
    BOOST_DESCRIBE_NESTED_ENUM(Style, Normal, Special)

    int day = 0;
    std::vector<std::string> rewards;
    Style style{};
    LocalizationKey mailTitle;

    static const RecordLayout& layout();
};

/// A login calendar: the n-th claim takes row n of `dayInfo`.
struct DailyLoginRewardInfo : ConfigInfo<std::string, DailyLoginRewardInfo> {
    std::string calendarId;
    bool looping = false;
    bool canClaimPreviousDays = false;
    std::vector<DailyLoginRewardDayInfo> dayInfo;
    std::string condition;
    int order = 0;
    std::optional<DateTime> startTime;
    std::optional<DateTime> expiryTime;
    std::vector<std::string> completionRewards;
    std::vector<std::string> completionMailRewards;
    LocalizationKey completionMailTitle;
    LocalizationKey displayName;
    LocalizationKey description;
    std::string templatePath;
    std::string iconName;

    /// When the calendar is active; an end that is not set lies at the end of time.
    TimeWindow window() const {
        return {startTime.value_or(DateTime::minValue()), expiryTime.value_or(DateTime::maxValue())};
    }

    const Key& _key() const { return calendarId; }
    static const RecordLayout& layout();
};

} // namespace ZuGameEngine
