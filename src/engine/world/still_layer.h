#pragma once

#include "engine/render/renderer.h"
#include "engine/world/world_renderer.h"

#include <limits>
#include <memory>
#include <vector>

namespace Engine {

/// A picture of the lowest layer that a camera on the screen shows, kept in a render texture of the screen's size and
/// shown as one quad, so that a still ground is not filled again in every frame. It is made once the layer has stood
/// still for a frame, and made again when the camera's view, the screen's size or anything in that layer changes; in a
/// frame in which any of these change, the camera draws the layer itself. Only a layer of renderers that are all still
/// is kept, and only one whose first renderer covers the whole screen with opaque colour: the picture starts from
/// clear, at exactly the screen's pixels, and over such a cover it has the very pixels that drawing the layer directly
/// would give.
class StillLayer final : private View {
public:
    /// One of the camera's renderers in a frame, in drawing order.
    struct Item {
        Sortable::Key outer;
        Sortable::Key inner;
        WorldRenderer* renderer;
        Affine toPixels;
    };

    StillLayer() = default;
    StillLayer(const StillLayer&) = delete;
    StillLayer& operator=(const StillLayer&) = delete;
    ~StillLayer();

    /// Looks at what the camera draws in this frame, into a target of `size`, and says how many of the leading
    /// `items` the picture shows: none if the camera is to draw them all itself. `items` must outlive the frame.
    std::size_t prepare(const std::vector<Item>& items, Vec2i size);
    /// Shows the picture, if `prepare` said it shows some items.
    void draw(DrawList& list) const;
    /// Gives up the picture and its texture until the next `prepare`.
    void release();

private:
    /// What a renderer of the layer looked like.
    struct Look {
        const WorldRenderer* renderer;
        Sortable::Key outer, inner;
        Affine toPixels;
        Paint paint;
        std::uint64_t changes;

        bool operator==(const Look& other) const;
    };

    /// Below every view, so that it is drawn before anything shows it.
    int viewDepth() const override { return std::numeric_limits<int>::min(); }
    std::shared_ptr<Texture> viewTarget() const override { return texture; }
    bool drawsAsBefore() const override { return !isShown || pictured == current; }
    bool keepsItsPixels() const override { return true; }
    void drawView(DrawList& list) override;

    std::shared_ptr<Texture> texture;
    bool isAdded = false;
    const std::vector<Item>* items = nullptr;
    std::size_t count = 0;      ///< of `items` in the layer
    std::vector<Look> current;  ///< in this frame
    std::vector<Look> previous; ///< in the frame before
    std::vector<Look> pictured; ///< in the picture
    Vec2i pictureSize{};
    bool isShown = false; ///< in this frame
};

} // namespace Engine
