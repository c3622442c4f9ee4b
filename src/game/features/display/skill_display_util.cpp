/*
 * Builds the text of a skill description from its template, and reads textual mappings into status
 * effect property mappings. A template is scanned from left to right; each placeholder is looked
 * up in the property block and, if it names a formatter, passed through it. A missing key, an
 * unknown formatter or an unclosed brace comes back as a failed validation, whereas a bad mapping
 * throws.
 */
#include "game/features/display/skill_display_util.h"

#include "core/containers/property_block.h"
#include "core/enum_names.h"
#include "core/error_ptr.h"
#include "core/futures/validation.h"
#include "core/log.h"
#include "core/singleton.h"
#include "core/text/command.h"
#include "core/text/format.h"
#include "core/text/parse.h"
#include "core/text/strings.h"
#include "core/throw_error.h"
#include "framework/tables/records/game_setting_info.h"

#include <fmt/core.h>

namespace Kelvo::Marchfall::SkillDisplayUtil {

namespace {

// Property values are text, so the returned formatter parses first and hands the number to show.
// Text that is not a number is logged and becomes an empty string, so the rest of the description
// still appears.
Formatter numberFormatter(std::string (*show)(float)) {
    return [show](const std::string& value) {
        if (const auto number = tryParseFloat(value))
            return show(*number);
        LogUtil::logException(newError<FormatException>("[SAFE] Property value is not a float: " + value));
        return std::string();
    };
}

// A fraction of 0.25 is scaled to 25 before the sign goes on.
std::string asPercentage(float fraction) {
    return toText(fraction * 100) + "%";
}

std::string inUnitSizes(float distance) {
    return toText(distance / GameSettingInfo::manager().getAsFloat("dungeonUnitSize"));
}

struct Defaults : Singleton<Defaults> {
    Formatters formatters{{"%", numberFormatter(asPercentage)}, {"DIV_UNIT", numberFormatter(inUnitSizes)}};
};

// The body is what stands between the braces; raw is the whole description and serves the error
// messages alone.
Validation<std::string> fillTemplate(std::string_view body, const PropertyBlock& property, std::string_view raw,
                                     const Formatters& formatters) {
    const std::string key = before(body, ':');
    const std::string* value = property.find(key);
    if (!value)
        return newError<KeyNotFoundException>(fmt::format("Property key not found: {}, raw: {}", key, raw));
    // Equal lengths mean that the body has no colon, so the value goes in unformatted.
    if (key.size() == body.size())
        return *value;
    const std::string name = after(body, ':');
    const auto formatter = formatters.find(name);
    if (formatter == formatters.end())
        return newError<KeyNotFoundException>(fmt::format("Formatter not found: {}, raw: {}", name, raw));
    return formatter->second(*value);
}

Mappings::value_type parseOne(const std::string& mapping) {
    const auto [name, args] = InfoUtil::parseCommand(mapping);
    const bool isLevel = name == "MapLv";
    if (!isLevel && name != "Map")
        throwError<ArgumentOutOfRangeException>("Unsupported mapping type: " + name);
    // The argument count is checked before the first argument is read. Too few arguments and an
    // unknown status type both end in the exception below; surplus arguments are ignored.
    const auto type =
        args.size() >= (isLevel ? 2u : 3u) ? tryParseEnum<Dungeon::StatusEffect::Type>(args[0]) : std::nullopt;
    if (!type)
        throwError<ArgumentException>(fmt::format("Invalid mapping ({}), should be in format '{}'.", mapping,
                                                  isLevel ? "MapLv(statusType, propertyName)"
                                                          : "Map(statusType, sourceProperty, targetProperty)"));
    // Map(T, a, b) pairs source a with target b, whereas MapLv(T, a) has the fixed target
    // statusEffectLevel.
    return {*type, args[1], isLevel ? "statusEffectLevel" : args[2]};
}

} // namespace

const Formatters& defaultFormatters() {
    return Defaults::instance().formatters;
}

Validation<std::string> formatString(const PropertyBlock& property, std::string_view raw,
                                     const Formatters& formatters) {
    std::string text;
    std::string_view rest = raw;
    for (std::size_t open; (open = rest.find('{')) != rest.npos;) {
        const std::size_t close = rest.find('}', open);
        if (close == rest.npos)
            return newError<ArgumentException>(fmt::format("Unclosed property template: {}", rest.substr(open)));
        auto filled = fillTemplate(rest.substr(open + 1, close - open - 1), property, raw, formatters);
        if (filled.hasException())
            return filled;
        // The filled value goes straight to the output and is not scanned again, so braces inside
        // a property value stay as they are.
        text.append(rest.substr(0, open)).append(filled.value());
        rest.remove_prefix(close + 1);
    }
    return text.append(rest);
}

Mappings parseMapping(const std::vector<std::string>& mappings) {
    Mappings parsed;
    for (const std::string& mapping : mappings)
        parsed.push_back(parseOne(mapping));
    return parsed;
}

} // namespace Kelvo::Marchfall::SkillDisplayUtil
