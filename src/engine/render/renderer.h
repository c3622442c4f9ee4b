#pragma once

#include "core/events/registration.h"
#include "engine/render/draw_list.h"

#include <optional>

namespace Engine {

class RenderDevice;

/// Something that draws a layer of the picture: a camera, or the canvases.
class View {
public:
    /// The canvases' depth. Cameras stay below it.
    static constexpr int overlayDepth = 1000;

    /// Views are drawn from the lowest depth up.
    virtual int viewDepth() const = 0;
    /// The render texture it draws into, or null for the screen.
    virtual std::shared_ptr<Texture> viewTarget() const { return nullptr; }
    /// The colour its target starts with. The lowest view that has one decides.
    virtual std::optional<Color> viewBackground() const { return std::nullopt; }
    virtual void drawView(DrawList& list) = 0;

protected:
    ~View() = default;
};

/// What the last frame drawn cost.
struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
};

/// Puts a frame together: first the views that have render textures, then those on the screen.
/// It runs in the draw phase of every frame that the host wants drawn.
class Renderer {
public:
    static Renderer& instance();

    Renderer();
    ~Renderer();

    /// The view is drawn until it is removed, which must happen before it is destroyed.
    void add(View& view);
    /// Harmless once the renderer is gone.
    static void remove(View& view);

    /// Draws a frame of that many pixels and presents it.
    void render(RenderDevice& device, int width, int height);
    /// Draws the same without a graphics card.
    Bitmap screenshot(int width, int height);
    /// Builds the screen's triangles and draws nothing; for statistics and tests.
    const DrawList& record(int width, int height);

    const RenderStats& stats() const { return stats_; }

private:
    void renderForHost();
    void renderFrame(RenderDevice* device, int width, int height, bool mayBeCoarse);
    void renderTarget(RenderDevice* device, const std::shared_ptr<Texture>& target, int width, int height);

    std::vector<View*> views;
    /// Kept apart so that the interface never crowds a battle's sprites onto a second page.
    std::unique_ptr<SpriteCache> worldSprites;
    std::unique_ptr<SpriteCache> overlaySprites;
    DrawList list;
    RenderStats stats_;
    Registration drawPhase;
};

} // namespace Engine
