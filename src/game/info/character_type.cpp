/*
 * Turns a CharacterClass into its described name, and throws for a number cast to the enum without
 * one.
 */
#include "game/info/character_type.h"

#include "core/enum_names.h"
#include "core/throw_error.h"

namespace Kelvo::Marchfall::Info {

std::string toStr(CharacterClass type) {
    if (enumName(type).empty()) {
        throwError<ArgumentOutOfRangeException>("type");
    }
    return enumToString(type);
}

} // namespace Kelvo::Marchfall::Info
