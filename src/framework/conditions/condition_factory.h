#pragma once

#include "framework/conditions/condition.h"
#include "framework/conditions/start_marker.h"

#include <optional>

namespace ZuGameEngine {

namespace ConditionTypes {
inline constexpr char AccountLevel[] = "AccountLevel";
inline constexpr char Subscription[] = "Subscription";
inline constexpr char Currency[] = "Currency";
inline constexpr char PurchasedProduct[] = "PurchasedProduct";
inline constexpr char DayOfWeek[] = "DayOfWeek";
inline constexpr char DateTime[] = "DateTime";
inline constexpr char Vip[] = "Vip";
inline constexpr char VipEquals[] = "VipEquals";
inline constexpr char ClearedMission[] = "ClearedMission";
inline constexpr char DailyLogin[] = "DailyLogin";
inline constexpr char TimeSinceAccountCreation[] = "TimeSinceAccountCreation";
inline constexpr char TimeSincePreviousDailyLogin[] = "TimeSincePreviousDailyLogin";
inline constexpr char TimeSinceProductPurchase[] = "TimeSinceProductPurchase";
inline constexpr char NOT[] = "NOT";
inline constexpr char AND[] = "AND";
inline constexpr char OR[] = "OR";
inline constexpr char UserCounter[] = "UserCounter";
inline constexpr char UserCounterMax[] = "UserCounterMax";
inline constexpr char SubscribedUserCounter[] = "SubscribedUserCounter";
inline constexpr char HighestScore[] = "HighestScore";
inline constexpr char SubscribedHighestScore[] = "SubscribedHighestScore";
inline constexpr char ClearedQuest[] = "ClearedQuest";
inline constexpr char ActiveQuest[] = "ActiveQuest";
inline constexpr char ActiveQuestCompleted[] = "ActiveQuestCompleted";
inline constexpr char ActiveGroupedQuest[] = "ActiveGroupedQuest";
inline constexpr char CharacterLevel[] = "CharacterLevel";
inline constexpr char CharacterAdvance[] = "CharacterAdvance";
inline constexpr char Character[] = "Character";
inline constexpr char CurrentState[] = "CurrentState";
inline constexpr char ForwardDailyLogin[] = "ForwardDailyLogin";
inline constexpr char GachaLevel[] = "GachaLevel";
inline constexpr char TutorialEvent[] = "TutorialEvent";
inline constexpr char UnlockStage[] = "UnlockStage";
} // namespace ConditionTypes

/// What a decoder builds from. It lasts only for the call.
struct ConditionDecodeParam {
    std::vector<std::string> variables;
    std::string sourceId{}; ///< Names the owner, such as "quest#12".
    const ObjectiveStartMarker* startMarker = nullptr;

    /// A missing argument is an `IndexOutOfRangeException`, a bad number a `FormatException`.
    const std::string& text(std::size_t index) const;
    int integer(std::size_t index) const;
    double number(std::size_t index) const;
    /// Of a subscribed objective: the third argument, or else the source id.
    const std::string& subscriberId() const;
    /// What the marker holds under `key`, or 0.
    double startValue(const ConditionKey& key) const;
};

using ConditionDecoder = std::function<ConditionPtr(const ConditionDecodeParam&)>;
using ObjectiveDecoder = std::function<ObjectivePtr(const ConditionDecodeParam&)>;

/// Builds live conditions from strings such as "AND(Currency(gold,100),NOT(DayOfWeek(0)))". It knows the combinations
/// and what needs only the clock, the profile, the inventory or the statistics; features register the rest.
namespace ConditionFactory {

/// These throw for a string that is empty, malformed or of an unknown name.
ConditionPtr makeCondition(std::string_view command, const std::string& sourceId = {},
                           const ObjectiveStartMarker* startMarker = nullptr);
ObjectivePtr makeObjective(std::string_view command, const std::string& sourceId = {},
                           const ObjectiveStartMarker* startMarker = nullptr);
ConditionList makeConditions(const std::vector<std::string>& commands, const std::string& sourceId = {},
                             const ObjectiveStartMarker* startMarker = nullptr);
/// These give null for an empty string or an unknown name.
ConditionPtr tryMakeCondition(std::string_view command, const std::string& sourceId = {},
                              const ObjectiveStartMarker* startMarker = nullptr);
ObjectivePtr tryMakeObjective(std::string_view command, const std::string& sourceId = {},
                              const ObjectiveStartMarker* startMarker = nullptr);

/// A second decoder for a name is an `ArgumentException`.
void registerCondition(const std::string& type, ConditionDecoder decoder);
void registerObjective(const std::string& type, ObjectiveDecoder decoder);
bool isConditionDecoderExist(const std::string& type);
bool isObjectiveDecoderExist(const std::string& type);

} // namespace ConditionFactory

namespace ConditionHelper {

/// The argument that holds an objective's goal, for display: "7" of "DailyLogin(7)". Logs and gives the empty text
/// when there is none.
std::string getObjectiveTarget(std::string_view command);
std::optional<int> tryGetObjectiveTargetIndex(const std::string& type);
/// For new names only: those of `ConditionTypes` and the statistics have theirs already.
void registerObjectiveTargetIndex(const std::string& type, int index);

} // namespace ConditionHelper

} // namespace ZuGameEngine
