/*
 * Turns the text of stat actions into bonuses that can be put on a unit's stats and taken off
 * again. The text is split into a command, its name is resolved into an operation and a stat, and
 * `createModifier` wraps the matching stat modifier together with a rank. Text that makes no bonus
 * gives null or an empty optional, which callers must test before use. Conditions are read
 * separately and expanded into pairs of character type and class. The one state this relies on is
 * the table of ids behind `generateModifierId`.
 */
#include "game/stats/global_modifier.h"

#include "core/enum_names.h"
#include "core/hash.h"
#include "core/log.h"
#include "core/numbers/math.h"
#include "core/text/command.h"
#include "core/text/localization_key.h"
#include "core/text/parse.h"
#include "core/text/strings.h"
#include "game/stats/timed_action.h"
#include "game/stats/unit_stat.h"
#include "game/stats/unit_stat_component.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Kelvo::Marchfall::Dungeon {

namespace {

using Stat = GlobalModifier::Stat;
using Operation = GlobalModifier::Operation;

// Calls `visit` with the field that belongs to `stat`. It is a template so that the callback can
// be a generic lambda, since the fields need not share one type. A new `Stat` needs a case here,
// or its bonuses are applied to nothing.
template <class Visit>
void visitStat(UnitStatComponent& stats, Stat stat, Visit visit) {
    // clang-format off
    switch (stat) {
    case Stat::MaxHealth:                     return visit(stats.MaxHealth);
    case Stat::AttackDamage:                  return visit(stats.AttackDamage);
    case Stat::AttackSpeed:                   return visit(stats.AttackSpeed);
    case Stat::Defense:                       return visit(stats.Defense);
    case Stat::MovementSpeed:                 return visit(stats.MovementSpeed);
    case Stat::Accuracy:                      return visit(stats.Accuracy);
    case Stat::CriticalDamageMultiplier:      return visit(stats.CriticalDamageMultiplier);
    case Stat::CriticalChance:                return visit(stats.CriticalChance);
    case Stat::CriticalResist:                return visit(stats.CriticalResist);
    case Stat::Evasion:                       return visit(stats.Evasion);
    case Stat::VulnerableHitChance:           return visit(stats.VulnerableHitChance);
    case Stat::VulnerableHitDamageMultiplier: return visit(stats.VulnerableHitDamageMultiplier);
    case Stat::DamageReductionChance:         return visit(stats.DamageReductionChance);
    case Stat::DamageReductionMultiplier:     return visit(stats.DamageReductionMultiplier);
    }
    // clang-format on
}

// The keys can't be derived from the enumerators, because the wording differs:
// `VulnerableHitChance` maps to `General_Stat_WeaknessAttackRate`, for example. A new stat
// therefore needs its own entry.
const char* nameKeyOf(Stat stat) {
    // clang-format off
    switch (stat) {
    case Stat::MaxHealth:                     return "General_Stat_Health";
    case Stat::AttackDamage:                  return "General_Stat_Attack";
    case Stat::AttackSpeed:                   return "General_Stat_AttackSpeed";
    case Stat::Defense:                       return "General_Stat_Defense";
    case Stat::MovementSpeed:                 return "General_Stat_MovementSpeed";
    case Stat::Accuracy:                      return "General_Stat_Accuracy";
    case Stat::CriticalDamageMultiplier:      return "General_Stat_CriticalHitDamage";
    case Stat::CriticalChance:                return "General_Stat_CriticalHitRates";
    case Stat::CriticalResist:                return "General_Stat_CriticalRateResist";
    case Stat::Evasion:                       return "General_Stat_Evasion";
    case Stat::VulnerableHitChance:           return "General_Stat_WeaknessAttackRate";
    case Stat::VulnerableHitDamageMultiplier: return "General_Stat_WeaknessAttackDamage";
    case Stat::DamageReductionChance:         return "General_Stat_ReductionRate";
    case Stat::DamageReductionMultiplier:     return "General_Stat_ReductionRatio";
    }
    // clang-format on
    return "";
}

// The operation decides first: both percentage kinds work for every stat and take `value` as it
// is. Only `BaseAdd` reaches the switch, where the stat decides whether a flat bonus exists and
// which number type it has.
UnitStatModifierPtr createStatModifier(GlobalModifier::ActionType type, int modId, float value) {
    if (type.operation == Operation::PercentAdd)
        return std::make_shared<UnitStatModifier::FloatBasePercentAdd>(value, modId);
    if (type.operation == Operation::PercentMultiply)
        return std::make_shared<UnitStatModifier::FloatBasePercentMultiply>(value, modId);
    switch (type.stat) {
    case Stat::MaxHealth:
    case Stat::AttackDamage:
    case Stat::Defense: return nullptr;
    case Stat::Accuracy:
    case Stat::Evasion:
        // Accuracy and evasion take whole numbers, rounded down: 2.7 adds 2, and -0.5 adds -1.
        return std::make_shared<UnitStatModifier::BigIntBaseAdd>(MathExtension::floorToInt(value), modId);
    default: return std::make_shared<UnitStatModifier::FloatBaseAdd>(value, modId);
    }
}

// Needs a known action name, a skill id and a readable number. Further arguments are ignored,
// which lets `tryParseAsGlobalModifier` use this for the three-argument form and read the seconds
// itself.
std::optional<GlobalModifier::Action> actionOf(const Command& command) {
    if (!GlobalModifier::isUnitGlobalModifier(command.name) || command.args.size() < 2)
        return std::nullopt;
    const std::optional<float> value = tryParseFloat(command.args[1]);
    if (!value)
        return std::nullopt;
    return GlobalModifier::Action{command.args[0], command.name, *value};
}

// Keeps the name even when the action can't be read, with value 0 and no skill id.
// `isSameActionType` can then still compare the types and treat the unreadable side as a bonus of
// nothing.
GlobalModifier::Action actionOrItsName(std::string_view text) {
    const Command command = InfoUtil::parseCommand(text);
    if (auto action = actionOf(command))
        return *action;
    LogUtil::logWarning("Incorrect action type");
    return {"", command.name, 0};
}

/// The values that the parts called `name` give, by name or by number; all of them when none does.
template <class E>
std::vector<E> valuesNamed(std::string_view name, const std::vector<std::string>& conditions) {
    std::vector<E> values;
    for (const std::string& condition : conditions) {
        const Command command = InfoUtil::parseCommand(condition);
        if (trim(command.name) != name || command.args.empty())
            continue;
        // The name is tried before the number. A number only has to fit the byte that it is cast
        // from; it is not compared with the enumerators. Only the first argument of a part counts,
        // so several values need several parts.
        if (const auto named = tryParseEnum<E>(command.args[0], true))
            values.push_back(*named);
        else if (const auto number = tryParseInt(command.args[0]); number && fitsIn<std::uint8_t>(*number))
            values.push_back(static_cast<E>(*number));
    }
    // A part whose argument can't be read adds no value, so if no other part of that name does,
    // the result widens to all values.
    return values.empty() ? getValuesAs<E>() : values;
}

} // namespace

