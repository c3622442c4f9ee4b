#include "engine/render/renderer.h"
#include "engine/render/picture_workers.h"

#include "core/events/registration.h"
#include "core/log.h"
#include "core/singleton.h"
#include "engine/application.h"
#include "engine/render/software_device.h"
#include "engine/render/sprite_cache.h"
#include "engine/render/texture.h"
#include "engine/text/glyph_cache.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#ifdef __linux__
#include <sys/resource.h>
#endif

namespace Engine {
namespace {

constexpr Color emptyScreen = Color::rgb(0x241a36);

/// Whether the sprites that a view drew between the marks are still where it took their pixels from: once a cache has
/// moved or dropped rasters (`SpriteCache::placesVersion`), triangles kept from then may point where another picture
/// lies now, as a copy's would (`DrawList::copy`).
bool isWhereItWas(const DrawList& list, DrawList::Mark from, DrawList::Mark to) {
    return std::ranges::all_of(list.spritesTakenWithin(from, to), [](const DrawList::SpriteTaken& taken) {
        return !taken.cache || taken.places == taken.cache->placesVersion();
    });
}

/// `isWhereItWas` for a kept drawing, which walks its sprites only when some cache has moved rasters since they were
/// last found where they were: a still screen asks every frame.
bool isStillWhereItWas(const DrawList& list, DrawList::Mark from, DrawList::Mark to, std::uint64_t& placesSeen) {
    const std::uint64_t now = SpriteCache::anyPlacesVersion();
    if (placesSeen == now)
        return true;
    if (!isWhereItWas(list, from, to))
        return false;
    placesSeen = now;
    return true;
}

/// How often the rasters of kept drawings are counted as drawn, in the frames of the cache that they come from: once it
/// has begun this many since the last count, the next frame that draws the screen counts them again. A frame begins a
/// cache once, and only those that end a screen's hold twice, so a kept raster is counted again before it is more than
/// this, a hold's frames and a few more old: well within what the cache keeps undrawn, and a drawing that loses its
/// rasters even so is only drawn again (`isStillWhereItWas`).
constexpr std::int64_t framesBetweenKeptMarks = 60;
static_assert(framesBetweenKeptMarks + Renderer::framesAwaitingPictures + 8 < SpriteCache::framesKeptWhenFull);

/// Counts the rasters of a drawing kept from an earlier frame as drawn in this one, as the kept triangles still draw
/// from them: otherwise a view that stays as it was while others draw from the same cache would find its pictures
/// swept away as unused, and be drawn again without them.
void keepShown(const DrawList& list, DrawList::Mark from, DrawList::Mark to) {
    for (const DrawList::SpriteTaken& taken : list.spritesTakenWithin(from, to)) {
        if (taken.cache && taken.key != 0)
            taken.cache->markUsed({taken.key, taken.level});
    }
}

/// What the calling thread has used so far: its time on a processor and how often it gave up its processor to wait.
struct ThreadUse {
    std::chrono::nanoseconds processorTime{};
    long waits = 0;

    static ThreadUse now() {
        ThreadUse use;
#ifdef __linux__
        rusage usage{};
        if (getrusage(RUSAGE_THREAD, &usage) == 0) {
            use.processorTime = std::chrono::seconds(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                                std::chrono::microseconds(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
            use.waits = usage.ru_nvcsw;
        }
#endif
        return use;
    }
};

/// Orders the views by depth, those of one depth as they were. They are nearly always in order already, and a stable
/// sort would take a buffer from the heap each frame to find that out.
void sortByDepth(std::vector<View*>& views) {
    if (!std::ranges::is_sorted(views, {}, &View::viewDepth))
        std::ranges::stable_sort(views, {}, &View::viewDepth);
}

Rgba8 pixelOf(const Color& color) {
    const Color32 bytes = (color * Color{color.a, color.a, color.a, 1}).toBytes();
    return {bytes.r, bytes.g, bytes.b, bytes.a};
}

} // namespace

struct Renderer::AwaitedPage {
    std::function<void()> whenReady;
    int framesLeft;
    /// What is to be ordered once the page has come, so that the orders find it, and waited for; none once ordered.
    std::function<void(DrawList&)> first;
    bool awaitsPictures = false; ///< those ordered, as well as the page
};

struct Renderer::Hold {
    Hold(std::function<void(DrawList&)> drawing, std::function<void()> whenReady, int framesLeft)
        : drawing(std::move(drawing)), whenReady(std::move(whenReady)), framesLeft(framesLeft) {}

