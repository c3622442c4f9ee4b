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
    /// `texture` is to be drawn from soon, though its pixels are still being made. A device that takes long over a
    /// new texture's memory may make its copy now, or after a later frame that leaves room for it, and bring the
    /// pixels across when the texture is first drawn; a texture that goes before then takes its copy with it.
    virtual void expect(const std::shared_ptr<Texture>& /*texture*/) {}
    /// Whether drawing from a texture that was expected needs no new copy of it any more: its copy has been made, or
    /// will not be made ahead after all. A device that makes none ahead says so at once.
    virtual bool hasReadied(const Texture& /*texture*/) const { return true; }
};

/// Draws, once, with every combination of drawing state that frames use: into the screen and into a render target,
/// from textures whose sides are powers of two and are not, and from a render target. A graphics driver that builds
/// its code for a combination the first time it meets one (a software one takes 20 to 60 ms each) does so here,
/// while the game loads, instead of in the frame that first shows a screen. What it draws is fully transparent and
/// nothing is presented, so the next frame, which fills the screen anew, shows none of it.
void warmUp(RenderDevice& device);

} // namespace Engine