// Tries each operation as a prefix and requires the rest to equal a stat's name exactly.
// `PercentAddAttackDamage` leaves `AttackDamage` after `PercentAdd` and matches. No operation's
// name begins with another's, so at most one reading is possible; a new operation must keep that
// true.
std::optional<GlobalModifier::ActionType> GlobalModifier::ActionType::tryParse(std::string_view name) {
    for (const EnumEntry& operation : enumEntries<Operation>()) {
        if (!name.starts_with(operation.name))
            continue;
        for (const EnumEntry& stat : enumEntries<Stat>()) {
            if (name.substr(operation.name.size()) == stat.name)
                return ActionType{static_cast<Operation>(operation.value), static_cast<Stat>(stat.value)};
        }
    }
    return std::nullopt;
}

// Tests only the two texts. A value of 0 or an empty list of conditions still passes.
bool GlobalModifier::ConditionModifierData::isValid() const {
    return !isBlank(actionSkillId) && !isBlank(skillActionType);
}

// The conditions are compared as a collection, so their order doesn't matter.
bool GlobalModifier::ConditionModifierData::operator==(const ConditionModifierData& other) const {
    return actionSkillId == other.actionSkillId && skillActionType == other.skillActionType &&
           conditions.size() == other.conditions.size() &&
           std::ranges::all_of(conditions, [&](const ConditionKey& key) {
               return std::ranges::find(other.conditions, key) != other.conditions.end();
           });
}

// The conditions stay out of the hash because equality ignores their order: two equal objects may
// list them differently and must still hash alike. Objects that differ only in conditions collide
// and are told apart by `operator==`.
std::size_t GlobalModifier::ConditionModifierData::hash() const {
    return hashOf(actionSkillId, skillActionType);
}

bool GlobalModifier::isExpired() const {
    return statModifier->isExpired();
}

// Can be const because the mark is kept by the shared stat modifier and not by this object.
// Everyone who holds that modifier sees the bonus end, including units that it was applied to
// earlier.
void GlobalModifier::setExpired() const {
    statModifier->setExpired();
}

void GlobalModifier::applyModifier(UnitStatComponent& statComponent) const {
    visitStat(statComponent, stat, [this](auto& target) { target.addModifier(statModifier); });
}

// Passes the very pointer that `applyModifier` added, so the stat can find the entry by identity.
void GlobalModifier::removeModifier(UnitStatComponent& statComponent) const {
    visitStat(statComponent, stat, [this](auto& target) { target.removeModifier(statModifier); });
}

