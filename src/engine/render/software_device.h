#pragma once

#include "engine/render/render_device.h"

namespace Engine {

/// Draws on the processor what a graphics card would: bilinear sampling at pixel centres, and a fill rule that gives
/// each pixel on a shared edge to exactly one triangle. It makes the screenshots.
class SoftwareDevice final : public RenderDevice {
public:
    void draw(const DrawList& list, const std::shared_ptr<Texture>& target, Rgba8 background) override;
    void present() override {}

    /// The screen as last drawn.
    const Bitmap& screen() const { return screen_; }

private:
    Bitmap screen_;
};

} // namespace Engine
