#include "engine/host/window_device.h"

#include "engine/host/code_pages.h"
#include "engine/host/drawing_work.h"
#include "engine/host/memory_ahead.h"
#include "engine/host/textures_ahead.h"

#include "core/log.h"
#include "core/throw_error.h"
#include "engine/render/draw_list.h"
#include "engine/render/drawn_frame.h"
#include "engine/render/software_device.h"
#include "engine/render/texture.h"

#include <SDL.h>
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Engine {
namespace {

/// What the textures made ahead may hold at most: a sprite page of the middle size, or two of the first. Pages start
/// small and seldom grow to the largest size, so one of those is not worth its memory held in advance.
constexpr std::int64_t bytesAhead = std::int64_t{8} << 20;
/// How many frames a texture made ahead waits for one of its size to be asked for, or for any large texture to come or
/// go, a minute's worth, before it goes: pages are made when a screen opens, and one that stays open needs no more.
constexpr std::int64_t framesAheadUnasked = 3600;
constexpr double frameBudget = 1000.0 / 60;
/// A still start of the window's picture that goes within so many frames of being made is not made again until as many
/// have passed; and its texture is made only after a frame that leaves this many milliseconds of room, as a software
/// driver takes a while over a new texture's memory.
constexpr int framesStillLastsAtLeast = 30;
/// How many frames in a row the lists begin with more than a still start holds before it takes that in.
constexpr int framesBeforeStillGrows = 4;
constexpr double stillMakingMilliseconds = 4;
/// A new texture's making varies by half again from one of its size to the next (its memory faulted in, a busy
/// machine): 5.5 ms for a page of 2048 by 1024 after one that took 8, 8 after one that took 5.5. After a frame is shown
/// one is made only in room for that much more than its making took at the longest of late, as one that overruns the
/// room holds back the next frame, where one that waits only shows its pictures a little later.
constexpr double makingOverrun = 1.5;

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

using RendererPtr = std::unique_ptr<SDL_Renderer, decltype(&SDL_DestroyRenderer)>;
using TexturePtr = std::unique_ptr<SDL_Texture, decltype(&SDL_DestroyTexture)>;

/// Has the renderer take up texturing afresh after making `texture`. Drawing through the driver's fixed pipeline
/// (`createWindowDevice`), the renderer turns the driver's texturing off as it makes one, yet takes it to be on still
/// if the picture drawn last had a texture: the next picture drawn from any texture would show its vertices' colour
/// alone. Binding the new texture through the renderer and letting go of it again has the renderer turn texturing on
/// for the next such picture.
void resumeTexturing(SDL_Texture* texture) {
    if (texture && SDL_GL_BindTexture(texture, nullptr, nullptr) == 0)
        SDL_GL_UnbindTexture(texture);
}

/// Makes a texture of the renderer's, and has the renderer take up texturing afresh.
SDL_Texture* createTexture(SDL_Renderer* renderer, Uint32 format, int access, int width, int height) {
    SDL_Texture* const texture = SDL_CreateTexture(renderer, format, access, width, height);
    resumeTexturing(texture);
    return texture;
}

SDL_BlendMode premultipliedBlending() {
    return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                      SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}

SDL_Rect toSdl(PixelRect rect) {
    return {rect.x, rect.y, rect.width, rect.height};
}

int pitchOf(const Bitmap& bitmap) {
    return bitmap.width() * static_cast<int>(sizeof(Rgba8));
}

/// Whether each pixel that the batch fills takes the middle of one texel, as where a picture meets the target one for
/// one at a whole pixel's offset: filtering it then gives that texel alone, as taking the nearest texel does, and a
/// driver that draws on the processor takes a third less time over the nearest. The offset is the same whole number
/// for the corners of each triangle, and may differ from one triangle to the next, as where a picture that wraps
/// around is shown in pieces.
bool isPixelForPixel(const DrawList& list, const DrawBatch& batch) {
    if (!batch.texture || batch.vertexCount <= 0)
        return false;
    const auto width = static_cast<float>(batch.texture->width());
    const auto height = static_cast<float>(batch.texture->height());
    const std::span<const DrawVertex> vertices =
        list.vertices().subspan(std::size_t(batch.firstVertex), std::size_t(batch.vertexCount));
    const std::span<const int> indices =
        list.indices().subspan(std::size_t(batch.firstIndex), std::size_t(batch.indexCount));
    constexpr float tolerance = 1e-3f;
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        // Texels from the pixel, at the triangle's first corner.
        const DrawVertex& first = vertices[std::size_t(indices[i])];
        const float across = std::round(first.u * width - first.x);
        const float down = std::round(first.v * height - first.y);
        for (std::size_t corner = i; corner < i + 3; ++corner) {
            const DrawVertex& vertex = vertices[std::size_t(indices[corner])];
            if (!(std::abs(vertex.u * width - vertex.x - across) < tolerance &&
                  std::abs(vertex.v * height - vertex.y - down) < tolerance))
                return false;
        }
    }
    return true;
}

/// What bringing pixels across to a copy takes, learnt from the uploads as they come: small pieces tell what a call
/// costs however little it brings, larger ones what each pixel adds to that. Running means, so that the machine's load
/// moves them; until a piece of either kind has come, what the software driver took on a shared machine: some 10 us a
/// call, and 0.3 to 0.6 ns a pixel.
class UploadTimes {
public:
    void add(std::int64_t pixels, double nanoseconds) {
        if (pixels <= smallPiece)
            perUpload = (7 * perUpload + nanoseconds) / 8;
        else if (pixels >= largePiece)
            perPixel = (7 * perPixel + std::max(0.0, nanoseconds - perUpload) / static_cast<double>(pixels)) / 8;
    }
    [[nodiscard]] RenderDevice::UploadCost cost() const { return {.perUpload = perUpload, .perPixel = perPixel}; }

private:
    static constexpr std::int64_t smallPiece = std::int64_t{32} * 32;
    static constexpr std::int64_t largePiece = std::int64_t{128} * 128;
    double perUpload = 10'000;
    double perPixel = 0.5;
};

/// Copies made in memory that a driver took from the heap, rather than memory of their own, which have gone since the
/// device last looked: their memory stays with the heap, free, until the heap is trimmed. And what the heap held free
/// before the first of them went. Copies go on the main thread alone.
struct HeapCopiesGone {
    std::int64_t bytes = 0;
    std::int64_t heapFreeBefore = 0;
};
HeapCopiesGone heapCopiesGone; // NOLINT(cppcoreguidelines-avoid-non-const-global-variables)

/// Destroys a copy made in memory faulted in ahead, noting that its memory goes back to the heap.
void destroyCopyInHeapMemory(SDL_Texture* texture) {
    int width = 0;
    int height = 0;
    if (SDL_QueryTexture(texture, nullptr, nullptr, &width, &height) == 0) {
        if (heapCopiesGone.bytes == 0)
            heapCopiesGone.heapFreeBefore = heapFreeBytes();
        heapCopiesGone.bytes += std::int64_t{width} * height * 4;
    }
    SDL_DestroyTexture(texture);
}

/// Memory being faulted in for the card's copy of an expected texture, or for a copy to be made ahead.
struct Prepared {
    std::weak_ptr<Texture> texture;
    MemoryAhead memory;
    /// Faulted in after each frame however busy the machine: all of them within the frames that a copy waits at least,
    /// some 1.7 ms a frame for a page of 2048 by 2048.
    std::int64_t leastPages = 0;
    /// For the copy of its size that is to be made ahead next, rather than for an expected texture.
    bool isForAhead = false;
};

/// The memory that a new texture of `bytes` would take: the first that is all faulted in, or else the first of its
/// size.
template <typename Memories>
auto memoryAheadFor(Memories& memories, std::int64_t bytes) {
    const auto fits = [&](const Prepared& each) { return each.memory.bytes() == bytes; };
    const auto ready =
        std::ranges::find_if(memories, [&](const Prepared& each) { return fits(each) && each.memory.isReady(); });
    return ready != memories.end() ? ready : std::ranges::find_if(memories, fits);
}

class GpuDevice final : public WindowDevice {
public:
    explicit GpuDevice(RendererPtr renderer) : renderer(std::move(renderer)) {
        SDL_AddEventWatch(&GpuDevice::hearReset, this);
        // Where the textures are the driver's own, whose binding can be set right after their filtering changes.
        SDL_RendererInfo info;
        choosesFiltering =
            SDL_GetRendererInfo(this->renderer.get(), &info) == 0 && std::string_view(info.name).starts_with("opengl");
        if (choosesFiltering) {
            copyFromWindow = reinterpret_cast<CopyFromWindow>(SDL_GL_GetProcAddress("glCopyTexSubImage2D"));
            driverError = reinterpret_cast<DriverError>(SDL_GL_GetProcAddress("glGetError"));
            flushDriver = reinterpret_cast<FlushDriver>(SDL_GL_GetProcAddress("glFlush"));
        }
    }

    ~GpuDevice() override {
        SDL_DelEventWatch(&GpuDevice::hearReset, this);
        // Pixels that only the card's copies hold, and that could not be made again, would go with them.
        for (const auto& [key, copy] : copies) {
            if (const std::shared_ptr<Texture> texture = copy.original.lock();
                texture && !texture->hasPixels() && !texture->canRemake())
                texture->bitmap();
        }
    }

    GpuDevice(const GpuDevice&) = delete;
    GpuDevice& operator=(const GpuDevice&) = delete;

    /// Has the driver build what it draws with before the first frame. Drawing is queued until the target changes
    /// or the frame is shown, so it is sent on at once. Then finds whether the window keeps what it showed.
    void prepareDrawing() {
        warmUp(*this);
        warmUpStill();
        SDL_RenderFlush(renderer.get());
        keepsShown = keepsWhatItShows();
    }

    void draw(const DrawList& list, const std::shared_ptr<Texture>& target, Rgba8 background) override {
        if (copiesAreLost.exchange(false))
            loseCopies();
        ++work.targets;
        const std::int64_t filledBefore = work.filledPixels;
        if (countsDrawing)
            countDrawing(list, work);
        const std::int64_t filled = work.filledPixels - filledBefore;
        drawnFrom.clear();
        SDL_Texture* const shown = target ? nullptr : frameTarget();
        if (!target && (keepsShown || shown)) {
            drawChanges(list, background, filled);
            return;
        }
        work.redrawnPixels += filled;
        SDL_SetRenderTarget(renderer.get(), target ? copyOf(target) : shown);
        if (target) {
            Copy& copy = copies[target.get()];
            copy.content = ++contents; // whatever draws from it shows something new
            copy.holdsDrawing = copy.texture != nullptr;
        }
        drawWhole(list, background);
    }

    void drawOver(const DrawList& list, const std::shared_ptr<Texture>& target, std::span<const PixelRect> regions,
                  Rgba8 background) override {
        if (copiesAreLost.load() || !holds(*target))
            return draw(list, target, background);
        ++work.targets;
        const std::int64_t filledBefore = work.filledPixels;
        if (countsDrawing)
            countDrawing(list, work);
        work.redrawnPixels += work.filledPixels - filledBefore;
        drawnFrom.clear();
        Copy& copy = copies[target.get()];
        SDL_SetRenderTarget(renderer.get(), copy.texture.get());
        copy.content = ++contents;
        SDL_SetRenderDrawColor(renderer.get(), background.r, background.g, background.b, background.a);
        SDL_SetRenderDrawBlendMode(renderer.get(), SDL_BLENDMODE_NONE);
        for (const PixelRect& region : regions) {
            const SDL_Rect area = toSdl(region);
            SDL_RenderSetClipRect(renderer.get(), &area);
            SDL_RenderFillRect(renderer.get(), &area);
        }
        SDL_SetRenderDrawBlendMode(renderer.get(), blending);
        drawBatches(list, std::nullopt);
        SDL_RenderSetClipRect(renderer.get(), nullptr);
    }

    void drawAhead(const DrawList& list, const std::shared_ptr<Texture>& target, Rgba8 background) override {
        const Clock::time_point start = Clock::now();
        std::swap(work, shownWork); // the frame just shown asked for it
        draw(list, target, background);
        // Leaving the texture sends what was drawn into it on to the driver's threads, which fill it while the next
        // frame is made.
        SDL_SetRenderTarget(renderer.get(), frameTarget());
        SDL_RenderFlush(renderer.get());
        if (flushDriver)
            flushDriver();
        work.afterShownMilliseconds += millisecondsSince(start);
        std::swap(work, shownWork);
    }

    bool holds(const Texture& target) const override {
        const auto copy = copies.find(&target);
        return copy != copies.end() && copy->second.holdsDrawing && copy->second.original.lock().get() == &target &&
               !copiesAreLost.load();
    }

    void startFrame() override {
        frameStart = Clock::now();
        // What was done in frames that showed nothing, held while a first screen's pictures came, was done in time
        // that no shown frame took.
        work = {};
    }
    void failTakingFromWindow(int count) override { takesToFail = count; }

    /// Clears the current target and draws the list into it.
    void drawWhole(const DrawList& list, Rgba8 background) {
        SDL_SetRenderDrawColor(renderer.get(), background.r, background.g, background.b, background.a);
        SDL_RenderClear(renderer.get());
        drawBatches(list, std::nullopt);
        SDL_RenderSetClipRect(renderer.get(), nullptr);
    }

    /// Draws the list's batches into the current target, or of those that may fill some of `region` only that part.
    /// A driver that draws on the processor spends some 20 us on each call however little it fills, and a list of
    /// rows alternates between the sprites' page and the glyphs' page from one picture to the next: a batch is drawn
    /// in the call of an earlier one that it could share, from the same texture within the same clip, blended and
    /// filtered alike, where nothing drawn between the two overlaps it. Each pixel then meets the same triangles in the
    /// same order.
    ///
    /// Such a driver also takes a third less time over a pixel that takes the nearest texel than over one it filters,
    /// and less again over one it need not blend: the stretches of a batch that the list finds filtered from texels of
    /// one colour alone (`DrawList::uniformRuns`), as the middles of the frames of a screen's panels are, are drawn
    /// apart from the rest of it, taking the nearest texel, and unblended where they are opaque; as are the batches
    /// that meet their texture pixel for pixel. Either gives the pixels that filtering would.
    ///
    /// Only the triangles from the list's `fromTriangle`th on, counted through all its batches, are drawn, and of
    /// those only the first `triangleCount`.
    void drawBatches(const DrawList& list, std::optional<PixelRect> region, std::size_t fromTriangle = 0,
                     std::size_t triangleCount = std::numeric_limits<std::size_t>::max()) {
        const auto batches = list.batches();
        const auto runs = list.uniformRuns();
        drawCount = 0;
        trimmedCount = 0;
        pieces.clear();
        pieces.reserve(batches.size() + 2 * runs.size() + 2); // so that the draws can point at them
        const std::size_t toTriangle =
            fromTriangle + std::min(triangleCount, std::numeric_limits<std::size_t>::max() - fromTriangle);
        std::size_t batchStart = 0; // of the batch's first triangle, among all of them
        for (std::size_t i = 0; i < batches.size(); ++i) {
            const std::size_t batchTriangles = std::size_t(std::max(batches[i].indexCount, 0) / 3);
            const std::size_t start = std::exchange(batchStart, batchStart + batchTriangles);
            if (start + batchTriangles <= fromTriangle || start >= toTriangle)
                continue;
            const DrawBatch* kept = &batches[i];
            if (start < fromTriangle || start + batchTriangles > toTriangle) {
                // Part of it: a copy of the batch with only those triangles.
                const std::size_t first = std::max(start, fromTriangle) - start;
                const std::size_t end = std::min(start + batchTriangles, toTriangle) - start;
                DrawBatch& part = trimmed[trimmedCount++];
                part = batches[i];
                part.firstIndex += static_cast<int>(first * 3);
                part.indexCount = static_cast<int>((end - first) * 3);
                kept = &part;
            }
            const DrawBatch& batch = *kept;
            PixelRect within = batch.clip;
            if (region) {
                within = intersection(within, *region);
                if (intersection(drawn.boundsOf(i), within).isEmpty())
                    continue;
            }
            // First, as making the card's copy of a render target clears it, which takes the clip away.
            SDL_Texture* const texture = batch.texture ? copyOf(batch.texture) : nullptr;
            if (batch.texture && std::ranges::find(drawnFrom, batch.texture.get()) == drawnFrom.end())
                drawnFrom.push_back(batch.texture.get());
            // The batch, or its stretches that are uniform and large enough to be worth a call of their own, and those
            // between them.
            const int end = batch.firstIndex + batch.indexCount;
            auto run = std::ranges::upper_bound(runs, batch.firstIndex, {}, [](const DrawList::UniformRun& each) {
                return each.firstIndex + each.indexCount;
            });
            const auto nextWorthIt = [&] {
                while (run != runs.end() && run->firstIndex < end && !isWorthDrawingApart(list, batch, *run))
                    ++run;
                return run != runs.end() && run->firstIndex < end;
            };
            if (!nextWorthIt()) {
                place(list, batch, texture, within, region, batch.isOpaque, isPixelForPixel(list, batch));
                continue;
            }
            for (int at = batch.firstIndex; at < end;) {
                const bool isRun = nextWorthIt();
                const int plainEnd = isRun ? std::max(at, run->firstIndex) : end;
                const auto add = [&](int from, int to, bool isUniform, bool isOpaque) {
                    DrawBatch& piece = pieces.emplace_back(batch);
                    piece.firstIndex = from;
                    piece.indexCount = to - from;
                    piece.isOpaque = isOpaque;
                    place(list, piece, texture, within, region, isOpaque, isUniform || isPixelForPixel(list, piece));
                };
                if (plainEnd > at)
                    add(at, plainEnd, false, batch.isOpaque);
                at = plainEnd;
                if (isRun) {
                    const int runEnd = std::min(end, run->firstIndex + run->indexCount);
                    add(at, runEnd, true, batch.isOpaque || run->isOpaque);
                    at = runEnd;
                    ++run;
                }
            }
        }
        constexpr int stride = sizeof(DrawVertex);
        for (const Draw& draw : std::span(draws).first(drawCount)) {
            const SDL_Rect clip = toSdl(draw.clip);
            SDL_RenderSetClipRect(renderer.get(), &clip);
            // Blending an opaque pixel in gives the pixel itself, so the driver is spared it. The renderer takes
            // the blend mode as each draw is queued; textures are left blending for the next.
            if (draw.isOpaque)
                setBlending(draw.texture, SDL_BLENDMODE_NONE);
            useFiltering(draw.texture, draw.isNearest);
            // The renderer is given the vertices that the triangles use, from the first of them.
            std::span<const int> indices;
            int firstVertex = 0;
            int vertexCount = 0;
            if (draw.whole) {
                indices =
                    list.indices().subspan(std::size_t(draw.whole->firstIndex), std::size_t(draw.whole->indexCount));
                firstVertex = draw.whole->firstVertex;
                vertexCount = draw.whole->vertexCount;
            } else {
                const auto [low, high] = std::ranges::minmax(draw.indices);
                firstVertex = low;
                vertexCount = high + 1 - low;
                drawnIndices.clear();
                for (const int index : draw.indices)
                    drawnIndices.push_back(index - low);
                indices = drawnIndices;
            }
            const DrawVertex& first = list.vertices()[std::size_t(firstVertex)];
            SDL_RenderGeometryRaw(renderer.get(), draw.texture, &first.x, stride,
                                  reinterpret_cast<const SDL_Color*>(&first.color), stride, &first.u, stride,
                                  vertexCount, indices.data(), static_cast<int>(indices.size()), sizeof(int));
            if (draw.isOpaque)
                setBlending(draw.texture, blending);
        }
        // The parts and pieces hold their batches' textures: kept past the drawing, they would keep a page that its
        // cache has let go, and its copy on the card, for as long as no later list is drawn in part.
        for (DrawBatch& part : std::span(trimmed).first(trimmedCount))
            part = {};
        trimmedCount = 0;
        pieces.clear();
    }

    /// Adds a batch, or a piece of one, to the draws: to an earlier one that it can share (see `drawBatches`), or as
    /// one of its own.
    void place(const DrawList& list, const DrawBatch& batch, SDL_Texture* texture, PixelRect within,
               std::optional<PixelRect> region, bool isOpaque, bool isNearest) {
        // Where a change covers a strip of the window, most triangles of a batch lie outside it: they would all be
        // clipped away, though the driver would still take each of their corners through its stages.
        const bool isWhole = !region;
        const PixelRect bounds =
            !isWhole ? list.trianglesWithin(batch, within, batchIndices) : list.boundsWithin(batch, within);
        if (bounds.isEmpty())
            return;
        isNearest = isNearest && choosesFiltering && texture;
        const auto shown = std::span(draws).first(drawCount);
        const auto joined = std::ranges::find_if(shown.rbegin(), shown.rend(), [&](const Draw& draw) {
            return draw.drawsLike(texture, within, isOpaque, isNearest) || overlaps(draw.bounds, bounds);
        });
        if (joined != shown.rend() && joined->drawsLike(texture, within, isOpaque, isNearest)) {
            if (joined->whole)
                joined->takeIndices(list, std::exchange(joined->whole, nullptr));
            if (isWhole)
                joined->takeIndices(list, &batch);
            else
                joined->indices.insert(joined->indices.end(), batchIndices.begin(), batchIndices.end());
            joined->bounds = boundsOf(joined->bounds, bounds);
            return;
        }
        if (drawCount == draws.size())
            draws.emplace_back();
        Draw& draw = draws[drawCount++];
        draw.texture = texture;
        draw.clip = within;
        draw.isOpaque = isOpaque;
        draw.isNearest = isNearest;
        draw.bounds = bounds;
        draw.whole = isWhole ? &batch : nullptr;
        draw.indices.clear();
        if (!isWhole)
            draw.indices.assign(batchIndices.begin(), batchIndices.end());
    }

    /// Whether the triangles of a uniform run within a batch fill enough to be worth a call of their own: a sixteenth
    /// of the target, as a call costs a software driver about as much as taking the nearest texel spares it over some
    /// tens of thousands of pixels, a sixteenth of a phone's window.
    static bool isWorthDrawingApart(const DrawList& list, const DrawBatch& batch, const DrawList::UniformRun& run) {
        const double leastPixels = double(list.size().x) * double(list.size().y) / 16;
        const int from = std::max(run.firstIndex, batch.firstIndex);
        const int to = std::min(run.firstIndex + run.indexCount, batch.firstIndex + batch.indexCount);
        const std::span<const DrawVertex> vertices = list.vertices().subspan(std::size_t(batch.firstVertex));
        const std::span<const int> indices = list.indices();
        double area = 0;
        for (auto i = std::size_t(from); i + 2 < std::size_t(to); i += 3) {
            const DrawVertex& a = vertices[std::size_t(indices[i])];
            const DrawVertex& b = vertices[std::size_t(indices[i + 1])];
            const DrawVertex& c = vertices[std::size_t(indices[i + 2])];
            area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
            if (area >= leastPixels)
                return true;
        }
        return false;
    }

    static bool overlaps(const PixelRect& a, const PixelRect& b) { return !intersection(a, b).isEmpty(); }

    /// Draws a list into the window, which still shows the list drawn before it, where the two differ: on most
    /// screens most of a frame is what the one before showed, and a driver that draws on the processor takes longer
    /// the more pixels it fills. `filled` is the list's fill, as counted.
    void drawChanges(const DrawList& list, Rgba8 background, std::int64_t filled) {
        SDL_SetRenderTarget(renderer.get(), frameTarget());
        int width = 0;
        int height = 0;
        const bool isSized =
            shownSize(width, height) && list.size() == Vec2(static_cast<float>(width), static_cast<float>(height));
        // Changes to textures reach their copies first, as they change what the triangles that draw from them show.
        sources.clear();
        textureChanges.clear();
        for (const DrawBatch& batch : list.batches()) {
            if (!batch.texture) {
                sources.push_back({});
                continue;
            }
            copyOf(batch.texture);
            const Copy& copy = copies[batch.texture.get()];
            sources.push_back({batch.texture.get(), copy.content});
            // Where it changed in this frame, for the triangles that draw from the rest of it.
            const bool isTold = std::ranges::any_of(textureChanges, [&](const DrawnFrame::Change& change) {
                return change.texture == batch.texture.get();
            });
            if (copy.changedTo == copy.content && copy.changedFrom != 0 && !isTold)
                textureChanges.push_back({batch.texture.get(), copy.changedFrom, copy.changedTo, batch.texture->width(),
                                          batch.texture->height(), copy.changedAreas});
        }
        const std::vector<PixelRect> changes = drawn.changesFor(list, sources, background, textureChanges);
        std::int64_t changed = 0;
        for (const PixelRect& region : changes)
            changed += std::int64_t{region.width} * region.height;
        const bool wasLost = shownIsLost.exchange(false);
        const bool isCurrent = shownIsCurrent && !wasLost;
        shownIsCurrent = isSized;
        const std::int64_t area = std::int64_t{width} * height;
        work.changedPixels += changed;
        // A still start in which something moved is brought up to date there only while most of the window changes,
        // as under a fading popup: over a few small changes, redrawing them from the first triangle costs less than
        // drawing the start again and taking it into the copy each frame.
        const std::size_t kept = changed >= area / 4 ? drawn.alikeStart() : drawn.sameStart();
        keepStillWhile(list, isSized ? kept : 0);
        if (isSized)
            still.wanted = list.size();
        const std::vector<PixelRect> stillChanges = refreshStill(list, background);
        // However much changed, what did not is kept: the changes never overlap, so drawing them fills no more than
        // drawing the whole, and where the calls for each batch again in each change would cost more than the still
        // pixels between them, they are drawn as one (`joinedForDrawing`).
        // Over the moving battle the bars and the menu around it stay as they were. Where most of it changed over a
        // still start that is worth keeping, the whole is drawn, as keeping it needs the start drawn everywhere.
        if (!isSized || !isCurrent || changed >= area) {
            drawWholeOverStill(list, background, filled, isSized);
            return;
        }
        if (changed >= area * 3 / 4 && isStillWorthMaking(list)) {
            makeStillWithin(list, background, changes, filled);
            return;
        }
        if (growStill(list, background, changed))
            return;
        // What the still start was mended in shows only that start now, and is drawn over again where no change
        // takes it in already.
        std::vector<PixelRect> redrawn = changes;
        for (const PixelRect& mended : stillChanges) {
            if (std::ranges::none_of(changes, [&](const PixelRect& region) { return contains(region, mended); }))
                redrawn.push_back(mended);
        }
        const std::size_t from = still.triangles;
        const std::span<const PixelRect> regions = joinedForDrawing(list, redrawn, from);
        if (countsDrawing)
            countRedrawing(list, regions, work, from);
        SDL_SetRenderDrawColor(renderer.get(), background.r, background.g, background.b, background.a);
        for (const PixelRect& region : regions) {
            const SDL_Rect area = toSdl(region);
            SDL_RenderSetClipRect(renderer.get(), &area);
            if (from > 0) {
                copyStill(list, area, background);
            } else {
                SDL_SetRenderDrawBlendMode(renderer.get(), SDL_BLENDMODE_NONE);
                SDL_RenderFillRect(renderer.get(), &area);
                SDL_SetRenderDrawBlendMode(renderer.get(), blending);
            }
            drawBatches(list, region, from);
        }
        SDL_RenderSetClipRect(renderer.get(), nullptr);
    }

    /// The changes as they are best drawn: each is filled and has every batch that reaches it drawn again in it, in a
    /// call of its own, which costs a driver that draws on the processor about as much as twenty thousand pixels (0.04
    /// ms a call, 2 ms a million pixels). Changes close together, which the same batches reach, are cheaper drawn as
    /// one rectangle around them, with the still pixels between: two are joined, with any others that the rectangle
    /// around them meets, wherever that costs less than drawing them apart, the most saved first. Of the list's
    /// triangles, those before its `fromTriangle`th are not drawn again. The rectangles given never overlap, as the
    /// changes do not.
    std::span<const PixelRect> joinedForDrawing(const DrawList& list, std::span<const PixelRect> changes,
                                                std::size_t fromTriangle) {
        constexpr std::int64_t pixelsACall = 20000;
        joined.assign(changes.begin(), changes.end());
        if (joined.size() < 2)
            return joined;
        // Where each batch drawn again may fill.
        reaching.clear();
        std::size_t batchStart = 0;
        const auto batches = list.batches();
        for (std::size_t i = 0; i < batches.size(); ++i) {
            batchStart += std::size_t(std::max(batches[i].indexCount, 0) / 3);
            if (batchStart > fromTriangle && !drawn.boundsOf(i).isEmpty())
                reaching.push_back(drawn.boundsOf(i));
        }
        const auto areaOf = [](const PixelRect& rect) { return std::int64_t{rect.width} * rect.height; };
        const auto costOf = [&](const PixelRect& region) {
            std::int64_t cost = pixelsACall + areaOf(region); // filling it
            for (const PixelRect& bounds : reaching) {
                if (const PixelRect within = intersection(bounds, region); !within.isEmpty())
                    cost += pixelsACall + areaOf(within);
            }
            return cost;
        };
        joinedCosts.clear();
        for (const PixelRect& region : joined)
            joinedCosts.push_back(costOf(region));
        // The rectangle around two and every other that it comes to meet, and what drawing those apart costs.
        const auto around = [&](std::size_t first, std::size_t second, std::int64_t& apart) {
            PixelRect bounds = boundsOf(joined[first], joined[second]);
            taken.assign(joined.size(), false);
            taken[first] = taken[second] = true;
            apart = joinedCosts[first] + joinedCosts[second];
            for (bool grew = true; grew;) {
                grew = false;
                for (std::size_t k = 0; k < joined.size(); ++k) {
                    if (!taken[k] && overlaps(joined[k], bounds)) {
                        taken[k] = true;
                        apart += joinedCosts[k];
                        bounds = boundsOf(bounds, joined[k]);
                        grew = true;
                    }
                }
            }
            return bounds;
        };
        while (joined.size() > 1) {
            std::int64_t mostSaved = 0;
            std::size_t bestFirst = 0, bestSecond = 0;
            std::int64_t bestCost = 0;
            for (std::size_t first = 0; first + 1 < joined.size(); ++first) {
                for (std::size_t second = first + 1; second < joined.size(); ++second) {
                    std::int64_t apart = 0;
                    const PixelRect bounds = around(first, second, apart);
                    // Filling the rectangle around them alone may cost more than drawing them apart.
                    if (pixelsACall + areaOf(bounds) >= apart - mostSaved)
                        continue;
                    const std::int64_t together = costOf(bounds);
                    if (apart - together > mostSaved) {
                        mostSaved = apart - together;
                        bestFirst = first;
                        bestSecond = second;
                        bestCost = together;
                    }
                }
            }
            if (mostSaved == 0)
                break;
            std::int64_t apart = 0;
            const PixelRect bounds = around(bestFirst, bestSecond, apart);
            std::size_t kept = 0;
            for (std::size_t k = 0; k < joined.size(); ++k) {
                if (!taken[k]) {
                    joined[kept] = joined[k];
                    joinedCosts[kept++] = joinedCosts[k];
                }
            }
            joined.resize(kept);
            joinedCosts.resize(kept);
            joined.push_back(bounds);
            joinedCosts.push_back(bestCost);
        }
        return joined;
    }

    /// Brings the still start to what the list drawn now begins with where its first triangles moved or changed
    /// colour since the list before, drawing them there in the window and reading those pixels back; gives where it
    /// did so, which the window shows only that start in then. The still start goes when a read fails.
    std::vector<PixelRect> refreshStill(const DrawList& list, Rgba8 background) {
        if (still.triangles == 0)
            return {};
        std::vector<PixelRect> mended = drawn.startChanges(still.triangles);
        if (mended.empty())
            return mended;
        // Each is drawn with every batch of the start that reaches it, in calls of its own, as the changes are: those
        // that cost less drawn as one, such as the marks that pulse down a list, are.
        const std::span<const PixelRect> joinedMended = joinedForDrawing(list, mended, 0);
        mended.assign(joinedMended.begin(), joinedMended.end());
        drawStartWithin(list, mended, background, still.triangles);
        SDL_RenderSetClipRect(renderer.get(), nullptr);
        std::vector<SDL_Rect> areas;
        areas.reserve(mended.size());
        for (const PixelRect& region : mended)
            areas.push_back(toSdl(region));
        if (!takeFromWindow(still.texture.get(), areas, still.height, still.isUpsideDown, true))
            still.triangles = 0;
        return mended;
    }

    /// Fills each of `regions` with the background and draws the first `triangles` of the list in it, counting them
    /// as redrawn: the start of the list alone, there.
    void drawStartWithin(const DrawList& list, std::span<const PixelRect> regions, Rgba8 background,
                         std::size_t triangles) {
        if (countsDrawing) {
            // The start's triangles there: all of them, less those past it.
            DeviceWork start;
            countRedrawing(list, regions, start, 0);
            DeviceWork past;
            countRedrawing(list, regions, past, triangles);
            work.redrawnPixels += start.redrawnPixels - past.redrawnPixels;
        }
        SDL_SetRenderDrawColor(renderer.get(), background.r, background.g, background.b, background.a);
        for (const PixelRect& region : regions) {
            const SDL_Rect area = toSdl(region);
            SDL_RenderSetClipRect(renderer.get(), &area);
            SDL_SetRenderDrawBlendMode(renderer.get(), SDL_BLENDMODE_NONE);
            SDL_RenderFillRect(renderer.get(), &area);
            SDL_SetRenderDrawBlendMode(renderer.get(), blending);
            drawBatches(list, region, 0, triangles);
        }
    }

    /// Adds to `into` the parts of `rect` outside `cut`, in up to four rectangles that do not overlap.
    static void outside(const PixelRect& rect, const PixelRect& cut, std::vector<PixelRect>& into) {
        const PixelRect within = intersection(rect, cut);
        if (within.isEmpty()) {
            into.push_back(rect);
            return;
        }
        const int right = rect.x + rect.width;
        const int bottom = rect.y + rect.height;
        const int withinRight = within.x + within.width;
        const int withinBottom = within.y + within.height;
        for (const PixelRect part : {PixelRect{rect.x, rect.y, rect.width, within.y - rect.y},
                                     PixelRect{rect.x, withinBottom, rect.width, bottom - withinBottom},
                                     PixelRect{rect.x, within.y, within.x - rect.x, within.height},
                                     PixelRect{withinRight, within.y, right - withinRight, within.height}}) {
            if (!part.isEmpty())
                into.push_back(part);
        }
    }

    static bool contains(const PixelRect& outer, const PixelRect& inner) {
        return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
               inner.y + inner.height <= outer.y + outer.height;
    }

    /// Lets the still start go unless the list drawn now begins alike with the one before (`DrawnFrame::alikeStart`)
    /// for at least as many triangles as it holds; one that soon went has the next wait a while, as long as the list
    /// shows from where it did.
    void keepStillWhile(const DrawList& list, std::size_t same) {
        // What soon went was the start of what the list showed from where it did then. Once it shows from elsewhere,
        // as when a page over the whole screen begins to fade out and the screen beneath shows again, its start is
        // that of another picture, which nothing tells against keeping.
        if (still.framesToWait > 0 && list.shownFrom() != still.waitedFrom)
            still.framesToWait = 0;
        if (still.triangles == 0)
            return;
        if (same >= still.triangles && list.size() == still.size()) {
            still.isGuessed = false; // the lists have begun with it since
            return;
        }
        still.triangles = 0;
        // A guess that went at once holds back only the next guess: the lists that follow may well begin alike.
        if (still.isGuessed && still.framesKept < framesStillLastsAtLeast) {
            still.framesToGuess = framesStillLastsAtLeast;
            return;
        }
        // One that was soon gone is not made again at once: what changes under it would have it made every frame.
        if (still.framesKept < framesStillLastsAtLeast) {
            still.framesToWait = framesStillLastsAtLeast;
            still.waitedFrom = list.shownFrom();
        }
    }

    /// About what the list's triangles from the `from`th to before the `to`th fill, counted through all its batches:
    /// each triangle's area, as far as its bounds lie within its clip.
    static double fillOf(const DrawList& list, std::size_t from, std::size_t to) {
        double filled = 0;
        std::size_t triangles = 0;
        const auto vertices = list.vertices();
        const auto indices = list.indices();
        for (const DrawBatch& batch : list.batches()) {
            const auto corner = [&](int index) -> const DrawVertex& {
                const int place = batch.firstIndex + index;
                const int vertex = batch.firstVertex + indices[static_cast<std::size_t>(place)];
                return vertices[static_cast<std::size_t>(vertex)];
            };
            for (int i = 0; i + 2 < batch.indexCount && triangles < to; i += 3, ++triangles) {
                if (triangles < from)
                    continue;
                const DrawVertex& a = corner(i);
                const DrawVertex& b = corner(i + 1);
                const DrawVertex& c = corner(i + 2);
                const PixelRect bounds = intersection(pixelsAround(a, b, c), batch.clip);
                if (bounds.isEmpty())
                    continue;
                const double area = std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
                filled += std::min(area, double(bounds.width) * bounds.height);
            }
        }
        return filled;
    }

    /// Takes into the still start the triangles after it that the lists have begun with alike for a while, where
    /// those fill half the window or more and much of it changes each frame: a popup's dimming, which was not part of
    /// the start while it faded in, is then copied with the screen beneath rather than blended again over every
    /// change. What moves a little among them is mended as in the rest of the start (`refreshStill`). The whole
    /// window is drawn in that frame, from the start as it was; true if it was.
    bool growStill(const DrawList& list, Rgba8 background, std::int64_t changed) {
        const std::size_t same = drawn.alikeStart();
        const double area = double(list.size().x) * double(list.size().y);
        if (still.triangles == 0 || same <= still.triangles || double(changed) < area / 4 ||
            fillOf(list, still.triangles, same) < area / 2) {
            still.framesLonger = 0;
            return false;
        }
        // Only a longer start that stays a few frames, not one that goes again at once.
        if (++still.framesLonger < framesBeforeStillGrows)
            return false;
        still.framesLonger = 0;
        const PixelRect whole{0, 0, static_cast<int>(list.size().x), static_cast<int>(list.size().y)};
        const SDL_Rect all = toSdl(whole);
        if (countsDrawing)
            countRedrawing(list, std::span(&whole, 1), work, still.triangles);
        SDL_SetRenderDrawColor(renderer.get(), background.r, background.g, background.b, background.a);
        SDL_RenderSetClipRect(renderer.get(), &all);
        copyStill(list, all, background);
        drawBatches(list, std::nullopt, still.triangles, same - still.triangles);
        SDL_RenderSetClipRect(renderer.get(), nullptr);
        // The window holds the longer start alone now, as drawing it whole would leave it.
        still.triangles =
            takeFromWindow(still.texture.get(), std::span(&all, 1), whole.height, still.isUpsideDown) ? same : 0;
        still.holes.clear();
        drawBatches(list, std::nullopt, same);
        SDL_RenderSetClipRect(renderer.get(), nullptr);
        return true;
    }

    /// Whether the triangles that the list drawn now begins with, and the one before began with, fill enough of the
    /// window over again to be kept as a picture of their own. A frame that would keep them without the texture to
    /// keep them in has it made after it is shown.
    bool isStillWorthMaking(const DrawList& list) { return isWorthKeeping(list, drawn.alikeStart()); }

    /// Whether so many of the list's first triangles are worth keeping as a still start, none being kept.
    bool isWorthKeeping(const DrawList& list, std::size_t triangles) const {
        if (still.triangles > 0 || triangles == 0 || still.framesToWait > 0)
            return false;
        const double area = double(list.size().x) * double(list.size().y);
        if (fillOf(list, 0, triangles) < area * 1.5)
            return false;
        return still.texture && still.size() == list.size();
    }

    /// Where no still start is kept and the list drawn now does not begin alike with the one before for enough to be
    /// worth keeping, as when a popup over the screen starts to fade out (the covers over what lies beneath cut it
    /// otherwise, and a page over the whole screen hid it), how many of its first triangles are drawn from the
    /// vertices that the one before drew them from (`DrawnFrame::likelyStart`), where those are worth keeping: the
    /// screen beneath, which the next frames will most likely begin with again. None otherwise, and none for a while
    /// after such a guess went at once.
    std::size_t guessedStart(const DrawList& list) {
        if (still.framesToGuess > 0 || isStillWorthMaking(list))
            return 0;
        const std::size_t likely = drawn.likelyStart();
        return isWorthKeeping(list, likely) ? likely : 0;
    }

    /// Draws the whole list into the window: from the still start where it holds some of its first triangles, or
    /// keeping those first triangles as the still start where that is worth it and the window is the list's size
    /// (`isSized`): one of another size holds only part of what they drew, or more.
    void drawWholeOverStill(const DrawList& list, Rgba8 background, std::int64_t filled, bool isSized) {
        const PixelRect whole{0, 0, static_cast<int>(list.size().x), static_cast<int>(list.size().y)};
        const SDL_Rect all = toSdl(whole);
        if (still.triangles > 0) {
            if (countsDrawing)
                countRedrawing(list, std::span(&whole, 1), work, still.triangles);
            SDL_RenderSetClipRect(renderer.get(), &all);
            copyStill(list, all, background);
            drawBatches(list, std::nullopt, still.triangles);
            SDL_RenderSetClipRect(renderer.get(), nullptr);
            return;
        }
        work.redrawnPixels += filled;
        SDL_SetRenderDrawColor(renderer.get(), background.r, background.g, background.b, background.a);
        SDL_RenderClear(renderer.get());
        const std::size_t guessed = isSized ? guessedStart(list) : 0;
        if (!isSized || (!isStillWorthMaking(list) && guessed == 0)) {
            drawBatches(list, std::nullopt);
            SDL_RenderSetClipRect(renderer.get(), nullptr);
            return;
        }
        // The window holds the list's start, which the one before began alike with, and only that, once those
        // triangles are drawn: it is taken as it is, and so shows just what drawing them again would.
        const std::size_t same = guessed > 0 ? guessed : drawn.alikeStart();
        drawBatches(list, std::nullopt, 0, same);
        SDL_RenderSetClipRect(renderer.get(), nullptr);
        if (takeFromWindow(still.texture.get(), std::span(&all, 1), whole.height, still.isUpsideDown)) {
            still.triangles = same;
            still.holes.clear();
            still.framesKept = 0;
            still.isGuessed = guessed > 0;
        }
        drawBatches(list, std::nullopt, same);
        SDL_RenderSetClipRect(renderer.get(), nullptr);
    }

    /// Keeps the triangles that the list drawn now begins with, and the one before began alike with, as the still
    /// start, drawing the window again, from its first triangle, only where it may show otherwise than the list now
    /// (`DrawnFrame::startRedrawnWithin`), and taking the start in once that start is drawn there. As a popup first
    /// comes up over a screen it covers most of the window but not all, and drawing the whole would fill the rest
    /// again in that frame, the heaviest of the opening. Elsewhere the window shows the start already, but for what
    /// the list before drew past it (the bars that stay over the popup): the start's texture keeps those places as
    /// holes (`Still::holes`), drawn again wherever it is copied, as long as they take no more than a quarter of the
    /// window; otherwise, or where nothing would be left undrawn, the whole is drawn. `filled` is the list's fill, as
    /// counted.
    void makeStillWithin(const DrawList& list, Rgba8 background, std::span<const PixelRect> changes,
                         std::int64_t filled) {
        const std::size_t same = drawn.alikeStart();
        const PixelRect whole{0, 0, static_cast<int>(list.size().x), static_cast<int>(list.size().y)};
        const std::int64_t area = std::int64_t{whole.width} * whole.height;
        const auto areaOf = [](std::span<const PixelRect> rects) {
            std::int64_t total = 0;
            for (const PixelRect& rect : rects)
                total += std::int64_t{rect.width} * rect.height;
            return total;
        };
        const std::vector<PixelRect> within = drawn.startRedrawnWithin(changes, same);
        if (areaOf(within) >= area) {
            drawWholeOverStill(list, background, filled, true);
            return;
        }
        const std::span<const PixelRect> regions = joinedForDrawing(list, within, 0);
        // Of what the list before drew past the start, what lies outside the regions drawn again: a picture that the
        // popup covers most of leaves only its edges.
        std::vector<PixelRect> holes = drawn.pastStartBefore(same);
        for (const PixelRect& region : regions) {
            std::vector<PixelRect> left;
            for (const PixelRect& hole : holes)
                outside(hole, region, left);
            holes = std::move(left);
        }
        if (areaOf(holes) * 4 > area) {
            drawWholeOverStill(list, background, filled, true);
            return;
        }
        // All that is drawn there, the start and then the rest.
        if (countsDrawing)
            countRedrawing(list, regions, work, same);
        drawStartWithin(list, regions, background, same);
        SDL_RenderSetClipRect(renderer.get(), nullptr);
        const SDL_Rect all = toSdl(whole);
        if (takeFromWindow(still.texture.get(), std::span(&all, 1), whole.height, still.isUpsideDown)) {
            still.triangles = same;
            still.holes = std::move(holes);
            still.framesKept = 0;
            still.isGuessed = false;
        }
        for (const PixelRect& region : regions) {
            const SDL_Rect part = toSdl(region);
            SDL_RenderSetClipRect(renderer.get(), &part);
            drawBatches(list, region, same);
        }
        SDL_RenderSetClipRect(renderer.get(), nullptr);
    }

    /// Has a still start's texture (`createStill`), of the window's `height`, take the window's pixels in `areas`,
    /// each into the same place: within the driver where it draws through one that can copy them across itself, as a
    /// copy of its own is one pass over the pixels; a driver that draws on the processor otherwise has the renderer
    /// read them back into memory, turning them into another order of bytes, and bring them across again, which takes
    /// longer and twice their memory, mapped anew each time. Tells whether the texture's rows then hold the window's
    /// `isUpsideDown`; where the texture keeps some of what it held (`isMending`), the pixels go across the way its
    /// rows already run, or not at all.
    bool takeFromWindow(SDL_Texture* texture, std::span<const SDL_Rect> areas, int height, bool& isUpsideDown,
                        bool isMending = false) {
        if (takesToFail > 0) {
            --takesToFail;
            return false;
        }
        // The driver's copy goes from its bottom row up, and rows of the texture count from the top as the renderer
        // draws from it: so it holds the window upside down. A frame drawn offscreen keeps its rows as a texture does,
        // and the copy holds them the right way up.
        const bool copiesUpsideDown = frame == nullptr;
        if (copyFromWindow && driverError && (!isMending || isUpsideDown == copiesUpsideDown)) {
            SDL_RenderFlush(renderer.get());
            float across = 0;
            float down = 0;
            if (SDL_GL_BindTexture(texture, &across, &down) == 0) {
                // Only a texture of just its size, addressed from 0 to 1 across, as a driver that takes any size gives
                // one, is copied into so: not one padded out to a power of two, nor one addressed by its pixels.
                const bool isPlain = across == 1 && down == 1;
                // Errors left from the renderer's own calls go first, so that only this copy's are heard after it.
                for (int error = 0; isPlain && error < mostDriverErrors && driverError() != 0; ++error) {
                }
                for (const SDL_Rect& area : areas) {
                    const int row = copiesUpsideDown ? height - area.y - area.h : area.y; // as the driver counts it
                    if (isPlain)
                        copyFromWindow(plainTexture, 0, area.x, row, area.x, row, area.w, area.h);
                }
                const bool isCopied = isPlain && driverError() == 0;
                SDL_GL_UnbindTexture(texture);
                if (isCopied) {
                    isUpsideDown = copiesUpsideDown;
                    return true;
                }
            }
            if (isMending)
                return false;
        }
        isUpsideDown = false;
        for (const SDL_Rect& area : areas) {
            std::vector<std::uint32_t> pixels(std::size_t(area.w) * std::size_t(area.h));
            const int pitch = area.w * int(sizeof(std::uint32_t));
            if (SDL_RenderReadPixels(renderer.get(), &area, SDL_PIXELFORMAT_ARGB8888, pixels.data(), pitch) != 0 ||
                SDL_UpdateTexture(texture, &area, pixels.data(), pitch) != 0)
                return false;
        }
        return true;
    }

    /// A texture for a still start: of the window's size, taking the nearest texel and drawn unblended.
    TexturePtr createStill(int width, int height) {
        TexturePtr texture(
            createTexture(renderer.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height),
            SDL_DestroyTexture);
        if (texture && (SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeNearest) != 0 ||
                        SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_NONE) != 0))
            texture.reset();
        return texture;
    }

    /// Has the driver build what taking a still start from the window and drawing it back take, before the first
    /// frame, as `warmUp` does for the rest: building it first took a popup's opening some 30 ms.
    void warmUpStill() {
        constexpr int side = 6;
        const TexturePtr texture = createStill(side, side);
        bool isUpsideDown = false;
        const SDL_Rect area{0, 0, side, side};
        if (!texture || !takeFromWindow(texture.get(), std::span(&area, 1), side, isUpsideDown))
            return;
        SDL_RenderCopyEx(renderer.get(), texture.get(), &area, &area, 0, nullptr,
                         isUpsideDown ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
        SDL_RenderFlush(renderer.get());
    }

    /// Copies the still start's pixels of `area` into the same place in the window, the clip being `area`; where its
    /// texture does not hold them (`Still::holes`), draws the start's triangles of `list` there again instead.
    void copyStill(const DrawList& list, const SDL_Rect& area, Rgba8 background) {
        if (!still.isUpsideDown) {
            SDL_RenderCopy(renderer.get(), still.texture.get(), &area, &area);
        } else {
            const SDL_Rect from{area.x, still.height - area.y - area.h, area.w, area.h};
            SDL_RenderCopyEx(renderer.get(), still.texture.get(), &from, &area, 0, nullptr, SDL_FLIP_VERTICAL);
        }
        if (still.holes.empty())
            return;
        const PixelRect copied{area.x, area.y, area.w, area.h};
        std::vector<PixelRect> mended;
        for (const PixelRect& hole : still.holes) {
            if (const PixelRect within = intersection(hole, copied); !within.isEmpty())
                mended.push_back(within);
        }
        if (mended.empty())
            return;
        drawStartWithin(list, mended, background, still.triangles);
        SDL_RenderSetClipRect(renderer.get(), &area);
    }

    /// Makes the texture for a still start of the window's size after showing a frame that leaves `room` for it, and
    /// gives the room left: ahead of the frames that keep one, as they are the busy frames of a popup's opening.
    double keepStillTexture(double room) {
        if (still.framesToWait > 0)
            --still.framesToWait;
        if (still.framesToGuess > 0)
            --still.framesToGuess;
        ++still.framesKept;
        if ((still.texture && still.size() == still.wanted) || still.wanted == Vec2{} || room < stillMakingMilliseconds)
            return room;
        const Clock::time_point start = Clock::now();
        const Vec2i size(static_cast<int>(still.wanted.x), static_cast<int>(still.wanted.y));
        still.texture = createStill(size.x, size.y);
        still.triangles = 0;
        still.width = still.texture ? size.x : 0;
        still.height = still.texture ? size.y : 0;
        if (!still.texture)
            still.wanted = {}; // not asked for again
        return room - millisecondsSince(start);
    }

    /// Has the card's copy of a texture take the nearest texel, or filter. A texture holds one way for all the drawing
    /// from it that is queued, so what was queued is sent on first where that changes.
    void useFiltering(SDL_Texture* texture, bool isNearest) {
        if (!choosesFiltering || !texture)
            return;
        const SDL_ScaleMode wanted = isNearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear;
        SDL_ScaleMode mode = SDL_ScaleModeLinear;
        if (SDL_GetTextureScaleMode(texture, &mode) == 0 && mode == wanted)
            return;
        SDL_RenderFlush(renderer.get());
        SDL_SetTextureScaleMode(texture, wanted);
        // That binds the texture to the driver behind the renderer's back, which would go on taking another one for
        // bound and draw the next batch from it from this one; binding and letting go of it through the renderer sets
        // that right.
        if (SDL_GL_BindTexture(texture, nullptr, nullptr) == 0)
            SDL_GL_UnbindTexture(texture);
    }

    /// Whether what the window showed is still there to draw over once it has been shown. Shows two frames in
    /// the background's black, with a pixel of each told apart, and reads each back. The pixel is the bottom left
    /// one, the first row as the driver counts them: the window may have been made smaller since the renderer last
    /// heard its size, as a window manager does to a window that it has just placed, and a driver that draws on the
    /// processor read a row past the end of its shorter picture, and crashed, where the top row was asked for.
    bool keepsWhatItShows() {
        SDL_SetRenderTarget(renderer.get(), nullptr);
        SDL_RenderSetClipRect(renderer.get(), nullptr);
        int width = 0;
        int height = 0;
        if (SDL_GetRendererOutputSize(renderer.get(), &width, &height) != 0 || width < 1 || height < 1)
            return false;
        const SDL_Rect corner{0, height - 1, 1, 1};
        bool isKept = true;
        for (const std::uint8_t mark : {std::uint8_t{1}, std::uint8_t{2}}) {
            SDL_SetRenderDrawColor(renderer.get(), 0, 0, 0, 255);
            SDL_RenderClear(renderer.get());
            SDL_SetRenderDrawColor(renderer.get(), mark, 0, 0, 255);
            SDL_RenderFillRect(renderer.get(), &corner);
            SDL_RenderPresent(renderer.get());
            Rgba8 shown;
            isKept &=
                SDL_RenderReadPixels(renderer.get(), &corner, SDL_PIXELFORMAT_RGBA32, &shown, sizeof(Rgba8)) == 0 &&
                shown == Rgba8{mark, 0, 0, 255};
        }
        return isKept;
    }

    /// A window loses what it showed when the driver resets, and the copies what they held.
    static int hearReset(void* device, SDL_Event* event) {
        if (event->type == SDL_RENDER_TARGETS_RESET || event->type == SDL_RENDER_DEVICE_RESET) {
            static_cast<GpuDevice*>(device)->shownIsLost = true;
            static_cast<GpuDevice*>(device)->copiesAreLost = true;
        }
        return 0;
    }

    /// After the driver reset: each copy is brought its texture's pixels again when next drawn from, and the pixels
    /// that only a copy held are lost, to be made again or drawn again by whoever drew them.
    void loseCopies() {
        still.triangles = 0; // the driver lost what its texture held
        for (auto& [key, copy] : copies) {
            const std::shared_ptr<Texture> texture = copy.original.lock();
            copy.holdsDrawing = false;
            if (!texture || texture->isRenderTarget())
                continue;
            texture->losePixels();
            copy.hasPixels = false;
            copy.rowsCleared = 0;
            copy.isFilling = false;
        }
    }

    /// How a draw from `texture`, or in plain colours without one, is blended.
    void setBlending(SDL_Texture* texture, SDL_BlendMode mode) {
        if (texture)
            SDL_SetTextureBlendMode(texture, mode);
        else
            SDL_SetRenderDrawBlendMode(renderer.get(), mode);
    }

    void expect(const std::shared_ptr<Texture>& texture) override {
        if (!texture)
            return;
        // While nobody watches the frames, waiting for one to show first gains nothing: what is expected now may be
        // for the first frame that a player sees.
        if (!areFramesWatched) {
            makeCopy(texture);
            return;
        }
        expected.push_back({texture, ExpectedWait(roomAfterShowing.mostOfLate())});
        prepareMemory(texture);
    }

    bool hasReadied(const Texture& texture) const override {
        const auto isOf = [&](const std::weak_ptr<Texture>& waiting) { return waiting.lock().get() == &texture; };
        if (std::ranges::any_of(expected, isOf, &Expected::texture))
            return false;
        // Made, and cleared where it is being cleared.
        const auto copy = copies.find(&texture);
        return copy == copies.end() || copy->second.hasPixels || std::ranges::none_of(clearing, isOf);
    }

    bool bringUpToDate(const std::shared_ptr<Texture>& texture) override {
        if (!texture || texture->isRenderTarget())
            return false;
        if (copiesAreLost.exchange(false))
            loseCopies();
        const DeviceWork before = work;
        copyOf(texture);
        return work.uploads != before.uploads || work.texturesMade != before.texturesMade;
    }

    void setFramesWatched(bool watched) override {
        if (watched && !areFramesWatched)
            letGoOfDriverCode();
        areFramesWatched = watched;
    }

    /// Takes the libraries that were not mapped before the renderer was made, and are now, for the driver's, and
    /// unmaps what is resident of them at once, before the first frame, as the driver has built most of its drawing
    /// code by now (`letGoOfDriverCode`).
    void noteDriverCode(const std::vector<std::string>& mappedBefore) {
        driverCode.clear();
        const std::vector<std::string> mapped = filesOfCodeMappedNow();
        std::set_difference(mapped.begin(), mapped.end(), mappedBefore.begin(), mappedBefore.end(),
                            std::back_inserter(driverCode));
        if (driverCode.empty())
            return;
        const Clock::time_point start = Clock::now();
        const std::int64_t bytes = CodePages(driverCode).letGo(std::numeric_limits<std::int64_t>::max());
        LogUtil::log(fmt::format("The window's driver let go of {:.1f} MB of its code's pages in {:.1f} ms as it was "
                                 "made",
                                 static_cast<double>(bytes) / (1 << 20), millisecondsSince(start)));
    }

    void present() override {
        if (frame) {
            SDL_SetRenderTarget(renderer.get(), nullptr);
            SDL_RenderSetClipRect(renderer.get(), nullptr);
            SDL_RenderCopy(renderer.get(), frame.get(), nullptr, nullptr);
        }
        SDL_RenderPresent(renderer.get());
        const Clock::time_point shown = Clock::now();
        if (frameStart != Clock::time_point()) {
            // Awaited first; what is made ahead takes what room is left.
            const double busy = std::chrono::duration<double, std::milli>(shown - frameStart).count();
            double room = roomAfterShowing.frameShown(busy);
            room = makeExpected(room);
            room = touchMemoryAhead(room);
            room = clearInBands(room);
            room = keepStillTexture(areFramesWatched ? room : stillMakingMilliseconds);
            makeAhead(room);
            noteHeapCopiesGone();
            trimInRoom(room);
            letGoOfDriverCodeInRoom(room);
        }
        for (auto entry = copies.begin(); entry != copies.end();) {
            if (entry->second.original.expired()) {
                keepSpare(std::move(entry->second.texture));
                entry = copies.erase(entry);
            } else {
                ++entry;
            }
        }
        spares.frameShown();
        for (const TexturesAhead::Shape& shape : ahead.frameShown())
            ready.erase(std::ranges::find(ready, shape, &Ready::shape));
        work.afterShownMilliseconds = millisecondsSince(shown);
        shownWork = std::exchange(work, {});
    }

    DeviceWork lastFrameWork() const override { return shownWork; }
    UploadCost uploadCost() const override { return uploadTimes.cost(); }

    void setFrameSize(std::optional<Vec2i> size) override {
        frameSize_ = size;
        frameTarget(); // made now, so that whoever set the size learns at once when it cannot be had
    }
    std::optional<Vec2i> frameSize() const override { return frameSize_; }
    void failDrawingOffscreen(bool fail) override { failsOffscreen = fail; }

private:
    /// The texture that frames for the window are drawn into while they are drawn at a size of their own, made
    /// when that size is set or found lost; null while they are drawn into the window itself, as they are too when
    /// the driver cannot make it, which drops the size.
    SDL_Texture* frameTarget() {
        if (!frameSize_) {
            if (frame)
                shownIsLost = true;
            frame.reset();
            return nullptr;
        }
        int width = 0;
        int height = 0;
        if (frame && SDL_QueryTexture(frame.get(), nullptr, nullptr, &width, &height) == 0 &&
            Vec2i(width, height) == *frameSize_)
            return frame.get();
        shownIsLost = true; // what the window or the earlier texture showed is not there to draw over
        frame.reset();
        if (failsOffscreen)
            SDL_SetError("as a test asked");
        else
            frame.reset(createTexture(renderer.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, frameSize_->x,
                                      frameSize_->y));
        if (frame && (SDL_SetTextureScaleMode(frame.get(), SDL_ScaleModeLinear) != 0 ||
                      SDL_SetTextureBlendMode(frame.get(), SDL_BLENDMODE_NONE) != 0))
            frame.reset();
        if (!frame) {
            LogUtil::logWarning(
                fmt::format("Frames of {} x {} cannot be drawn offscreen ({}): drawn at the window's size.",
                            frameSize_->x, frameSize_->y, SDL_GetError()));
            frameSize_.reset();
        }
        return frame.get();
    }

    /// The size of what frames for the window are drawn into.
    bool shownSize(int& width, int& height) {
        if (frame)
            return SDL_QueryTexture(frame.get(), nullptr, nullptr, &width, &height) == 0;
        return SDL_GetRendererOutputSize(renderer.get(), &width, &height) == 0;
    }

    struct Copy {
        std::weak_ptr<Texture> original;
        TexturePtr texture{nullptr, SDL_DestroyTexture};
        bool hasPixels = true; ///< false for one made before its texture was first drawn
        /// Changes whenever the pixels of the copy may have: a new copy, pixels brought across, drawing into it.
        std::uint64_t content = 0;
        /// Of one made for a clear texture before it was drawn, the rows from the top that have been cleared so far;
        /// once it is `isFilling`, cleared or brought across.
        int rowsCleared = 0;
        /// Of one that a frame drew from before it was cleared to the end: the rows from `rowsCleared` on are brought
        /// across from the texture's pixels, a band at a time, and the pixels stay in memory until they all are.
        bool isFilling = false;
        /// Of a render texture's: whether it holds what was last drawn into it, which a new one and one that the
        /// driver lost do not.
        bool holdsDrawing = false;
        /// Where pixels of the texture last came across, and the contents before and after: what drew from the rest
        /// of it draws as it did. Of no use once `content` has moved on from `changedTo`.
        std::uint64_t changedFrom = 0;
        std::uint64_t changedTo = 0;
        std::vector<PixelRect> changedAreas;
    };
    /// A texture made before a frame asked for it.
    struct Ready {
        TexturesAhead::Shape shape;
        TexturePtr texture{nullptr, SDL_DestroyTexture};
    };
    /// A software driver spends longer on the memory of a new texture than a frame lasts (15 ms for a page of
    /// 2048 by 2048), where bringing pixels across to an old one takes a tenth of that. Sprite pages and the studio's
    /// targets come and go in the same few sizes, so a copy that went is kept until a minute has passed with no large
    /// texture made or gone, and a new texture of its size and kind takes it over: two pages of the middle size, as
    /// the world's and the interface's pages grow to it and shrink from it together, one of the smallest and the
    /// targets beside them, and none of a page larger than those.
    static constexpr std::int64_t bytesSpare = std::int64_t{24} << 20;
    static constexpr std::int64_t largestSpare = std::int64_t{8} << 20;
    static constexpr std::int64_t presentsSpareKept = 3600;

    /// The card's copy of a texture, brought up to date. Once it has the pixels they are let go of in memory, as the
    /// card's driver may well keep them in memory too.
    SDL_Texture* copyOf(const std::shared_ptr<Texture>& texture) {
        Copy& copy = copies[texture.get()];
        const bool isNew = copy.original.expired();
        if (isNew) {
            keepSpare(std::move(copy.texture)); // of a texture that went, whose place in memory the new one has
            copy = {texture, create(*texture), false, ++contents};
        }
        if (!copy.texture)
            return nullptr;
        if (texture->isRenderTarget()) {
            // What it shows is drawn into the card's copy only: it never needs pixels in memory, but a new copy (or a
            // spare taken over) starts as clear as one that had them.
            if (isNew)
                clear(copy.texture.get());
            return copy.texture.get();
        }
        const int uploadsBefore = work.uploads;
        uploadedAreas.clear();
        bool isCurrent = true;
        if (!copy.hasPixels && !copy.isFilling && isClearable(*texture)) {
            // While frames are watched, the rows not yet cleared are brought across from the texture's pixels after
            // the frames to come, a band at a time, rather than cleared in this one: clearing what is left of a large
            // page's copy made late holds up the frame that first draws from it by several milliseconds. Nothing is
            // drawn from those rows but what was written into the texture, which its changes bring across now.
            if (areFramesWatched)
                startFilling(texture, copy);
            else if (makeClear(*texture, copy) == Cleared::all)
                copy.hasPixels = true;
        }
        if (!copy.hasPixels && !copy.isFilling) {
            const Bitmap& pixels = texture->bitmap(); // brought back if another device had taken them
            texture->takePatches();
            texture->takeChanges();
            isCurrent = upload(*texture, copy.texture.get(), pixels, pixels.bounds(), 0, 0);
            copy.hasPixels = true;
        }
        // While rows of the copy still hold what its memory held before, a change goes across with a pixel around it:
        // filtering at its edge reads those, as at the clear edge of a glyph, and the texture's pixels have them right.
        const int around = copy.isFilling ? 1 : 0;
        for (const PixelRect& changes : texture->takeChanges()) {
            const PixelRect area = intersection(
                {changes.x - around, changes.y - around, changes.width + 2 * around, changes.height + 2 * around},
                {0, 0, texture->width(), texture->height()});
            isCurrent &= upload(*texture, copy.texture.get(), texture->bitmap(), area, area.x, area.y);
        }
        for (const Texture::Patch& patch : texture->takePatches())
            isCurrent &= upload(*texture, copy.texture.get(), patch.pixels, patch.pixels.bounds(), patch.x, patch.y);
        if (work.uploads != uploadsBefore) {
            copy.changedFrom = copy.content;
            copy.content = ++contents;
            copy.changedTo = copy.content;
            copy.changedAreas = uploadedAreas;
        }
        // Pixels that did not reach the card stay where they are, and so do those of rows still to be brought.
        if (isCurrent && copy.hasPixels)
            letGoOfPixels(*texture, copy);
        return copy.texture.get();
    }

    /// Lets go of the texture's pixels in memory, as its copy holds them all.
    void letGoOfPixels(Texture& texture, const Copy& copy) {
        if (texture.hasPixels())
            texture.releasePixels(texture.canRemake() ? nullptr : readBack(copy.texture.get()));
    }

    /// Has the rows of the copy that are not yet clear brought across from the texture's pixels, in bands after the
    /// frames to come (`clearInBands`).
    void startFilling(const std::shared_ptr<Texture>& texture, Copy& copy) {
        copy.isFilling = true;
        const auto isOf = [&](const std::weak_ptr<Texture>& waiting) { return waiting.lock() == texture; };
        if (std::ranges::none_of(clearing, isOf))
            clearing.push_back(texture);
    }

    bool upload(const Texture& texture, SDL_Texture* copy, const Bitmap& pixels, PixelRect area, int x, int y) {
        const std::int64_t pixelCount = std::int64_t{area.width} * area.height;
        ++work.uploads;
        work.uploadedPixels += pixelCount;
        const bool isAfterUse = std::ranges::find(drawnFrom, &texture) != drawnFrom.end();
        if (isAfterUse)
            ++work.uploadsAfterUse;
        const SDL_Rect place{x, y, area.width, area.height};
        uploadedAreas.push_back({x, y, area.width, area.height});
        const Clock::time_point start = Clock::now();
        const bool isUploaded = SDL_UpdateTexture(copy, &place, &pixels.at(area.x, area.y), pitchOf(pixels)) == 0;
        const double milliseconds = millisecondsSince(start);
        work.uploadingMilliseconds += milliseconds;
        // One after the texture was drawn from waits for that drawing first, which the frame pays for anyway.
        if (isUploaded && !isAfterUse)
            uploadTimes.add(pixelCount, milliseconds * 1e6);
        if (isUploaded)
            return true;
        LogUtil::logError(std::string("Cannot update a texture: ") + SDL_GetError());
        return false;
    }

    /// How far `makeClear` went.
    enum class Cleared { all, partly, failed };

    /// Makes the card's copy of a texture that is clear as clear, by bringing transparent pixels across a band at a
    /// time from the rows cleared before on, or the texture's own pixels for a copy that is `isFilling`: all of them,
    /// or `leastBands` and then as many as `room` ms has time for, at what a band took of late; failed if one did not
    /// reach it, when the pixels are to be brought across whole. Not by drawing into the copy, as a render target is
    /// cleared: a driver without a card keeps the memory of the last texture of each size that it drew into after the
    /// texture is destroyed, so a sprite page of each size that was once needed would stay in memory.
    Cleared makeClear(Texture& texture, Copy& copy, std::optional<double> room = std::nullopt, int leastBands = 0) {
        // A quarter of a megabyte at most, however wide the texture is, so that the band costs little to keep.
        constexpr int bandBytes = 256 << 10;
        const int rows =
            std::clamp(bandBytes / (texture.width() * static_cast<int>(sizeof(Rgba8))), 1, texture.height());
        if (clearBand.width() != texture.width() || clearBand.height() < rows)
            clearBand = Bitmap(texture.width(), rows);
        const Clock::time_point start = Clock::now();
        for (int bands = 0; copy.rowsCleared < texture.height(); ++bands) {
            if (room && bands >= leastBands && millisecondsSince(start) + clearingBand.worst() > *room)
                return Cleared::partly;
            const Clock::time_point bandStart = Clock::now();
            const int height = std::min(rows, texture.height() - copy.rowsCleared);
            const bool isUploaded = copy.isFilling
                                        ? upload(texture, copy.texture.get(), texture.bitmap(),
                                                 {0, copy.rowsCleared, texture.width(), height}, 0, copy.rowsCleared)
                                        : upload(texture, copy.texture.get(), clearBand,
                                                 {0, 0, texture.width(), height}, 0, copy.rowsCleared);
            if (!isUploaded)
                return Cleared::failed;
            copy.rowsCleared += height;
            clearingBand.add(millisecondsSince(bandStart));
        }
        return Cleared::all;
    }

    /// Goes on clearing the copies made ahead of clear textures, and bringing across the rest of those that frames
    /// have drawn from meanwhile, in the `room` after showing a frame, and gives the room left. A few bands go in any
    /// case, as on a busy machine no frame may leave room.
    double clearInBands(double room) {
        // Some 0.2 ms on the software driver, so that a page's copy made as late as an expected copy is made is clear
        // within the 45 frames that a sprite cache waits for it however busy the machine: 64 bands for 2048 by 2048.
        constexpr int leastBands = 8;
        bool isFirst = true;
        for (auto waiting = clearing.begin(); waiting != clearing.end();) {
            const std::shared_ptr<Texture> texture = waiting->lock();
            const auto copy = texture ? copies.find(texture.get()) : copies.end();
            if (copy == copies.end() || copy->second.original.lock() != texture || copy->second.hasPixels ||
                !(copy->second.isFilling || isClearable(*texture))) {
                waiting = clearing.erase(waiting);
                continue;
            }
            if (room <= 0 && !isFirst)
                break;
            const Clock::time_point start = Clock::now();
            const Cleared cleared =
                makeClear(*texture, copy->second, room, std::exchange(isFirst, false) ? leastBands : 0);
            room -= millisecondsSince(start);
            if (cleared == Cleared::partly)
                break;
            copy->second.hasPixels = cleared == Cleared::all; // else the frame that draws it brings them all
            if (std::exchange(copy->second.isFilling, false) && copy->second.hasPixels)
                letGoOfPixels(*texture, copy->second);
            waiting = clearing.erase(waiting);
        }
        return room;
    }

    void clear(SDL_Texture* target) {
        SDL_Texture* const previous = SDL_GetRenderTarget(renderer.get());
        SDL_SetRenderTarget(renderer.get(), target);
        SDL_SetRenderDrawColor(renderer.get(), 0, 0, 0, 0);
        SDL_RenderClear(renderer.get());
        SDL_SetRenderTarget(renderer.get(), previous);
    }

    /// Gives the pixels of the card's copy back while the device lasts, an area at a time. Only a copy that can be
    /// drawn into can be read.
    Texture::ReadBack readBack(SDL_Texture* copy) {
        int access = 0;
        if (SDL_QueryTexture(copy, nullptr, &access, nullptr, nullptr) != 0 || access != SDL_TEXTUREACCESS_TARGET)
            return nullptr;
        return [weakReading = std::weak_ptr(reading), copy](PixelRect area, Bitmap& pixels) {
            const auto reading = weakReading.lock();
            if (!reading)
                throwError<InvalidOperationException>("The window that held the pixels of a texture has closed.");
            if (*reading->copiesAreLost)
                throwError<InvalidOperationException>("The graphics driver reset, losing the pixels of a texture.");
            reading->read(copy, area, pixels);
        };
    }

    /// Reads the pixels of the card's copies back. Not from the copy itself, drawn into to be read: a driver without a
    /// card keeps the memory of the last texture of each size that it drew into after the texture is destroyed, so a
    /// sprite page of each size once read would stay in memory. The copy is drawn, pixel for pixel and unblended, into
    /// a band of its own, a piece at a time, which is read.
    struct Reading {
        static constexpr int bandWidth = 4096;
        static constexpr int bandHeight = 64;

        SDL_Renderer* renderer = nullptr;
        SDL_BlendMode blending{};
        /// Set when the driver resets, until the copies have been told.
        const std::atomic<bool>* copiesAreLost = nullptr;
        TexturePtr band{nullptr, SDL_DestroyTexture};

        void read(SDL_Texture* copy, PixelRect area, Bitmap& pixels) {
            if (!band) {
                band.reset(
                    createTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, bandWidth, bandHeight));
                if (!band)
                    throwError<InvalidOperationException>(std::string("Cannot read a texture back: ") + SDL_GetError());
            }
            SDL_Texture* const previous = SDL_GetRenderTarget(renderer);
            const bool wasClipped = SDL_RenderIsClipEnabled(renderer) == SDL_TRUE;
            SDL_Rect clip{};
            SDL_RenderGetClipRect(renderer, &clip);
            bool isRead = SDL_SetRenderTarget(renderer, band.get()) == 0 &&
                          SDL_RenderSetClipRect(renderer, nullptr) == 0 &&
                          SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_NONE) == 0;
            for (int y = 0; isRead && y < area.height; y += bandHeight) {
                for (int x = 0; isRead && x < area.width; x += bandWidth) {
                    const SDL_Rect from{area.x + x, area.y + y, std::min(bandWidth, area.width - x),
                                        std::min(bandHeight, area.height - y)};
                    const SDL_Rect to{0, 0, from.w, from.h};
                    isRead = SDL_RenderCopy(renderer, copy, &from, &to) == 0 &&
                             SDL_RenderReadPixels(renderer, &to, SDL_PIXELFORMAT_RGBA32, &pixels.at(from.x, from.y),
                                                  pitchOf(pixels)) == 0;
                }
            }
            SDL_SetTextureBlendMode(copy, blending);
            SDL_SetRenderTarget(renderer, previous);
            SDL_RenderSetClipRect(renderer, wasClipped ? &clip : nullptr);
            if (!isRead)
                throwError<InvalidOperationException>(std::string("Cannot read a texture back: ") + SDL_GetError());
        }
    };

    static TexturesAhead::Shape shapeOf(const Texture& texture) {
        // One whose pixels cannot be made again is drawable too, so that they can be read back from it.
        const bool isReadable = texture.isRenderTarget() || !texture.canRemake();
        const int access = isReadable ? SDL_TEXTUREACCESS_TARGET : SDL_TEXTUREACCESS_STATIC;
        return {texture.width(), texture.height(), access};
    }

    /// Of a size that is made ahead from then on, whether a frame is waiting for it or it was expected: a page
    /// expected and made after showing a frame is made in a hurry all the same, where the next of its size can take
    /// one made ahead at leisure, in a frame that has room for it.
    TexturePtr create(const Texture& texture) {
        const TexturesAhead::Shape shape = shapeOf(texture);
        ahead.cameOrWent(shape);
        if (std::optional<TexturePtr> spare = spares.take(shape)) {
            ahead.tookSpare(shape);
            return std::move(*spare); // the pixels of a texture that went, which the caller replaces
        }
        if (ahead.take(shape)) {
            const auto made = std::ranges::find(ready, shape, &Ready::shape);
            TexturePtr taken = std::move(made->texture);
            ready.erase(made);
            return taken;
        }
        const Clock::time_point start = Clock::now();
        TexturePtr copy = make(shape);
        if (copy)
            ahead.madeOnDemand(shape, millisecondsSince(start));
        return copy;
    }

    /// Makes the copies of expected textures that the `room` after showing a frame has time for, the first announced
    /// first, and gives the room left. One that finds no room is made when it has waited long enough, as what waits
    /// for it would otherwise make it in the frame that first draws from it: it goes alone, and holds back the next
    /// frame less than it would hold back that one. While nobody watches the frames, all are made at once: the frame
    /// held back is one that nobody sees, and what waits for them, a loading screen, waits no longer.
    double makeExpected(double room) {
        std::erase_if(expected, [this](const Expected& waiting) {
            const std::shared_ptr<Texture> alive = waiting.texture.lock();
            const auto copy = alive ? copies.find(alive.get()) : copies.end();
            return !alive || (copy != copies.end() && copy->second.original.lock() == alive);
        });
        for (Expected& waiting : expected)
            waiting.wait.frameShown(room);
        for (auto waiting = expected.begin(); waiting != expected.end();) {
            const std::shared_ptr<Texture> texture = waiting->texture.lock();
            if (areFramesWatched && waiting->wait.framesWaited() < ExpectedWait::framesForRoom &&
                awaitsMemory(texture)) {
                ++waiting;
                continue;
            }
            const double slowest = makingOverrun * costOfMaking(*texture, &RecentWorst::worst);
            const double last = makingOverrun * costOfMaking(*texture, &RecentWorst::latest);
            if (areFramesWatched && !waiting->wait.isTimeToMake(slowest, last, room)) {
                ++waiting;
                continue;
            }
            waiting = expected.erase(waiting);
            const Clock::time_point start = Clock::now();
            makeCopy(texture);
            const bool hadRoom = std::min(slowest, last) <= room;
            room -= millisecondsSince(start);
            if (!hadRoom && areFramesWatched)
                break;
        }
        return room;
    }

    /// Whether the copy of `texture` is to be made in memory that is still being faulted in for it. Made before that is
    /// done, however much room a frame leaves for a making in new memory, the driver would fault the rest in as it
    /// clears the copy: 5 to 8 ms for a page of 2048 by 1024 on the software driver, where its memory faulted in takes
    /// one. One whose spare or copy ahead went since it was expected starts to have its memory faulted in here.
    bool awaitsMemory(const std::shared_ptr<Texture>& texture) {
        const TexturesAhead::Shape shape = shapeOf(*texture);
        if (!isMadeInMemoryAhead(shape) || spares.holds(shape) || ahead.isReady(shape))
            return false;
        prepareMemory(texture);
        const auto memory = memoryAheadFor(preparing, shape.bytes());
        return memory != preparing.end() && !memory->memory.isReady();
    }

    /// What making the card's copy of `texture` may take, in ms, as `judged` of what one of its size took of late: next
    /// to nothing where a copy of its shape is at hand. Clearing it is not counted, as that goes on in later frames.
    double costOfMaking(const Texture& texture, double (RecentWorst::*judged)() const) const {
        const TexturesAhead::Shape shape = shapeOf(texture);
        if (spares.holds(shape) || ahead.isReady(shape))
            return 0;
        if (const auto memory = memoryAheadFor(preparing, shape.bytes());
            memory != preparing.end() && memory->memory.isReady())
            return costInMemoryAhead(shape.bytes(), judged);
        if (const auto known = costs.find(shape.bytes()); known != costs.end())
            return (known->second.*judged)();
        // A driver without a card takes about a millisecond for each megabyte of a new texture.
        return static_cast<double>(shape.bytes()) / (1 << 20);
    }

    /// What making a copy of so many bytes in memory faulted in ahead may take, in ms, as `judged` of what it took of
    /// late.
    double costInMemoryAhead(std::int64_t bytes, double (RecentWorst::*judged)() const) const {
        if (const auto known = costsWithMemoryAhead.find(bytes); known != costsWithMemoryAhead.end())
            return (known->second.*judged)();
        // Clearing memory that is mapped already goes at some 12 MB a millisecond.
        return static_cast<double>(bytes) / (12 << 20);
    }

    /// Makes the card's copy of a texture before a frame draws from it. One that is clear is cleared, so that the frame
    /// that first draws from it brings across only what was drawn into it since: a band at a time in the room after
    /// later frames (a page's copy takes 64 bands, 2 ms in all), or at once while nobody watches the frames.
    void makeCopy(const std::shared_ptr<Texture>& texture) {
        Copy& copy = copies[texture.get()];
        if (copy.texture && copy.original.lock() == texture)
            return; // it has one, which may hold the only pixels that it has
        keepSpare(std::move(copy.texture));
        copy = {texture, create(*texture), false, ++contents};
        if (!copy.texture) {
            copies.erase(texture.get()); // a frame that draws it tries again
            return;
        }
        if (texture->isRenderTarget()) {
            // Clear, as a copy made when it is first drawn into is: whatever shows it before then shows nothing, not
            // what a spare taken over held.
            clear(copy.texture.get());
            return;
        }
        if (!isClearable(*texture))
            return;
        if (areFramesWatched)
            clearing.push_back(texture);
        else
            copy.hasPixels = makeClear(*texture, copy) == Cleared::all; // else the frame that draws it brings them all
    }

    /// Whether the card's copy of `texture` can be made current by clearing it and bringing the changes alone.
    static bool isClearable(const Texture& texture) { return texture.isClearBesideChanges(); }

    /// Makes a texture, in memory faulted in ahead for one of its size where there is some.
    TexturePtr make(TexturesAhead::Shape shape) {
        const Clock::time_point start = Clock::now();
        TexturePtr copy(nullptr, SDL_DestroyTexture);
        const auto making = [&] {
            copy.reset(
                SDL_CreateTexture(renderer.get(), SDL_PIXELFORMAT_RGBA32, shape.kind, shape.width, shape.height));
        };
        const auto memory = memoryAheadFor(preparing, shape.bytes());
        const bool isInMemoryAhead = memory != preparing.end();
        if (isInMemoryAhead) {
            MemoryAhead handed = std::move(memory->memory);
            preparing.erase(memory);
            const std::int64_t untouched = handed.pagesLeft();
            const std::int64_t touched = handed.touchedPages();
            const std::int64_t faultsBefore = pageFaultsSoFar();
            handed.handOver(making);
            // Where the heap gave the driver another block, which faults in pages anew, or none was made, the memory
            // is free in the heap.
            isHeapToTrim |= !copy || pageFaultsSoFar() - faultsBefore - untouched > touched / 2;
            // Its memory is the heap's, which keeps it once the copy goes, unless trimmed.
            if (copy)
                copy = TexturePtr(copy.release(), destroyCopyInHeapMemory);
        } else {
            making();
        }
        // After the memory is handed over, so that the block that the heap serves there goes to the copy alone.
        resumeTexturing(copy.get());
        const double milliseconds = millisecondsSince(start);
        ++work.texturesMade;
        work.makingMilliseconds += milliseconds;
        if (copy)
            (isInMemoryAhead ? costsWithMemoryAhead : costs)[shape.bytes()].add(milliseconds);
        if (!copy) {
            LogUtil::logError(std::string("Cannot create a texture: ") + SDL_GetError());
            return copy;
        }
        SDL_SetTextureBlendMode(copy.get(), premultipliedBlending());
        SDL_SetTextureScaleMode(copy.get(), SDL_ScaleModeLinear);
        return copy;
    }

    /// Makes one texture ahead, if one is wanted and the `room` after showing a frame has time for it. One whose
    /// making would fault in new memory waits for memory faulted in ahead for it (`touchMemoryAhead`), which is
    /// started here for the next to be made.
    void makeAhead(double room) {
        const std::vector<TexturesAhead::Shape> atHand = spares.shapes();
        if (const std::optional<TexturesAhead::Shape> next = ahead.nextToMake(atHand, spareRoom());
            next && isMadeInMemoryAhead(*next) && memoryAheadFor(preparing, next->bytes()) == preparing.end()) {
            if (MemoryAhead memory(next->bytes()); memory.data()) {
                const std::int64_t leastPages = (memory.pagesLeft() + framesAheadTouched - 1) / framesAheadTouched;
                preparing.push_back({{}, std::move(memory), leastPages, true});
            }
        }
        const auto costNow = [this](TexturesAhead::Shape shape) -> std::optional<double> {
            if (!isMadeInMemoryAhead(shape))
                return std::nullopt;
            const auto memory = memoryAheadFor(preparing, shape.bytes());
            if (memory == preparing.end() || !memory->memory.isReady())
                return std::numeric_limits<double>::infinity();
            return costInMemoryAhead(shape.bytes(), &RecentWorst::worst);
        };
        const std::optional<TexturesAhead::Plan> plan =
            ahead.toMake(frameBudget - room / makingOverrun, atHand, spareRoom(), costNow);
        if (!plan)
            return;
        for (const TexturesAhead::Shape& shape : plan->letGo)
            ready.erase(std::ranges::find(ready, shape, &Ready::shape));
        const Clock::time_point start = Clock::now();
        TexturePtr copy = make(plan->shape);
        ahead.madeAhead(plan->shape, copy != nullptr, millisecondsSince(start));
        if (copy)
            ready.push_back({plan->shape, std::move(copy)});
    }

    /// Whether a copy of that shape is made in memory faulted in ahead, when it is expected or made ahead and none of
    /// its shape is at hand: one of a megabyte or more, whose memory would otherwise be new to the process, faulted in
    /// page by page as the driver clears it, which takes longer than the room after a frame often has (4.6 to 8 ms for
    /// a page of 2048 by 1024, 12 to 18 for one of 2048 by 2048, on the software driver, where clearing memory that is
    /// mapped already takes a tenth of that).
    static bool isMadeInMemoryAhead(TexturesAhead::Shape shape) { return MemoryAhead::canHold(shape.bytes()); }

    /// The frames over which the memory for a copy to be made ahead is faulted in at least, however busy the machine:
    /// half a second's, some 0.1 ms a frame for a page of 2048 by 1024.
    static constexpr std::int64_t framesAheadTouched = 30;

    /// Starts to fault in the memory for an expected texture's copy, unless one of its size is at hand.
    void prepareMemory(const std::shared_ptr<Texture>& texture) {
        const TexturesAhead::Shape shape = shapeOf(*texture);
        if (!isMadeInMemoryAhead(shape) || spares.holds(shape) || ahead.isReady(shape) ||
            std::ranges::any_of(preparing, [&](const Prepared& each) { return each.texture.lock() == texture; }))
            return;
        const std::int64_t frames = ExpectedWait::framesWaiting - 1; // the last of them makes the copy first
        // Memory readied for a copy ahead of its size serves it first, as it is needed sooner.
        if (const auto forAhead = std::ranges::find_if(
                preparing,
                [&](const Prepared& each) { return each.isForAhead && each.memory.bytes() == shape.bytes(); });
            forAhead != preparing.end()) {
            forAhead->texture = texture;
            forAhead->isForAhead = false;
            forAhead->leastPages = (forAhead->memory.pagesLeft() + frames - 1) / frames;
            return;
        }
        MemoryAhead memory(shape.bytes());
        if (!memory.data())
            return;
        const std::int64_t leastPages = (memory.pagesLeft() + frames - 1) / frames;
        preparing.push_back({texture, std::move(memory), leastPages});
    }

    /// Goes on faulting in the memory for expected copies in the `room` after showing a frame, and gives the room left.
    /// Memory whose texture went, or has its copy by now, goes back to the heap. Some pages go in any case, so that a
    /// page's memory is all there before its copy is made all the same however busy the machine.
    double touchMemoryAhead(double room) {
        std::vector<TexturesAhead::Shape> atHand = spares.shapes();
        const std::optional<TexturesAhead::Shape> nextAhead = ahead.nextToMake(atHand, spareRoom());
        std::erase_if(preparing, [&](const Prepared& each) {
            bool isWanted = false;
            if (each.isForAhead) {
                isWanted = nextAhead && nextAhead->bytes() == each.memory.bytes();
            } else if (const std::shared_ptr<Texture> texture = each.texture.lock()) {
                const auto copy = copies.find(texture.get());
                const TexturesAhead::Shape shape = shapeOf(*texture);
                // A spare of its shape that came since it was expected (as the page that it replaces went) or a copy
                // made ahead serves it, the first expected first.
                const auto spare = std::ranges::find(atHand, shape);
                const bool isServed = spare != atHand.end() || ahead.isReady(shape);
                if (spare != atHand.end())
                    atHand.erase(spare);
                isWanted = !isServed && (copy == copies.end() || copy->second.original.lock() != texture);
            }
            isHeapToTrim |= !isWanted;
            return !isWanted;
        });
        bool isFirst = true;
        for (Prepared& each : preparing) {
            if (each.memory.isReady())
                continue;
            if (room <= 0 && !isFirst)
                break;
            // As a making is, judged with room to spare, as faulting in memory varies as much; and no more than twice
            // its least in a frame, as what waits for it waits several frames anyway: a little after each frame holds
            // none of them back, where all of it after one would take most of its room.
            const auto inRoom = std::min(
                static_cast<std::int64_t>(std::max(room, 0.0) / makingOverrun / touchingPerPage), 2 * each.leastPages);
            const std::int64_t pages = std::exchange(isFirst, false) ? std::max(inRoom, each.leastPages) : inRoom;
            const std::int64_t before = each.memory.pagesLeft();
            const Clock::time_point start = Clock::now();
            each.memory.touch(pages);
            const double milliseconds = millisecondsSince(start);
            room -= milliseconds;
            if (const std::int64_t touched = before - each.memory.pagesLeft(); touched > 0)
                touchingPerPage = (touchingPerPage + 3 * milliseconds / static_cast<double>(touched)) / 4;
        }
        return room;
    }

    /// Has the heap give back to the system what it holds free, once the memory of a copy made in memory ahead may
    /// have gone back to it, in the `room` after a frame that has time for it, or after ten seconds all the same.
    void trimInRoom(double room) {
        // Not while memory is faulted in for a copy: a block that the heap holds free, mapped, may be what it gives the
        // driver for it, as well as the memory ahead.
        if (!isHeapToTrim || !preparing.empty())
            return;
        constexpr int framesForRoom = 600;
        // 1.5 ms in a small program; a game's heap has more to go through.
        constexpr double firstGuess = 3;
        if (++framesTrimAwaited < framesForRoom &&
            (room < (trimming.isKnown() ? trimming.worst() : firstGuess) || !hasCopyMemoryComeBack()))
            return;
        const Clock::time_point start = Clock::now();
        trimHeap();
        trimming.add(millisecondsSince(start));
        isHeapToTrim = false;
        framesTrimAwaited = 0;
        copyMemoryToComeBack = 0;
    }

    /// Whether the memory of the copy made in memory ahead that went last is free in the heap by now. A driver that
    /// draws on threads of its own frees a texture's memory once the work that drew from it is let go, which may be
    /// frames after the texture went; a trim before that would leave the memory with the heap. What else the game
    /// takes and frees meanwhile moves the heap's free bytes by far less than a page's.
    bool hasCopyMemoryComeBack() const {
        return copyMemoryToComeBack == 0 || heapFreeBytes() - heapFreeBeforeCopyWent >= copyMemoryToComeBack * 3 / 4;
    }

    void keepSpare(TexturePtr texture) {
        TexturesAhead::Shape shape;
        if (texture && SDL_QueryTexture(texture.get(), nullptr, &shape.kind, &shape.width, &shape.height) == 0) {
            ahead.cameOrWent(shape);
            spares.keep(shape, std::move(texture));
            // What second copies ahead borrowed of the spares' room goes back to them, and a copy ahead that the
            // spare now stands in for goes: a page that is replaced leaves a spare of the shape made ahead for it.
            for (const TexturesAhead::Shape& letGo : ahead.keepWithin(bytesAhead + spareRoom()))
                ready.erase(std::ranges::find(ready, letGo, &Ready::shape));
            for (const TexturesAhead::Shape& letGo : ahead.servedByThoseAtHand(spares.shapes()))
                ready.erase(std::ranges::find(ready, letGo, &Ready::shape));
        }
    }

    /// Has the heap trimmed once the memory of the copies made in memory ahead that have gone is back in it: a spare
    /// that goes, a copy ahead let go, or a copy too large to keep.
    void noteHeapCopiesGone() {
        if (heapCopiesGone.bytes == 0)
            return;
        if (copyMemoryToComeBack == 0)
            heapFreeBeforeCopyWent = heapCopiesGone.heapFreeBefore;
        copyMemoryToComeBack += heapCopiesGone.bytes;
        isHeapToTrim = true;
        heapCopiesGone = {};
    }

    /// What the spares leave of their bound, which a second copy of a shape made ahead may take.
    std::int64_t spareRoom() const { return std::max<std::int64_t>(0, bytesSpare - spares.heldBytes()); }

    RendererPtr renderer;
    const SDL_BlendMode blending = premultipliedBlending();
    /// Heard on whichever thread tells of a reset, and acted on before the next drawing.
    std::atomic<bool> copiesAreLost = false;
    /// What the read-backs of released pixels reach, which goes with the device.
    std::shared_ptr<Reading> reading = std::make_shared<Reading>(
        Reading{.renderer = renderer.get(), .blending = blending, .copiesAreLost = &copiesAreLost});
    std::unordered_map<const Texture*, Copy> copies;
    SpareTextures<TexturePtr> spares{bytesSpare, largestSpare, presentsSpareKept};
    TexturesAhead ahead{bytesAhead, frameBudget, framesAheadUnasked};
    std::vector<Ready> ready;
    struct Expected {
        std::weak_ptr<Texture> texture;
        ExpectedWait wait;
    };
    /// Textures to be drawn soon whose copies are still to be made, the first announced first.
    std::vector<Expected> expected;
    /// What making a texture of so many bytes took of late, whether asked for or made ahead; and made in memory that
    /// was faulted in ahead.
    std::unordered_map<std::int64_t, RecentWorst> costs;
    std::unordered_map<std::int64_t, RecentWorst> costsWithMemoryAhead;
    /// The memory being faulted in for the copies of expected textures, the first announced first.
    std::vector<Prepared> preparing;
    /// What faulting in a page of memory took of late, in ms: a running mean, at first what the software driver takes.
    double touchingPerPage = 0.003;
    /// Whether memory that a copy took from the heap may be free in it now, and for how many frames it has been.
    bool isHeapToTrim = false;
    int framesTrimAwaited = 0;
    /// The bytes of the copy made in memory ahead that went last since the heap was trimmed, and what the heap held
    /// free before it went.
    std::int64_t copyMemoryToComeBack = 0;
    std::int64_t heapFreeBeforeCopyWent = 0;
    RecentWorst trimming;
    /// What clearing a band of a copy took of late, in ms.
    RecentWorst clearingBand;
    UploadTimes uploadTimes;
    /// Textures whose copies, made ahead, are being cleared a band at a time, the first made first.
    std::vector<std::weak_ptr<Texture>> clearing;
    Clock::time_point frameStart;
    RoomAfterShowing roomAfterShowing{frameBudget};
    DeviceWork work;      ///< in the frame being drawn
    DeviceWork shownWork; ///< in the one shown last
    /// Transparent pixels, as wide as the texture cleared last, for `makeClear`.
    Bitmap clearBand;
    /// The textures drawn from since the target last changed, whose drawing the driver may still hold.
    std::vector<const Texture*> drawnFrom;
    /// Counts the contents of the copies, so that no two are alike, even of a texture that took another's place.
    std::uint64_t contents = 0;
    /// Has what is resident of the driver's libraries unmapped in the frames that follow, as the start-up's screens
    /// end. A driver that draws on the processors compiles its drawing code as it first meets each kind of drawing,
    /// before the first frame and, for what that left out, in the loading screens, and its compiler's code then
    /// stays resident for good, unused: some 48 MB of a software driver's. What a frame runs of the driver's code
    /// comes back at its first faults, a few hundred of them.
    void letGoOfDriverCode() {
        if (driverCode.empty())
            return;
        codeToLetGo.emplace(driverCode);
        codeLetGo = {};
    }

    /// Unmaps a part of the driver's code in the room after a frame: some 80 us a megabyte, and a page table's
    /// entries read for each. Logs what it let go once it is through.
    void letGoOfDriverCodeInRoom(double room) {
        constexpr double leastRoom = 1.5;
        constexpr std::int64_t pagesAtOnce = 2048; // 8 MB, some 0.7 ms
        if (!codeToLetGo || (areFramesWatched && room < leastRoom))
            return;
        const Clock::time_point start = Clock::now();
        codeLetGo.bytes += codeToLetGo->letGo(pagesAtOnce);
        codeLetGo.milliseconds += millisecondsSince(start);
        ++codeLetGo.frames;
        if (codeToLetGo->isDone()) {
            LogUtil::log(fmt::format("The window's driver let go of {:.1f} MB of its code's pages in {:.1f} ms over "
                                     "{} frames",
                                     static_cast<double>(codeLetGo.bytes) / (1 << 20), codeLetGo.milliseconds,
                                     codeLetGo.frames));
            codeToLetGo.reset();
        }
    }

    /// Whether a player sees a frame that comes late; until the first screen after the loading screen, nobody does.
    bool areFramesWatched = true;
    /// The files of the libraries that the driver brought in, sorted.
    std::vector<std::string> driverCode;
    /// What is still to be unmapped of the driver's code, and what was so far.
    std::optional<CodePages> codeToLetGo;
    struct {
        std::int64_t bytes = 0;
        double milliseconds = 0;
        int frames = 0;
    } codeLetGo;
    /// Whether a frame shown stays in the window to be drawn over, so that a frame need draw only what changed.
    bool keepsShown = false;
    /// Whether the window shows the list given to `drawn` last.
    bool shownIsCurrent = false;
    std::atomic<bool> shownIsLost = false; ///< heard on whichever thread tells of it
    DrawnFrame drawn;
    std::vector<DrawnFrame::Source> sources;        ///< of the batches drawn, kept for their memory
    std::vector<DrawnFrame::Change> textureChanges; ///< of their textures, likewise
    std::vector<PixelRect> uploadedAreas;           ///< where pixels came across since `copyOf` began
    /// For `joinedForDrawing`, kept for their memory: the rectangles drawn again, what each costs, which of them a
    /// join takes in, and where the batches drawn again may fill.
    std::vector<PixelRect> joined;
    std::vector<std::int64_t> joinedCosts;
    std::vector<bool> taken;
    std::vector<PixelRect> reaching;
    /// The window's pixels as the first triangles of a list drawn into it left them, kept while the lists that follow
    /// begin with the same triangles: under a popup that fades in over a still screen, or anything that moves over
    /// one, the still part is drawn as one copy of its pixels rather than all the pictures that made them, which a
    /// driver that draws on the processor fills one by one, filtered and blended.
    struct Still {
        TexturePtr texture{nullptr, SDL_DestroyTexture};
        int width = 0;
        int height = 0;
        /// How many of the first triangles of the list drawn last it holds; none while it holds nothing of use.
        std::size_t triangles = 0;
        int framesKept = 0;   ///< since it was last made
        int framesToWait = 0; ///< before another is made
        int framesLonger = 0; ///< in a row, that the lists began with more that is worth taking in (`growStill`)
        Vec2 wanted;          ///< the window's size, which its texture is made for
        /// Where the list drawn showed from as that wait began.
        DrawList::Mark waitedFrom;
        /// Whether it holds a guess of what the lists will begin with (`guessedStart`), and how many frames the next
        /// guess waits, one having gone at once.
        bool isGuessed = false;
        int framesToGuess = 0;
        /// Whether its rows hold the window's from the bottom up, as the driver's own copy leaves them.
        bool isUpsideDown = false;
        /// Where its texture holds more than its triangles draw: the window showed what was drawn over them there as
        /// it was taken (`makeStillWithin`). Wherever it is copied, its triangles are drawn there again instead.
        std::vector<PixelRect> holes;

        Vec2 size() const { return Vec2(static_cast<float>(width), static_cast<float>(height)); }
    } still;
    /// Consecutive batches, or batches that may be drawn as if they were, that are drawn in one call.
    struct Draw {
        SDL_Texture* texture = nullptr;
        PixelRect clip;
        bool isOpaque = false;
        bool isNearest = false; ///< takes the nearest texel rather than filtering
        PixelRect bounds;       ///< of the pixels that its triangles may fill, within the clip
        /// A batch drawn alone and whole, or null where `indices` holds the triangles.
        const DrawBatch* whole = nullptr;
        std::vector<int> indices; ///< counted from the list's first vertex

        bool drawsLike(SDL_Texture* other, PixelRect otherClip, bool otherIsOpaque, bool otherIsNearest) const {
            return texture == other && clip == otherClip && isOpaque == otherIsOpaque && isNearest == otherIsNearest;
        }
        /// Adds all the triangles of a batch.
        void takeIndices(const DrawList& list, const DrawBatch* batch) {
            for (const int index : list.indices().subspan(std::size_t(batch->firstIndex),
                                                          std::size_t(batch->indexCount - batch->indexCount % 3)))
                indices.push_back(index + batch->firstVertex);
        }
    };
    /// Those of the list being drawn, in order: the first `drawCount`, and the rest kept for their memory.
    std::vector<Draw> draws;
    std::size_t drawCount = 0;
    /// The batches of which only some triangles are drawn: at most the first and the last of those drawn.
    std::array<DrawBatch, 2> trimmed;
    std::size_t trimmedCount = 0;
    /// The pieces of batches drawn apart, by whether they are uniform; reserved ahead, as the draws point at them.
    std::vector<DrawBatch> pieces;
    /// The triangles of the batch being added to them, and those of a draw as the renderer is given them.
    std::vector<int> batchIndices;
    std::vector<int> drawnIndices;
    /// Whether textures drawn pixel for pixel take the nearest texel.
    bool choosesFiltering = false;
    /// The driver's calls that copy from the window into the texture bound, tell of a call that failed and send what
    /// was drawn on to be filled, where the renderer draws through a driver that has them.
    using CopyFromWindow = void (*)(unsigned target, int level, int toX, int toY, int x, int y, int width, int height);
    using DriverError = unsigned (*)();
    using FlushDriver = void (*)();
    static constexpr unsigned plainTexture = 0x0DE1;
    /// A driver keeps at most one error of each kind until it is asked for them.
    static constexpr int mostDriverErrors = 8;
    CopyFromWindow copyFromWindow = nullptr;
    DriverError driverError = nullptr;
    FlushDriver flushDriver = nullptr;
    int takesToFail = 0; ///< of the window's pixels, as a test asked
    std::optional<Vec2i> frameSize_;
    TexturePtr frame{nullptr, SDL_DestroyTexture};
    bool failsOffscreen = false; ///< as a test asked
};

