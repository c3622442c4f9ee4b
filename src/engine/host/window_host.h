#pragma once

#include "engine/host.h"

#include <optional>

namespace Engine {

struct WindowOptions {
    std::string title;
    /// In the desktop's units. Without one, the window is the largest 9:16 that fits the screen comfortably.
    std::optional<Vec2i> size;
};

/// Opens a resizable window to run in. Closing it, SIGTERM and SIGINT all arrive as a quit event.
/// Throws `NotSupportedException`, with a message for the player, when there is no display.
std::unique_ptr<Host> openWindow(const WindowOptions& options);

} // namespace Engine
