#include "engine/render/sprite_cache.h"

#include "core/log.h"
#include "core/singleton.h"
#include "engine/namespaces.h"
#include "engine/render/picture_workers.h"
#include "engine/render/texture.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <ctime>
#include <functional>
#include <limits>
#include <numeric>
#include <span>
#include <tuple>
#include <unordered_set>

namespace Engine {
namespace {

/// Pages are sized to what is drawn, as a page that a device holds takes its memory twice: the device's copy and ours.
constexpr int smallestPage = 1024;
constexpr int largestPage = 4096;
constexpr int largestSharedSide = 1024;
constexpr int largestSharedArea = 640 * 640;
constexpr int tallestThinShared = 512;
constexpr float longestSide = 2400;
constexpr float tolerance = 1.08f;
constexpr float leastDensity = 1.0f / 16;
constexpr int framesBetweenSweeps = 1800;
/// A coarse frame makes a sprite itself only if that is cheap: one whose pixels have been made before, at any size or
/// look, if what that took, scaled to the pixels now wanted, is within this and within what the frame has left; one
/// that has never been made, only if it is this small. Anything else comes from the workers, a frame later.
constexpr auto costliestMadeInFrame = std::chrono::microseconds(100);
constexpr int largestUnknownMadeInFrame = 32 * 32;
/// What a page packed afresh moves to its new places in a coarse frame at most, in pixels, beyond its first raster,
/// while no device has said what bringing them across takes: a device brings what moved across for the frame, which a
/// driver without a card takes about half a millisecond over.
constexpr std::int64_t mostMovedInFrame = std::int64_t{1024} * 512;

/// The processor time that this thread has spent, which on a worker leaves out the time that it waited for the
/// processor: a busy machine delays the workers far more than the main thread.
std::chrono::nanoseconds threadTime() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}
/// How long a new page that has come waits for the device to ready its copy, in frames, before it is used all the same:
/// longer than a device waits for a frame with room to make it in, half a second, so that the frame that draws the
/// pictures on it first does not make it too.
constexpr int framesAwaitingDevice = 45;

int levelFor(const Sprite& sprite, float density) {
    const float detail = sprite.definition().detail;
    // Enlarging by a few percent is invisible, and spares a second raster for a sprite that breathes.
    const float wanted = std::fmax(detail > 0 ? std::fmin(density, detail) : density, leastDensity) / tolerance;
    const float limit = longestSide / std::max(sprite.size().x, sprite.size().y) / 1.42f;
    const float capped = std::fmin(wanted, std::fmax(limit, 1 / tolerance));
    return std::ilogb(capped * capped) + 1;
}

void applyLook(Bitmap& bitmap, SpriteLook look) {
    if (look == SpriteLook::Normal)
        return;
    for (Rgba8& pixel : bitmap.pixels()) {
        const auto grey = static_cast<std::uint8_t>((77 * pixel.r + 150 * pixel.g + 29 * pixel.b) >> 8);
        pixel.r = pixel.g = pixel.b = look == SpriteLook::Grey ? grey : pixel.a;
    }
}

/// The pixels of a picture rasterised with a margin of one pixel to each side (`rasteriseWithMargin`): the outermost
/// pixels are repeated into it, so that filtering at the edge never reaches a neighbour.
void repeatEdges(Bitmap& bitmap) {
    const int width = bitmap.width() - 2;
    const int height = bitmap.height() - 2;
    bitmap.copy(bitmap, {1, 1, 1, height}, 0, 1);
    bitmap.copy(bitmap, {width, 1, 1, height}, width + 1, 1);
    bitmap.copy(bitmap, {0, 1, width + 2, 1}, 0, 0);
    bitmap.copy(bitmap, {0, height, width + 2, 1}, 0, height + 1);
}

/// A sprite's picture rasterised at that size with the margin that a page keeps around each picture, and the look:
/// in one bitmap, as a large picture's memory is new to the process and each page of it a fault.
Bitmap rasteriseWithMargin(const SpritePicture& picture, Vec2i size, SpriteLook look) {
    Bitmap pixels = picture.rasterise(size.x, size.y, 1);
    repeatEdges(pixels);
    applyLook(pixels, look);
    return pixels;
}

/// What a picture that could not be rasterised shows: nothing, in a pixel with its margin.
Bitmap nothingWithMargin() {
    return Bitmap(3, 3);
}

/// A pixel's four channels as one word: the scans below compare pixels a word at a time, along rows.
std::uint32_t wordOf(const Rgba8& pixel) {
    return std::bit_cast<std::uint32_t>(pixel);
}

/// The row's pixels.
std::span<const Rgba8> rowOf(const Bitmap& bitmap, int y) {
    return bitmap.pixels().subspan(std::size_t(y) * std::size_t(bitmap.width()), std::size_t(bitmap.width()));
}

/// The largest rectangle of opaque pixels: where a picture hides what is under it, filtering included, once it is
/// drawn at full alpha.
PixelRect opaquePartOf(const Bitmap& bitmap) {
    const int width = bitmap.width();
    PixelRect opaque;
    // Row by row, how many opaque pixels reach up from each; the largest rectangle that stands on the row is found
    // from those heights with a stack of rising ones.
    std::vector<int> heights(static_cast<std::size_t>(width) + 1, 0);
    std::vector<int> rising(static_cast<std::size_t>(width) + 1);
    std::int64_t largest = 0;
    for (int y = 0; y < bitmap.height(); ++y) {
        const std::span<const Rgba8> row = rowOf(bitmap, y);
        int tallest = 0;
        for (std::size_t x = 0; x < row.size(); ++x) {
            heights[x] = row[x].a == 255 ? heights[x] + 1 : 0;
            tallest = std::max(tallest, heights[x]);
        }
        // No rectangle that stands on this row is larger than the row's width by its tallest height.
        if (std::int64_t{tallest} * width <= largest)
            continue;
        std::size_t top = 0;               // the stack's height
        for (int x = 0; x <= width; ++x) { // the height past the last is 0, which empties the stack
            const int here = heights[std::size_t(x)];
            while (top > 0 && heights[std::size_t(rising[top - 1])] >= here) {
                const int height = heights[std::size_t(rising[--top])];
                const int left = top == 0 ? 0 : rising[top - 1] + 1;
                if (const std::int64_t area = std::int64_t{height} * (x - left); area > largest) {
                    largest = area;
                    opaque = {left, y - height + 1, x - left, height};
                }
            }
            rising[top++] = x;
        }
    }
    return opaque;
}

/// The largest rectangle of pixels that are all alike, with their colour: where filtering gives that colour alone, so
/// that a device may take the nearest texel there, or leave out what would draw nothing. Empty if it is narrower than 3
/// pixels either way, as a filtered pixel reaches a texel to each side.
std::pair<PixelRect, Rgba8> uniformPartOf(const Bitmap& bitmap) {
    const int width = bitmap.width();
    PixelRect uniform;
    Rgba8 color;
    // Row by row, how many pixels like it reach up from each; within each stretch of the row that is alike, the largest
    // rectangle that stands on it is found from those heights with a stack of rising ones, as for the opaque part.
    std::vector<int> heights(static_cast<std::size_t>(width), 0);
    std::vector<std::uint32_t> words(static_cast<std::size_t>(width)), above(static_cast<std::size_t>(width));
    std::vector<int> rising(static_cast<std::size_t>(width));
    std::int64_t largest = 0;
    for (int y = 0; y < bitmap.height(); ++y) {
        std::ranges::transform(rowOf(bitmap, y), words.begin(), wordOf);
        for (std::size_t x = 0; x < words.size(); ++x)
            heights[x] = y > 0 && words[x] == above[x] ? heights[x] + 1 : 1;
        for (int start = 0; start < width;) {
            const std::uint32_t word = words[std::size_t(start)];
            int end = start + 1;
            int tallest = heights[std::size_t(start)];
            for (; end < width && words[std::size_t(end)] == word; ++end)
                tallest = std::max(tallest, heights[std::size_t(end)]);
            // What stands on the stretch is no larger than its width by its tallest height, and none of it counts
            // where either is under 3, as in a gradient whose rows are each of one colour.
            if (end - start < 3 || tallest < 3 || std::int64_t{tallest} * (end - start) <= largest) {
                start = end;
                continue;
            }
            std::size_t top = 0;                 // the stack's height
            for (int x = start; x <= end; ++x) { // past the stretch the height is 0, which empties the stack
                const int here = x < end ? heights[std::size_t(x)] : 0;
                while (top > 0 && heights[std::size_t(rising[top - 1])] >= here) {
                    const int height = heights[std::size_t(rising[--top])];
                    const int left = top == 0 ? start : rising[top - 1] + 1;
                    if (const std::int64_t area = std::int64_t{height} * (x - left);
                        area > largest && height >= 3 && x - left >= 3) {
                        largest = area;
                        uniform = {left, y - height + 1, x - left, height};
                        color = std::bit_cast<Rgba8>(word);
                    }
                }
                if (x < end)
                    rising[top++] = x;
            }
            start = end;
        }
        std::swap(words, above);
    }
    return {uniform, color};
}

/// What a raster knows of its own pixels, for drawing them cheaply: its opaque and uniform parts and its bands of
/// alike rows and columns.
struct Parts {
    PixelRect opaque;
    PixelRect uniform;
    Rgba8 uniformColor;
    PixelRect alikeRows;
    PixelRect alikeColumns;
    std::array<int, 4> clearCorners{};
};

/// How far from each corner, top left first and on round the bitmap, a diagonal line may be drawn with every pixel
/// nearer the corner than it fully transparent: the most `n` for which all pixels whose places along the two sides
/// from the corner, counted from 0, add up to less than `n` are. At most the shorter side.
std::array<int, 4> clearCornersOf(const Bitmap& bitmap) {
    const int width = bitmap.width();
    const int height = bitmap.height();
    const int most = std::min(width, height);
    std::array<int, 4> clear{most, most, most, most};
    for (int y = 0; y < height; ++y) {
        const std::span<const Rgba8> row = rowOf(bitmap, y);
        const auto first = std::ranges::find_if(row, [](const Rgba8& pixel) { return pixel.a != 0; });
        if (first == row.end())
            continue; // a row of nothing bounds no corner
        const auto left = static_cast<int>(first - row.begin());
        const auto right = static_cast<int>(
            std::ranges::find_if(row.rbegin(), row.rend(), [](const Rgba8& pixel) { return pixel.a != 0; }) -
            row.rbegin());
        const int below = height - 1 - y;
        clear[0] = std::min(clear[0], y + left);
        clear[1] = std::min(clear[1], y + right);
        clear[2] = std::min(clear[2], below + right);
        clear[3] = std::min(clear[3], below + left);
    }
    return clear;
}

/// The longest stretch of consecutive items, each alike with the one before (`isLikeLast(i)` for i from 1), as its
/// first and its count.
std::pair<int, int> longestAlikeRun(int count, const std::function<bool(int)>& isLikeLast) {
    int bestStart = 0, bestLength = 0;
    for (int start = 0; start < count;) {
        int end = start + 1;
        while (end < count && isLikeLast(end))
            ++end;
        if (end - start > bestLength)
            std::tie(bestStart, bestLength) = std::pair(start, end - start);
        start = end;
    }
    return {bestStart, bestLength};
}

/// The longest stretch of consecutive rows, or of columns with `isAcross`, each alike with the one before, as a band
/// of the bitmap; empty where it is narrower than 3, as a filtered pixel reaches a texel to each side.
PixelRect alikeBandOf(const Bitmap& bitmap, bool isAcross) {
    if (!isAcross) {
        const auto [first, length] = longestAlikeRun(
            bitmap.height(), [&](int y) { return std::ranges::equal(rowOf(bitmap, y), rowOf(bitmap, y - 1)); });
        return length < 3 ? PixelRect{} : PixelRect{0, first, bitmap.width(), length};
    }
    // Which columns are like the one before, found a row at a time rather than down each column.
    std::vector<char> likeLast(static_cast<std::size_t>(bitmap.width()), 1);
    for (int y = 0; y < bitmap.height(); ++y) {
        const std::span<const Rgba8> row = rowOf(bitmap, y);
        for (std::size_t x = 1; x < row.size(); ++x)
            likeLast[x] = char(likeLast[x] && wordOf(row[x]) == wordOf(row[x - 1]));
    }
    const auto [first, length] = longestAlikeRun(bitmap.width(), [&](int x) { return likeLast[std::size_t(x)] != 0; });
    return length < 3 ? PixelRect{} : PixelRect{first, 0, length, bitmap.height()};
}

Parts partsOf(const Bitmap& withEdges) {
    const auto [uniform, uniformColor] = uniformPartOf(withEdges);
    return {.opaque = opaquePartOf(withEdges),
            .uniform = uniform,
            .uniformColor = uniformColor,
            .alikeRows = alikeBandOf(withEdges, false),
            .alikeColumns = alikeBandOf(withEdges, true),
            .clearCorners = clearCornersOf(withEdges)};
}

/// What the rasters of a sprite, made or on their way, in any cache, show of whether it is opaque throughout.
struct OpacitySeen {
    Vec2i smallestGap{}; ///< the fewest pixels at which a raster had a pixel less than opaque; zero while none had
    std::vector<Vec2i> opaqueAt; ///< sizes at which a raster had none
    std::vector<Vec2i> awaited;  ///< the sizes of those ordered from the workers that have yet to come
    struct Waiting {
        Vec2i size;
        std::function<void(std::optional<bool>)> then;
    };
    std::vector<Waiting> waiting;
};

/// What the rasters of each sprite have shown, by fingerprint. It ends with the game, as the workers do: a raster that
/// was on its way when they went never comes, and must not be awaited by a game after.
struct OpacitiesSeen {
    std::unordered_map<std::uint64_t, OpacitySeen> bySprite;
};

std::unordered_map<std::uint64_t, OpacitySeen>& opacitySeen() {
    return ZuEngine::Singletons::get<OpacitiesSeen>().bySprite;
}

bool isWithin(Vec2i size, Vec2i most) {
    return size.x > 0 && size.y > 0 && size.x <= most.x && size.y <= most.y;
}

/// Whether the sprite is opaque throughout at that size, as far as its rasters tell.
std::optional<bool> opacityAt(const OpacitySeen& seen, Vec2i size) {
    if (isWithin(seen.smallestGap, size))
        return false;
    if (std::ranges::find(seen.opaqueAt, size) != seen.opaqueAt.end())
        return true;
    return std::nullopt;
}

/// Answers those waiting on the sprite that can be answered now: those whose size the rasters tell of, and those for
/// which no raster within their size is still to come.
void answerWaiting(OpacitySeen& seen) {
    std::vector<std::pair<std::function<void(std::optional<bool>)>, std::optional<bool>>> answers;
    std::erase_if(seen.waiting, [&](OpacitySeen::Waiting& waiting) {
        const std::optional<bool> isOpaque = opacityAt(seen, waiting.size);
        if (!isOpaque && std::ranges::any_of(seen.awaited, [&](Vec2i size) { return isWithin(size, waiting.size); }))
            return false;
        answers.emplace_back(std::move(waiting.then), isOpaque);
        return true;
    });
    // Once the list is settled, as an answer may ask again.
    for (auto& [then, isOpaque] : answers)
        then(isOpaque);
}

/// A raster of that size has been made, or has come from a worker (`wasAwaited`), with those pixels and that opaque
/// part; none if its making failed. Its margin repeats its edges, so it is opaque throughout only if its opaque part
/// is all of it.
void noteRasterOpacity(std::uint64_t fingerprint, Vec2i size, const Bitmap* withEdges, const PixelRect& opaque,
                       bool wasAwaited) {
    if (wasAwaited && !ZuEngine::Singletons::find<OpacitiesSeen>())
        return; // it went with the game that ordered the raster
    OpacitySeen& seen = opacitySeen()[fingerprint];
    if (wasAwaited) {
        if (const auto awaited = std::ranges::find(seen.awaited, size); awaited != seen.awaited.end())
            seen.awaited.erase(awaited);
    }
    if (withEdges && opaque == withEdges->bounds()) {
        // A few, as a sprite stretched over a growing bar is made at many sizes.
        constexpr std::size_t sizesKept = 8;
        if (std::ranges::find(seen.opaqueAt, size) == seen.opaqueAt.end()) {
            if (seen.opaqueAt.size() == sizesKept)
                seen.opaqueAt.erase(seen.opaqueAt.begin());
            seen.opaqueAt.push_back(size);
        }
    } else if (withEdges && (seen.smallestGap == Vec2i{} || isWithin(size, seen.smallestGap))) {
        seen.smallestGap = size;
    }
    answerWaiting(seen);
}

Vec2i pixelsFor(const Sprite& sprite, int level, Vec2i stretch = {}) {
    const auto pixels = [level](float length, int stretched) {
        if (stretched > 0)
            return static_cast<int>(std::fmin(float(stretched), longestSide));
        return static_cast<int>(std::clamp(std::round(length * std::exp2(float(level) / 2)), 1.0f, longestSide));
    };
    return {pixels(sprite.size().x, stretch.x), pixels(sprite.size().y, stretch.y)};
}

/// The stretch asked for, but on an axis where the level has as many pixels already: there the level's own raster
/// serves, rather than a copy of it.
Vec2i neededStretch(const Sprite& sprite, int level, Vec2i stretch) {
    if (stretch == Vec2i(0))
        return stretch;
    const Vec2i own = pixelsFor(sprite, level);
    return {stretch.x == own.x ? 0 : stretch.x, stretch.y == own.y ? 0 : stretch.y};
}

/// Whether a raster of `level` serves one wanted at `wanted`: a little larger is fine, smaller is not.
int misfit(int level, int wanted) {
    return level >= wanted ? level - wanted : 2 * (wanted - level);
}

/// Whether a raster goes onto a shared page: one not too large, nor so tall and thin that the row that it opens on the
/// page, which only others nearly as tall can share, would stay nearly empty, as a backdrop rasterised at the height of
/// the screen would leave it.
bool isShared(PixelRect area) {
    return area.width * area.height <= largestSharedArea && std::max(area.width, area.height) <= largestSharedSide &&
           !(area.height > tallestThinShared && area.width * 8 < area.height);
}

std::int64_t areaOf(Vec2i size) {
    return std::int64_t{size.x} * size.y;
}

/// The sizes a page comes in, the smallest first.
const std::array<Vec2i, 5>& pageSizes() {
    static const std::array sizes{Vec2i(smallestPage), Vec2i(2 * smallestPage, smallestPage), Vec2i(2 * smallestPage),
                                  Vec2i(largestPage, 2 * smallestPage), Vec2i(largestPage)};
    return sizes;
}

/// The smallest page that rasters of that many pixels would fill half of at most.
Vec2i pageSizeFor(std::int64_t pixels) {
    const auto& sizes = pageSizes();
    const auto fitting = std::ranges::find_if(sizes, [&](Vec2i size) { return 2 * pixels <= areaOf(size); });
    return fitting == sizes.end() ? sizes.back() : *fitting;
}

/// The smallest page that rasters of that many pixels would fill three quarters of at most: what they fit on, as
/// packed.
Vec2i pageSizeToHold(std::int64_t pixels) {
    const auto& sizes = pageSizes();
    const auto fitting = std::ranges::find_if(sizes, [&](Vec2i size) { return 4 * pixels <= 3 * areaOf(size); });
    return fitting == sizes.end() ? sizes.back() : *fitting;
}

Vec2i largerOf(Vec2i one, Vec2i other) {
    return areaOf(other) > areaOf(one) ? other : one;
}

/// The next size up, if there is one.
std::optional<Vec2i> largerPage(Vec2i size) {
    const auto& sizes = pageSizes();
    const auto larger = std::ranges::find_if(sizes, [&](Vec2i other) { return areaOf(other) > areaOf(size); });
    return larger == sizes.end() ? std::nullopt : std::optional(*larger);
}

} // namespace