class SurfaceDevice final : public WindowDevice {
public:
    explicit SurfaceDevice(SDL_Window& window) : window(window) {}

    void draw(const DrawList& list, const std::shared_ptr<Texture>& target, Rgba8 background) override {
        ++work.targets;
        if (countsDrawing)
            countDrawing(list, work);
        software.draw(list, target, background);
    }

    DeviceWork lastFrameWork() const override { return shownWork; }

    void present() override {
        shownWork = std::exchange(work, {});
        const Bitmap& screen = software.screen();
        SDL_Surface* surface = SDL_GetWindowSurface(&window);
        if (!surface)
            return;
        if (frameSize_ && (surface->w != screen.width() || surface->h != screen.height())) {
            showScaled(screen, *surface);
            return;
        }
        if (surface->w != screen.width() || surface->h != screen.height())
            return;
        SDL_ConvertPixels(surface->w, surface->h, SDL_PIXELFORMAT_RGBA32, screen.pixels().data(), pitchOf(screen),
                          surface->format->format, surface->pixels, surface->pitch);
        SDL_UpdateWindowSurface(&window);
    }

    void setFrameSize(std::optional<Vec2i> size) override { frameSize_ = size; }
    std::optional<Vec2i> frameSize() const override { return frameSize_; }

private:
    /// Stretches the frame over the whole window.
    void showScaled(const Bitmap& screen, SDL_Surface& surface) {
        using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;
        const SurfacePtr drawn(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Rgba8*>(screen.pixels().data()),
                                                                  screen.width(), screen.height(), 32, pitchOf(screen),
                                                                  SDL_PIXELFORMAT_RGBA32),
                               SDL_FreeSurface);
        if (drawn && SDL_BlitScaled(drawn.get(), nullptr, &surface, nullptr) == 0)
            SDL_UpdateWindowSurface(&window);
    }

    SDL_Window& window;
    std::optional<Vec2i> frameSize_;
    SoftwareDevice software;
    DeviceWork work;
    DeviceWork shownWork;
};

