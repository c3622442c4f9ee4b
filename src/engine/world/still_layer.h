#pragma once

#include "engine/render/renderer.h"
#include "engine/world/world_renderer.h"

#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace Engine {

/// A picture of the lowest layer that a camera on the screen shows, kept in a render texture and shown as one quad, so
/// that a still ground is not filled again in every frame. The picture reaches a margin beyond each side of the screen,
/// and the layer is placed at the camera's translation rounded to whole pixels, whether pictured or drawn directly:
/// while the camera only moves, and by no more than the margin, the picture is shown moved by as many whole pixels. It
/// is made again, in the same frame, once the margin is used up, reaching further on the side the camera goes to; it is
/// made once the layer has stood still for a frame (has looked the same to the camera but for its translation), and in
/// a frame in which the camera's scale, the screen's size or anything in that layer changes, the camera draws the layer
/// itself. Only a layer of renderers that are all still is kept, and only one whose first renderer covers what the
/// picture holds with opaque colour: the picture starts from clear, and over such a cover it has the very pixels that
/// drawing the layer directly would give. A cover that reaches over the screen but not over its margin is pictured at
/// the screen's size alone.
///
/// The picture wraps around its texture: a pixel of the view always has the same texel, whichever part of the view the
/// picture holds, and the screen shows it in up to four pieces. So where it is made again further on while what it
/// held still looks the same, and the device still holds what was drawn into the texture, only the bands that it now
/// reaches beyond the old one are drawn, over the texels of what it no longer holds. Where sprites stood in for sizes
/// still to come as it was drawn, those parts alone are drawn again in the frames after, until they have come.
class StillLayer final : private View {
public:
    /// One of the camera's renderers in a frame, in drawing order.
    struct Item {
        Sortable::Key outer;
        Sortable::Key inner;
        WorldRenderer* renderer;
        Affine toPixels;
        /// `toPixels` without the camera's translation, which stays the same while the camera only moves.
        Affine toView;
        /// Whether it may fill any pixel of the screen, or only of the margin around it.
        bool isOnScreen = true;
    };

    /// How far beyond each side of a screen of `size` a camera is to collect what it shows, for the picture.
    static int reach(Vec2i size) { return 3 * marginFor(size) + 1; }

    StillLayer() = default;
    StillLayer(const StillLayer&) = delete;
    StillLayer& operator=(const StillLayer&) = delete;
    ~StillLayer();

    /// Looks at what the camera draws in this frame, into a target of `size` with its view moved by `translation`
    /// pixels, and says how many of the leading `items` the picture shows: none if the camera is to draw them all
    /// itself. Of a layer that may be pictured, it places the items at the rounded translation. `items` must outlive
    /// the frame.
    std::size_t prepare(std::vector<Item>& items, Vec2i size, Vec2 translation);
    /// Shows the picture, if `prepare` said it shows some items.
    void draw(DrawList& list) const;
    /// Gives up the picture and its texture until the next `prepare`.
    void release();
    /// Neither shows the picture nor makes it again in this frame, in which the camera draws nothing, and keeps it as
    /// it is for the next `prepare`.
    void hide();

private:
    /// What a renderer of the layer looked like.
    struct Look {
        const WorldRenderer* renderer;
        Sortable::Key outer, inner;
        Affine toView;
        Paint paint;
        std::uint64_t changes;
        std::optional<Rect> bounds; ///< in the view without its translation; none if it is never culled

        bool operator==(const Look& other) const;
    };
    /// What the layer looked like in a frame.
    struct Layer {
        std::vector<Look> looks;
        Vec2i origin{}; ///< the rounded translation
        Vec2i size{};   ///< none where the layer could not be pictured
    };

    static int marginFor(Vec2i size) { return (std::max(size.x, size.y) + 15) / 16; }
    /// Whether the looks of `layer` that may show within `area`, of the view without its translation, are those of
    /// `looks` that may show there.
    static bool showsWithin(const Layer& layer, const Rect& area, const std::vector<Look>& looks);
    static void lookWithin(const Layer& layer, const Rect& area, std::vector<Look>& into);
    /// What a picture of a screen of `size` at `origin`, reaching `margin` beyond it, holds.
    static Rect areaOf(Vec2i origin, Vec2i size, int margin);

    /// Below every view, so that it is drawn before anything shows it.
    int viewDepth() const override { return std::numeric_limits<int>::min(); }
    std::shared_ptr<Texture> viewTarget() const override { return texture; }
    bool drawsAsBefore() const override { return !isShown || !isRedrawn; }
    bool keepsItsPixels() const override { return true; }
    std::span<const PixelRect> drawnWithin() const override { return redrawn; }
    void drawView(DrawList& list) override;

    /// A part of the view that is drawn into the texture without wrapping around, and what takes it to its texels.
    struct Piece {
        Rect area; ///< of the view without its translation
        Vec2i shift;
    };
    /// Calls `piece` for each part of `area`, of the view without its translation, that meets the texture's texels
    /// without wrapping around, with what takes it there.
    template <typename Visit>
    void forEachPiece(const Rect& area, const Visit& piece) const;
    /// Draws that area of the view into the texture, over what it holds.
    void redraw(const Rect& area);
    /// Notes the rasters that a drawing into the texture took, which drew the whole of it or parts.
    void noteRastersShown(std::span<const DrawList::SpriteTaken> taken, bool isWhole);

    std::shared_ptr<Texture> texture;
    bool isAdded = false;
    const std::vector<Item>* items = nullptr;
    std::size_t count = 0;      ///< of `items` in the layer
    Layer current;              ///< in this frame
    Layer previous;             ///< in the frame before
    std::vector<Look> pictured; ///< in the picture, or to be in it
    Vec2i pictureOrigin{};
    Vec2i pictureSize{};
    int pictureMargin = 0;
    /// Takes a pixel of the view without its translation to its texel, once wrapped around the texture.
    Vec2i ringShift{};
    /// What the last drawing into the texture drew, and where, of its pixels from the top left; none of the latter
    /// where it drew the whole.
    std::vector<Piece> pieces;
    std::vector<PixelRect> redrawn;
    /// How the last drawing into the texture took its sprites.
    DrawList::SpritesDrawn drawnSprites;
    /// The rasters that the drawings that made what the texture holds took, each once: each frame that shows the
    /// picture counts them as drawn, so that the sprite cache keeps them while the picture stands, for the frame in
    /// which the layer is drawn again, as when the camera moves on.
    std::vector<DrawList::SpriteTaken> rastersShown;
    /// Where that drawing left pixels that drawing the layer again would not give, as its sprites stood in or moved
    /// on their page, in rectangles of the view without its translation that do not overlap: the texture holds what
    /// the layer looks like elsewhere, as far as the device holds it.
    std::vector<Rect> standingIn;
    bool isShown = false;   ///< in this frame
    bool isRedrawn = false; ///< this frame, before it is shown
    bool wasHidden = false; ///< in the last frame, in which nothing of the layer was looked at
};

} // namespace Engine