PixelRect SpriteCache::Page::reserve(int width, int height) {
    return reserveOn(shelves, {texture->width(), texture->height()}, width, height);
}

PixelRect SpriteCache::reserveOn(std::vector<Shelf>& shelves, Vec2i page, int width, int height) {
    for (Shelf& shelf : shelves) {
        if (height <= shelf.height && shelf.height <= height * 3 / 2 + 8 && shelf.filled + width <= page.x)
            return {std::exchange(shelf.filled, shelf.filled + width), shelf.y, width, height};
    }
    const int shelfHeight = (height + 7) / 8 * 8;
    // A row whose rasters have all gone takes rasters of any height that it can hold, the least tall such row first,
    // and what it has left below them stays a free row of its own.
    const auto freeRow = std::ranges::min_element(shelves, std::less(), [&](const Shelf& shelf) {
        return shelf.filled == 0 && shelf.height >= shelfHeight ? shelf.height : std::numeric_limits<int>::max();
    });
    if (freeRow != shelves.end() && freeRow->filled == 0 && freeRow->height >= shelfHeight) {
        const Shelf taken{freeRow->y, shelfHeight, width};
        const Shelf rest{freeRow->y + shelfHeight, freeRow->height - shelfHeight, 0};
        *freeRow = taken;
        if (rest.height > 0)
            shelves.insert(freeRow + 1, rest);
        return {0, taken.y, width, height};
    }
    const int y = shelves.empty() ? 0 : shelves.back().y + shelves.back().height;
    if (y + shelfHeight <= page.y) {
        shelves.push_back({y, shelfHeight, width});
        return {0, y, width, height};
    }
    // With no height left for a shelf, the end of a taller one will do, the least tall first: rasters come in any
    // order between repackings, and rows opened for one height are otherwise left two thirds empty.
    Shelf* roomy = nullptr;
    for (Shelf& shelf : shelves) {
        if (height <= shelf.height && shelf.filled + width <= page.x && (!roomy || shelf.height < roomy->height))
            roomy = &shelf;
    }
    if (!roomy)
        return {};
    return {std::exchange(roomy->filled, roomy->filled + width), roomy->y, width, height};
}

