#pragma once

#include "engine/math/affine.h"
#include "engine/render/bitmap.h"
#include "engine/render/mesh.h"

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace Engine {

class Sprite;
class SpriteCache;
class Texture;

enum class BlendMode : std::uint8_t { Normal, Additive };

/// How a mesh is coloured. Meshes with different paints still share a batch.
struct Paint {
    Color tint{1, 1, 1, 1}; ///< multiplies the vertex colours
    BlendMode blend = BlendMode::Normal;
    bool isGrey = false;     ///< sprites only: without their colours
    Color flash{1, 1, 1, 0}; ///< sprites only: covers their shape, as far as its alpha says

    bool operator==(const Paint&) const = default;
};

/// A vertex as a device takes it. An additive one has a colour and no alpha.
struct DrawVertex {
    float x, y; ///< pixels from the top left
    Rgba8 color;
    float u, v;
};

/// The pixels whose middles lie within the triangle's bounds: none that it fills is outside.
PixelRect pixelsAround(const DrawVertex& a, const DrawVertex& b, const DrawVertex& c);

/// Consecutive triangles that a device draws in one call.
struct DrawBatch {
    std::shared_ptr<Texture> texture;
    PixelRect clip;
    int firstVertex = 0;
    int vertexCount = 0;
    int firstIndex = 0; ///< its indices count from `firstVertex`
    int indexCount = 0;
    /// Whether every pixel its triangles fill is opaque, so that what is under them need not be blended in.
    bool isOpaque = false;
};

/// The triangles of one picture, back to front. Callers work in the target's pixels, from its bottom left, and
/// give the transform that takes their mesh there. A batch ends only where the texture or the clip changes; all
/// sprites but the very large count as one texture.
class DrawList {
public:
    /// A place in a list: everything drawn before it, with the sprites it took and the covers it found.
    struct Mark {
        int vertices = 0;
        int indices = 0;
        int sprites = 0;
        int covers = 0;

        bool operator==(const Mark&) const = default;
    };

    /// Empties the list for a target of that size, keeping its memory. For another size, what it kept of its last cut
    /// goes too, and so nothing of it holds on to the textures that it drew from.
    void reset(int width, int height);
    /// Where the sprites drawn from now on keep their pixels.
    void useSprites(SpriteCache& cache) { sprites = &cache; }

    Vec2 size() const { return Vec2(width, height); }

    /// Narrows drawing to a rectangle of pixels until the matching `popClip`.
    void pushClip(const Rect& rect);
    void popClip();
    /// Whether any of a rectangle of pixels lies within the clip.
    bool isVisible(const Rect& rect) const;

    /// Draws a sprite at its own size, with its pivot at the origin.
    void draw(const Sprite& sprite, const Affine& toPixels, const Paint& paint = {});
    /// The mesh's first triangle decides how finely the sprite is rasterised.
    void draw(const Mesh& mesh, const Sprite& sprite, const Affine& toPixels, const Paint& paint = {});
    void draw(const Mesh& mesh, const std::shared_ptr<Texture>& texture, const Affine& toPixels,
              const Paint& paint = {});
    /// Draws a mesh in its vertex colours alone.
    void drawSolid(const Mesh& mesh, const Affine& toPixels, const Paint& paint = {});

    /// Says whether what is drawn from now on fills only opaque pixels. A batch is opaque when all of it was.
    void drawOpaque(bool isOpaque) { drawingOpaque = isOpaque; }
    /// Says whether what is drawn from now on is fading with what holds it, as the parts of a popup that comes or goes
    /// are: a picture drawn so at less than full alpha hides nothing, and the corners of its quad that show nothing
    /// (`SpriteCache::Raster::clearCorners`) are left out of it. Its pixels are drawn as before, but for a rounding
    /// where its triangles interpolate the texture's coordinates a little otherwise.
    void drawFading(bool isFading) { drawingFading = isFading; }
    /// Says whether the opaque parts of the pictures drawn from now on hide what is under them, as `hideUnder` does;
    /// for what is drawn over most else. A picture said to be opaque throughout is left to its caller.
    void findCovers(bool isFinding) { findingCovers = isFinding; }

    Mark mark() const {
        return {static_cast<int>(vertices_.size()), static_cast<int>(indices_.size()),
                static_cast<int>(spritesTaken.size()), static_cast<int>(coversFound.size())};
    }
    /// Says that what was drawn from `from` on covers the whole target with opaque pixels, so that nothing before it
    /// can be seen: the batches before it are no longer given to a device. A mark before the last one given changes
    /// nothing.
    void hideBefore(Mark from);
    /// Says that what was drawn from `from` on covers a rectangle of the target's pixels, from its bottom left, with
    /// opaque pixels within the clip. The pixels under it are then left out of what was drawn before, by giving the
    /// device the same triangles with clips around it: those that remain are filled exactly as before. `isPlain` is
    /// true when the cover is of one colour; a picture's edges are filtered, so a margin of them is not counted.
    /// Only the few largest covers of a list are kept, and only large triangles are cut.
    void hideUnder(Mark from, const Rect& rect, bool isPlain);
    /// Where the triangles that can be seen begin.
    Mark shownFrom() const { return shownFrom_; }
    /// Draws again what another list of the same size drew between two of its marks, with the clips it had then, and
    /// batched as if it had been drawn here. What hid everything before it in the source hides it here too.
    void replay(const DrawList& source, Mark from, Mark to);
    /// Draws here what another list of the same size drew between two of its marks, just as drawing it again would:
    /// the same triangles, batched as if drawn here and as opaque as what is drawn now is said to be, with the covers
    /// that were found among them, and the sprites they took counted as drawn in this frame. For a part of a picture
    /// that has not changed. False, with nothing drawn, where drawing it again might draw something else: a sprite in
    /// it stood in for a size still to come, or was missing, or its cache has moved or dropped pixels since.
    bool copy(const DrawList& source, Mark from, Mark to);

    /// How the sprites drawn between two of its marks were taken: whether each was there at the size wanted, and
    /// where the cache had its rasters then (`SpriteCache::placesVersion`). Pixels drawn from them are those that
    /// drawing them again would give while the cache's places stay, and the triangles may be drawn again meanwhile.
    struct SpritesDrawn {
        const SpriteCache* cache = nullptr; ///< none where the marks are not of this list
        std::uint64_t places = 0;
        bool isWhole = false;

        /// Whether drawing them again now would take the same pixels from the same places.
        bool isAsNew() const;
    };
    SpritesDrawn spritesDrawn(Mark from, Mark to) const;
    /// Which raster each sprite drawn took.
    struct SpriteTaken {
        SpriteCache* cache = nullptr;
        std::uint64_t key = 0; ///< as the cache tells its rasters apart (`SpriteCache::Use`); 0 for none
        int level = 0;
        std::uint64_t places = 0; ///< the cache's `placesVersion` then
        bool isWhole = false;     ///< neither missing nor standing in for another size
    };
    /// Those of the sprites drawn between two of its marks, in the order drawn; none where the marks are not of this
    /// list.
    std::span<const SpriteTaken> spritesTakenWithin(Mark from, Mark to) const;

    /// Whether it draws what `other` draws, each vertex but `pixels` away at most: of the same size, with the same
    /// batches and triangles, and vertices of the same colours and texture coordinates.
    bool liesWithin(const DrawList& other, float pixels) const;

    /// All the triangles built, those that are hidden too; batches refer to them by their place in these. Where
    /// covers hide parts of what is under them, the indices are those of the cut triangles, and the hidden ones are
    /// before `shownFrom`.
    std::span<const DrawVertex> vertices() const { return vertices_; }
    std::span<const int> indices() const;
    /// Those that can be seen, in order.
    std::span<const DrawBatch> batches() const;
    /// Stretches of `indices`, within the batches, whose triangles fill only pixels that taking the nearest texel gives
    /// as filtering does: those filtered from texels of one colour alone, as the stretched middle of a frame is, and
    /// those that meet their texels pixel for pixel along each axis, or along one, where the texels they reach are
    /// alike along the other, as the stretched edges of a frame of one fill and a stretched gradient are. A device may
    /// take the nearest texel for them, and draw those said to be opaque without blending. In order, none overlapping
    /// another.
    struct UniformRun {
        int firstIndex = 0;
        int indexCount = 0;
        bool isOpaque = false;

        bool operator==(const UniformRun&) const = default;
    };
    std::span<const UniformRun> uniformRuns() const;
    /// Stretches of `indices`, each within a batch, with the pixels that their triangles may fill: those of one drawing
    /// each, bounded as it is built, so that what looks for the triangles over some pixels passes over those that lie
    /// elsewhere without bounding each. In order, none overlapping another; each of the indices of a batch shown is in
    /// one.
    struct Stretch {
        int firstIndex = 0;
        int endIndex = 0;
        PixelRect pixels;
    };
    std::span<const Stretch> stretches() const;
    /// Puts into `into`, counted from the list's first vertex, the triangles of a batch that may fill a pixel of
    /// `area`, and gives the pixels that they may fill there. Those of a stretch that lies wholly within it are all put
    /// in.
    PixelRect trianglesWithin(const DrawBatch& batch, PixelRect area, std::vector<int>& into) const;
    /// The pixels that the triangles of a batch may fill within `area`: around the stretches that it holds.
    PixelRect boundsWithin(const DrawBatch& batch, PixelRect area) const;

private:
    struct Shape;

    /// Of a quad that shows a whole raster, the polygon of it that is left where the corners that `clear` says show
    /// nothing are cut away (`SpriteCache::Raster::clearCorners`), in `trimmedVertices` and `trimmedIndices`: the
    /// pixels that it fills are drawn as the quad draws them, and the others would have drawn nothing. False, with
    /// nothing made, for another shape, or where too little would be left out to be worth the triangles.
    template <typename Raster>
    bool trimCorners(const Shape& shape, const Raster& raster, const std::array<int, 4>& clear);
    std::vector<Vertex> trimmedVertices;
    std::vector<int> trimmedIndices;
    /// `stretch` as the sprite cache takes it.
    void drawSprite(const Shape& shape, const Sprite& sprite, float density, const Paint& paint, Vec2i stretch = {});
    /// Takes the upright quads drawn from `from` on, of a picture whose texels within `opaque` are all opaque, as
    /// covers of the pixels that they fill from those texels alone.
    void hideUnderOpaqueTexels(Mark from, const PixelRect& opaque);
    /// What a raster knows of its texels, as its parts on its page (`SpriteCache::Raster`): where they are all of one
    /// colour, and which, all opaque, and the bands of rows and of columns alike.
    struct Uniform {
        PixelRect texels;
        Rgba8 color;
        PixelRect opaque;
        PixelRect alikeRows;
        PixelRect alikeColumns;
    };
    /// Of a raster of the sprite cache.
    template <typename Raster>
    static Uniform partsOnPage(const Raster& raster);
    void append(const Shape& shape, const std::shared_ptr<Texture>& texture, Vec2 uvOrigin, Vec2 uvSize,
                const Color& tint, BlendMode blend, const Uniform* uniform = nullptr);
    /// As `append`, for a shape some of whose triangles the nearest texel draws as filtering does (`uniformRuns`):
    /// those are noted, opaque where the texels and the vertices are, and those of transparent `uniform` texels,
    /// which would draw nothing, are left out. False, with nothing done, where none is.
    bool appendSplit(const Shape& shape, const std::shared_ptr<Texture>& texture, Vec2 uvOrigin, Vec2 uvSize,
                     const Color& tint, BlendMode blend, const Uniform& uniform);
    DrawBatch& batchFor(const std::shared_ptr<Texture>& texture, const PixelRect& clip, bool isOpaque);
    void replayHiding(const DrawList& source, Mark from, Mark to);
    /// With the batches' own opacity, or that given.
    void replayPart(const DrawList& source, Mark from, Mark to, std::optional<bool> isOpaque = std::nullopt);
    /// Something opaque drawn from `index` on, over the pixels of `hole`.
    struct Cover {
        int index = 0;
        PixelRect hole;
    };
    void addCover(const Cover& cover);
    /// Notes a cover found in what was drawn from `from` on, for a copy of that drawing to find it too. It hides
    /// something here only where that follows what is shown: a drawing that begins the list covers nothing yet, but
    /// a copy of it drawn over something else does.
    void coverFound(int from, const Cover& cover);
    /// Notes the raster that the cache answered last, or that it answered none, and whether it stood in.
    void noteSpriteTaken(bool isFound, int standInsBefore);

    /// What each drawing found, so that a copy of it can do the same: in the order drawn.
    struct CoverFound {
        int from = 0; ///< where the drawing that found it began
        Cover cover;
    };
    std::vector<SpriteTaken> spritesTaken;
    std::vector<CoverFound> coversFound;
    /// Takes over what the drawing between the marks took and found, for a drawing replayed at `start`.
    void takeNotes(const DrawList& source, Mark from, Mark to, Mark start);
    /// Brings `cutIndices` and `cutBatches` up to date.
    void cut() const;

    int width = 0;
    int height = 0;
    SpriteCache* sprites = nullptr;
    std::vector<PixelRect> clips;
    std::vector<DrawVertex> vertices_;
    std::vector<int> indices_;
    std::vector<DrawBatch> batches_;
    std::size_t firstShown = 0; ///< in `batches_`
    Mark shownFrom_;
    std::vector<Cover> covers; ///< the largest, in no order
    bool drawingOpaque = false;
    bool findingCovers = false;
    bool drawingFading = false;
    /// Of the triangles of the shape being split, what each is drawn as; kept for their memory.
    std::vector<std::uint8_t> triangleKinds;
    /// In `indices_`.
    std::vector<UniformRun> uniformRuns_;
    /// In `indices_`.
    std::vector<Stretch> stretches_;
    /// Adds the stretch of what was just drawn, from `firstIndex` to the end of the indices, over vertices within
    /// `low` and `high`.
    void noteStretch(int firstIndex, Vec2 low, Vec2 high);
    /// Adds the parts of `from` between two indices, copied to `to` on.
    static void noteStretchesCopied(std::vector<Stretch>& stretches, std::span<const Stretch> from, int firstIndex,
                                    int endIndex, int to);
    /// Calls `each(from, to, pixels)` for the parts of a batch's indices, in order: those of each stretch with its
    /// pixels, and any that lie in none with null.
    template <typename Each>
    void forStretches(const DrawBatch& batch, const Each& each) const;
    /// Adds a run, joined to the last where it follows it.
    static void noteUniform(std::vector<UniformRun>& runs, const UniformRun& run);
    /// Adds the parts of `from` between two indices, copied to `to` on.
    static void noteUniformCopied(std::vector<UniformRun>& runs, std::span<const UniformRun> from, int firstIndex,
                                  int endIndex, int to);

    // What the device is given when covers hide parts of the list, built when it is first asked for.
    mutable bool isCut = false;
    mutable std::vector<int> cutIndices;
    mutable std::vector<DrawBatch> cutBatches;
    /// Where the cut copied the indices from: `from` to `to` in `indices_`, to `at` on in `cutIndices`.
    struct CutSegment {
        int from = 0;
        int to = 0;
        int at = 0;
    };
    mutable std::vector<CutSegment> cutSegments;
    mutable std::vector<UniformRun> cutUniformRuns;
    mutable std::vector<Stretch> cutStretches;
    /// Brings `cutUniformRuns` and `cutStretches` up to date with the cut.
    void mapUniformRuns() const;
    /// Consecutive triangles partly under the same cover, and how many pixels cutting them around it spares.
    struct Run {
        const Cover* cover = nullptr; ///< null for those under none
        std::int64_t spared = 0;
        bool isCut = false;
    };
    /// A triangle that is not hidden, as its first index, the pixels it may fill and its run; or consecutive ones of
    /// a stretch that no cover drawn after it reaches, all with the stretch's pixels.
    struct Triangle {
        int index = 0;
        PixelRect pixels;
        int run = 0;
        int indexCount = 3;
    };
    mutable std::vector<Run> runs;
    mutable std::vector<Triangle> triangles;
    /// Where a batch's triangles and runs are among all of them.
    struct BatchCut {
        int firstTriangle = 0;
        int endTriangle = 0;
        int firstRun = 0;
        int endRun = 0;
    };
    /// What the last cut was made from: a list drawn again as it was, as a still screen's is frame after frame, keeps
    /// the triangles and batches cut then, and each batch drawn as it was its triangles and runs.
    struct CutFrom {
        /// A run, with its cover's place in `covers`, or -1.
        struct KeptRun {
            int cover = -1;
            std::int64_t spared = 0;
        };
        bool isKept = false;
        int width = 0;
        int height = 0;
        int shownFrom = 0; ///< in the indices
        std::vector<int> indices;
        std::vector<Vec2> places; ///< of the vertices, which alone decide where they are cut
        std::vector<DrawBatch> batches;
        std::vector<Cover> covers;
        std::vector<BatchCut> batchCuts; ///< of the batches that may be cut, from the first shown
        std::vector<Triangle> triangles;
        std::vector<KeptRun> runs;
    };
    mutable CutFrom cutFrom;
    bool isCutAsBefore() const;
};

} // namespace Engine
