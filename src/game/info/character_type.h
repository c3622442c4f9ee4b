#pragma once

#include "game/info/namespaces.h"

#include <boost/describe/enum.hpp>

namespace Kelvo::Marchfall::Info {

/// Whether a character takes the field as one unit or as several soldiers.
enum class CharacterType : std::uint8_t { Hero, Squad };
BOOST_DESCRIBE_ENUM(CharacterType, Hero, Squad)

enum class CharacterClass : std::uint8_t { Tank, Melee, Ranged, Support };
BOOST_DESCRIBE_ENUM(CharacterClass, Tank, Melee, Ranged, Support)

/// Throws an `ArgumentOutOfRangeException` for a value without a name.
std::string toStr(CharacterClass type);

} // namespace Kelvo::Marchfall::Info