void SpriteCache::Page::giveBack(const std::vector<const Raster*>& held) {
    for (Shelf& shelf : shelves)
        shelf.filled = 0;
    for (const Raster* raster : held) {
        const auto shelf = std::ranges::upper_bound(shelves, raster->area.y, std::less(), &Shelf::y) - 1;
        shelf->filled = std::max(shelf->filled, raster->area.x + raster->area.width);
    }
    // Neighbouring free rows become one, and a free row at the bottom goes, so that any height can be opened there.
    std::vector<Shelf> merged;
    merged.reserve(shelves.size());
    for (const Shelf& shelf : shelves) {
        if (!merged.empty() && merged.back().filled == 0 && shelf.filled == 0)
            merged.back().height += shelf.height;
        else
            merged.push_back(shelf);
    }
    if (!merged.empty() && merged.back().filled == 0)
        merged.pop_back();
    shelves = std::move(merged);
}

SpriteCache::SpriteCache(std::chrono::nanoseconds timePerFrame)
    : pageSize(smallestPage), mailbox(std::make_shared<Mailbox>()), timePerFrame(timePerFrame) {}

SpriteCache::~SpriteCache() = default;

void SpriteCache::beginFrame(bool coarse) {
    mailbox->frame = ++frame;
    for (const auto& [fingerprint, cost] : std::exchange(costsToNote, {}))
        mailbox->costs[fingerprint] = cost;
    mayBeCoarse = coarse;
    timeSpent = {};
    takenInThisFrame = 0;
    takesAllDelivered = std::exchange(takesAllDeliveredNext, false);
    standIns = 0;
    dropStaleOrders();
    const bool overflowed = std::exchange(isOverflowing, false);
    const std::int64_t overflowing = std::exchange(pixelsOverflowing, 0);
    makeAgainWhatWasLost();
    if (std::exchange(areOrdersToBeFitted, false))
        expectRoomForOrders();
    if (isCompacting) {
        if (!compaction && !mailbox->compactedPage && frame - compactingSince > framesBetweenSweeps) {
            // Its answer never came, as the queue was emptied: the page may fill and try again.
            stopCompacting();
            if (!pages.empty())
                pages.front().texture->keepPixels(false);
        } else {
            continueCompacting(false);
        }
    } else if (retiring.empty() && areaOf(expectedPageSize) > areaOf(pageSize)) {
        // What has not been drawn for a while goes first, as it would before a repack that a full page starts, and as
        // the size expected for what was ordered was judged without it.
        dropUnused(framesKeptWhenFull);
        growForExpected(std::exchange(expectedPageSize, {}));
    } else if (retiring.empty()) {
        expectedPageSize = {}; // the pages hold it already
        if (pages.size() > pagesNeeded || overflowed) {
            const bool isSoonAfterRepack = frame - repackedAt <= framesKeptWhenFull;
            dropUnused(framesKeptWhenFull);
            Vec2i size = pageSizeAfterOverflow(overflowing);
            // A page that fills again soon after a repack is repacked once more, which packs what it holds tightly
            // onto one new page rather than spill onto a second first; after two repacks in a row that kept its size
            // it grows, so that a raster that the repacked page cannot take is not left out round after round.
            if (overflowed && isSoonAfterRepack && repacksAtItsSize >= 2)
                size = largerOf(size, largerPage(pageSize).value_or(pageSize));
            // Pages that have just been found full are not repacked onto a smaller one, which the same pictures
            // would fill again at once, each time a new page for the device: shrinking is for the sweeps.
            if (overflowed)
                size = largerOf(size, pageSize);
            if (size == pageSize && pages.size() == 1)
                startCompacting();
            else
                startRepacking(size);
        } else if (frame % framesBetweenSweeps == 0) {
            dropSparePage(); // one that is still here came for a need that has passed
            // What a screen that has closed left behind goes, and the page shrinks to what is still drawn: to one that
            // it would fill a quarter of at most, so that a page that has just grown is not shrunk again at once.
            if (dropUnused(framesBetweenSweeps)) {
                PictureWorkers::instance().releaseFreeMemory(); // what the screen itself held has gone by now
                const Vec2i roomy = pageSizeFor(2 * sharedPixels());
                if (pages.size() > 1)
                    startRepacking(pageSizeFor(sharedPixels()));
                else if (areaOf(roomy) < areaOf(pageSize))
                    startRepacking(roomy);
                else
                    giveBackRows(); // the room that the dropped rasters leave, so that the page is not remade
            }
        }
    }
    continueRepacking();
}

const SpriteCache::Raster& SpriteCache::find(const Sprite& sprite, float density, SpriteLook look, Vec2i stretch) {
    const int level = levelFor(sprite, density);
    stretch = neededStretch(sprite, level, stretch);
    const std::uint64_t key = keyOf(sprite, look, stretch);
    std::vector<Raster>& sizes = rasters[key];
    Raster* raster = fitting(sizes, level);
    if (!raster)
        raster = takeDelivery(sizes, key, level, false);
    if (!raster) {
        std::optional<Raster> claimed = claimHeld(sprite, key, level, false);
        raster = &addSize(sizes, claimed ? std::move(*claimed) : *rasterise(sprite, level, look, false, stretch));
    }
    raster->lastUsed = frame;
    lastFound_ = {key, raster->level};
    return *raster;
}

const SpriteCache::Raster* SpriteCache::findInTime(const Sprite& sprite, float density, SpriteLook look,
                                                   Vec2i stretch) {
    if (measuringOnly) {
        measure(sprite, density, look, stretch);
        return nullptr;
    }
    if (orderingOnly) {
        prepare(sprite, density, look, stretch);
        return nullptr;
    }
    if (!mayBeCoarse)
        return &find(sprite, density, look, stretch);
    const int level = levelFor(sprite, density);
    stretch = neededStretch(sprite, level, stretch);
    const std::uint64_t key = keyOf(sprite, look, stretch);
    std::vector<Raster>& sizes = rasters[key];
    Raster* raster = fitting(sizes, level);
    if (!raster && (takesAllDelivered || !isOutOfTime()))
        raster = takeDelivery(sizes, key, level, true);
    if (!raster && sizes.empty() && !isOutOfTime() && isCheapToMake(sprite, level, stretch)) {
        // What was held for the frame stands for what it would make.
        std::optional<Raster> made = claimHeld(sprite, key, level, true);
        if (!made)
            made = rasterise(sprite, level, look, true, stretch);
        if (made)
            raster = &addSize(sizes, std::move(*made));
    }
    std::uint64_t foundKey = key;
    if (!raster) {
        if (order(sprite, key, level, look, stretch))
            ++missedInFrames_;
        raster = nearest(sizes, level);
        ++standIns;
        // For a stretch still to come, the sprite's own sizes stand in as they are; none is ordered for it.
        if (const auto own = rasters.find(keyOf(sprite, look));
            !raster && stretch != Vec2i(0) && own != rasters.end()) {
            raster = nearest(own->second, level);
            foundKey = own->first;
        }
    }
    if (raster) {
        raster->lastUsed = frame;
        lastFound_ = {foundKey, raster->level};
    }
    return raster;
}

