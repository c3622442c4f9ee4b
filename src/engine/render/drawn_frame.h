#pragma once

#include "engine/render/bitmap.h"
#include "engine/render/draw_list.h"

#include <cstdint>
#include <span>
#include <vector>

namespace Engine {

/// What a device drew into a picture it keeps, so that the next list for it can be told apart from it. Wherever the
/// two fill pixels differently lies within the rectangles that `changesFor` gives, and everywhere else the picture
/// is already what the new list would draw: the same triangles, in the same order, with the same clips and from
/// textures that show the same, cover each pixel there in both.
class DrawnFrame {
public:
    /// A texture as a batch drew from it: the same `content` of the same texture shows the same pixels. A device
    /// gives a texture a new `content` whenever what it holds may have changed.
    struct Source {
        const void* texture = nullptr;
        std::uint64_t content = 0;
        bool operator==(const Source&) const = default;
    };

    /// Where a texture's pixels changed from one `content` to the next, of its texels from its top left: everywhere
    /// else it shows what it showed. A triangle that draws only from texels away from those draws as it drew, so a
    /// picture that comes onto a page that the screen draws from has only itself drawn again, and a still start that
    /// draws from that page stays.
    struct Change {
        const void* texture = nullptr;
        std::uint64_t from = 0;
        std::uint64_t to = 0;
        int width = 0;
        int height = 0;
        std::vector<PixelRect> areas;
    };

    /// How many rectangles the changes are gathered into at most: enough for the figures that stand about a screen
    /// and breathe, each apart, where fewer would take the still pixels between them in.
    static constexpr std::size_t mostRegions = 16;

    /// Where drawing `list`, from `sources` (one for each of its batches) over `background`, would change the picture
    /// that the list kept last left; then keeps `list` in its place. All of the picture when none is kept, when its
    /// size or background differ, or when there are more batches than sources. A source whose content is not that
    /// of the list before counts whole, unless `changed` tells where it changed since.
    std::vector<PixelRect> changesFor(const DrawList& list, std::span<const Source> sources, Rgba8 background,
                                      std::span<const Change> changed = {});
    /// Of the list kept last, the pixels that its batch `index` may fill.
    PixelRect boundsOf(std::size_t index) const { return now.batches[index].bounds; }
    /// How many triangles the list kept last begins with that the one kept before it began with too, drawn the same
    /// way: from textures that show the same, within the same clips, as opaque, over the same background, on a
    /// picture of the same size. What those draw is the same in both, pixel for pixel, however they are batched.
    /// None when no list was kept before.
    std::size_t sameStart() const { return sameStart_; }
    /// How many triangles the list kept last begins with that pair one to one with those the one kept before began
    /// with, drawn the same way, though some may have moved or changed colour: as long as those that differ cover no
    /// more than a quarter of the picture, counting where each was and where it is. At least `sameStart`.
    std::size_t alikeStart() const { return alikeStart_; }
    /// How many triangles the list kept last begins with whose corners all come before the first vertex at which it
    /// and the one kept before differ, those that covers hid counted: the same triangles in both, however covers cut
    /// and batched them, though they may be drawn from other textures or within other clips. A guess at what stays
    /// where the starts do not pair one to one; none when no list was kept before.
    std::size_t likelyStart() const;
    /// Where what the first `triangles` of the list kept last draw differs from what the same number of the one
    /// kept before drew; elsewhere the two starts leave the same pixels. No more than `alikeStart` triangles.
    std::vector<PixelRect> startChanges(std::size_t triangles) const;
    /// Where a picture that shows the list kept before is to be drawn again, from its first triangle, for it to show
    /// only what the first `triangles` of the list kept last draw there, and elsewhere what the list kept last draws:
    /// `changes`, given by `changesFor`, and where those triangles differ from as many of the list before
    /// (`startChanges`). In rectangles that do not overlap; the whole picture where the two lists do not begin alike
    /// for that many.
    std::vector<PixelRect> startRedrawnWithin(std::span<const PixelRect> changes, std::size_t triangles) const;
    /// Where the list kept before drew past its first `triangles`: outside the changes, a picture that shows it shows
    /// those triangles of the list kept last with these over them, as the list kept last draws them there too.
    std::vector<PixelRect> pastStartBefore(std::size_t triangles) const;

private:
    struct Batch {
        Source source;
        PixelRect clip;
        bool isOpaque = false;
        int firstVertex = 0;
        int firstIndex = 0;
        int indexCount = 0;
        PixelRect bounds; ///< of its triangles, within the clip
    };
    /// A list as kept: its triangles' vertices by value, as lists reuse their memory.
    struct Kept {
        int width = 0;
        int height = 0;
        Rgba8 background;
        std::vector<DrawVertex> vertices;
        std::vector<int> indices;
        std::vector<Batch> batches;
    };

