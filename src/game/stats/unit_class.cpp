/*
 * Supplies the table that pairs unit class bits and masks with their names.
 */
#include "game/stats/unit_class.h"

#include "core/enum_names.h"

#include <array>

namespace Kelvo::Marchfall::Dungeon {

EnumTable enumTable(UnitClass) {
    using enum UnitClass;
    // The START markers are left out: each equals a listed name, as C_START and C_Tank are both 1.
    // Static storage keeps the entries alive after the return.
    static constexpr std::array<EnumEntry, 19> table{{
        {None, "None"},
        {C_Tank, "C_Tank"},
        {C_Melee, "C_Melee"},
        {C_Ranged, "C_Ranged"},
        {C_Support, "C_Support"},
        {C_ALL, "C_ALL"},
        {E_Monster, "E_Monster"},
        {E_Tank, "E_Tank"},
        {E_Melee, "E_Melee"},
        {E_Ranged, "E_Ranged"},
        {E_Support, "E_Support"},
        {E_ALL, "E_ALL"},
        {PET, "PET"},
        {P_ALL, "P_ALL"},
        {Tank, "Tank"},
        {Melee, "Melee"},
        {Ranged, "Ranged"},
        {Support, "Support"},
        {ALL, "ALL"},
    }};
    return table;
}

} // namespace Kelvo::Marchfall::Dungeon
