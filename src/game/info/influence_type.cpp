/*
 * Gives influence types their names, from which the influence entries' names are built.
 */
#include "game/info/influence_type.h"

#include "core/enum_names.h"

namespace Kelvo::Marchfall::Info {

std::string toStr(InfluenceType type) {
    return enumToString(type);
}

} // namespace Kelvo::Marchfall::Info
