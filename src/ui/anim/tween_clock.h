#pragma once

#include "ui/binders/targets.h"

namespace ZuRuntime::UI {

/// The stepping of every tween: show the time reached, and then either end or move on.
struct TweenClock {
    float duration = 0;
    float timer = 0;

    /// To be called after showing `timer`. False when that was the last step.
    bool advance(bool useUnscaledTime) {
        if (timer >= duration)
            return false;
        timer += frameDelta(useUnscaledTime);
        return true;
    }
};

} // namespace ZuRuntime::UI
