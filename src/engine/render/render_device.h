#pragma once

#include "engine/render/bitmap.h"

#include <memory>

namespace Engine {

class DrawList;
class Texture;

/// Turns draw lists into pixels, on the graphics card or without one.
class RenderDevice {
public:
    virtual ~RenderDevice() = default;

    /// Fills `target`, or the screen if it is null, with `background` and draws the list over it.
    virtual void draw(const DrawList& list, const std::shared_ptr<Texture>& target, Rgba8 background) = 0;
    /// Shows what was drawn on the screen.
    virtual void present() = 0;
};

} // namespace Engine
