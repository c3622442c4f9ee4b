#pragma once

#include "engine/render/sprite.h"

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <limits>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace Engine {

class Texture;

enum class SpriteLook : std::uint8_t { Normal, Grey, Silhouette };

/// Gives sprites their pixels. Each is rasterised when it is first drawn at a size, in steps of half an octave, and
/// packed into a shared page; what has not been drawn for a while makes room. A sprite is therefore never shrunk to
/// less than half, which is what keeps it from shimmering, and what is on screen together nearly always shares a page.
///
/// A coarse frame rasterises only what is cheap itself: it orders what it lacks from the picture workers and shows the
/// nearest size it has meanwhile, or nothing. Each sprite's cost is judged before it is made, from what its last
/// rasterisation took, on a worker or in a frame; one never made is cheap only if it is tiny. What a coarse frame does
/// spend, on those, on taking in the workers' pixels and on repacking the pages, the device's bringing them across to
/// its copies of the pages included, is bounded by measured time, and the memory of a new page comes from a worker too.
/// Answers that arrive after the cache has gone are dropped.
class SpriteCache {
public:
    /// Where a sprite's pixels are.
    struct Raster {
        std::shared_ptr<Texture> texture;
        Vec2 uvOrigin{};
        Vec2 uvSize{};
        PixelRect area; ///< with a margin of one pixel that repeats the edge
        /// Within `area`, margin included: the largest rectangle of pixels that are all opaque; empty if none is.
        PixelRect opaque;
        /// Within `area`, margin included: the largest rectangle of pixels that are all alike, `uniformColor`, as the
        /// middle of a frame of one colour is; empty if there is none of at least 3 by 3.
        PixelRect uniform;
        Rgba8 uniformColor;
        /// Within `area`, margin included: the most rows in a row that are all alike, across the whole width, as in the
        /// middle band of a frame whose fill is of one colour; and the most columns so, as in a gradient that runs
        /// from top to bottom. Empty where there are not 3 such.
        PixelRect alikeRows;
        PixelRect alikeColumns;
        /// Within `area`, margin included, at its top left, top right, bottom right and bottom left corners: how far
        /// from each a diagonal line may be drawn, in pixels along either side, with every pixel nearer the corner
        /// than the line fully transparent, as around a round picture. 0 where the corner's own pixel is not.
        std::array<int, 4> clearCorners{};
        int level = 0; ///< it has 2^(level / 2) pixels to the art pixel
        std::int64_t lastUsed = 0;
    };

    /// How long a coarse frame may spend on pixels before it makes do with what it has.
    static constexpr std::chrono::nanoseconds defaultTimePerFrame = std::chrono::milliseconds(1);
    /// A raster is dropped to make room once it has not been drawn for more than this many of the cache's own frames
    /// (`framesBegun`), and never sooner.
    static constexpr int framesKeptWhenFull = 120;

    explicit SpriteCache(std::chrono::nanoseconds timePerFrame = defaultTimePerFrame);
    ~SpriteCache();

    /// With `mayBeCoarse`, a frame that lacks pixels makes do with the sizes it has for the rest.
    void beginFrame(bool mayBeCoarse);
    /// How long a coarse frame may spend on pixels from now on: longer for a frame that draws nothing else.
    void setTimePerFrame(std::chrono::nanoseconds time) { timePerFrame = time; }
    std::chrono::nanoseconds timePerFrameOnPixels() const { return timePerFrame; }
    /// What bringing pixels stored on a page across to a device's copy of it takes, as the device has measured it: so
    /// much for each piece and so much more for each pixel. The device brings across what a frame stored before it
    /// draws from the page, so a coarse frame counts that with the rest of what it spends on pixels, and what would
    /// not fit waits for the next frames. While it is nothing, as for a device that draws from the pages' own pixels,
    /// only the moves of a page packed afresh are bounded, in pixels.
    void setBringingAcross(std::chrono::nanoseconds perPiece, double perPixelNanoseconds) {
        bringingPerPiece = perPiece;
        bringingPerPixel = perPixelNanoseconds;
    }

    /// The sprite with about `density` pixels to the art pixel, rasterised at once if need be. The answer is good
    /// until the next call. On an axis where `stretch` is more than 0 it has exactly that many pixels instead, for a
    /// sprite drawn stretched evenly along it over as many, so that its pixels meet the target's one for one.
    const Raster& find(const Sprite& sprite, float density, SpriteLook look, Vec2i stretch = {});
    /// As `find`, but a coarse frame waits for nothing: a size that is not there yet is ordered from the workers, and
    /// meanwhile the nearest size stands in, or null for a sprite that has none; only a cheap sprite that has none is
    /// made at once, if it fits in what the frame's time has left. A screen full of new pictures thus
    /// comes in a frame or two later instead of in one long frame. A stretched size that is not there yet has the
    /// sprite's own size stand in, as found without the stretch.
    const Raster* findInTime(const Sprite& sprite, float density, SpriteLook look, Vec2i stretch = {});
    /// Which size of which sprite a drawing took its pixels from.
    struct Use {
        std::uint64_t key = 0;
        int level = 0;
    };
    /// The raster that `find`, `findInTime` or `solid` answered last.
    const Use& lastFound() const { return lastFound_; }
    /// Counts a raster as drawn in this frame, as the drawing that took it is copied rather than drawn again; one that
    /// has gone meanwhile is passed over.
    void markUsed(const Use& use);
    /// How many frames the cache has begun: its rasters age by these alone, not by frames that draw none of them.
    std::int64_t framesBegun() const { return frame; }
    /// Changes whenever a raster that was answered before may be found elsewhere now, or not at all: when rasters move
    /// to other pages or other places on their page, or are dropped, or a nearer size of a sprite comes in place of the
    /// one above it that served. A drawing is as good as new while it stays.
    std::uint64_t placesVersion() const { return placesVersion_; }
    /// Changes whenever the `placesVersion` of any cache does: a drawing that was where it was when this last read the
    /// same is there still, whatever caches it took from.
    static std::uint64_t anyPlacesVersion() { return anyPlacesVersion_.load(std::memory_order_relaxed); }
    /// How many answers of `findInTime` in this frame stood in for a size still to come, or were null: a drawing that
    /// has them is not to be kept.
    int standInsThisFrame() const { return standIns; }
    /// How many rasters the frames have made themselves since the cache was made, rather than had them from the
    /// workers; and how many the frames have ordered from the workers as they found them missing, each showing a
    /// stand-in or nothing until they came. Neither counts what was ordered ahead (`prepare`).
    std::int64_t madeInFrames() const { return madeInFrames_; }
    std::int64_t missedInFrames() const { return missedInFrames_; }
    /// Orders the pixels of a sprite that is about to be drawn, so that they are there when it is.
    void prepare(const Sprite& sprite, float density, SpriteLook look, Vec2i stretch = {});
    /// While set, `findInTime` only orders what is missing, as `prepare` does, and answers null: for walking what is
    /// about to be shown without drawing it.
    void setOrderingOnly(bool value) { orderingOnly = value; }
    /// While set, what `prepare`, or `findInTime` ordering only, orders is held for the frames to claim: each size is
    /// ordered as it is asked for, and once it has come it is stored only when a frame wants that very size and would
    /// order it otherwise, lacking it. The frames thus find the sizes that they would have had made, no other, and so
    /// draw the same pixels as without it, only sooner. For what is about to be shown beside much else that is not,
    /// such as a stage's pictures while it loads, of which the frames first show only what is in view. What nothing
    /// claims goes after as long as an undrawn raster is kept, and is left out of the sizing of the pages until then.
    void setHoldingOrders(bool value) { holdingOrders = value; }
    /// While set, what `prepare`, or `findInTime` ordering only, finds made counts as drawn in this frame: for
    /// pictures ordered ahead of a view's showing, so that those of them that are there already are not the first to
    /// go when the pages fill with the rest.
    void setKeepingFound(bool value) { keepingFound = value; }
    /// Has the next frame take in every raster that has come from the workers for what it draws, however long that
    /// takes, rather than leave some to later frames: for the first frame of a screen whose pictures were awaited
    /// before it showed, which would otherwise show stand-ins for pictures that are there.
    void takeAllDeliveredNextFrame() { takesAllDeliveredNext = true; }
    /// While set, `findInTime` neither draws nor orders: it counts what the sizes that it is asked for would take of
    /// the shared pages, each size once, and answers null. For sizing the pages for what is about to be shown
    /// (`expect`).
    void setMeasuringOnly(bool value);
    /// What `findInTime` has counted since measuring was last set, in pixels, margins included.
    std::int64_t measuredPixels() const { return measuredPixels_; }
    /// Of those, the sizes that the cache neither holds nor has ordered.
    std::int64_t measuredNewPixels() const { return measuredNewPixels_; }
    /// Pictures of about that many pixels are about to be shown together, as when a stage loads: unless the page is
    /// that large already, the cache orders at once one page that they would fill half of at most, and is repacked onto
    /// it (after a repack under way). The page is thus made once, while what shows them is still loading, rather than
    /// grow a step at a time, a new page for the device each step, in the frames that show them as they come. It never
    /// shrinks the page.
    void expect(std::int64_t pixels);
    /// As `expect`, for pictures of about that many pixels that are about to be shown beside all that the cache holds
    /// and has ordered, as a screen's are beside those of the screens before it: unless the page is large enough for
    /// all of them already, the cache orders at once one page that they would fill half of at most, and is repacked
    /// onto it, a repack under way included, so that a device can make the page's copy before the screen shows.
    void expectBeside(std::int64_t pixels);
    /// As `expectBeside`, once measuring has counted the pictures that are about to be shown in place of all that the
    /// cache holds, as a first screen's are in place of the start-up's loading screens: what it holds or has ordered
    /// of other sprites goes, and unless the page is of the size that what is left and what was counted would fill
    /// half of at most, it is repacked onto a page of that size, smaller or larger, ordered at once. The page is thus
    /// sized for the screen as it first shows, rather than keep what the loading screens grew it to until a sweep.
    void expectInstead();
    /// Whether the page that `expect` asked for has come, with its copy readied as far as the device has said
    /// (`checkOrderedPage`); true if it asked for none.
    bool hasExpectedPage() const;
    /// Whether pictures ordered from the workers have yet to come.
    bool isAwaitingOrders() const;
    /// Stores what has come from the workers, whatever it was ordered for, as far as the frame's time allows, and draws
    /// nothing: for a frame that draws none of it, held before the frame that will, so that that frame finds it
    /// stored. Whether some of it is left for a later frame.
    bool takeInArrived();
    /// The textures of the shared pages, those being left by a repack included.
    std::vector<std::shared_ptr<Texture>> pageTextures() const;
    /// Whether rasters are still being moved onto other pages, or packed afresh on theirs, over the coming frames.
    bool isRepacking() const { return !retiring.empty() || isCompacting; }
    /// Calls `then`, now or once rasters on their way from the workers have come, with whether the sprite of that
    /// fingerprint is opaque throughout at `size` as the rasters of it that any cache has made tell: not if one at no
    /// more pixels either way had a pixel less than opaque, as such a gap shows at any larger size too; so if one at
    /// that very size had none. None where they do not tell and no raster within that size is on its way. Main thread
    /// only.
    static void whenOpacityKnown(std::uint64_t fingerprint, Vec2i size,
                                 std::function<void(std::optional<bool> isOpaque)> then);
    /// A patch of plain white.
    const Raster& solid() { return find(white, 1, SpriteLook::Normal); }

    std::size_t pageCount() const { return pages.size(); }
    /// The size of the pages that rasters go onto, or will once a repack has ended.
    Vec2i currentPageSize() const { return pageSize; }
    /// The texture of a page that has been ordered since the last call, which the cache will switch to once its pixels
    /// have come, so that a device can make its copy ahead; null if none. It is held no longer than the order.
    std::shared_ptr<Texture> takeOrderedPage();
    /// Asks `isReadied` whether the device has readied the page ordered last. Until it has, a coarse frame leaves that
    /// page unused for a little while after its pixels have come, so that the device can make its copy in a frame that
    /// has room; a screenshot waits for nothing.
    void checkOrderedPage(const std::function<bool(const Texture&)>& isReadied);

private:
    /// A row of rasters of similar height.
    struct Shelf {
        int y, height, filled;
    };
    struct Page {
        std::shared_ptr<Texture> texture;
        std::vector<Shelf> shelves;

        /// Empty if there is no room.
        PixelRect reserve(int width, int height);
        /// Each row is left as long as the rightmost of the rasters that it still `held` needs; a row with none of
        /// them is free for rasters of any height.
        void giveBack(const std::vector<const Raster*>& held);
        /// How far down its shelves reach.
        int usedHeight() const { return shelves.empty() ? 0 : shelves.back().y + shelves.back().height; }
    };
    /// Where a raster of that size goes on a page of that size with those rows; empty if there is no room.
    static PixelRect reserveOn(std::vector<Shelf>& shelves, Vec2i page, int width, int height);
    /// What the last rasterisation of a sprite took, in any look, without storing it.
    struct Cost {
        std::chrono::nanoseconds took{};
        std::int64_t pixels = 0;
    };
    /// Pixels ordered from the workers: with their margin and look, once they have come.
    struct Order {
        int level = 0;
        /// What its raster will take of a shared page, with its margin; 0 for one that gets a texture of its own.
        std::int64_t sharedPixels = 0;
        Vec2i sharedSize{}; ///< the same as a width and a height
        std::optional<Bitmap> pixels;
        PixelRect opaque; ///< of `pixels`, as in a raster
        PixelRect uniform;
        Rgba8 uniformColor;
        PixelRect alikeRows;
        PixelRect alikeColumns;
        std::array<int, 4> clearCorners{};
        std::int64_t ordered = 0;
        std::int64_t arrived = 0;
        /// For a frame to claim (`setHoldingOrders`): what its making took is noted only once a frame has it, as
        /// it would have been had the frame ordered or made it.
        bool isHeld = false;
        Cost cost;
        std::uint64_t fingerprint = 0; ///< of the sprite
    };
    /// What the workers' answers reach, which goes with the cache.
    struct Mailbox {
        std::unordered_map<std::uint64_t, std::vector<Order>> orders;
        std::unordered_map<std::uint64_t, Cost> costs; ///< by fingerprint

        std::optional<Bitmap> sparePage;
        /// What the spare page's pixels go into, made with the order, so that a device can ready its copy meanwhile.
        std::shared_ptr<Texture> spareTexture;
        bool isSpareReadied = true;               ///< unless the device has yet to ready `spareTexture`
        std::int64_t spareArrived = 0;            ///< the frame in which the spare page's pixels came
        std::optional<std::int64_t> spareOrdered; ///< the frame, while the answer is awaited
        Vec2i spareOrderedSize{};
        std::uint64_t spareSerial = 0; ///< of the order last given, whose answer alone is taken
        /// Memory for a page's rasters packed afresh in its place (`startCompacting`), once it has come.
        std::optional<Bitmap> compactedPage;
        std::uint64_t compactionSerial = 0; ///< of the order last given, whose answer alone is taken
        std::int64_t frame = 0;
    };

    static std::uint64_t keyOf(const Sprite& sprite, SpriteLook look, Vec2i stretch = {}) {
        return sprite.fingerprint() + static_cast<std::uint64_t>(look) +
               static_cast<std::uint64_t>(stretch.x) * 0x9e3779b97f4a7c15ULL +
               static_cast<std::uint64_t>(stretch.y) * 0xc2b2ae3d27d4eb4fULL;
    }
    bool isOutOfTime() const { return mayBeCoarse && timeSpent >= timePerFrame; }
    /// Whether a step that takes about that long may be taken in the frame, if what it spends on pixels is to stay
    /// `within` that: any, in a frame that may not be coarse or has spent nothing on pixels yet, so that every step is
    /// taken at last.
    bool isFirstOrFits(std::chrono::nanoseconds cost, std::chrono::nanoseconds within) const {
        return !mayBeCoarse || timeSpent == std::chrono::nanoseconds::zero() || timeSpent + cost <= within;
    }
    /// The size that would serve that level, if it is near enough.
    static Raster* fitting(std::vector<Raster>& sizes, int level);
    static Raster* nearest(std::vector<Raster>& sizes, int level);
    /// Whether a coarse frame may make that size of the sprite itself, from what its last rasterisation took.
    bool isCheapToMake(const Sprite& sprite, int level, Vec2i stretch) const;
    /// About how long storing a worker's raster of that many pixels takes, as the last ones took.
    std::chrono::nanoseconds takingInTime(std::int64_t pixels) const;
    /// About how long a device takes to bring a piece of that many pixels across, as it measured (`setBringingAcross`).
    std::chrono::nanoseconds bringingAcrossTime(std::int64_t pixels) const;
    bool isBringingAcrossKnown() const { return bringingPerPiece.count() > 0 || bringingPerPixel > 0; }
    void measure(const Sprite& sprite, float density, SpriteLook look, Vec2i stretch);
    /// Unless something that would serve has been ordered already; whether it ordered. An order held for a claim
    /// (`setHoldingOrders`) serves its own size alone, and becomes the frames' own when one of them orders that size.
    bool order(const Sprite& sprite, std::uint64_t key, int level, SpriteLook look, Vec2i stretch, bool isHeld = false);
    /// The page's share in what has just been ordered, or in a held order that a frame has made its own.
    void fitOrdered(const Order& order);
    /// The raster of a held order that has come (`setHoldingOrders`), stored where a frame would make it itself, as
    /// such a frame would store it; empty if there is none, or it needs a new page while that may not be made in the
    /// frame.
    std::optional<Raster> claimHeld(const Sprite& sprite, std::uint64_t key, int level, bool mayWait);
    /// What an order that has come knows of its raster, but where it goes.
    static Raster rasterOf(const Order& order);
    /// Adds a size of a sprite to those it has: where it is nearer than one of them that was answered for the size that
    /// it serves, the places change, as drawings made before would now take it instead.
    Raster& addSize(std::vector<Raster>& sizes, Raster raster);
    /// Null if the page that it needs is not there yet.
    Raster* takeDelivery(std::vector<Raster>& sizes, std::uint64_t key, int level, bool mayWait);
    /// Empty if it needs a new page while that may not be made in the frame.
    std::optional<Raster> rasterise(const Sprite& sprite, int level, SpriteLook look, bool mayWait, Vec2i stretch);
    /// False, and nothing done, if it needs a new page while that may not be made in the frame. Unshared pixels are
    /// moved into a texture of their own.
    bool store(Raster& raster, Bitmap& pixels, bool mayWait);
    static void mapUvs(Raster& raster);
    /// Where a shared raster of that size goes; empty if it needs a new page while that may not be made in the frame.
    PixelRect reserve(int width, int height, bool mayWait, std::shared_ptr<Texture>& texture);
    void orderSparePage();
    /// Repacks onto pages of that size, and orders the first of them at once.
    void growForExpected(Vec2i size);
    /// The spare page that has come goes, with the texture made for it.
    void dropSparePage();
    bool dropUnused(int frames);
    /// Gives the pages back the room of the rasters that have gone.
    void giveBackRows();
    /// How many pixels the rasters that share pages have.
    std::int64_t sharedPixels() const;
    /// How many of those the rasters ordered and not yet stored will add, arrived or not.
    std::int64_t orderedPixels() const;
    /// The sizes of the shared rasters ordered and not yet stored, with their margins, the tallest first.
    std::vector<Vec2i> sharedOrderSizes() const;
    /// Whether the rows of the pages as they are leave room for all of those.
    bool rowsTakeOrders() const;
    /// Whether a repack onto a page of that size, or a page packed afresh in its place, would leave room for them
    /// beside the shared rasters drawn of late, as those are laid out first.
    bool repackTakesOrders(Vec2i size, bool isAfresh) const;
    /// Asks for a larger page ahead, from this frame on, where the rasters ordered would find the pages full and
    /// packing the page afresh would not make room for them: the page would otherwise be packed afresh for nothing, and
    /// grow only once that has failed, while the pictures that are to go on it wait.
    void expectRoomForOrders();
    /// The page size to repack onto once the pages are full: one that what is stored and what found the pages full
    /// in this frame would fill half of at most, and that all that is still to come fits on too, so that pages that
    /// fill while many pictures are on their way grow once rather than a step at a time.
    Vec2i pageSizeAfterOverflow(std::int64_t overflowing) const;
    void dropStaleOrders();
    /// Moves every raster onto new pages of that size.
    void startRepacking(Vec2i size);
    /// Repacks the one page onto itself, as a repack that keeps its size would only make a device make a new copy of
    /// it: once the page's pixels are back from the device and memory for the new packing has come from a worker, the
    /// rasters are packed afresh into that memory, as many in a frame as its time allows, while the page is drawn from
    /// as it was; then the page takes those pixels whole. What finds the page full meanwhile waits, as it would for a
    /// repack.
    void startCompacting();
    /// Takes the compaction as far as the frame's time allows, or `atOnce` to its end; false while it goes on.
    bool continueCompacting(bool atOnce);
    /// Lays out the page's rasters afresh; false, with a repack started instead, if the page cannot hold them so.
    bool layOutCompaction();
    /// Ends a compaction that has not packed the page, leaving the page as it was, or, once rasters have begun to move
    /// to their new places, with them all there.
    void stopCompacting();
    /// Once all the moves have been copied: false, with a repack started instead, if a raster on the page has none.
    bool startMoving();
    /// Moves the rasters to their new places on the page as far as the frame allows, or `atOnce` all of them, each
    /// written into the page from the new packing; false while some have still to move.
    bool moveInTime(bool atOnce);
    /// The page takes its new rows.
    void endCompaction();
    void continueRepacking();
    /// Brings back from the device as many rows of the pixels of a page about to be read as the frame has time for;
    /// true once they are all in memory, or could not be brought back.
    bool bringBackInTime(Texture& page);
    /// Drops the rasters of pages whose pixels a device could not give back or lost, so that those pictures are made
    /// again, and clears those pages, or lets them go if they were being left; false if no page lost any.
    bool makeAgainWhatWasLost();

    Sprite white{{.size = Vec2(4)}};
    std::unordered_map<std::uint64_t, std::vector<Raster>> rasters;
    Vec2i pageSize; ///< grows before a second page is settled for, and shrinks when much less is drawn
    std::vector<Page> pages;
    /// Pages of an earlier packing, whose rasters are being moved to `pages`.
    std::vector<std::shared_ptr<Texture>> retiring;
    std::size_t pagesNeeded = 1; ///< as the last repacking found
    /// The frame in which the last repacking ended.
    std::int64_t repackedAt = std::numeric_limits<std::int64_t>::min() / 2;
    int repacksAtItsSize = 0;         ///< the last repackings in a row that kept the pages' size
    bool isCompacting = false;        ///< from `startCompacting` until the page has been packed afresh
    std::int64_t compactingSince = 0; ///< the frame
    /// A raster's move as the page is packed afresh: from where it is to where it goes.
    struct Move {
        PixelRect from, to;
    };
    /// The packing under way, once laid out: the moves, tallest first, of which `movesCopied` have been copied into
    /// `compacted`, the memory from the worker, and the rows that the page will have and how far down they reach.
    struct Compaction {
        Bitmap compacted;
        std::vector<Move> moves;
        std::size_t movesCopied = 0;
        int usedHeight = 0;
        std::vector<Shelf> shelves;
        /// Once all have been copied, the rasters go to their new places on the page a few at a time (`moveInTime`):
        /// of each move, the others that it waits for, as they are where it goes; whether it has been made; whether
        /// its raster was set aside where no raster goes, to let others move, its move then starting there; the
        /// moves still to make; and the places that rasters have moved to.
        bool isMoving = false;
        std::vector<std::vector<std::size_t>> blockedBy;
        std::vector<bool> hasMoved;
        std::vector<bool> isSetAside;
        std::vector<std::size_t> toMove;
        std::unordered_set<std::uint64_t> arrived;
    };
    std::optional<Compaction> compaction;
    /// Whether a raster found the pages full in this frame, and how many pixels those made in the frame have: they are
    /// repacked with the rest, and those ordered are counted with the orders.
    bool isOverflowing = false;
    std::int64_t pixelsOverflowing = 0;
    /// The page size that `expect` asked for while a repack was under way, until it has ended; none while zero.
    Vec2i expectedPageSize{};
    /// Whether shared rasters have been ordered since the frame began, for `expectRoomForOrders` in the next.
    bool areOrdersToBeFitted = false;
    /// The sprites and sizes met while measuring last, by key and level, until measuring is set again.
    std::set<std::pair<std::uint64_t, int>> measured;
    std::int64_t measuredPixels_ = 0;
    std::int64_t measuredNewPixels_ = 0;
    bool measuringOnly = false;
    std::shared_ptr<Mailbox> mailbox;
    std::weak_ptr<Texture> orderedPage; ///< until `takeOrderedPage`
    std::int64_t frame = 0;
    std::chrono::nanoseconds timePerFrame;
    std::chrono::nanoseconds timeSpent{}; ///< on pixels, in this frame
    double takingInPerPixel = 0;          ///< nanoseconds, a running mean of the workers' rasters stored
    std::chrono::nanoseconds bringingPerPiece{};
    double bringingPerPixel = 0; ///< nanoseconds
    /// What the making of held orders that frames have made their own took, noted as the next frame begins, as their
    /// answers would have been had the frames ordered them.
    std::vector<std::pair<std::uint64_t, Cost>> costsToNote;
    std::int64_t madeInFrames_ = 0;
    std::int64_t missedInFrames_ = 0;
    /// Nanoseconds, a running mean of a page's pixels brought back from the device; to start with, what a driver
    /// without a card took.
    double readingBackPerPixel = 8;
    int standIns = 0;               ///< in this frame
    int takenInThisFrame = 0;       ///< of the workers' rasters
    bool takesAllDelivered = false; ///< in this frame (`takeAllDeliveredNextFrame`)
    bool takesAllDeliveredNext = false;
    bool mayBeCoarse = false;
    bool orderingOnly = false;
    bool holdingOrders = false;
    bool keepingFound = false;
    Use lastFound_;
    std::uint64_t placesVersion_ = 0;
    static inline std::atomic<std::uint64_t> anyPlacesVersion_{0};
    /// Every place where the rasters move or go: this cache's version and the one of all caches.
    void placesChanged() {
        ++placesVersion_;
        anyPlacesVersion_.fetch_add(1, std::memory_order_relaxed);
    }
};

} // namespace Engine
