#pragma once

#include "core/enum_flags.h"
#include "game/info/character_type.h"
#include "game/info/enemy_type.h"

#include <span>

namespace ZuEngine {
struct EnumEntry;
}

namespace Kelvo::Marchfall::Dungeon {

/// The class of a unit as one bit, and the masks that filter units by class.
enum class UnitClass : std::int32_t {
    None = 0,

    C_START = 1,
    C_Tank = C_START,
    C_Melee = C_START << 1,
    C_Ranged = C_START << 2,
    C_Support = C_START << 3,
    C_ALL = 255,

    E_START = 256,
    E_Monster = E_START,
    E_Tank = E_START << 1,
    E_Melee = E_START << 2,
    E_Ranged = E_START << 3,
    E_Support = E_START << 4,
    E_ALL = -E_START, ///< Every bit from here up, so pets as well.

    P_START = 65536,
    PET = P_START,
    P_ALL = -P_START,

    Tank = C_Tank | E_Tank,
    Melee = C_Melee | E_Melee,
    Ranged = C_Ranged | E_Ranged,
    Support = C_Support | E_Support,
    ALL = -1
};
ZU_FLAG_OPERATORS(UnitClass)
/// The names as they are spelled above, so that content can write a mask as a name or a list of them.
std::span<const ZuEngine::EnumEntry> enumTable(UnitClass);

constexpr UnitClass toUnitClass(CharacterClass characterClass) {
    return UnitClass(static_cast<int>(UnitClass::C_START) << static_cast<int>(characterClass));
}

constexpr UnitClass toUnitClass(EnemyClass enemyClass) {
    return UnitClass(static_cast<int>(UnitClass::E_START) << static_cast<int>(enemyClass));
}

constexpr bool matches(UnitClass filter, UnitClass unitClass) {
    return (filter & unitClass) != UnitClass::None;
}

} // namespace Kelvo::Marchfall::Dungeon