    std::function<void(DrawList&)> drawing;
    std::function<void()> whenReady;
    int framesLeft;
    bool areTexturesDrawn = false; ///< in a held frame, once all else was there
    /// Nothing is drawn meanwhile that the workers would hold up.
    PictureWorkers::Hurrying hurrying;
};

Renderer& Renderer::instance() {
    return Singletons::get<Renderer>();
}

Renderer::Renderer()
    : worldSprites{std::make_unique<SpriteCache>()}, overlaySprites{std::make_unique<SpriteCache>()},
      drawPhase(
          std::make_unique<Registration>(Application::instance().addSystem(Phase::Draw, [this] { renderForHost(); }))) {
}

Renderer::~Renderer() = default;

void Renderer::add(View& view) {
    views.push_back(&view);
}

void Renderer::remove(View& view) {
    Renderer* renderer = Singletons::find<Renderer>();
    if (!renderer)
        return;
    std::erase(renderer->views, &view);
    if (renderer->draft.view == &view)
        renderer->draft.view = nullptr;
    for (const auto& target : renderer->targets) {
        if (target->cover == &view)
            target->cover = nullptr;
        if (std::erase_if(target->drawn, [&](const Drawn& drawn) { return drawn.view == &view; }) > 0)
            target->size = {}; // its triangles are still in the list
    }
}

void Renderer::render(RenderDevice& device, int width, int height) {
    renderFrame(&device, width, height, true, true);
    const ThreadUse before = ThreadUse::now();
    const auto start = std::chrono::steady_clock::now();
    device.present();
    const auto presenting = std::chrono::steady_clock::now() - start;
    const ThreadUse after = ThreadUse::now();
    stats_.presentingProcessorTime = after.processorTime - before.processorTime;
    stats_.presentingWaits = static_cast<int>(after.waits - before.waits);
    const auto afterShown = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double, std::milli>(device.lastFrameWork().afterShownMilliseconds));
    stats_.presentingTime = std::max(presenting - afterShown, std::chrono::steady_clock::duration::zero());
    drawAhead(device);
    stats_.device = device.lastFrameWork();
    stats_.isShown = true;
}

void Renderer::drawAhead(RenderDevice& device) {
    const auto start = std::chrono::steady_clock::now();
    for (const auto& [drawn, fill] : std::exchange(ahead, {})) {
        const auto found = std::ranges::find(targets, drawn, &std::unique_ptr<Target>::get);
        if (found == targets.end())
            continue;
        Target& target = **found;
        const auto drawsFrom = [&](const Target& other) {
            return &other != &target &&
                   std::ranges::any_of(other.lists[other.current].batches(),
                                       [&](const DrawBatch& batch) { return batch.texture == target.texture; });
        };
        if (std::ranges::none_of(targets, [&](const auto& other) { return drawsFrom(*other); })) {
            // Nothing showed it: the texture keeps an older drawing, and is drawn whole in the frame that shows it.
            target.filledBy = nullptr;
            continue;
        }
        device.drawAhead(target.lists[target.current], target.texture, fill);
    }
    stats_.drawingAheadTime = std::chrono::steady_clock::now() - start;
}

Bitmap Renderer::screenshot(int width, int height) {
    SoftwareDevice device;
    renderFrame(&device, width, height, false);
    return device.screen();
}

std::optional<Renderer::ViewDrawing> Renderer::lastDrawingOf(const View& view) const {
    for (const auto& target : targets) {
        if (target->texture)
            continue;
        const auto drawn = std::ranges::find(target->drawn, &view, &Drawn::view);
        if (drawn != target->drawn.end() && !drawn->isHidden)
            return ViewDrawing{drawn->from, drawn->to, drawn->whole};
    }
    return std::nullopt;
}

const DrawList& Renderer::record(int width, int height) {
    return renderFrame(nullptr, width, height, true);
}

void Renderer::renderForHost() {
    Host& host = Application::instance().host();
    RenderDevice* device = host.renderDevice();
    if (!device)
        return;
    if (hold) {
        // Laid out again for this frame, and with what came meanwhile: what it draws now is what is ordered, and what
        // has come goes onto the page and across to the device, so that the first frame drawn only draws.
        const bool isReadying = readyUnseen(*device, hold->drawing);
        if (isReadying && --hold->framesLeft > 0) {
            stats_ = {};
            return;
        }
        // Once all is there, the render textures are drawn in a held frame of their own, which makes their copies and
        // fills them, so that the first frame shown draws the screen alone where they stand as drawn.
        if (!std::exchange(hold->areTexturesDrawn, true) && hold->framesLeft > 1 &&
            drawTexturesUnseen(*device, host.screenSize())) {
            --hold->framesLeft;
            return;
        }
        // All that came is shown at once: the frames were held for it.
        overlaySprites.cache->takeAllDeliveredNextFrame();
        // Only now, as what it starts may hold the frames again.
        std::exchange(hold, nullptr)->whenReady();
    }
    render(*device, host.screenSize().x, host.screenSize().y);
}

const DrawList& Renderer::renderFrame(RenderDevice* device, int width, int height, bool coarse, bool mayDrawAhead) {
    renderTextures(device, {width, height}, coarse, mayDrawAhead);
    const Target& screen = renderTarget(device, nullptr, width, height);
    // Counted from a frame that drew the screen, as those held or drawing render textures alone do not.
    for (Sprites* sprites : {&worldSprites, &overlaySprites}) {
        if (sprites->keepsShown)
            sprites->keptShownAt = sprites->framesAtStart;
    }
    endFrame(device);
    return screen.lists[screen.current];
}

bool Renderer::drawTexturesUnseen(RenderDevice& device, Vec2i size) {
    isUnseen = true;
    const bool isAny = renderTextures(&device, size, true, false) > 0;
    isUnseen = false;
    // What the screen showed last stays what its next drawing is measured against.
    for (const auto& target : targets) {
        if (!target->texture)
            target->isUsed = true;
    }
    endFrame(&device);
    stats_ = {};
    return isAny;
}

std::size_t Renderer::renderTextures(RenderDevice* device, Vec2i size, bool coarse, bool mayDrawAhead) {
    // Before this frame begins any cache, so that a raster counted now is at least as new as the count kept of it.
    for (Sprites* sprites : {&worldSprites, &overlaySprites}) {
        sprites->framesAtStart = sprites->cache->framesBegun();
        sprites->keepsShown = sprites->framesAtStart - sprites->keptShownAt >= framesBetweenKeptMarks;
    }
    stats_ = {};
    ahead.clear();
    mayBeCoarse = coarse;
    frameDevice = device;
    GlyphCache::instance().beginFrame(coarse);
    const RenderDevice::UploadCost upload = device ? device->uploadCost() : RenderDevice::UploadCost{};
    for (Sprites* sprites : {&worldSprites, &overlaySprites}) {
        sprites->begun = false;
        sprites->cache->setBringingAcross(std::chrono::nanoseconds(std::llround(upload.perUpload)), upload.perPixel);
        if (device)
            sprites->cache->checkOrderedPage([&](const Texture& page) { return device->hasReadied(page); });
    }
    // Pictures ordered ahead go onto their pages as they come, in still frames too, which draw nothing from them.
    for (Sprites* sprites : {&worldSprites, &overlaySprites}) {
        if (sprites->framesKeepingArrivals > 0 && coarse)
            beginCache(*sprites);
    }
    if (device)
        answerAwaitedPages();
    prepareViews(size);

    std::vector<std::shared_ptr<Texture>> textures;
    for (const View* view : views) {
        if (auto texture = view->viewTarget(); texture && std::ranges::count(textures, texture) == 0)
            textures.push_back(std::move(texture));
    }
    for (const auto& target : targets)
        target->isUsed = false;
    for (const auto& texture : textures)
        renderTarget(device, texture, texture->width(), texture->height(), mayDrawAhead);
    return textures.size();
}

void Renderer::endFrame(RenderDevice* device) {
    std::erase_if(targets, [](const auto& target) { return !target->isUsed; });
    // A page that a cache is about to switch to is the device's to ready in a frame with room, not in the one that
    // first draws from it.
    if (device) {
        for (Sprites* sprites : {&worldSprites, &overlaySprites}) {
            if (std::shared_ptr<Texture> page = sprites->cache->takeOrderedPage())
                device->expect(page);
        }
        if (std::shared_ptr<Texture> page = GlyphCache::instance().takeOrderedPage())
            device->expect(page);
        for (const std::weak_ptr<Texture>& target : std::exchange(targetsToExpect, {})) {
            if (std::shared_ptr<Texture> texture = target.lock())
                device->expect(texture);
        }
    }
    frameDevice = nullptr;
}

void Renderer::prepareViews(Vec2i size) {
    draft.view = nullptr;
    screenCovered = false;
    // What the screen's cover hid in the last frame.
    std::vector<const View*> hidden;
    const auto screen = std::ranges::find(targets, nullptr, &Target::texture);
    if (screen != targets.end() && (*screen)->cover) {
        for (const Drawn& drawn : (*screen)->drawn) {
            if (drawn.view == (*screen)->cover)
                break;
            hidden.push_back(drawn.view);
        }
    }
    const auto isInHidden = [&](const View* view) { return std::ranges::count(hidden, view) > 0; };
    for (std::size_t i = 0; i < views.size(); ++i) { // those added here are prepared too
        if (isInHidden(views[i]))
            views[i]->prepareHidden();
        else
            views[i]->prepareView(size);
    }
    sortByDepth(views);
    if (hidden.empty())
        return;
    screenCovered = coverStays(size);
    if (screenCovered)
        return;
    // The cover has gone: what it hid is shown again in this very frame.
    const std::size_t prepared = views.size();
    for (std::size_t i = 0; i < views.size(); ++i) {
        if (i >= prepared || isInHidden(views[i]))
            views[i]->prepareView(size);
    }
    sortByDepth(views);
}

bool Renderer::coverStays(Vec2i size) {
    const Target& screen = **std::ranges::find(targets, nullptr, &Target::texture);
    const auto found = std::ranges::find(views, screen.cover);
    const auto drawn = std::ranges::find(screen.drawn, screen.cover, &Drawn::view);
    if (found == views.end() || drawn == screen.drawn.end() || (*found)->viewTarget())
        return false;
    View& cover = **found;
    if (screen.size == size && drawn->whole && cover.drawsAsBefore() &&
        isWhereItWas(screen.lists[screen.current], drawn->from, drawn->to))
        return true; // its triangles will be copied from the last frame
    // Drawn ahead of all else, to tell. It is taken as it is when it still covers everything, and copied after the
    // views below it when it does not. Something that fills no pixel comes first, so that what the cover draws first
    // may be taken for a cover of what comes before it in the copy, as it would in a drawing in order.
    DrawList& list = draft.list;
    list.reset(size.x, size.y);
    list.useSprites(beginSprites(cover));
    Mesh nothing;
    nothing.vertices.resize(3);
    nothing.addTriangle(0, 1, 2);
    list.pushClip({0, 0, 1, 1});
    list.drawSolid(nothing, {});
    list.popClip();
    draft.from = list.mark();
    View::LastDrawing last;
    if (screen.size == size && !drawn->isHidden)
        last = {&screen.lists[screen.current], drawn->from, drawn->to};
    draft.whole = drawWhole(cover, list, last);
    draft.view = &cover;
    return cover.coversWhatIsBelow();
}

SpriteCache& Renderer::beginSprites(const View& view) {
    Sprites& sprites = spritesFor(view);
    beginCache(sprites);
    return *sprites.cache;
}

void Renderer::beginCache(Sprites& sprites) {
    if (std::exchange(sprites.begun, true)) // a frame that draws none of its sprites does not age them
        return;
    sprites.cache->beginFrame(mayBeCoarse);
    // What was ordered ahead goes onto the pages first, within the frame's time on pixels; the frame's own drawing
    // takes the rest of what has come, as ever.
    if (sprites.framesKeepingArrivals > 0) {
        const bool isLeft = sprites.cache->takeInArrived() || sprites.cache->isAwaitingOrders();
        sprites.framesKeepingArrivals = isLeft ? sprites.framesKeepingArrivals - 1 : 0;
    }
}

bool Renderer::drawWhole(View& view, DrawList& list, const View::LastDrawing& last) {
    SpriteCache& sprites = beginSprites(view);
    const int standIns = sprites.standInsThisFrame();
    const int missingGlyphs = GlyphCache::instance().missesThisFrame();
    list.useSprites(sprites);
    LogUtil::logFailures([&] { view.drawViewAfter(list, last); });
    ++stats_.viewsDrawn;
    // A view drawn with stand-ins or without some letters is drawn again once they are there.
    return sprites.standInsThisFrame() == standIns && GlyphCache::instance().missesThisFrame() == missingGlyphs;
}

Renderer::Target& Renderer::renderTarget(RenderDevice* device, const std::shared_ptr<Texture>& texture, int width,
                                         int height, bool mayDrawAhead) {
    auto found = std::ranges::find(targets, texture, &Target::texture);
    if (found == targets.end()) {
        found = targets.insert(targets.end(), std::make_unique<Target>());
        (*found)->texture = texture;
    }
    Target& target = **found;
    target.isUsed = true;

    // Its memory is kept from one call to the next, so that a frame takes none from the heap for it.
    std::vector<const View*> shown = std::exchange(shownBefore, {});
    shown.clear();
    struct Keeping {
        std::vector<const View*>& shown;
        std::vector<const View*>& before;
        ~Keeping() { before = std::move(shown); }
    } keeping{shown, shownBefore};
    std::optional<Color> background;
    for (const View* view : views) {
        if (view->viewTarget() != texture)
            continue;
        shown.push_back(view);
        if (!background)
            background = view->viewBackground();
    }
    // Under a cover of the screen that stays, what is below it is neither drawn nor copied.
    std::size_t hiddenCount = 0;
    if (!texture && screenCovered) {
        const auto cover = std::ranges::find(shown, target.cover);
        hiddenCount = cover == shown.end() ? 0 : static_cast<std::size_t>(cover - shown.begin());
    }
    const std::span<const View* const> hidden(shown.data(), hiddenCount);
    const Vec2i size(width, height);
    bool asBefore = target.size == size && std::ranges::equal(target.drawn, shown, {}, &Drawn::view);
    for (std::size_t i = 0; asBefore && i < target.drawn.size(); ++i) {
        Drawn& drawn = target.drawn[i];
        // A cover drawn ahead in this frame is as before by now, but what it drew is yet to be taken.
        asBefore = i < hiddenCount
                       ? drawn.isHidden
                       : !drawn.isHidden && drawn.whole && drawn.view != draft.view && drawn.view->drawsAsBefore() &&
                             isStillWhereItWas(target.lists[target.current], drawn.from, drawn.to, drawn.placesSeen);
    }
    // Only a texture that holds this device's last drawing of the same views can show it for a frame more.
    bool isLate = mayDrawAhead && texture && device && target.filledBy == device && device->holds(*texture) &&
                  target.size == size && std::ranges::all_of(target.drawn, &Drawn::whole) &&
                  std::ranges::equal(target.drawn, shown, {}, &Drawn::view) &&
                  std::ranges::all_of(shown, &View::showsAFrameLate);
    if (!asBefore) {
        std::vector<Drawn> filled = target.drawn;
        const Vec2i filledSize = target.size;
        build(target, size, hidden);
        if (standsAsFilled(target, device, shown)) {
            // The list that the texture was filled from stays current, so that what it holds is what the next list is
            // measured against, and a figure that moves slowly is drawn again once it has moved far enough.
            target.current = 1 - target.current;
            target.drawn = std::move(filled);
            target.size = filledSize;
            return target;
        }
    }

    // A render texture whose views keep their pixels still shows the list that this device drew into it last.
    const bool isFilled =
        asBefore && texture && device && target.filledBy == device && std::ranges::all_of(shown, &View::keepsItsPixels);
    const DrawList& list = target.lists[target.current];
    if (isFilled)
        return target;
    if (asBefore && std::ranges::any_of(target.drawn, [&](const Drawn& drawn) { return keepsShownFor(*drawn.view); }))
        keepShown(list, {}, list.mark());
    stats_.drawCalls += static_cast<int>(list.batches().size());
    stats_.triangles += static_cast<int>((list.indices().size() - std::size_t(list.shownFrom().indices)) / 3);
    // A new list built without a device to draw it leaves the texture holding an older one.
    const RenderDevice* filledBefore = std::exchange(target.filledBy, device || !asBefore ? device : target.filledBy);
    // What it draws now differs from what the texture holds only in where its vertices lie.
    isLate = isLate && !asBefore && target.size == size &&
             target.lists[target.current].liesWithin(target.lists[1 - target.current],
                                                     std::numeric_limits<float>::infinity());
    if (device && isLate) {
        ahead.emplace_back(&target, pixelOf(background.value_or(Color::clear())));
    } else if (device) {
        const Rgba8 fill = pixelOf(background.value_or(texture ? Color::clear() : emptyScreen));
        const std::span<const PixelRect> within =
            texture && shown.size() == 1 ? shown.front()->drawnWithin() : std::span<const PixelRect>();
        const auto start = std::chrono::steady_clock::now();
        if (within.empty() && isUnseen) {
            // Sent on to the driver at once, to be filled while the frames go on being held.
            device->drawAhead(list, texture, fill);
        } else if (within.empty()) {
            device->draw(list, texture, fill);
        } else {
            // The view asked whether the device held the texture's pixels; a device that lost them since gets them
            // drawn whole in the next frame.
            if (filledBefore != device || !device->holds(*texture))
                target.filledBy = nullptr;
            device->drawOver(list, texture, within, fill);
        }
        stats_.drawingTime += std::chrono::steady_clock::now() - start;
    }
    return target;
}

Renderer::Held Renderer::drawingHeld(const Texture& texture) const {
    const auto found = std::ranges::find_if(targets, [&](const auto& each) { return each->texture.get() == &texture; });
    if (found == targets.end())
        return Held::Nothing;
    const Target& target = **found;
    if (target.size != Vec2i(texture.width(), texture.height()) ||
        (frameDevice && (target.filledBy != frameDevice || !frameDevice->holds(texture))))
        return Held::Nothing;
    return std::ranges::all_of(target.drawn, &Drawn::whole) ? Held::Whole : Held::WithStandIns;
}

bool Renderer::standsAsFilled(const Target& target, const RenderDevice* device,
                              std::span<const View* const> shown) const {
    if (!target.texture || !device || target.filledBy != device || shown.empty() || target.size == Vec2i{})
        return false;
    float within = std::numeric_limits<float>::infinity();
    for (const View* view : shown)
        within = std::min(within, view->standsWithin());
    if (!(within > 0))
        return false;
    // Drawn whole, as a list that made do with stand-ins is to be drawn again once the sprites have come.
    return std::ranges::all_of(target.drawn, &Drawn::whole) &&
           target.lists[target.current].liesWithin(target.lists[1 - target.current], within);
}

/// Into the list that is not current, copying from the current one what would be drawn as before.
void Renderer::build(Target& target, Vec2i size, std::span<const View* const> hidden) {
    const DrawList& previous = target.lists[target.current];
    DrawList& list = target.lists[1 - target.current];
    const bool isSameSize = target.size == size;
    list.reset(size.x, size.y);
    std::vector<Drawn> drawn;
    for (std::size_t i = 0; i < views.size(); ++i) { // a view may add another as it draws
        View& view = *views[i];
        if (view.viewTarget() != target.texture)
            continue;
        if (std::ranges::count(hidden, &view) > 0) {
            drawn.push_back({.view = &view, .from = list.mark(), .to = list.mark(), .whole = true, .isHidden = true});
            continue;
        }
        const auto before = std::ranges::find(target.drawn, &view, &Drawn::view);
        Drawn& now = drawn.emplace_back(Drawn{.view = &view, .from = list.mark()});
        if (draft.view == &view) {
            const DrawList::Mark start = list.mark();
            if (screenCovered && start.indices == 0 && start.vertices == 0 && draft.list.size() == list.size()) {
                std::swap(list, draft.list); // nothing is drawn under it
                now.from = draft.from;
            } else {
                list.replay(draft.list, draft.from, draft.list.mark());
            }
            now.whole = draft.whole;
            draft.view = nullptr;
            // Emptied once taken, as it may be long before another cover is drafted: what it drew, or the list that
            // it was swapped with, would keep the textures that it drew from, such as the loading screen's page.
            draft.list.reset(0, 0);
        } else if (isSameSize && before != target.drawn.end() && before->whole && !before->isHidden &&
                   view.drawsAsBefore() && isWhereItWas(previous, before->from, before->to)) {
            list.replay(previous, before->from, before->to);
            if (keepsShownFor(view))
                keepShown(previous, before->from, before->to);
            now.whole = true;
        } else {
            View::LastDrawing last;
            if (isSameSize && before != target.drawn.end() && !before->isHidden)
                last = {&previous, before->from, before->to};
            now.whole = drawWhole(view, list, last);
        }
        now.to = list.mark();
    }
    // One that went while others drew leaves its triangles, and the list cannot stand in for a frame.
    const bool isComplete =
        std::erase_if(drawn, [&](const Drawn& entry) { return std::ranges::count(views, entry.view) == 0; }) == 0;
    target.drawn = std::move(drawn);
    target.current = 1 - target.current;
    target.size = isComplete ? size : Vec2i{};
    target.cover = nullptr;
    if (!target.texture) {
        for (const Drawn& entry : target.drawn) {
            if (!entry.isHidden && entry.view->coversWhatIsBelow())
                target.cover = entry.view;
        }
    }
}

void Renderer::prepareSprites(const View& view, const std::function<void(DrawList&)>& drawing) {
    if (mayBeCoarse)
        orderSprites(*spritesFor(view).cache, drawing);
}

void Renderer::prepareSpritesAhead(const View& view, const std::function<void(DrawList&)>& drawing) {
    if (!mayBeCoarse)
        return;
    Sprites& sprites = spritesFor(view);
    // What is there already is kept as the rest comes, which may fill the pages.
    sprites.cache->setKeepingFound(true);
    const bool isAwaited = orderSprites(*sprites.cache, drawing);
    sprites.cache->setKeepingFound(false);
    if (isAwaited)
        sprites.framesKeepingArrivals = framesKeepingArrivals;
}

void Renderer::expectWorldSprites(const std::function<void(DrawList&)>& drawing, std::function<void()> whenReady,
                                  std::function<void(DrawList&)> first) {
    Host& host = Application::instance().host();
    // Without a device no page costs more to make than its memory, which the cache takes when it needs it.
    if (!host.renderDevice())
        return whenReady();
    SpriteCache& cache = *worldSprites.cache;
    cache.setMeasuringOnly(true);
    drawUnseen(cache, drawing);
    cache.setMeasuringOnly(false);
    cache.expect(cache.measuredPixels());
    AwaitedPage awaited{.whenReady = std::move(whenReady), .framesLeft = framesAwaitingPage};
    if (first && cache.hasExpectedPage())
        awaited.awaitsPictures = orderHeld(cache, first);
    else
        awaited.first = std::move(first);
    if (cache.hasExpectedPage() && !awaited.awaitsPictures)
        return awaited.whenReady();
    // Where the game may not wait for the device, it goes on now, and the page and the pictures come when they come:
    // only the ordering once the page is there is still owed.
    std::function<void()> answerNow = host.mayWaitForDevice() ? nullptr : std::exchange(awaited.whenReady, nullptr);
    if (awaited.whenReady || awaited.first)
        awaitedPages.push_back(std::move(awaited));
    if (answerNow)
        answerNow();
}

void Renderer::expectTarget(const std::shared_ptr<Texture>& texture) {
    if (texture)
        targetsToExpect.push_back(texture);
}

bool Renderer::orderSprites(SpriteCache& cache, const std::function<void(DrawList&)>& drawing) {
    cache.setOrderingOnly(true);
    drawUnseen(cache, drawing);
    cache.setOrderingOnly(false);
    return cache.isAwaitingOrders();
}

bool Renderer::orderHeld(SpriteCache& cache, const std::function<void(DrawList&)>& drawing) {
    cache.setHoldingOrders(true);
    const bool isAwaited = orderSprites(cache, drawing);
    cache.setHoldingOrders(false);
    return isAwaited;
}

void Renderer::expectOverlaySprites(const std::function<void(DrawList&)>& drawing) {
    RenderDevice* device = Application::instance().host().renderDevice();
    if (!device)
        return;
    SpriteCache& cache = *overlaySprites.cache;
    cache.setMeasuringOnly(true);
    drawUnseen(cache, drawing);
    cache.setMeasuringOnly(false);
    cache.expectInstead();
    if (std::shared_ptr<Texture> page = cache.takeOrderedPage())
        device->expect(page);
}

void Renderer::holdForOverlaySprites(const std::function<void(DrawList&)>& drawing, std::function<void()> whenReady) {
    if (!Application::instance().host().renderDevice())
        return whenReady();
    if (!orderSprites(*overlaySprites.cache, drawing))
        return whenReady();
    if (hold) { // the one before it goes on as soon as this one does
        whenReady = [before = std::move(hold->whenReady), after = std::move(whenReady)] {
            before();
            after();
        };
    }
    hold = std::make_unique<Hold>(drawing, std::move(whenReady), framesAwaitingPictures);
}

bool Renderer::readyUnseen(RenderDevice& device, const std::function<void(DrawList&)>& drawing) {
    SpriteCache& cache = *overlaySprites.cache;
    const RenderDevice::UploadCost upload = device.uploadCost();
    cache.setBringingAcross(std::chrono::nanoseconds(std::llround(upload.perUpload)), upload.perPixel);
    cache.checkOrderedPage([&](const Texture& page) { return device.hasReadied(page); });
    // A frame of their own for the caches, in which the sprites' goes on with a repack under way and both take in what
    // has come, as a frame would that drew; with more time, as this one draws nothing else.
    GlyphCache& glyphs = GlyphCache::instance();
    const std::chrono::nanoseconds usual = cache.timePerFrameOnPixels();
    const std::chrono::nanoseconds usualForGlyphs = glyphs.timePerFrameOnGlyphs();
    cache.setTimePerFrame(heldTimeOnPixels);
    glyphs.setTimePerFrame(heldTimeOnPixels);
    cache.beginFrame(true);
    glyphs.beginFrame(true);
    const Vec2i size = Application::instance().screenSize();
    preparing.reset(size.x, size.y);
    preparing.useSprites(cache);
    LogUtil::logFailures([&] { drawing(preparing); });
    cache.setTimePerFrame(usual);
    glyphs.setTimePerFrame(usualForGlyphs);
    // The world's pictures that have come, such as the battle's, go onto its pages too, which the first frame will
    // draw from: brought across after the ground's picture has been drawn from them in that frame, they would have
    // the device wait for that drawing first.
    SpriteCache& world = *worldSprites.cache;
    world.setBringingAcross(std::chrono::nanoseconds(std::llround(upload.perUpload)), upload.perPixel);
    world.checkOrderedPage([&](const Texture& page) { return device.hasReadied(page); });
    const std::chrono::nanoseconds usualForWorld = world.timePerFrameOnPixels();
    world.setTimePerFrame(heldTimeOnPixels);
    world.beginFrame(true);
    const bool isWorldLeft = world.takeInArrived();
    world.setTimePerFrame(usualForWorld);
    std::vector<std::shared_ptr<Texture>> textures = world.pageTextures();
    for (const DrawBatch& batch : preparing.batches()) {
        if (batch.texture && std::ranges::count(textures, batch.texture) == 0)
            textures.push_back(batch.texture);
    }
    preparing.reset(0, 0);
    bool isBrought = false;
    for (const std::shared_ptr<Texture>& texture : textures)
        isBrought |= device.bringUpToDate(texture);
    for (SpriteCache* each : {&cache, &world}) {
        if (std::shared_ptr<Texture> page = each->takeOrderedPage())
            device.expect(page);
    }
    if (std::shared_ptr<Texture> page = glyphs.takeOrderedPage())
        device.expect(page);
    // A frame that brought something across is followed by one more, which finds nothing left to bring: the first
    // frame drawn is to draw alone.
    return isBrought || isWorldLeft || cache.isAwaitingOrders() || cache.isRepacking() || glyphs.ordersWaiting() > 0;
}

void Renderer::drawUnseen(SpriteCache& cache, const std::function<void(DrawList&)>& drawing) {
    const Vec2i size = Application::instance().screenSize();
    preparing.reset(size.x, size.y);
    preparing.useSprites(cache);
    LogUtil::logFailures([&] { drawing(preparing); });
    preparing.reset(0, 0);
}

void Renderer::answerAwaitedPages() {
    if (awaitedPages.empty())
        return;
    SpriteCache& cache = *worldSprites.cache;
    const bool isPageReady = cache.hasExpectedPage();
    std::vector<std::function<void()>> answered;
    std::erase_if(awaitedPages, [&](AwaitedPage& awaited) {
        if (isPageReady && awaited.first)
            awaited.awaitsPictures = orderHeld(cache, std::exchange(awaited.first, nullptr));
        const bool isReady = isPageReady && !awaited.first && (!awaited.awaitsPictures || !cache.isAwaitingOrders());
        if (!isReady && --awaited.framesLeft > 0)
            return false;
        answered.push_back(std::move(awaited.whenReady));
        return true;
    });
    // Only now, as what they start may ask for another page.
    for (const std::function<void()>& whenReady : answered) {
        if (whenReady)
            whenReady();
    }
}

Renderer::PicturesInFrames Renderer::picturesInFrames() const {
    PicturesInFrames pictures;
    for (const Sprites* sprites : {&worldSprites, &overlaySprites}) {
        pictures.made += sprites->cache->madeInFrames();
        pictures.missed += sprites->cache->missedInFrames();
    }
    return pictures;
}

Renderer::Sprites& Renderer::spritesFor(const View& view) {
    return view.viewDepth() < View::overlayDepth ? worldSprites : overlaySprites;
}

bool Renderer::keepsShownFor(const View& view) {
    return spritesFor(view).keepsShown;
}

} // namespace Engine
