/*
 * Builds status effect requests and answers questions about the names and tags of status types.
 * The createRequest overloads form a chain: each works out what its caller left open, such as
 * duration, level, group name or effect values, and passes the rest on until the last one
 * assembles the request. Effect values come from the skill's properties for some types, from the
 * status table for others, and from both for barriers.
 */
#include "game/stats/status_request.h"

#include "core/enum_names.h"
#include "core/text/parse.h"
#include "core/throw_error.h"
#include "game/info/status_effect_info.h"
#include "game/stats/skill_properties.h"

#include <algorithm>
#include <fmt/core.h>

namespace Kelvo::Marchfall::Dungeon {
namespace StatusEffect {
namespace {

// Both ends count. The ranges built on this rest on the numeric order of the enumerators, so
// moving a type or inserting one within a range changes which types they cover.
bool isBetween(Type type, Type first, Type last) {
    return first <= type && type <= last;
}

/// Whether the type makes sense without any effect value.
bool worksWithoutValues(Type type) {
    using enum Type;
    return type == Unbreakable || type == Invisible || isBetween(type, RemoveDebuffs, RemoveBuffs) ||
           isBetween(type, Trap, Stun) || isBetween(type, Sleep, Silence) ||
           isBetween(type, ImmunePoison, HolyImmunity) || isBetween(type, ArchdruidBlessing, TentacleProtection) ||
           isBetween(type, CounterAttack, HeroPower);
}

/// The skill parameter that gives the type its only value, or null when the table does.
const char* valueKeyOf(Type type) {
    using enum Type;
    if (type == CooldownReduction)
        return "coolDownReduction";
    if (type == HealOverTime)
        return "percentageHealOverTime";
    if (type == Knockback)
        return "knockbackDistance";
    // The whole run of conditional damage types shares one key.
    return isBetween(type, FinalDamageUpVsTank, FinalDamageUpVsSleep) ? "conditionalFinalDamageMultiplier" : nullptr;
}

// Depends on the type but not on the level. Cooldown reduction, revive and knockback get 0 without
// a look at the properties, so a duration written there has no effect on them.
float durationOf(Type type, const PropertyBlock& properties) {
    if (type == Type::CooldownReduction || type == Type::Revive || type == Type::Knockback)
        return 0;
    if (type != Type::Stiff)
        return SkillStatInfoExtension::duration_statusType(properties, type);
    // Stiff takes its length from the first value of its level 1 row, whatever level is requested.
    // An empty value list gives 0.
    const StatusEffectInfo* row = StatusEffectInfo::manager().get({Type::Stiff, 1});
    return row ? getOrDefault(row->param, 0, 0) : 0;
}

} // namespace

// The type carries the default bits as well (8 | 3 = 11), so the end of the duration and the
// removal of the tag still count beside the condition.
Behaviour Behaviour::CreateCustom(Condition condition) {
    Behaviour behaviour = ExpireOnCustomCondition;
    behaviour.conditionCheck = std::move(condition);
    return behaviour;
}

// Logging does not stop the call: the bounds are checked again below, which yields the 0. With two
// values, index 2 is logged as 2/2.
float Request::Param::getEffectValue(int index) const {
    if (index < 0 || index >= std::ssize(effectValues)) {
        logNewError<IndexOutOfRangeException>(
            fmt::format("getEffectValue: effectValues index out of range {}/{}", index, effectValues.size()));
    }
    return getOrDefault(effectValues, index, 0);
}

// Negative and too large indexes both give the default, as does an empty list. The sign is tested
// first, because a negative index would turn into a huge one in the cast.
float getOrDefault(std::span<const float> values, int index, float defaultValue) {
    return index >= 0 && index < std::ssize(values) ? values[static_cast<std::size_t>(index)] : defaultValue;
}

Request Factory::createRequest(Type type, Behaviour behaviour, const PropertyBlock& properties) {
    return createRequest(type, std::move(behaviour), durationOf(type, properties), properties);
}

// The level falls back to 1 when the properties hold none that parses.
Request Factory::createRequest(Type type, Behaviour behaviour, float duration, const PropertyBlock& properties) {
    const int level = SkillStatInfoExtension::statusEffectLevel_statusType(properties, type);
    return createRequest(type, level, std::move(behaviour), duration, properties);
}

Request Factory::createRequest(Type type, int level, Behaviour behaviour, float duration,
                               const PropertyBlock& properties) {
    return createRequest(type, level, std::move(behaviour), duration, StatusEffectUtil::getGroupName(type), properties);
}

Request Factory::createRequest(Type type, int level, Behaviour behaviour, float duration, std::string groupName,
                               const PropertyBlock& properties) {
    // An empty list is a valid result for types that work without values; only a missing optional
    // is treated as an error.
    auto values = tryGetEffectValue(type, level, properties);
    if (!values) {
        logNewError<KeyNotFoundException>(fmt::format(
            "StatusEffect.Factory.createRequest: ({}, {}) No effect values found in StatusEffectInfo or skill property "
            "block",
            StatusEffectUtil::getGroupName(type), level));
        // The request is still made, with an empty list, so that the dereference below is valid.
        // Reading a value from it later logs again and gives 0.
        values.emplace();
    }
    return createRequest(type, level, std::move(behaviour), duration, std::move(groupName), std::move(*values));
}

// The end of the chain: nothing is looked up or checked here. The braces follow the field order of
// Request and Param, so reordering those fields means changing this line.
Request Factory::createRequest(Type type, int level, Behaviour behaviour, float duration, std::string groupName,
                               std::vector<float> effectValues) {
    return {std::move(groupName), type, std::move(behaviour), level, {std::move(effectValues), duration}};
}

// This behaviour includes the bit for the end of the duration (4 | 1), so the largest float is
// passed to keep time from ending the status.
Request Factory::createPassiveStatusRequest(Type type, const PropertyBlock& properties) {
    return createRequest(type, Behaviour::ExpireOnSenderInvalid, forever, properties);
}

// NeverExpire sets no bits at all, yet the duration still travels in the request.
Request Factory::createDeployBonusRequest(Type type, float duration, const PropertyBlock& properties) {
    return createRequest(type, Behaviour::NeverExpire, duration, properties);
}

std::optional<std::vector<float>> Factory::tryGetEffectValue(Type type, int level, const PropertyBlock& properties,
                                                             std::span<const PropertyMapping> mappings) {
    // A missing row is treated like a row without values, so types that read their value from the
    // properties need no row.
    const StatusEffectInfo* row = StatusEffectInfo::manager().tryGetValue({type, level});
    return tryGetEffectValuesFromProperties(type, row ? row->param : std::vector<float>(), properties, mappings);
}

// The order of the cases matters: a type with its own key ignores the table values, and a barrier
// takes its first value from the table and its second from the properties. A barrier row starting
// with 50 and a blockCount of 3 give {50, 3}. Only the last case can come back empty, since a
// missing property is logged and read as 0.
std::optional<std::vector<float>> Factory::tryGetEffectValuesFromProperties(Type statusType,
                                                                            std::vector<float> infoEffectValues,
                                                                            const PropertyBlock& statusProperties,
                                                                            std::span<const PropertyMapping> mappings) {
    // The first mapping that fits both type and target decides. If Knockback maps "push" to
    // "knockbackDistance", only "push" is read; when that is absent the result is 0, without a
    // second try under the original key.
    const auto read = [&](const std::string& key) {
        const auto mapping = std::ranges::find_if(
            mappings, [&](const PropertyMapping& each) { return each.type == statusType && each.target == key; });
        return SkillStatInfoExtension::ensureGetFloat(statusProperties,
                                                      mapping == mappings.end() ? key : mapping->source, 0);
    };
    if (const char* key = valueKeyOf(statusType))
        return std::vector{read(key)};
    if (isBetween(statusType, Type::Barrier, Type::BarrierVsSupport))
        return std::vector{getOrDefault(infoEffectValues, 0, 0), read("blockCount")};
    if (infoEffectValues.empty() && !worksWithoutValues(statusType))
        return std::nullopt;
    return infoEffectValues;
}

} // namespace StatusEffect

// A type without an identifier is named by its number in decimal, which getStatusType can parse
// back.
std::string StatusEffectUtil::getGroupName(StatusEffect::Type type) {
    const std::string_view identifier = StatusEffect::identifierOf(type);
    return identifier.empty() ? std::to_string(static_cast<int>(type)) : std::string(identifier);
}

// Names are tried before numbers. Text that is neither ends up as 0.
StatusEffect::Type StatusEffectUtil::getStatusType(std::string_view groupName) {
    if (const auto value = EnumTables::findName(StatusEffect::identifierTable(), groupName, false))
        return static_cast<StatusEffect::Type>(*value);
    return static_cast<StatusEffect::Type>(tryParseInt(groupName).value_or(0));
}

bool StatusEffectUtil::hasTag(StatusEffect::Type type, int level, StatusEffect::Tag tag) {
    // The span points at the parameter itself, so it is valid only during this call.
    return hasTag(type, level, std::span(&tag, 1));
}

bool StatusEffectUtil::hasTag(StatusEffect::Type type, int level, std::span<const StatusEffect::Tag> searchTags) {
    const StatusEffectInfo* row = StatusEffectInfo::manager().tryGetValue({type, level});
    return row && hasTag(row->tags, searchTags);
}

bool StatusEffectUtil::hasTag(std::span<const StatusEffect::Tag> tags, StatusEffect::Tag tag) {
    return std::ranges::find(tags, tag) != tags.end();
}

// One common tag is enough. An empty search list matches nothing.
bool StatusEffectUtil::hasTag(std::span<const StatusEffect::Tag> tags, std::span<const StatusEffect::Tag> searchTags) {
    return std::ranges::find_first_of(tags, searchTags) != tags.end();
}

} // namespace Kelvo::Marchfall::Dungeon