bool GlobalModifier::isUnitGlobalModifier(std::string_view actionType) {
    return ActionType::tryParse(actionType).has_value();
}

std::optional<GlobalModifier::Action> GlobalModifier::tryGetAction(std::string_view action) {
    return actionOf(InfoUtil::parseCommand(action));
}

// All three parts must be readable: `PercentAddDefense(skillId,0.1,60)` gives a bonus of 0.1 for
// 60 seconds, and without the last argument there is no result. An action that `createModifier`
// turns down gives none either.
std::optional<GlobalModifier::TimedAction> GlobalModifier::tryParseAsGlobalModifier(std::string_view text) {
    const Command command = InfoUtil::parseCommand(text);
    const auto action = actionOf(command);
    const auto seconds = command.args.size() > 2 ? tryParseDouble(command.args[2]) : std::nullopt;
    GlobalModifierPtr modifier = action && seconds ? createModifier(*action) : nullptr;
    if (!modifier)
        return std::nullopt;
    // `action` and `seconds` can be dereferenced here because a modifier is only created when both
    // have a value.
    return TimedAction{action->actionSkillId, std::move(modifier), TimeSpan::fromSeconds(*seconds)};
}

std::optional<GlobalModifier::ConditionModifierData>
GlobalModifier::tryCreateActionAndCondition(std::string_view action, std::string_view condition) {
    const auto parsed = tryGetAction(action);
    if (!parsed)
        return std::nullopt;
    return ConditionModifierData{*parsed, getConditions(condition)};
}

// The skill ids are not compared, only the types. For 0.1 before and 0.15 after, the change holds
// both values, and working out the difference is left to the caller.
std::optional<GlobalModifier::ActionChange> GlobalModifier::isSameActionType(std::string_view actionA,
                                                                             std::string_view actionB) {
    const Action a = actionOrItsName(actionA);
    const Action b = actionOrItsName(actionB);
    if (a.skillActionType != b.skillActionType) {
        LogUtil::logWarning("Different actions: " + a.skillActionType + ", " + b.skillActionType);
        return std::nullopt;
    }
    return ActionChange{a.skillActionType, a.skillValue, b.skillValue};
}

// The operation has no influence: `PercentAddDefense` and `BaseAddDefense` give the same name.
std::string GlobalModifier::getActionTypeModiferStatName(std::string_view actionType) {
    const auto type = ActionType::tryParse(actionType);
    return type ? LocalizationKey(nameKeyOf(type->stat)).toString() : "";
}

// Builds every pairing of the types and classes found. `CharacterType(Squad)` alone pairs that
// type with each class, and empty text pairs everything with everything.
std::vector<GlobalModifier::ConditionKey> GlobalModifier::getConditions(std::string_view conditionStrings) {
    const auto [types, classes] = getConditions(split(conditionStrings, '|'));
    std::vector<ConditionKey> keys;
    for (const CharacterType type : types) {
        for (const CharacterClass characterClass : classes)
            keys.push_back({type, characterClass});
    }
    return keys;
}

std::pair<std::vector<CharacterType>, std::vector<CharacterClass>>
GlobalModifier::getConditions(const std::vector<std::string>& conditions) {
    return {valuesNamed<CharacterType>("CharacterType", conditions),
            valuesNamed<CharacterClass>("CharacterClass", conditions)};
}

// Both an unknown name and a refused flat bonus end as a null `statModifier`, so one test covers
// them, and `type` is known to be set after it.
GlobalModifierPtr GlobalModifier::createModifier(std::string_view command, int modId, float value) {
    const auto type = ActionType::tryParse(command);
    UnitStatModifierPtr statModifier = type ? createStatModifier(*type, modId, value) : nullptr;
    if (!statModifier)
        return nullptr;
    return std::make_shared<GlobalModifier>(type->stat, std::move(statModifier), getOrder(value));
}

// The id comes from the skill id alone, so all bonuses of one skill carry the same modifier id,
// whatever stat they change.
GlobalModifierPtr GlobalModifier::createModifier(const Action& action) {
    return createModifier(action.skillActionType, generateModifierId(action.actionSkillId), action.skillValue);
}

// Keeps five decimal places of the value as a whole number: 0.25 ranks as 25000, above 0.1 at
// 10000. Values that differ only beyond that share a rank, and `ModifierGroup` then treats them as
// equally strong.
int GlobalModifier::getOrder(float value) {
    // Infinity is tested after scaling, so a finite value that overflows here counts as endless
    // too.
    const float scaled = value * 100000.f;
    // An endless bonus ranks below every other rather than above.
    if (std::isinf(scaled) && scaled > 0)
        return std::numeric_limits<int>::min();
    return MathExtension::floorToInt(scaled);
}

} // namespace Kelvo::Marchfall::Dungeon
