/*
 * Turns the entries of a skill's property block into typed values. The ensureGet readers look up
 * one key and, when it is absent, log that and hand back the caller's default; the named readers
 * fix the key and the default, so callers need not spell either. The two status readers go another
 * way: they parse the text themselves and may try a second key.
 */
#include "game/stats/skill_properties.h"

#include "core/containers/property_block.h"
#include "core/log.h"
#include "core/text/parse.h"

#include <fmt/core.h>

namespace Kelvo::Marchfall::Dungeon::SkillStatInfoExtension {
namespace {

template <class T>
T reportMissing(std::string_view reader, const std::string& key, T defaultValue) {
    LogUtil::logError(
        fmt::format("SkillStatInfoExtension.{}: key ({}) not found in property block, returning default value ({})",
                    reader, key, defaultValue));
    return defaultValue;
}

// The plain key wins: with "duration" at 3 and the key for the status at 5, the answer is 3. A
// plain value that does not parse counts as missing, so the second key is tried for it too.
template <class Parse>
auto readForStatus(const PropertyBlock& block, const std::string& key, StatusEffect::Type type, Parse tryParse) {
    auto value = tryParse(block.getOrElse(key));
    if (!value)
        value = tryParse(block.getOrElse(fmt::format("{}_{}", key, StatusEffect::identifierOf(type))));
    return value.value_or(1);
}

} // namespace

float ensureGetFloat(const PropertyBlock& propertyBlock, const std::string& key, float defaultValue) {
    // The default stands in for an absent key only; a present key goes to getFloat, whatever its
    // text.
    return propertyBlock.contains(key) ? propertyBlock.getFloat(key)
                                       : reportMissing("ensureGetFloat", key, defaultValue);
}

int ensureGetInt(const PropertyBlock& propertyBlock, const std::string& key, int defaultValue) {
    return propertyBlock.contains(key) ? propertyBlock.getInt(key) : reportMissing("ensureGetInt", key, defaultValue);
}

std::string ensureGetString(const PropertyBlock& propertyBlock, const std::string& key, std::string defaultValue) {
    const std::string* value = propertyBlock.find(key);
    // A single lookup serves both the test and the read. An empty string that is present is
    // returned as it is, without a log entry.
    return value ? *value : reportMissing("ensureGetString", key, std::move(defaultValue));
}

float radius(const PropertyBlock& propertyBlock) {
    return ensureGetFloat(propertyBlock, "radius", 0);
}

// The default is 1, which is neutral for a factor; the sizes, angles and times here default to 0.
float damageMultiplier(const PropertyBlock& propertyBlock) {
    return ensureGetFloat(propertyBlock, "damageMultiplier", 1);
}

float duration(const PropertyBlock& propertyBlock) {
    return ensureGetFloat(propertyBlock, "duration", 0);
}

float forwardAngle(const PropertyBlock& propertyBlock) {
    return ensureGetFloat(propertyBlock, "forwardAngle", 0);
}

Engine::Vec2 size(const PropertyBlock& propertyBlock) {
    return {ensureGetFloat(propertyBlock, "width", 0), ensureGetFloat(propertyBlock, "height", 0)};
}

float duration_statusType(const PropertyBlock& propertyBlock, StatusEffect::Type statusType) {
    return readForStatus(propertyBlock, "duration", statusType,
                         [](const std::string& text) { return tryParseFloat(text); });
}

int statusEffectLevel_statusType(const PropertyBlock& propertyBlock, StatusEffect::Type statusType) {
    return readForStatus(propertyBlock, "statusEffectLevel", statusType,
                         [](const std::string& text) { return tryParseInt(text); });
}

} // namespace Kelvo::Marchfall::Dungeon::SkillStatInfoExtension
