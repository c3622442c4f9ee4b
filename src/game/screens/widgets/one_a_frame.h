#pragma once

#include "core/events/registration.h"
#include "game/info/namespaces.h"

#include <cstddef>
#include <functional>

namespace Kelvo::Marchfall::UI {

/// Hands out the indexes of a run of items one a frame, starting with the next frame, so that a list shows what its
/// window holds in the frame it opens and makes the rest over the frames after it.
class OneAFrame {
public:
    /// Calls `add` with 0 to `count - 1`, one a frame; a run already going ends first.
    void start(std::size_t count, std::function<void(std::size_t index)> add);
    void stop();
    bool isRunning() const { return static_cast<bool>(task); }

private:
    void step();

    std::function<void(std::size_t)> add;
    std::size_t next = 0;
    std::size_t count = 0;
    Registration task; // a member, so that the task may capture `this`
};

} // namespace Kelvo::Marchfall::UI