void SpriteCache::markUsed(const Use& use) {
    const auto found = rasters.find(use.key);
    if (found == rasters.end())
        return;
    for (Raster& raster : found->second) {
        if (raster.level == use.level)
            raster.lastUsed = frame;
    }
}

bool SpriteCache::isCheapToMake(const Sprite& sprite, int level, Vec2i stretch) const {
    const std::int64_t pixelCount = areaOf(pixelsFor(sprite, level, stretch));
    const auto cost = mailbox->costs.find(sprite.fingerprint());
    if (cost == mailbox->costs.end()) // taken to cost as much as a frame makes at most
        return pixelCount <= largestUnknownMadeInFrame && timeSpent + costliestMadeInFrame <= timePerFrame;
    // What its last making took, for as many pixels at least: a smaller raster costs much the same to draw.
    const double scale = std::max(1.0, double(pixelCount) / double(std::max<std::int64_t>(cost->second.pixels, 1)));
    const auto estimate = std::chrono::nanoseconds(std::llround(double(cost->second.took.count()) * scale)) +
                          takingInTime(pixelCount) + bringingAcrossTime(pixelCount);
    return estimate <= costliestMadeInFrame && timeSpent + estimate <= timePerFrame;
}

std::chrono::nanoseconds SpriteCache::takingInTime(std::int64_t pixels) const {
    return std::chrono::nanoseconds(std::llround(takingInPerPixel * double(pixels)));
}

std::chrono::nanoseconds SpriteCache::bringingAcrossTime(std::int64_t pixels) const {
    return bringingPerPiece + std::chrono::nanoseconds(std::llround(bringingPerPixel * double(pixels)));
}

void SpriteCache::prepare(const Sprite& sprite, float density, SpriteLook look, Vec2i stretch) {
    const int level = levelFor(sprite, density);
    stretch = neededStretch(sprite, level, stretch);
    const std::uint64_t key = keyOf(sprite, look, stretch);
    const auto sizes = rasters.find(key);
    Raster* found = sizes == rasters.end() ? nullptr : fitting(sizes->second, level);
    if (!found)
        order(sprite, key, level, look, stretch, holdingOrders);
    else if (keepingFound)
        found->lastUsed = frame;
}

void SpriteCache::setMeasuringOnly(bool value) {
    measuringOnly = value;
    if (value) {
        measured.clear();
        measuredPixels_ = measuredNewPixels_ = 0;
    }
}

void SpriteCache::measure(const Sprite& sprite, float density, SpriteLook look, Vec2i stretch) {
    const int level = levelFor(sprite, density);
    stretch = neededStretch(sprite, level, stretch);
    const Vec2i size = pixelsFor(sprite, level, stretch);
    const PixelRect withEdges{0, 0, size.x + 2, size.y + 2};
    const std::uint64_t key = keyOf(sprite, look, stretch);
    // Each size once; those too large to share a page are noted, as shown, and not counted.
    if (!measured.emplace(key, level).second || !isShared(withEdges))
        return;
    const std::int64_t pixelCount = areaOf({withEdges.width, withEdges.height});
    measuredPixels_ += pixelCount;
    const auto held = rasters.find(key);
    const auto ordered = mailbox->orders.find(key);
    const bool isHeld = held != rasters.end() && fitting(held->second, level);
    const bool isOrdered =
        ordered != mailbox->orders.end() &&
        std::ranges::any_of(ordered->second, [level](const Order& order) { return misfit(order.level, level) <= 1; });
    if (!isHeld && !isOrdered)
        measuredNewPixels_ += pixelCount;
}

void SpriteCache::expect(std::int64_t pixelCount) {
    const Vec2i size = pageSizeFor(pixelCount);
    if (areaOf(size) <= areaOf(pageSize))
        return;
    if (retiring.empty() && !isCompacting)
        growForExpected(size);
    else // once the rasters are on the pages of the repack
        expectedPageSize = largerOf(expectedPageSize, size);
}

void SpriteCache::expectBeside(std::int64_t pixelCount) {
    const Vec2i size = pageSizeFor(sharedPixels() + orderedPixels() + pixelCount);
    if (areaOf(size) <= areaOf(largerOf(pageSize, expectedPageSize)))
        return;
    expectedPageSize = {};
    if (isCompacting)
        stopCompacting();
    // A repack under way starts again onto the new page: its rasters are on the pages that it was leaving or on
    // those that it was filling, and either are left alike.
    growForExpected(size);
}

void SpriteCache::expectInstead() {
    std::unordered_set<std::uint64_t> shown;
    for (const auto& [key, level] : measured)
        shown.insert(key);
    const auto isLeft = [&](std::uint64_t key) { return !shown.contains(key); };
    if (std::erase_if(rasters, [&](const auto& entry) { return isLeft(entry.first); }) > 0)
        placesChanged();
    for (auto& [key, orders] : mailbox->orders) {
        if (isLeft(key))
            std::erase_if(orders, [](const Order& order) { return !order.isHeld; });
    }
    std::erase_if(mailbox->orders, [](const auto& entry) { return entry.second.empty(); });
    const Vec2i size = pageSizeFor(sharedPixels() + orderedPixels() + measuredNewPixels_);
    expectedPageSize = {};
    if (size == pageSize)
        return;
    if (isCompacting)
        stopCompacting();
    growForExpected(size);
}

void SpriteCache::growForExpected(Vec2i size) {
    // The rasters that are there now stay on the old pages, and are drawn from them, until a frame moves them; the
    // new page's memory comes from a worker, and the device makes its copy meanwhile.
    startRepacking(size);
    orderSparePage();
}

bool SpriteCache::hasExpectedPage() const {
    const Mailbox& box = *mailbox;
    const bool isPageAwaited = box.spareOrdered || (box.spareTexture && !box.isSpareReadied);
    // A page ordered that the device has not yet been told of counts as awaited too: it has yet to say.
    return areaOf(expectedPageSize) == 0 && !isPageAwaited && orderedPage.expired();
}

bool SpriteCache::isAwaitingOrders() const {
    return std::ranges::any_of(mailbox->orders, [](const auto& entry) {
        return std::ranges::any_of(entry.second, [](const Order& order) { return !order.pixels; });
    });
}

SpriteCache::Raster* SpriteCache::fitting(std::vector<Raster>& sizes, int level) {
    Raster* best = nearest(sizes, level);
    return best && misfit(best->level, level) <= 1 ? best : nullptr;
}

SpriteCache::Raster* SpriteCache::nearest(std::vector<Raster>& sizes, int level) {
    Raster* best = nullptr;
    for (Raster& raster : sizes) {
        if (!best || misfit(raster.level, level) < misfit(best->level, level))
            best = &raster;
    }
    return best;
}

bool SpriteCache::order(const Sprite& sprite, std::uint64_t key, int level, SpriteLook look, Vec2i stretch,
                        bool isHeld) {
    std::vector<Order>& orders = mailbox->orders[key];
    if (std::ranges::any_of(orders,
                            [level](const Order& order) { return !order.isHeld && misfit(order.level, level) <= 1; }))
        return false;
    if (const auto same = std::ranges::find(orders, level, &Order::level); same != orders.end()) {
        // Held for a claim: a frame that orders it makes it its own, as if it had ordered it now, and one that has
        // come is taken as the frame's order would be once its answer had come, in a later frame.
        if (!isHeld) {
            same->isHeld = false;
            same->ordered = frame;
            if (same->pixels) {
                same->arrived = frame;
                costsToNote.emplace_back(sprite.fingerprint(), same->cost);
            }
            fitOrdered(*same);
        }
        return false;
    }
    const Vec2i size = pixelsFor(sprite, level, stretch);
    const PixelRect withEdges{0, 0, size.x + 2, size.y + 2};
    const bool isSharedOrder = isShared(withEdges);
    orders.push_back({.level = level,
                      .sharedPixels = isSharedOrder ? areaOf({withEdges.width, withEdges.height}) : 0,
                      .sharedSize = isSharedOrder ? Vec2i(withEdges.width, withEdges.height) : Vec2i(0),
                      .ordered = frame,
                      .isHeld = isHeld,
                      .fingerprint = sprite.fingerprint()});
    // One held for a claim has the pages grow for it only once a frame has made it its own, but the first page comes
    // for it, so that a frame can take it in.
    if (!isHeld || pages.empty())
        fitOrdered(orders.back());
    opacitySeen()[sprite.fingerprint()].awaited.push_back(size);
    // Written by the job before its answer is posted, and read by the answer.
    auto took = std::make_shared<std::chrono::nanoseconds>();
    auto parts = std::make_shared<Parts>();
    PictureWorkers::instance().submit(
        [picture = sprite.picture(), size, look, took, parts] {
            const auto start = threadTime();
            Bitmap result = rasteriseWithMargin(*picture, size, look);
            *took = threadTime() - start;
            *parts = partsOf(result);
            return result;
        },
        [weakMailbox = std::weak_ptr(mailbox), key, fingerprint = sprite.fingerprint(), level, size, took,
         parts](Bitmap pixels) {
            // Whatever became of the cache that ordered it.
            noteRasterOpacity(fingerprint, size, pixels.width() > 0 ? &pixels : nullptr, parts->opaque, true);
            const auto box = weakMailbox.lock();
            if (!box)
                return;
            const auto orders = box->orders.find(key);
            Order* answered = nullptr;
            if (orders != box->orders.end()) {
                for (Order& order : orders->second) {
                    if (order.level == level && !order.pixels)
                        answered = &order;
                }
            }
            // A held one's is noted once a frame has it.
            if (pixels.width() > 0 && answered && answered->isHeld)
                answered->cost = {*took, areaOf(size)};
            else if (pixels.width() > 0)
                box->costs[fingerprint] = {*took, areaOf(size)};
            if (orders == box->orders.end())
                return;
            for (Order& order : orders->second) {
                if (order.level == level && !order.pixels) {
                    // A worker that failed has logged why; the sprite shows as nothing, as it would have in the frame.
                    order.pixels = pixels.width() > 0 ? std::move(pixels) : nothingWithMargin();
                    // None where the job failed.
                    order.opaque = parts->opaque;
                    order.uniform = parts->uniform;
                    order.uniformColor = parts->uniformColor;
                    order.alikeRows = parts->alikeRows;
                    order.alikeColumns = parts->alikeColumns;
                    order.clearCorners = parts->clearCorners;
                    order.arrived = box->frame;
                    return;
                }
            }
        });
    return true;
}

