#pragma once

#include "engine/render/render_device.h"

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
};

std::unique_ptr<WindowDevice> createWindowDevice(SDL_Window& window);

} // namespace Engine
