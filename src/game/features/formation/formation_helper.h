#pragma once

#include "game/info/namespaces.h"

#include <cstdlib>
#include <glm/vec2.hpp>

namespace Kelvo::Marchfall::FormationHelper {

// A slot's index runs down the rows of the first column, then of the next. Its coordinates are (-column, -row).

inline int toIndex(int row, int col, int formationRowCount) {
    return std::abs(row) + formationRowCount * std::abs(col);
}

inline int toIndex(glm::ivec2 slot, int formationRowCount) {
    return toIndex(slot.y, slot.x, formationRowCount);
}

inline glm::ivec2 toSlotIndex(int index, int formationRowCount) {
    return {-(index / formationRowCount), -(index % formationRowCount)};
}

} // namespace Kelvo::Marchfall::FormationHelper