void SpriteCache::fitOrdered(const Order& order) {
    // Whether the pages need to grow for it is judged as the next frame begins, with what stays on them then.
    if (order.sharedPixels > 0 && !pages.empty())
        areOrdersToBeFitted = true;
    if (pages.empty()) {
        // So that the first pixels have somewhere to go when they come: a page that all that has been ordered fits on,
        // ordered again larger while none of it has come, as a screen full of new pictures would otherwise fill a
        // small page and grow it a step at a time as the rest came in, a new page for the device to make each time.
        pageSize = largerOf(pageSize, pageSizeToHold(orderedPixels()));
        orderSparePage();
    }
}

SpriteCache::Raster SpriteCache::rasterOf(const Order& order) {
    return {.opaque = order.opaque,
            .uniform = order.uniform,
            .uniformColor = order.uniformColor,
            .alikeRows = order.alikeRows,
            .alikeColumns = order.alikeColumns,
            .clearCorners = order.clearCorners,
            .level = order.level};
}

SpriteCache::Raster* SpriteCache::takeDelivery(std::vector<Raster>& sizes, std::uint64_t key, int level, bool mayWait) {
    const auto orders = mailbox->orders.find(key);
    if (orders == mailbox->orders.end())
        return nullptr;
    const auto serving = [level](const Order& order) { return !order.isHeld && misfit(order.level, level) <= 1; };
    auto delivered =
        std::ranges::find_if(orders->second, [&](const Order& order) { return order.pixels && serving(order); });
    // One held for a claim is taken where the frame would order its size otherwise, as it has none on its way.
    const bool isClaim = delivered == orders->second.end() && std::ranges::none_of(orders->second, serving);
    if (isClaim)
        delivered = std::ranges::find_if(orders->second, [level](const Order& order) {
            return order.pixels && order.isHeld && order.level == level;
        });
    if (delivered == orders->second.end())
        return nullptr;
    // Taking pixels in is what a coarse frame does most, so one that would not fit in what the frame has left waits
    // for a later frame; the first of a frame is always taken, whatever a repack has spent, as it is a picture that the
    // screen lacks. Its cost is storing it and the device's bringing it across to its copy of the page, later in the
    // frame, before the frame draws from the page: many pictures that come at once are thus taken over a few frames,
    // in the order that the frames draw them, each shown as soon as it is taken.
    const std::int64_t pixelCount = std::int64_t{delivered->pixels->width()} * delivered->pixels->height();
    const std::chrono::nanoseconds bringing = bringingAcrossTime(pixelCount);
    if (mayWait && !takesAllDelivered && takenInThisFrame > 0 &&
        timeSpent + takingInTime(pixelCount) + bringing > timePerFrame)
        return nullptr;

    // Letting go of the worker's pixels counts too: the memory of a large raster goes back to the system.
    const auto start = std::chrono::steady_clock::now();
    Raster raster = rasterOf(*delivered);
    const bool isStored = store(raster, *delivered->pixels, mayWait);
    if (isStored && isClaim)
        mailbox->costs[delivered->fingerprint] = delivered->cost;
    if (isStored) {
        orders->second.erase(delivered);
        if (orders->second.empty())
            mailbox->orders.erase(orders);
    }
    const std::chrono::nanoseconds took = std::chrono::steady_clock::now() - start;
    timeSpent += took;
    if (isStored) {
        timeSpent += bringing;
        ++takenInThisFrame;
        const double perPixel = double(took.count()) / double(std::max<std::int64_t>(pixelCount, 1));
        takingInPerPixel = takingInPerPixel > 0 ? (3 * takingInPerPixel + perPixel) / 4 : perPixel;
    }
    return isStored ? &addSize(sizes, std::move(raster)) : nullptr;
}

SpriteCache::Raster& SpriteCache::addSize(std::vector<Raster>& sizes, Raster raster) {
    // What was drawn at the size below the one above it took the one above, which served it; drawn again, it would take
    // this one, as nearer. A drawing kept or copied from before would then show another size than a new one.
    const auto has = [&](int level) { return std::ranges::find(sizes, level, &Raster::level) != sizes.end(); };
    if (has(raster.level + 1) && !has(raster.level))
        placesChanged();
    return sizes.emplace_back(std::move(raster));
}

std::optional<SpriteCache::Raster> SpriteCache::claimHeld(const Sprite& sprite, std::uint64_t key, int level,
                                                          bool mayWait) {
    const auto orders = mailbox->orders.find(key);
    if (orders == mailbox->orders.end())
        return std::nullopt;
    const auto held = std::ranges::find_if(
        orders->second, [level](const Order& order) { return order.isHeld && order.pixels && order.level == level; });
    if (held == orders->second.end())
        return std::nullopt;
    // As a frame that made it would: its time counts, and what the making took is noted at once.
    const auto start = std::chrono::steady_clock::now();
    mailbox->costs[sprite.fingerprint()] = held->cost;
    Raster raster = rasterOf(*held);
    const std::int64_t pixelCount = std::int64_t{held->pixels->width()} * held->pixels->height();
    const bool isStored = store(raster, *held->pixels, mayWait);
    if (!isStored && isOverflowing)
        pixelsOverflowing += pixelCount;
    timeSpent += std::chrono::steady_clock::now() - start;
    if (!isStored)
        return std::nullopt;
    timeSpent += bringingAcrossTime(pixelCount);
    orders->second.erase(held);
    if (orders->second.empty())
        mailbox->orders.erase(orders);
    return raster;
}

std::optional<SpriteCache::Raster> SpriteCache::rasterise(const Sprite& sprite, int level, SpriteLook look,
                                                          bool mayWait, Vec2i stretch) {
    // The whole of it counts, the upload as well as the drawing: it is what the frame waits for.
    const auto start = std::chrono::steady_clock::now();
    const Vec2i size = pixelsFor(sprite, level, stretch);
    Bitmap withEdges = nothingWithMargin();
    const bool isMade = LogUtil::logFailures([&] { withEdges = rasteriseWithMargin(*sprite.picture(), size, look); });
    const Parts parts = partsOf(withEdges);
    noteRasterOpacity(sprite.fingerprint(), size, isMade ? &withEdges : nullptr, parts.opaque, false);
    Raster raster{.opaque = parts.opaque,
                  .uniform = parts.uniform,
                  .uniformColor = parts.uniformColor,
                  .alikeRows = parts.alikeRows,
                  .alikeColumns = parts.alikeColumns,
                  .clearCorners = parts.clearCorners,
                  .level = level};
    const auto made = std::chrono::steady_clock::now();
    if (isMade)
        mailbox->costs[sprite.fingerprint()] = {made - start, areaOf(size)};
    ++madeInFrames_;
    const std::int64_t pixelCount = areaOf({withEdges.width(), withEdges.height()});
    const bool isStored = store(raster, withEdges, mayWait);
    if (!isStored && isOverflowing)
        pixelsOverflowing += pixelCount;
    timeSpent += std::chrono::steady_clock::now() - start;
    if (isStored)
        timeSpent += bringingAcrossTime(pixelCount);
    return isStored ? std::optional(std::move(raster)) : std::nullopt;
}

void SpriteCache::whenOpacityKnown(std::uint64_t fingerprint, Vec2i size,
                                   std::function<void(std::optional<bool> isOpaque)> then) {
    const auto found = opacitySeen().find(fingerprint);
    if (found == opacitySeen().end()) {
        then(std::nullopt);
        return;
    }
    found->second.waiting.push_back({size, std::move(then)});
    answerWaiting(found->second);
}

bool SpriteCache::store(Raster& raster, Bitmap& pixels, bool mayWait) {
    if (isShared(pixels.bounds())) {
        std::shared_ptr<Texture> texture;
        const PixelRect area = reserve(pixels.width(), pixels.height(), mayWait, texture);
        if (area.isEmpty())
            return false;
        texture->update(area.x, area.y, std::move(pixels));
        raster.area = area;
        raster.texture = std::move(texture);
    } else {
        raster.area = pixels.bounds();
        raster.texture = Texture::create(std::move(pixels));
    }
    mapUvs(raster);
    return true;
}

void SpriteCache::mapUvs(Raster& raster) {
    const Vec2 textureSize(raster.texture->width(), raster.texture->height());
    raster.uvOrigin = Vec2(raster.area.x + 1, raster.area.y + 1) / textureSize;
    raster.uvSize = Vec2(raster.area.width - 2, raster.area.height - 2) / textureSize;
}

