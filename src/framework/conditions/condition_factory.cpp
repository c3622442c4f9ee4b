/*
 * Turns command strings into live conditions and objectives by splitting off the name and handing
 * the arguments to the decoder stored under it. One shared object holds the decoder tables: its
 * constructor enters the built-in names, and features add theirs to the same tables. A combination
 * sends its arguments back through the throwing functions, which builds the whole tree. A further
 * table tells which argument of an objective is its goal, for display.
 */
#include "framework/conditions/condition_factory.h"

#include "core/enum_names.h"
#include "core/log.h"
#include "core/nesting_guard.h"
#include "core/singleton.h"
#include "core/text/command.h"
#include "core/text/parse.h"
#include "core/throw_error.h"
#include "framework/conditions/objectives.h"
#include "framework/economy/arguments.h"
#include "framework/economy/type_registry.h"

#include <fmt/core.h>

namespace ZuGameEngine {

namespace {

using Param = ConditionDecodeParam;

// Each argument is itself a command: AND(Currency(gold,100),NOT(DayOfWeek(0))) arrives here as
// Currency(gold,100) and NOT(DayOfWeek(0)). The parts get the same source id and marker, so a
// nested objective can find its start value too.
template <class Combination>
ConditionPtr decodeCombination(const Param& param) {
    return std::make_shared<Combination>(
        ConditionFactory::makeConditions(param.variables, param.sourceId, param.startMarker));
}

// Uses the first argument only. As makeCondition throws, an unknown name inside throws even when
// the outer call was tryMakeCondition.
ConditionPtr decodeNot(const Param& param) {
    return std::make_shared<NotCondition>(
        ConditionFactory::makeCondition(param.text(0), param.sourceId, param.startMarker));
}

ConditionPtr decodeDateTime(const Param& param) {
    // Uses parseLong because milliseconds since 1970 do not fit the int of integer():
    // 1700000000000 is far above 2147483647.
    const auto time = [&](std::size_t index) {
        return DateTime::fromUnixTimeMilliseconds(parseLong(param.text(index)));
    };
    return std::make_shared<DateTimeCondition>(time(0), time(1));
}

ConditionPtr decodeDayOfWeek(const Param& param) {
    std::vector<int> days;
    for (const std::string& day : param.variables)
        days.push_back(parseInt(day));
    return std::make_shared<DayOfWeekCondition>(std::move(days));
}

struct Decoders : Singleton<Decoders> {
    Decoders() {
        conditions.add(ConditionTypes::AND, decodeCombination<AndCondition>);
        conditions.add(ConditionTypes::OR, decodeCombination<OrCondition>);
        conditions.add(ConditionTypes::NOT, decodeNot);
        conditions.add(ConditionTypes::DateTime, decodeDateTime);
        conditions.add(ConditionTypes::DayOfWeek, decodeDayOfWeek);
        conditions.add(ConditionTypes::TimeSinceAccountCreation, ConditionDecoders::timeSinceAccountCreation);
        objectives.add(ConditionTypes::Currency, ConditionDecoders::currency);
        // A type X gets five objective names: X, ForwardX, DailyX, ForwardDailyX and InfiniteX.
        // They take the key pattern first and the target second, hence the target index 1.
        for (const StatisticsType type : getValuesAs<StatisticsType>()) {
            addStatistics(toStr(type), type, false);
            addStatistics("Daily" + toStr(type), type, true);
            objectives.add("Infinite" + toStr(type), [type](const Param& param) {
                return std::make_shared<StatisticsObjective>(type, param.text(0), param.number(1), false,
                                                             ObjectiveRule::NeverComplete);
            });
            targetIndices.add("Infinite" + toStr(type), 1);
        }
        using namespace ConditionTypes;
        // Apart from Currency, these names get no decoder in this constructor: an index makes the
        // goal readable but does not make the name known to the factory.
        for (const char* type : {ForwardDailyLogin, UnlockStage, DailyLogin})
            targetIndices.add(type, 0);
        for (const char* type : {GachaLevel, TutorialEvent, ActiveQuest, ActiveQuestCompleted, ActiveGroupedQuest,
                                 HighestScore, SubscribedHighestScore, PurchasedProduct, Currency})
            targetIndices.add(type, 1);
    }

    void addStatistics(const std::string& name, StatisticsType type, bool daily) {
        const std::string forwardName = "Forward" + name;
        objectives.add(name, [=](const Param& param) {
            return std::make_shared<StatisticsObjective>(type, param.text(0), param.number(1), daily);
        });
        // The full name becomes part of the marker key, so the daily and the all-time variant of
        // one pattern keep separate start values.
        objectives.add(forwardName, [=](const Param& param) {
            return std::make_shared<ForwardStatisticsObjective>(forwardName, type, daily, param);
        });
        targetIndices.add(name, 1);
        targetIndices.add(forwardName, 1);
    }

