/*
 * Adds the weights from which `generateMarkers` builds its draw ranges.
 */
#include "framework/tables/records/portion_info.h"

#include "core/numbers/math.h"

namespace ZuGameEngine {

int PortionInfoHelper::addPortion(int total, int portion) {
    // Widening one operand first keeps the sum exact: 2147483647 + 1 gives 2147483648 in 64 bits,
    // which the cast can then reject instead of the addition overflowing.
    return ZuEngine::checkedCast<int>(std::int64_t{total} + portion);
}

} // namespace ZuGameEngine