/// Has the frames shown wait for the display's refresh where the driver itself can, unless the player's setting for
/// the renderer says not to. Where it cannot, the renderer stands in for it with a sleep in showing each frame until
/// the next of its own marks, which fall every 16 ms (a refresh in whole milliseconds) where the host's turns fall
/// every 16.7: after a frame that came late, each frame's showing then sleeps for most of a frame, a little less each
/// time, for twenty frames or so. The host's own wait for each frame's turn paces them instead.
void waitForRefreshWhereTheDriverCan(SDL_Renderer& renderer) {
    SDL_RenderSetVSync(&renderer, 0);
    if (!SDL_GetHintBoolean(SDL_HINT_RENDER_VSYNC, SDL_TRUE) || !SDL_GL_GetCurrentContext())
        return;
    // Asked of the driver first, as the renderer takes a refusal for a sleep of its own.
    if (SDL_GL_SetSwapInterval(1) == 0)
        SDL_RenderSetVSync(&renderer, 1);
}

} // namespace

std::unique_ptr<WindowDevice> createWindowDevice(SDL_Window& window) {
    giveLargeBlocksMemoryOfTheirOwn();
    const std::vector<std::string> mappedBefore = filesOfCodeMappedNow();
    // The renderer builds a shader program for every kind of texture it knows at once, planar video formats among
    // them, which a software driver's compiler holds for good: 8.5 MB resident. The device draws from textures of four
    // bytes a pixel alone, each texel times its vertex's colour, which the driver's fixed pipeline draws just so. A
    // setting in the environment goes before this one.
    SDL_SetHintWithPriority(SDL_HINT_RENDER_OPENGL_SHADERS, "0", SDL_HINT_DEFAULT);
    constexpr Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
    RendererPtr renderer(SDL_CreateRenderer(&window, -1, flags), SDL_DestroyRenderer);
    if (renderer)
        waitForRefreshWhereTheDriverCan(*renderer);
    if (renderer && SDL_SetRenderDrawBlendMode(renderer.get(), premultipliedBlending()) == 0) {
        auto device = std::make_unique<GpuDevice>(std::move(renderer));
        device->prepareDrawing();
        device->noteDriverCode(mappedBefore);
        return device;
    }
    LogUtil::logWarning("No graphics acceleration; drawing will be slow.");
    return std::make_unique<SurfaceDevice>(window);
}

} // namespace Engine