PixelRect SpriteCache::reserve(int width, int height, bool mayWait, std::shared_ptr<Texture>& texture) {
    // A page being packed afresh takes nothing more until it has been, as it would not be in the new packing: a coarse
    // frame waits for it, and any other has it packed at once.
    if (compaction && mayWait) {
        isOverflowing = true;
        return {};
    }
    if (compaction)
        continueCompacting(true);
    for (Page& page : pages) {
        const PixelRect area = page.reserve(width, height);
        if (area.isEmpty())
            continue;
        texture = page.texture;
        return area;
    }
    // A coarse frame whose pages are full has them repacked from the next frame on, which makes room or grows them,
    // rather than spill onto another page of their size first: that page would go again with the repack, and the
    // device would have made its copy for nothing, in a frame that can seldom afford a texture that large. What was to
    // go in waits for the repack. Pages of the largest size that fill again soon after a repack, which cannot grow,
    // spill over.
    if (mayWait && !pages.empty() && retiring.empty() &&
        (frame - repackedAt > framesKeptWhenFull || largerPage(pageSize))) {
        isOverflowing = true;
        return {};
    }
    // A device that holds a page's pixels may take them: a repack that reads them has them brought back a band of rows
    // at a time first, as a whole page at once would hold up the frame.
    std::optional<Bitmap>& spare = mailbox->sparePage;
    const bool hasSpare = spare && Vec2i(spare->width(), spare->height()) == pageSize;
    const bool awaitsDevice =
        mailbox->spareTexture && !mailbox->isSpareReadied && frame - mailbox->spareArrived <= framesAwaitingDevice;
    if (hasSpare && !(mayWait && awaitsDevice)) {
        std::shared_ptr<Texture> page = std::move(mailbox->spareTexture);
        if (!page || Vec2i(page->width(), page->height()) != pageSize)
            page = Texture::create(pageSize.x, pageSize.y);
        page->fill(std::move(*spare), Texture::Filled::clear);
        pages.push_back({std::move(page), {}});
        spare.reset();
    } else if (mayWait) {
        // Made on a worker, as the frame would stall on its memory; what needs it waits a frame more. None is kept
        // in advance, since it would be that much memory held for good.
        orderSparePage();
        return {};
    } else {
        pages.push_back({Texture::create(pageSize.x, pageSize.y), {}});
    }
    texture = pages.back().texture;
    return pages.back().reserve(width, height);
}

void SpriteCache::orderSparePage() {
    Mailbox& box = *mailbox;
    if ((box.spareOrdered && box.spareOrderedSize == pageSize) ||
        (box.sparePage && Vec2i(box.sparePage->width(), box.sparePage->height()) == pageSize))
        return;
    // One of another size that is still on its way is dropped when it comes.
    box.sparePage.reset();
    box.spareTexture.reset();
    box.spareOrderedSize = pageSize;
    const std::uint64_t serial = ++box.spareSerial;
    box.spareOrdered = frame;
    // Without its memory yet: that comes from the worker.
    box.spareTexture = Texture::create(pageSize.x, pageSize.y);
    box.isSpareReadied = true; // until a device says otherwise
    orderedPage = box.spareTexture;
    PictureWorkers::instance().submit([size = pageSize] { return Bitmap(size.x, size.y); },
                                      [weakMailbox = std::weak_ptr(mailbox), serial](Bitmap pixels) {
                                          const auto box = weakMailbox.lock();
                                          if (box && box->spareSerial == serial) {
                                              box->spareOrdered.reset();
                                              box->spareArrived = box->frame;
                                              if (pixels.width() > 0)
                                                  box->sparePage = std::move(pixels);
                                              else
                                                  box->spareTexture.reset();
                                          }
                                      });
}

void SpriteCache::dropSparePage() {
    mailbox->sparePage.reset();
    if (!mailbox->spareOrdered)
        mailbox->spareTexture.reset(); // else it waits for the pixels that are on their way
}

void SpriteCache::checkOrderedPage(const std::function<bool(const Texture&)>& isReadied) {
    if (mailbox->spareTexture)
        mailbox->isSpareReadied = isReadied(*mailbox->spareTexture);
}

std::shared_ptr<Texture> SpriteCache::takeOrderedPage() {
    return std::exchange(orderedPage, {}).lock();
}

bool SpriteCache::dropUnused(int frames) {
    std::size_t dropped = 0;
    for (auto& [key, sizes] : rasters)
        dropped += std::erase_if(sizes, [&](const Raster& raster) { return frame - raster.lastUsed > frames; });
    std::erase_if(rasters, [](const auto& entry) { return entry.second.empty(); });
    if (dropped > 0)
        placesChanged();
    return dropped > 0;
}

bool SpriteCache::takeInArrived() {
    std::vector<std::pair<std::uint64_t, int>> arrived;
    for (const auto& [key, orders] : mailbox->orders) {
        for (const Order& order : orders) {
            if (order.pixels && !order.isHeld) // one held waits for a frame to claim it
                arrived.emplace_back(key, order.level);
        }
    }
    bool isLeft = false;
    for (const auto& [key, level] : arrived) {
        std::vector<Raster>& sizes = rasters[key];
        if (fitting(sizes, level))
            continue; // made meanwhile by a frame that could not wait; the order goes as stale
        if (Raster* raster = isOutOfTime() ? nullptr : takeDelivery(sizes, key, level, true))
            raster->lastUsed = frame;
        else
            isLeft = true;
    }
    return isLeft;
}

std::vector<std::shared_ptr<Texture>> SpriteCache::pageTextures() const {
    std::vector<std::shared_ptr<Texture>> textures = retiring;
    for (const Page& page : pages)
        textures.push_back(page.texture);
    return textures;
}

void SpriteCache::dropStaleOrders() {
    for (auto& [key, orders] : mailbox->orders) {
        // One whose answer never came, as the queue was emptied, is given up, so that it can be ordered again.
        // One held for a claim is kept as long as a raster that has not been drawn.
        std::erase_if(orders, [this](const Order& order) {
            return order.pixels ? frame - order.arrived > (order.isHeld ? framesBetweenSweeps : framesKeptWhenFull)
                                : frame - order.ordered > framesBetweenSweeps;
        });
    }
    std::erase_if(mailbox->orders, [](const auto& entry) { return entry.second.empty(); });
    if (mailbox->spareOrdered && frame - *mailbox->spareOrdered > framesBetweenSweeps) {
        mailbox->spareOrdered.reset();
        mailbox->spareTexture.reset();
    }
}

void SpriteCache::giveBackRows() {
    std::unordered_map<const Texture*, std::vector<const Raster*>> held;
    for (const auto& [key, sizes] : rasters) {
        for (const Raster& raster : sizes) {
            if (isShared(raster.area))
                held[raster.texture.get()].push_back(&raster);
        }
    }
    for (Page& page : pages)
        page.giveBack(held[page.texture.get()]);
}

std::int64_t SpriteCache::sharedPixels() const {
    std::int64_t pixelCount = 0;
    for (const auto& [key, sizes] : rasters) {
        for (const Raster& raster : sizes) {
            if (isShared(raster.area))
                pixelCount += std::int64_t{raster.area.width} * raster.area.height;
        }
    }
    return pixelCount;
}

std::int64_t SpriteCache::orderedPixels() const {
    std::int64_t pixelCount = 0;
    for (const auto& [key, orders] : mailbox->orders) {
        for (const Order& order : orders) {
            if (!order.isHeld)
                pixelCount += order.sharedPixels;
        }
    }
    return pixelCount;
}

std::vector<Vec2i> SpriteCache::sharedOrderSizes() const {
    std::vector<Vec2i> sizes;
    for (const auto& [key, orders] : mailbox->orders) {
        for (const Order& order : orders) {
            if (order.sharedPixels > 0 && !order.isHeld)
                sizes.push_back(order.sharedSize);
        }
    }
    std::ranges::stable_sort(sizes, std::greater(), [](Vec2i size) { return size.y; });
    return sizes;
}

bool SpriteCache::rowsTakeOrders() const {
    std::vector<std::vector<Shelf>> rows;
    for (const Page& page : pages)
        rows.push_back(page.shelves);
    for (const Vec2i size : sharedOrderSizes()) {
        bool isTaken = false;
        for (std::size_t i = 0; i < pages.size() && !isTaken; ++i) {
            const Vec2i page(pages[i].texture->width(), pages[i].texture->height());
            isTaken = !reserveOn(rows[i], page, size.x, size.y).isEmpty();
        }
        if (!isTaken)
            return false;
    }
    return true;
}

bool SpriteCache::repackTakesOrders(Vec2i size, bool isAfresh) const {
    // What has not been drawn for a while goes before the pages are repacked.
    std::vector<Vec2i> held;
    for (const auto& [key, sizes] : rasters) {
        for (const Raster& raster : sizes) {
            if (isShared(raster.area) && frame - raster.lastUsed <= framesKeptWhenFull)
                held.emplace_back(raster.area.width, raster.area.height);
        }
    }
    std::ranges::stable_sort(held, std::greater(), [](Vec2i each) { return each.y; });
    const std::vector<Vec2i> ordered = sharedOrderSizes();
    const auto takesAll = [&](std::vector<Shelf>& shelves, const std::vector<Vec2i>& sizes) {
        return std::ranges::all_of(sizes,
                                   [&](Vec2i each) { return !reserveOn(shelves, size, each.x, each.y).isEmpty(); });
    };
    if (!isAfresh) {
        // A repack moves what it holds a few rasters a frame, and what has been ordered goes on the new page as it
        // comes: the one may come before the other, and either way round will do.
        std::vector<Shelf> heldFirst;
        std::vector<Shelf> orderedFirst;
        return (takesAll(heldFirst, held) && takesAll(heldFirst, ordered)) ||
               (takesAll(orderedFirst, ordered) && takesAll(orderedFirst, held));
    }
    // Packed afresh, row after row the tallest first, each row taking what follows for as long as it is wide enough;
    // what was ordered waits until that is done.
    std::vector<Shelf> shelves;
    for (const Vec2i each : held) {
        if (shelves.empty() || shelves.back().filled + each.x > size.x) {
            const int y = shelves.empty() ? 0 : shelves.back().y + shelves.back().height;
            const int shelfHeight = (each.y + 7) / 8 * 8;
            if (y + shelfHeight > size.y)
                return false;
            shelves.push_back({y, shelfHeight, 0});
        }
        shelves.back().filled += each.x;
    }
    return takesAll(shelves, ordered);
}