    void keep(const DrawList& list, std::span<const Source> sources, Rgba8 background);
    /// Whether a batch of the list kept before and one of the list kept now draw alike: from the same texture, within
    /// the same clip, as opaque; from the same content of it, or from one whose changes since are known (`changed`),
    /// where only their triangles that reach those may draw otherwise.
    bool drawsLike(const Batch& before, const Batch& now) const;
    /// Of a batch drawn now whose texture's content changed since the list before, where; null where not known.
    const Change* changeOf(const Batch& before, const Batch& now) const;
    /// How far the starts that `sameStart` and `alikeStart` tell of have been counted.
    struct StartCount {
        std::size_t alike = 0;    ///< triangles that pair one to one so far
        std::int64_t differs = 0; ///< the pixels that those of them that differ cover, where they were and are
        bool isCounting = true;   ///< until the lists part, or what differs covers too much
    };
    /// Goes on counting the starts from the first triangle of the lists' batch `batch`, all of those before it having
    /// been counted, keeping the bounds of those that differ within the alike start.
    void countStartsFrom(StartCount& start, std::size_t batch);
    /// Counts into the starts a pair of triangles that differ, with their bounds before and now; one that draws the
    /// same only adds to `StartCount::alike`.
    void countDiffering(StartCount& start, const PixelRect& was, const PixelRect& is);
    /// Adds what differs between the batches of the list kept before and those kept now that lie between those that
    /// they begin and end alike with.
    void compareBetween(std::span<const Batch> old, std::span<const Batch> fresh);
    /// Adds what differs between two batches that draw alike, the triangles of the one kept before against those of
    /// the one kept now.
    void compare(const Batch& before, const Batch& now);
    /// Adds the pixels that all the triangles of a batch may fill, of the list kept before or now.
    void addAll(const Kept& list, const Batch& batch);
    void addTriangle(const Kept& list, const Batch& batch, int triangle);
    void add(PixelRect rect) { addTo(regions, rect); }
    static void addTo(std::vector<PixelRect>& into, PixelRect rect);
    PixelRect triangleBounds(const Kept& list, const Batch& batch, int triangle) const;
    bool isSameTriangle(const Batch& before, const Batch& now, int triangleBefore, int triangleNow) const;

    Kept before;
    Kept now;
    std::vector<Change> changed;
    bool isKept = false;
    std::size_t sameStart_ = 0;
    std::size_t alikeStart_ = 0;
    /// Of the triangles counted in `alikeStart`, those that differ: where each was and is, by its place in the list.
    struct Differing {
        std::size_t triangle = 0;
        PixelRect bounds;
    };
    std::vector<Differing> differing;
    std::vector<PixelRect> regions;
    /// For `compareBetween`: how many pairs of batches that draw alike can be kept from each pair of places on.
    std::vector<std::uint16_t> pairsFrom;
    /// How many pairs of batches `compareBetween` weighs at most; past that, all of them count whole.
    static constexpr std::size_t mostPairsAligned = std::size_t{256} * 256;
};

} // namespace Engine
