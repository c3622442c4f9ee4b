/*
 * Gives each unit class a bit of its own, so that one integer can hold a filter over many classes.
 * Characters use the bits from 0, enemies those from 8 and pets bit 16, and the two conversions
 * shift a family's first flag by the class's number.
 */
#pragma once

#include "game/info/character_type.h"
#include "game/info/enemy_type.h"

namespace Kelvo::Marchfall::Dungeon {

/// A unit has one of these flags, and a filter any number. `E_ALL` also covers pets.
enum class UnitClass : std::int32_t {
    None = 0,
    C_Tank = 1,
    C_Melee = 2,
    C_Ranged = 4,
    C_Support = 8,
    C_START = C_Tank,
    C_ALL = 255,
    E_Monster = 256,
    E_Tank = 512,
    E_Melee = 1024,
    E_Ranged = 2048,
    E_Support = 4096,
    E_START = E_Monster,
    E_ALL = -256,
    PET = 65536,
    P_START = PET,
    P_ALL = -65536,
    Tank = C_Tank | E_Tank,
    Melee = C_Melee | E_Melee,
    Ranged = C_Ranged | E_Ranged,
    Support = C_Support | E_Support,
    ALL = -1,
};
BOOST_DESCRIBE_ENUM(UnitClass, None, C_Tank, C_Melee, C_Ranged, C_Support, C_ALL, E_Monster, E_Tank, E_Melee, E_Ranged,
                    E_Support, E_ALL, PET, P_ALL, Tank, Melee, Ranged, Support, ALL)
ZU_FLAG_OPERATORS(UnitClass)

constexpr UnitClass toUnitClass(CharacterClass class_) {
    // The enumerator's number is the shift, so 2 gives 1 << 2 = 4, `C_Ranged`.
    return static_cast<UnitClass>(static_cast<int>(UnitClass::C_START) << static_cast<int>(class_));
}

// Likewise, 3 gives 256 << 3 = 2048, `E_Ranged`.
constexpr UnitClass toUnitClass(EnemyClass class_) {
    return static_cast<UnitClass>(static_cast<int>(UnitClass::E_START) << static_cast<int>(class_));
}

} // namespace Kelvo::Marchfall::Dungeon