void SpriteCache::expectRoomForOrders() {
    if (pages.empty() || !retiring.empty() || isCompacting || rowsTakeOrders())
        return;
    // A single page packed afresh in its place may make the room, as it would once the orders find it full.
    if (pages.size() == 1 && repackTakesOrders(pageSize, true))
        return;
    // The least page that a repack would take all of them onto, and that the rule for a repack after an overflow
    // would take too; where none would, pages of the largest size spill over, as they would after an overflow.
    const Vec2i least = pageSizeAfterOverflow(0);
    for (const Vec2i size : pageSizes()) {
        if (areaOf(size) > areaOf(pageSize) && areaOf(size) >= areaOf(least) && repackTakesOrders(size, false)) {
            expectedPageSize = largerOf(expectedPageSize, size);
            return;
        }
    }
}

Vec2i SpriteCache::pageSizeAfterOverflow(std::int64_t overflowing) const {
    const std::int64_t held = sharedPixels() + overflowing;
    return largerOf(pageSizeFor(held), pageSizeToHold(held + orderedPixels()));
}

void SpriteCache::startRepacking(Vec2i size) {
    repacksAtItsSize = size == pageSize ? repacksAtItsSize + 1 : 0;
    pageSize = size;
    for (Page& page : pages)
        retiring.push_back(std::move(page.texture));
    pages.clear();
}

void SpriteCache::startCompacting() {
    isCompacting = true;
    compactingSince = frame;
    const std::uint64_t serial = ++mailbox->compactionSerial;
    mailbox->compactedPage.reset();
    // The repack writes most of the page in one frame: its memory is mapped here, on the worker, not in that frame.
    PictureWorkers::instance().submit(
        [size = pageSize] {
            Bitmap pixels(size.x, size.y);
            pixels.commitMemory();
            return pixels;
        },
        [weakMailbox = std::weak_ptr(mailbox), serial](Bitmap pixels) {
            const auto box = weakMailbox.lock();
            if (box && box->compactionSerial == serial)
                box->compactedPage = std::move(pixels);
        });
}

void SpriteCache::stopCompacting() {
    // Rasters that have moved are not where the page's rows had them: the rest move too, which ends the packing.
    if (compaction && compaction->isMoving && !pages.empty()) {
        moveInTime(true);
        pages.front().shelves = std::move(compaction->shelves);
        pages.front().texture->keepPixels(false);
    }
    isCompacting = false;
    compaction.reset();
    ++mailbox->compactionSerial; // memory still on its way is not wanted any more
    mailbox->compactedPage.reset();
}

bool SpriteCache::continueCompacting(bool atOnce) {
    if (pages.empty()) {
        stopCompacting();
        return true;
    }
    Page& page = pages.front();
    // The page's pixels come back from the device while the memory is on its way.
    if (!compaction && !bringBackInTime(*page.texture))
        return false;
    if (makeAgainWhatWasLost()) // the page is clear now, with room for all
        return true;
    if (!compaction && !mailbox->compactedPage)
        return false;
    page.texture->keepPixels(); // until the new packing is the page's
    if (!compaction && !layOutCompaction())
        return true;
    const Bitmap& before = page.texture->bitmap();
    for (; compaction->movesCopied < compaction->moves.size(); ++compaction->movesCopied) {
        const Move& move = compaction->moves[compaction->movesCopied];
        if (!atOnce && !isFirstOrFits(takingInTime(areaOf({move.from.width, move.from.height})), timePerFrame / 2))
            return false;
        const auto start = std::chrono::steady_clock::now();
        compaction->compacted.copy(before, move.from, move.to.x, move.to.y);
        timeSpent += std::chrono::steady_clock::now() - start;
    }
    if (!compaction->isMoving && !startMoving())
        return true;
    if (!moveInTime(atOnce))
        return false;
    endCompaction();
    return true;
}

namespace {

/// Where a raster is on its page, which no other raster on that page is at.
std::uint64_t placeOf(const PixelRect& area) {
    return (std::uint64_t(std::uint32_t(area.y)) << 32) | std::uint32_t(area.x);
}

bool overlaps(const PixelRect& one, const PixelRect& other) {
    return !intersection(one, other).isEmpty();
}

} // namespace

bool SpriteCache::startMoving() {
    // As a repack reads them where they are, a packing afresh takes them all.
    std::unordered_set<std::uint64_t> from;
    from.reserve(compaction->moves.size());
    for (const Move& move : compaction->moves)
        from.insert(placeOf(move.from));
    const std::shared_ptr<Texture>& page = pages.front().texture;
    for (const auto& [key, sizes] : rasters) {
        for (const Raster& raster : sizes) {
            if (isShared(raster.area) && raster.texture == page && !from.contains(placeOf(raster.area))) {
                LogUtil::logError("A sprite page packed afresh missed a picture on it; it is repacked instead.");
                stopCompacting();
                startRepacking(pageSize);
                return false;
            }
        }
    }
    // Which moves go where another raster is now; checked once, as the moves wait for one another over frames.
    const std::vector<Move>& moves = compaction->moves;
    compaction->blockedBy.assign(moves.size(), {});
    for (std::size_t index = 0; index < moves.size(); ++index) {
        for (std::size_t other = 0; other < moves.size(); ++other) {
            if (other != index && overlaps(moves[other].from, moves[index].to))
                compaction->blockedBy[index].push_back(other);
        }
    }
    compaction->hasMoved.assign(moves.size(), false);
    compaction->isSetAside.assign(moves.size(), false);
    compaction->toMove.resize(moves.size());
    std::iota(compaction->toMove.begin(), compaction->toMove.end(), std::size_t{0});
    compaction->isMoving = true;
    return true;
}

namespace {

/// The first place of that size, from `top` down, row by row, that none of `taken` reaches into; none if there is none.
std::optional<PixelRect> freePlace(int width, int height, int top, Vec2i pageSize,
                                   const std::vector<PixelRect>& taken) {
    std::vector<std::pair<int, int>> across; // of what the band holds, from left to right
    for (int y = (top + 7) / 8 * 8; y + height <= pageSize.y; y += 8) {
        const PixelRect band{0, y, pageSize.x, height};
        across.clear();
        for (const PixelRect& area : taken) {
            if (overlaps(area, band))
                across.emplace_back(area.x, area.x + area.width);
        }
        std::ranges::sort(across);
        int x = 0;
        for (const auto& [left, right] : across) {
            if (left - x >= width)
                break;
            x = std::max(x, right);
        }
        if (pageSize.x - x >= width)
            return PixelRect{x, y, width, height};
    }
    return std::nullopt;
}

} // namespace

