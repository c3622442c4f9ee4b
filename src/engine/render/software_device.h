#pragma once

#include "engine/render/render_device.h"

#include <vector>

namespace Engine {

/// Draws on the processor what a graphics card would: bilinear sampling at pixel centres, and a fill rule that gives
/// each pixel on a shared edge to exactly one triangle. It makes the screenshots.
class SoftwareDevice final : public RenderDevice {
public:
    void draw(const DrawList& list, const std::shared_ptr<Texture>& target, Rgba8 background) override;
    void drawOver(const DrawList& list, const std::shared_ptr<Texture>& target, std::span<const PixelRect> regions,
                  Rgba8 background) override;
    /// Whether it has drawn into the target's pixels: whether another device drew into them since is for the renderer
    /// to tell.
    bool holds(const Texture& target) const override;
    void present() override {}

    /// The screen as last drawn.
    const Bitmap& screen() const { return screen_; }

private:
    static void fill(Bitmap& picture, const DrawList& list);

    Bitmap screen_;
    std::vector<std::weak_ptr<Texture>> drawnInto; ///< render textures
};

} // namespace Engine
