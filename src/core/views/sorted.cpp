/*
 * Passes the sorted views' warning texts on to the log.
 */
#include "core/views/sorted.h"

#include "core/log.h"

namespace ZuEngine {

void detail::warnSorted(const char* message) {
    LogUtil::logWarning(message);
}

} // namespace ZuEngine
