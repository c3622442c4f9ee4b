#pragma once

#include "engine/render/render_device.h"

struct SDL_Window;

namespace Engine {

/// A device that draws into the window: with the graphics card or, where there is none, on the processor.
std::unique_ptr<RenderDevice> createWindowDevice(SDL_Window& window);

} // namespace Engine
