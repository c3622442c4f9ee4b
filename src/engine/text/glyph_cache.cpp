#include "engine/text/glyph_cache.h"

#include "core/singleton.h"
#include "engine/render/picture_workers.h"
#include "engine/text/font_face.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace Engine {
namespace {

constexpr int mostPages = 6;
constexpr int margin = 1; // clear pixels round each glyph, so that filtering fades its edge out
constexpr int outlineStepsPerPixel = 4;

std::uint64_t keyOf(const FontFace& face, std::uint32_t index, int pixelSize, long outlineSteps, int shift) {
    return std::uint64_t(face.id()) << 35 | std::uint64_t(index & 0xFFFF) << 19 | std::uint64_t(pixelSize) << 10 |
           std::uint64_t(outlineSteps) << 2 | std::uint64_t(shift);
}

long outlineStepsOf(float outline) {
    return std::clamp(std::lround(outline * outlineStepsPerPixel), 0L, 255L);
}

} // namespace

/// The glyphs ordered from a picture worker, and those it has made. One job on the workers at a time takes what
/// waits, until nothing does, so that a screen's glyphs take one worker and leave the others to its pictures; the
/// job holds this, so the cache can go before it ends.
struct GlyphCache::Worker {
    struct Order {
        std::uint64_t key;
        std::shared_ptr<FontFace::Rasteriser> rasteriser;
        std::uint32_t index;
        int pixelSize;
        float outline;
        float shift;
    };
    struct Made {
        std::uint64_t key;
        GlyphBitmap bitmap;
        bool failed = false; // left to the main thread, which makes it itself when it is asked for again
    };

    /// Runs on a worker. What it makes is there for the main thread as each lot of orders is done.
    void serve() {
        std::vector<Order> orders;
        for (;;) {
            {
                const std::scoped_lock lock(mutex);
                if (waiting.empty()) {
                    isServed = false;
                    return;
                }
                orders.clear();
                orders.swap(waiting);
            }
            std::vector<Made> made;
            made.reserve(orders.size());
            for (const Order& order : orders) {
                try {
                    made.push_back({order.key, order.rasteriser->rasterise(order.index, order.pixelSize, order.outline,
                                                                           order.shift)});
                } catch (...) {
                    made.push_back({.key = order.key, .bitmap = {}, .failed = true});
                }
            }
            const std::scoped_lock lock(mutex);
            std::ranges::move(made, std::back_inserter(done));
        }
    }

    // All guarded by the mutex.
    std::mutex mutex;
    std::vector<Order> waiting;
    std::vector<Made> done;
    bool isServed = false; // a job is under way that takes what waits
};

GlyphCache& GlyphCache::instance() {
    return ZuEngine::Singletons::get<GlyphCache>();
}

GlyphCache::GlyphCache() : worker(std::make_shared<Worker>()) {}

GlyphCache::~GlyphCache() = default;

const GlyphCache::Glyph& GlyphCache::get(const FontFace& face, std::uint32_t index, int pixelSize, float outline,
                                         int shift) {
    pixelSize = std::clamp(pixelSize, 1, largestPixelSize);
    const long outlineSteps = outlineStepsOf(outline);
    const std::uint64_t key = keyOf(face, index, pixelSize, outlineSteps, shift);
    if (const auto found = glyphs.find(key); found != glyphs.end())
        return found->second;
    return make(key, face, index, pixelSize, outlineSteps, shift);
}

const GlyphCache::Glyph* GlyphCache::findInTime(const FontFace& face, std::uint32_t index, int pixelSize, float outline,
                                                int shift) {
    pixelSize = std::clamp(pixelSize, 1, largestPixelSize);
    const long outlineSteps = outlineStepsOf(outline);
    const std::uint64_t key = keyOf(face, index, pixelSize, outlineSteps, shift);
    if (const auto found = glyphs.find(key); found != glyphs.end())
        return &found->second;
    // One on its way is not made twice.
    if (mayBeCoarse && (ordered.contains(key) || (madeThisFrame > 0 && timeSpent >= timePerFrame))) {
        order(key, face, index, pixelSize, outlineSteps, shift);
        ++misses;
        return nullptr;
    }
    return &make(key, face, index, pixelSize, outlineSteps, shift);
}

