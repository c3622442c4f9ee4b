#pragma once

#include "framework/tables/config_info.h"
#include "framework/tables/record_texts.h"
#include "framework/tables/records/portion_info.h"

namespace ZuGameEngine {

/// What opens a feature's screen, and the message shown while it is locked.
struct FeatureUnlockInfo : ConfigInfo<std::string, FeatureUnlockInfo> {
    std::string featureId; ///< The name of the screen's game state.
    std::vector<std::string> conditions;

    /// The message while it is locked, in `framework/tables/records/feature_texts.h`.
    struct Texts;
    RecordTexts<Texts> texts;

    const Key& _key() const { return featureId; }
    static const RecordLayout& layout();
};

/// The recurring period in which a feature is open. No table file is loaded for it.
struct FeatureCycleInfo : ConfigInfo<std::string, FeatureCycleInfo> {
    std::string featureId;
    std::string cycleType;
    int startDay = 0;
    int startHour = 0;
    int endDay = 0;
    int endHour = 0;
    int duration = 0;

    const Key& _key() const { return featureId; }
    static const RecordLayout& layout();
};

/// The share of players that takes part in one experiment.
struct ExperimentPortionInfo : ServerPortionInfo {
    std::string experimentId;
    std::uint16_t uniqueIndex = 0;

    static const RecordLayout& layout();
};

/// How players are divided between experiments; one record at most. No table file is loaded for it.
struct ExperimentInfo : ConfigInfo<std::string, ExperimentInfo> {
    static constexpr const char* INFO_KEY = "info";

    int totalPortions = 0;
    std::vector<ExperimentPortionInfo> portionInfos;

    Key _key() const { return INFO_KEY; }
    static const RecordLayout& layout();
};

namespace ExperimentIds {
/// The experiment id of the standard table files.
inline constexpr const char* normal = "normal";
bool isExperiment(std::string_view experimentId);
} // namespace ExperimentIds

} // namespace ZuGameEngine
