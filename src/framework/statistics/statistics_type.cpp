/*
 * Gives a statistics type the name under which its counters are saved, and throws rather than
 * return an empty name.
 */
#include "framework/statistics/statistics_type.h"

#include "core/enum_names.h"
#include "core/throw_error.h"

namespace ZuGameEngine {

std::string toStr(StatisticsType type) {
    const std::string_view name = enumName(type);
    if (name.empty()) {
        throwError<ArgumentException>("Unknown statistics type: " + enumToString(type));
    }
    return std::string(name);
}

} // namespace ZuGameEngine