void GlyphCache::order(std::uint64_t key, const FontFace& face, std::uint32_t index, int pixelSize, long outlineSteps,
                       int shift) {
    if (!ordered.insert(key).second)
        return;
    bool isServed = false;
    {
        const std::scoped_lock lock(worker->mutex);
        worker->waiting.push_back({key, face.sharedRasteriser(), index, pixelSize,
                                   float(outlineSteps) / outlineStepsPerPixel, float(shift) / shifts});
        isServed = std::exchange(worker->isServed, true);
    }
    if (isServed)
        return;
    PictureWorkers::instance().submit(
        [shared = worker] {
            shared->serve();
            return Bitmap();
        },
        [](const Bitmap&) {});
}

void GlyphCache::takeArrivals() {
    // What the worker has made was ordered and is still awaited, so with nothing awaited a frame need not ask it.
    if (ordered.empty())
        return;
    std::vector<Worker::Made> arrived;
    {
        const std::scoped_lock lock(worker->mutex);
        arrived.swap(worker->done);
    }
    for (const Worker::Made& made : arrived) {
        ordered.erase(made.key);
        if (!made.failed && !glyphs.contains(made.key)) // or made meanwhile by a frame that could not wait
            place(made.key, made.bitmap);
    }
}

void GlyphCache::beginFrame(bool coarse) {
    takeArrivals();
    mayBeCoarse = coarse;
    timeSpent = {};
    madeThisFrame = 0;
    misses = 0;
}

const GlyphCache::Glyph& GlyphCache::make(std::uint64_t key, const FontFace& face, std::uint32_t index, int pixelSize,
                                          long outlineSteps, int shift) {
    // The whole of it counts, a new page as well as the rasterising: it is what the frame waits for.
    const auto start = std::chrono::steady_clock::now();
    const auto counted = [&] {
        timeSpent += std::chrono::steady_clock::now() - start;
        ++madeThisFrame;
    };
    const GlyphBitmap bitmap =
        face.rasterise(index, pixelSize, float(outlineSteps) / outlineStepsPerPixel, float(shift) / shifts);
    const Glyph& glyph = place(key, bitmap);
    counted();
    return glyph;
}

const GlyphCache::Glyph& GlyphCache::place(std::uint64_t key, const GlyphBitmap& bitmap) {
    const int width = bitmap.width + 2 * margin;
    const int height = bitmap.height + 2 * margin;
    if (bitmap.coverage.empty() || width > pageSize || height > pageSize)
        return glyphs[key];

    const PixelRect area = allocate(width, height);
    page->updateCoverage({area.x + margin, area.y + margin, bitmap.width, bitmap.height}, bitmap.coverage.data(),
                         bitmap.width);
    return glyphs[key] = {page, area, bitmap.left - margin, bitmap.top + margin};
}

PixelRect GlyphCache::allocate(int width, int height) {
    const int shelfHeight = (height + 7) / 8 * 8;
    auto shelf = std::ranges::find_if(
        shelves, [&](const Shelf& s) { return s.height == shelfHeight && s.used + width <= pageSize; });
    if (shelf == shelves.end()) {
        int y = shelves.empty() ? 0 : shelves.back().y + shelves.back().height;
        if (!page || y + shelfHeight > pageSize) {
            startPage();
            y = 0;
        }
        shelf = shelves.insert(shelves.end(), {y, shelfHeight, 0});
    }
    shelf->used += width;
    // The next page is made once rows reach three quarters of this one's height, as a screen that opens may well ask
    // for more glyphs than the rest holds.
    if (!nextPage && shelf->y + shelf->height > pageSize * 3 / 4) {
        nextPage = Texture::create(pageSize, pageSize);
        orderedPage = nextPage;
    }
    return {shelf->used - width, shelf->y, width, height};
}

std::shared_ptr<Texture> GlyphCache::takeOrderedPage() {
    return std::exchange(orderedPage, {}).lock();
}

void GlyphCache::startPage() {
    if (++pageCount > mostPages) {
        glyphs.clear();
        pageCount = 1;
    }
    page = nextPage ? std::move(nextPage) : Texture::create(pageSize, pageSize);
    nextPage.reset();
    shelves.clear();
}

} // namespace Engine
