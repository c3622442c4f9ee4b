#pragma once

#include "engine/math/vector.h"
#include "engine/render/render_device.h"

#include <optional>

struct SDL_Window;

namespace Engine {

/// A device that draws into the window: with the graphics card or, where there is none, on the processor.
class WindowDevice : public RenderDevice {
public:
    /// A frame's work begins, after any wait for its turn: what the device does for later frames is done only in a
    /// frame that leaves room for it.
    virtual void startFrame() {}
    /// For tests of a driver that fails: the next `count` times that the window's pixels are to be taken into a
    /// picture of their own, neither the driver's copy nor reading them back gives them.
    virtual void failTakingFromWindow(int /*count*/) {}
    /// Frames drawn for the window are drawn at `size` from the next on, and shown scaled over the whole window;
    /// none draws them at the window's own size. A size that the driver cannot draw offscreen is dropped at once, with
    /// a warning: frames are drawn at the window's size until a size is set again.
    virtual void setFrameSize(std::optional<Vec2i> /*size*/) {}
    /// The size that frames for the window are drawn at, while it is not the window's own.
    virtual std::optional<Vec2i> frameSize() const { return std::nullopt; }
    /// For tests of a driver that cannot draw offscreen: while `fail`, no frame can be drawn at a size of its own.
    virtual void failDrawingOffscreen(bool /*fail*/) {}
};

std::unique_ptr<WindowDevice> createWindowDevice(SDL_Window& window);

} // namespace Engine