    TypeRegistry<ConditionDecoder> conditions;
    // Searched before `conditions`, so a name in both tables decodes as an objective.
    TypeRegistry<ObjectiveDecoder> objectives;
    TypeRegistry<int> targetIndices;
    // How deep tryMakeCondition calls are nested. It is kept here because the recursion runs
    // through decoders, whose parameter does not carry it.
    int depth = 0;
};

} // namespace

// The reference points into `variables` and ends with the param, so a condition must keep a copy.
const std::string& ConditionDecodeParam::text(std::size_t index) const {
    return argumentAt(variables, index);
}

int ConditionDecodeParam::integer(std::size_t index) const {
    return parseInt(text(index));
}

double ConditionDecodeParam::number(std::size_t index) const {
    return parseDouble(text(index));
}

// SubscribedUserCounter(kills,5) from quest#12 has two arguments and gives quest#12. A third
// argument wins even if it is empty.
const std::string& ConditionDecodeParam::subscriberId() const {
    return variables.size() > 2 ? variables[2] : sourceId;
}

double ConditionDecodeParam::startValue(const ConditionKey& key) const {
    return startMarker ? startMarker->startValue(key) : 0;
}

namespace ConditionFactory {

ConditionPtr makeCondition(std::string_view command, const std::string& sourceId,
                           const ObjectiveStartMarker* startMarker) {
    if (command.empty())
        throwError<ArgumentNullException>("Condition String is NULL");
    if (ConditionPtr condition = tryMakeCondition(command, sourceId, startMarker))
        return condition;
    throwError<ArgumentException>(fmt::format("Unknown Condition: {}", command));
}

ObjectivePtr makeObjective(std::string_view command, const std::string& sourceId,
                           const ObjectiveStartMarker* startMarker) {
    if (command.empty())
        throwError<ArgumentNullException>("Command String is NULL");
    if (ObjectivePtr objective = tryMakeObjective(command, sourceId, startMarker))
        return objective;
    throwError<ArgumentException>(fmt::format("Unknown Objective: {}", command));
}

ConditionList makeConditions(const std::vector<std::string>& commands, const std::string& sourceId,
                             const ObjectiveStartMarker* startMarker) {
    ConditionList conditions;
    for (const std::string& command : commands)
        conditions.push_back(makeCondition(command, sourceId, startMarker));
    return conditions;
}

ConditionPtr tryMakeCondition(std::string_view command, const std::string& sourceId,
                              const ObjectiveStartMarker* startMarker) {
    Decoders& decoders = Decoders::instance();
    // Combinations come back here for their parts, so the guard must span the decoder call below,
    // not just the parsing. AND(NOT(DayOfWeek(0))) goes three deep.
    const NestingGuard nesting(decoders.depth, "Conditions");
    auto [type, variables] = InfoUtil::parseCommand(command);
    const Param param{std::move(variables), sourceId, startMarker};
    if (const ObjectiveDecoder* decoder = decoders.objectives.find(type))
        return (*decoder)(param);
    const ConditionDecoder* decoder = decoders.conditions.find(type);
    return decoder ? (*decoder)(param) : nullptr;
}

// Looks only among the objectives, so AND, NOT or DateTime give null here although they are valid
// conditions.
ObjectivePtr tryMakeObjective(std::string_view command, const std::string& sourceId,
                              const ObjectiveStartMarker* startMarker) {
    auto [type, variables] = InfoUtil::parseCommand(command);
    const ObjectiveDecoder* decoder = Decoders::instance().objectives.find(type);
    return decoder ? (*decoder)({std::move(variables), sourceId, startMarker}) : nullptr;
}

void registerCondition(const std::string& type, ConditionDecoder decoder) {
    Decoders::instance().conditions.add(type, std::move(decoder));
}

void registerObjective(const std::string& type, ObjectiveDecoder decoder) {
    Decoders::instance().objectives.add(type, std::move(decoder));
}

bool isConditionDecoderExist(const std::string& type) {
    return isObjectiveDecoderExist(type) || Decoders::instance().conditions.find(type);
}

bool isObjectiveDecoderExist(const std::string& type) {
    return Decoders::instance().objectives.find(type);
}

} // namespace ConditionFactory

namespace ConditionHelper {

std::string getObjectiveTarget(std::string_view command) {
    if (command.empty())
        throwError<ArgumentNullException>("Objective string is NULL");
    const auto [type, variables] = InfoUtil::parseCommand(command);
    const std::optional<int> index = tryGetObjectiveTargetIndex(type);
    // The cast below turns a negative index into a huge one, which ends in the error branch
    // instead of reading outside the list. Currency(gold,100) has index 1 of two arguments and
    // gives 100; Currency(gold) has too few, so it logs the error and gives the empty text.
    if (!index)
        LogUtil::logWarning("Objective target index not found: " + type);
    else if (static_cast<std::size_t>(*index) >= variables.size())
        LogUtil::logError("Objective target not found: " + type);
    else
        return variables[*index];
    return {};
}

std::optional<int> tryGetObjectiveTargetIndex(const std::string& type) {
    const int* index = Decoders::instance().targetIndices.find(type);
    return index ? std::optional(*index) : std::nullopt;
}

// Separate from registerObjective: an objective without an index can still be built, but
// getObjectiveTarget logs a warning for it.
void registerObjectiveTargetIndex(const std::string& type, int index) {
    Decoders::instance().targetIndices.add(type, index);
}

} // namespace ConditionHelper

} // namespace ZuGameEngine
