/*
 * Keeps the logging out of the selection templates, whose header then needs only a declaration.
 */
#include "ui/elements/selection.h"

#include "core/log.h"

namespace ZuRuntime::UI {

void logUnexpectedDeselection() {
    LogUtil::logError("Unexpected Selection Case Detected");
}

} // namespace ZuRuntime::UI
