/*
 * Turns a missing rejection error into an exception whose message carries the panel path.
 */
#include "ui/panels/request_popup.h"

#include "core/throw_error.h"

namespace ZuRuntime::UI {

void refuseFailureWithoutError(const std::string& panelPath) {
    throwError<ArgumentNullException>("A request cannot fail without an error: " + panelPath);
}

} // namespace ZuRuntime::UI
