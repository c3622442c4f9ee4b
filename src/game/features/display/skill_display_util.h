#pragma once

#include "core/futures/fwd.h"
#include "game/info/namespaces.h"
#include "game/stats/status_request.h"

#include <functional>
#include <map>

namespace ZuEngine {
class PropertyBlock;
}

namespace Kelvo::Marchfall {

namespace SkillDisplayUtil {

using Formatter = std::function<std::string(const std::string& value)>;
using Formatters = std::map<std::string, Formatter>;
using Mappings = std::vector<Dungeon::StatusEffect::Factory::PropertyMapping>;

/// "%" shows a fraction as a percentage, and "DIV_UNIT" a distance in unit sizes.
const Formatters& defaultFormatters();
/// Fills in the "{key}" and "{key:formatter}" of a skill's description.
Validation<std::string> formatString(const PropertyBlock& property, std::string_view raw,
                                     const Formatters& formatters = defaultFormatters());
/// Reads "MapLv(status,property)" and "Map(status,source,target)". Throws ArgumentException for anything else.
Mappings parseMapping(const std::vector<std::string>& mappings);

} // namespace SkillDisplayUtil

} // namespace Kelvo::Marchfall