bool SpriteCache::moveInTime(bool atOnce) {
    Page& page = pages.front();
    Compaction& packing = *compaction;
    // The rasters still to move, found by where they are now.
    std::unordered_map<std::uint64_t, Raster*> waiting;
    waiting.reserve(packing.moves.size());
    for (auto& [key, sizes] : rasters) {
        for (Raster& raster : sizes) {
            if (isShared(raster.area) && raster.texture == page.texture &&
                !packing.arrived.contains(placeOf(raster.area)))
                waiting.emplace(placeOf(raster.area), &raster);
        }
    }
    // Writes a raster's pixels from the new packing to `to`, where it is from then on.
    const auto place = [&](std::size_t index, const PixelRect& to) {
        Move& move = packing.moves[index];
        const auto raster = waiting.find(placeOf(move.from));
        if (raster == waiting.end())
            return;
        if (move.from.x != to.x || move.from.y != to.y)
            page.texture->update(to.x, to.y, packing.compacted, move.to);
        Raster* const moved = raster->second;
        moved->area = to;
        mapUvs(*moved);
        waiting.erase(raster);
        if (to.x != move.to.x || to.y != move.to.y) { // set aside, still to move
            waiting.emplace(placeOf(to), moved);
            move.from = to;
        }
    };
    const auto moveOne = [&](std::size_t index) {
        place(index, packing.moves[index].to);
        packing.arrived.insert(placeOf(packing.moves[index].to));
        packing.hasMoved[index] = true;
    };
    // A raster set aside is where no raster goes: it holds none up.
    const auto isInTheWay = [&](std::size_t other) {
        return !packing.hasMoved[other] && !packing.isSetAside[other] &&
               waiting.contains(placeOf(packing.moves[other].from));
    };
    const auto isBlocked = [&](std::size_t index) { return std::ranges::any_of(packing.blockedBy[index], isInTheWay); };
    const bool isBounded = !atOnce && mayBeCoarse;
    std::vector<std::size_t>& toMove = packing.toMove;
    std::int64_t movedPixels = 0;
    bool hasMovedAny = false;
    // Whether a raster of that many pixels may still move in the frame: by what a device takes to bring what moved
    // across, where it has said, and else by a guess in pixels.
    const auto mayMove = [&](std::int64_t pixelCount) {
        return !isBounded || !hasMovedAny ||
               ((isBringingAcrossKnown() || movedPixels + pixelCount <= mostMovedInFrame) &&
                isFirstOrFits(takingInTime(pixelCount) + bringingAcrossTime(pixelCount), timePerFrame / 2));
    };
    const auto moved = [&](std::int64_t pixelCount, std::chrono::steady_clock::time_point start) {
        timeSpent += std::chrono::steady_clock::now() - start + bringingAcrossTime(pixelCount);
        movedPixels += pixelCount;
        hasMovedAny = true;
    };
    // A raster moves once no raster still to move is where it goes, so that the page, and a device's copy of it, holds
    // each raster's pixels where it is in every frame, and a frame brings across what moved in it alone.
    bool isOutOfTime = false;
    while (!toMove.empty() && !isOutOfTime) {
        bool isStuck = true;
        for (auto index = toMove.begin(); index != toMove.end();) {
            const PixelRect& to = packing.moves[*index].to;
            const std::int64_t pixelCount = areaOf({to.width, to.height});
            if (!mayMove(pixelCount)) {
                isOutOfTime = true;
                break;
            }
            if (isBlocked(*index)) {
                ++index;
                continue;
            }
            const auto start = std::chrono::steady_clock::now();
            moveOne(*index);
            moved(pixelCount, start);
            isStuck = false;
            index = toMove.erase(index);
        }
        if (!isStuck || isOutOfTime || toMove.empty())
            continue;
        // Rasters that each wait for another to move first: one that the first of them waits for is set aside below
        // the new packing, where no raster goes, if there is room there; else they all move at once.
        const std::vector<std::size_t>& waitedFor = packing.blockedBy[toMove.front()];
        const auto inTheWay = std::ranges::find_if(waitedFor, isInTheWay);
        std::optional<PixelRect> aside;
        if (isBounded && inTheWay != waitedFor.end()) {
            std::vector<PixelRect> taken;
            taken.reserve(waiting.size());
            for (const auto& [key, raster] : waiting)
                taken.push_back(raster->area);
            const PixelRect& to = packing.moves[*inTheWay].to;
            aside = freePlace(to.width, to.height, packing.usedHeight, {page.texture->width(), page.texture->height()},
                              taken);
        }
        if (aside) {
            const std::int64_t pixelCount = areaOf({aside->width, aside->height});
            if (!mayMove(pixelCount))
                break;
            const auto start = std::chrono::steady_clock::now();
            place(*inTheWay, *aside);
            packing.isSetAside[*inTheWay] = true;
            moved(pixelCount, start);
            continue;
        }
        if (isBounded && hasMovedAny)
            break; // the next frame finds them stuck at once
        for (const std::size_t index : toMove)
            moveOne(index);
        toMove.clear();
        hasMovedAny = true;
    }
    if (hasMovedAny)
        placesChanged();
    return toMove.empty();
}

void SpriteCache::endCompaction() {
    Page& page = pages.front();
    page.texture->keepPixels(false); // the device may take them again once it has them
    page.shelves = std::move(compaction->shelves);
    isCompacting = false;
    compaction.reset();
    ++repacksAtItsSize;
    repackedAt = frame;
    pagesNeeded = 1;
}

bool SpriteCache::layOutCompaction() {
    Bitmap pixels = std::move(*mailbox->compactedPage);
    mailbox->compactedPage.reset();
    Page& page = pages.front();
    if (pixels.width() != page.texture->width() || pixels.height() != page.texture->height()) {
        stopCompacting();
        startRepacking(pageSize); // the worker could not give the memory; a repack takes it in the frame
        return false;
    }
    std::vector<const Raster*> kept;
    for (const auto& [key, sizes] : rasters) {
        for (const Raster& raster : sizes) {
            if (isShared(raster.area) && raster.texture == page.texture)
                kept.push_back(&raster);
        }
    }
    std::ranges::stable_sort(kept, std::greater(), [](const Raster* raster) { return raster->area.height; });
    // All of them are known, the tallest first: each row takes what follows for as long as it is wide enough, so that
    // what they leave free is the bottom of the page, in one piece, rather than the ends of rows kept for one height.
    Page packed{page.texture, {}};
    std::vector<Move> moves;
    moves.reserve(kept.size());
    for (const Raster* raster : kept) {
        const int width = raster->area.width;
        const int height = raster->area.height;
        if (packed.shelves.empty() || packed.shelves.back().filled + width > page.texture->width()) {
            const int y = packed.usedHeight();
            const int shelfHeight = (height + 7) / 8 * 8;
            if (y + shelfHeight > page.texture->height()) { // a larger page will hold them
                stopCompacting();
                startRepacking(largerPage(pageSize).value_or(pageSize));
                return false;
            }
            packed.shelves.push_back({y, shelfHeight, 0});
        }
        Shelf& shelf = packed.shelves.back();
        moves.push_back({raster->area, {std::exchange(shelf.filled, shelf.filled + width), shelf.y, width, height}});
    }
    compaction = Compaction{.compacted = std::move(pixels),
                            .moves = std::move(moves),
                            .usedHeight = packed.usedHeight(),
                            .shelves = std::move(packed.shelves)};
    return true;
}

bool SpriteCache::makeAgainWhatWasLost() {
    const auto isLost = [](const std::shared_ptr<Texture>& page) { return page->hasLostPixels(); };
    if (std::ranges::none_of(pages, isLost, &Page::texture) && std::ranges::none_of(retiring, isLost))
        return false;
    // Their rasters go, to be made again when they are next drawn, rather than show what the page holds now.
    LogUtil::logWarning("A sprite page lost its pixels; the pictures on it are made again.");
    placesChanged();
    for (auto& [key, sizes] : rasters)
        std::erase_if(sizes, [&](const Raster& raster) { return isShared(raster.area) && isLost(raster.texture); });
    std::erase_if(rasters, [](const auto& entry) { return entry.second.empty(); });
    if (isCompacting && !pages.empty() && isLost(pages.front().texture))
        stopCompacting();
    for (Page& page : pages) {
        if (!isLost(page.texture))
            continue;
        page.shelves.clear();
        page.texture->fill(Bitmap(page.texture->width(), page.texture->height()), Texture::Filled::clear);
        page.texture->keepPixels(false); // brought back to be read, which nothing will now
    }
    std::erase_if(retiring, isLost); // nothing on them is to be moved any more
    return true;
}

bool SpriteCache::bringBackInTime(Texture& page) {
    // A band of rows at least, as reading back costs something however little is read.
    constexpr int fewestRows = 16;
    while (page.rowsInMemory() < page.height()) {
        const int rowsInTime =
            static_cast<int>(double(timePerFrame.count()) / 2 / readingBackPerPixel / double(page.width()));
        const int rows = mayBeCoarse ? std::max(rowsInTime, fewestRows) : page.height();
        const auto estimate = std::chrono::nanoseconds(std::llround(readingBackPerPixel * double(rows) * page.width()));
        if (!isFirstOrFits(estimate, timePerFrame))
            return false;
        const int rowsBefore = page.rowsInMemory();
        const auto start = std::chrono::steady_clock::now();
        const bool isBack = page.bringBackRows(rows);
        const std::chrono::nanoseconds took = std::chrono::steady_clock::now() - start;
        timeSpent += took;
        const std::int64_t pixelCount =
            std::int64_t{(isBack ? page.height() : page.rowsInMemory()) - rowsBefore} * page.width();
        if (pixelCount > 0)
            readingBackPerPixel = (3 * readingBackPerPixel + double(took.count()) / double(pixelCount)) / 4;
        if (isBack)
            return true;
    }
    return true;
}

void SpriteCache::continueRepacking() {
    if (retiring.empty())
        return;
    // The rasters are read from the old pages as they move: pixels that the device holds come back first.
    for (const std::shared_ptr<Texture>& page : retiring) {
        if (!bringBackInTime(*page))
            return;
        page->keepPixels(); // until the page goes
    }
    makeAgainWhatWasLost();
    std::vector<Raster*> kept;
    for (auto& [key, sizes] : rasters) {
        for (Raster& raster : sizes) {
            if (isShared(raster.area) && std::ranges::count(retiring, raster.texture) > 0)
                kept.push_back(&raster);
        }
    }
    std::ranges::stable_sort(kept, std::greater(), [](const Raster* raster) { return raster->area.height; });

    // A coarse frame moves what half its time allows, as the workers' pixels that have come are to be taken in too, and
    // the rest stays on the old pages until a later one: the first move of a frame is always made, and any other only
    // if it would fit, as a large raster takes a while to copy.
    for (Raster* raster : kept) {
        const std::int64_t pixelCount = areaOf({raster->area.width, raster->area.height});
        if (!isFirstOrFits(takingInTime(pixelCount) + bringingAcrossTime(pixelCount), timePerFrame / 2))
            return;
        const auto start = std::chrono::steady_clock::now();
        std::shared_ptr<Texture> texture;
        const PixelRect area = reserve(raster->area.width, raster->area.height, mayBeCoarse, texture);
        if (!area.isEmpty()) {
            // Straight from page to page, as a bitmap in between would be new memory to fault in.
            texture->update(area.x, area.y, raster->texture->bitmap(), raster->area);
            raster->texture = std::move(texture);
            raster->area = area;
            mapUvs(*raster);
            placesChanged();
            timeSpent += bringingAcrossTime(pixelCount);
        }
        timeSpent += std::chrono::steady_clock::now() - start;
        if (area.isEmpty())
            return;
    }
    retiring.clear();
    repackedAt = frame;
    // Rasters that a page of that size could not hold after all go onto a larger one, as what is shown together
    // should share a page.
    if (pages.size() > 1) {
        if (const std::optional<Vec2i> larger = largerPage(pageSize)) {
            startRepacking(*larger);
            return;
        }
    }
    pagesNeeded = std::max<std::size_t>(pages.size(), 1);
}

} // namespace Engine
