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
};

std::unique_ptr<WindowDevice> createWindowDevice(SDL_Window& window);

} // namespace Engine
