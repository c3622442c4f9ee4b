#pragma once

#include "core/events/registration.h"
#include "ui/namespaces.h"

#include <functional>

namespace ZuRuntime::UI {

/// Shows what a display depends on once a frame, in the frame's layout step, however often it changed before: a
/// player operation that changes it many times over in one frame redraws it once, and before the frame is drawn.
/// Asked for during the layout step itself, it still runs in it; asked for later in the frame, in the next one's.
class RefreshInLayout {
public:
    explicit RefreshInLayout(std::function<void()> refresh);

    void request();
    /// Forgets a request that has not run yet.
    void cancel() { pending = {}; }
    bool isPending() const { return static_cast<bool>(pending); }

private:
    std::function<void()> refresh;
    Registration pending; // the step that runs it; ends with this, so that the refresh may capture its owner
};

} // namespace ZuRuntime::UI
