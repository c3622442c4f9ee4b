#include "engine/ui/canvas_system.h"

#include "core/events/registration.h"
#include "core/events/smart_event.h"
#include "core/log.h"
#include "core/singleton.h"
#include "engine/application.h"
#include "engine/scene/scene_object.h"
#include "engine/text/glyph_cache.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>

namespace Engine {
namespace {

/// How many pixels of the screen's rows a band of the held texts spans.
constexpr float bandHeight = 64;

/// Whether a graphic that has just been drawn, over `bounds` in screen pixels, hid them under opaque pixels: it is
/// upright, drawn as it is and fills its bounds. Only large graphics are asked, as finding out may take a raster.
bool hidesUnder(const Graphic& graphic, const CanvasState& state, const Rect& bounds) {
    constexpr float leastArea = 64 * 64;
    const Affine map = state.toPixels(graphic.transform());
    const bool isUpright = (map.b == 0 && map.c == 0) || (map.a == 0 && map.d == 0);
    const Rect shown = bounds.intersection(state.clip);
    return isUpright && shown.width * shown.height >= leastArea && state.paint.tint.a >= 1 &&
           state.paint.blend == BlendMode::Normal && graphic.isOpaque();
}

/// Whether such a graphic hid every pixel of the list. A pixel is drawn when its middle is inside.
bool hidesEverything(const CanvasState& state, const Rect& bounds, Vec2 size) {
    const Rect shown = bounds.intersection(state.clip);
    return shown.x < 0.5f && shown.y < 0.5f && shown.xMax() > size.x - 0.5f && shown.yMax() > size.y - 0.5f;
}

DrawList::Mark operator+(const DrawList::Mark& a, const DrawList::Mark& b) {
    return {a.vertices + b.vertices, a.indices + b.indices, a.sprites + b.sprites, a.covers + b.covers};
}

DrawList::Mark operator-(const DrawList::Mark& a, const DrawList::Mark& b) {
    return {a.vertices - b.vertices, a.indices - b.indices, a.sprites - b.sprites, a.covers - b.covers};
}

} // namespace

CanvasSystem::CanvasSystem() {
    Renderer::instance().add(*this);
    fitting =
        std::make_unique<Registration>(LayoutSystem::instance().beforeLayout().subscribe([this] { fitCanvases(); }));
}

CanvasSystem::~CanvasSystem() {
    Renderer::remove(*this);
    isCollectionWhole = false;
}

void CanvasSystem::add(Canvas& canvas) {
    if (!canvas.isRoot())
        return;
    if (std::ranges::count(roots, Handle(&canvas)) == 0)
        roots.emplace_back(&canvas);
    canvas.fitScreen();
}

void CanvasSystem::fitCanvases() {
    std::erase_if(roots, [](const Handle<Canvas>& canvas) { return !canvas || !canvas->isRoot(); });
    for (std::size_t i = 0; i < roots.size(); ++i) // a resized component may enable another canvas
        roots[i]->fitScreen();
}

bool CanvasSystem::isShown(const SceneObject& object) {
    bool inCanvas = false;
    for (const SceneObject* above = &object; above; above = above->parent()) {
        const Canvas* canvas = above->getComponent<Canvas>();
        const CanvasGroup* group = above->getComponent<CanvasGroup>();
        if ((canvas && !canvas->enabled()) || (group && group->enabled() && group->alpha() <= 0))
            return false;
        inCanvas = inCanvas || canvas;
    }
    return inCanvas && object.activeInHierarchy();
}

CanvasSystem::CollectionKey CanvasSystem::collectionKey() {
    return {.changes = collectionChanges,
            .siblingOrder = SceneObject::siblingOrderVersion(),
            .arrangement = Transform::arrangementVersion(),
            .screen = Rect::fromMinMax({}, Application::instance().screenSize())};
}

bool CanvasSystem::collectionHolds(bool forDrawing) const {
    // A graphic that moves by itself is drawn again, from what the collection says of it; what a modifier that moves
    // by itself gives those below it is collected again.
    if (!(forDrawing ? modifiersSettled : settled) || !collectedFrom)
        return false;
    CollectionKey key = collectionKey();
    // Sizes and scales change nothing of what is collected but the clips of masks, which their handles tell, and the
    // scale of the root canvases, which is compared. A hit test also collects after any change of the hierarchy.
    if (forDrawing)
        key.arrangement = collectedFrom->arrangement;
    if (*collectedFrom != key)
        return false;
    const auto scaled = [](const std::pair<Handle<Canvas>, float>& root) {
        return root.first && root.first->scaleFactor() == root.second;
    };
    if (forDrawing && !std::ranges::all_of(rootScales, scaled))
        return false;
    // Each handle is asked before what it stands for is read.
    const auto lives = [](const Handle<const Component>& component) { return bool(component); };
    const auto holds = [](const HitSwitch& hitSwitch) {
        return hitSwitch.component && hitSwitch.key == (hitSwitch.canvas ? std::uint64_t(hitSwitch.canvas->raycasts)
                                                                         : hitSwitch.modifier->hitKey());
    };
    return std::ranges::all_of(collected, lives) && std::ranges::all_of(hitSwitches, holds);
}

void CanvasSystem::collectIfChanged() {
    if (!collectionHolds())
        collectAll();
}

void CanvasSystem::collectForDrawing() {
    if (collectionHolds(true)) {
        // Whatever has been collected may have begun or ceased to move by itself since, unnoted.
        const auto isSettled = [](const Item& item) { return !item.graphic || item.graphic->isSettled(); };
        const auto modifierSettled = [](const HitSwitch& hitSwitch) {
            return !hitSwitch.modifier || hitSwitch.modifier->isSettled();
        };
        if (std::ranges::all_of(hitSwitches, modifierSettled)) {
            settled = std::ranges::all_of(items, isSettled);
            return;
        }
    }
    collectAll();
}

void CanvasSystem::collectAll() {
    const CollectionKey key = collectionKey(); // what changes while collecting is collected next time
    collectedFrom.reset();                     // until this collection is whole
    isCollectionWhole = false;
    ++collections;
    items.clear();
    collected.clear();
    hitSwitches.clear();
    rootScales.clear();
    settled = true;
    modifiersSettled = true;
    screen = key.screen;
    for (const Handle<Canvas>& canvas : roots) {
        if (canvas && canvas->isActiveAndEnabled() && canvas->isRoot()) {
            const float scale = canvas->scaleFactor();
            rootScales.emplace_back(canvas, scale);
            collect(canvas->sceneObject(), {.clip = screen, .scaleFactor = scale});
        }
    }
    sortItems();
    collectedFrom = key;
    isCollectionWhole = true;
}

void CanvasSystem::sortItems() {
    const auto order = [](const Item& item) { return item.state.sortingOrder; };
    if (std::ranges::is_sorted(items, {}, order))
        return;
    // A screen has few sorting orders, and an item costs more to move than to look at: each order's items are taken in
    // one pass, so that each item moves once.
    constexpr std::size_t mostPasses = 16;
    std::vector<int> orders;
    for (const Item& item : items) {
        if (std::ranges::find(orders, order(item)) != orders.end())
            continue;
        if (orders.size() == mostPasses) {
            std::ranges::stable_sort(items, {}, order);
            return;
        }
        orders.push_back(order(item));
    }
    std::ranges::sort(orders);
    std::swap(items, unsorted);
    items.clear();
    for (const int each : orders)
        std::ranges::copy_if(unsorted, std::back_inserter(items),
                             [&](const Item& item) { return order(item) == each; });
}

void CanvasSystem::collect(const SceneObject& object, CanvasState state) {
    const auto components = std::span(object.components()).subspan(1); // all but the transform
    if (const Canvas* canvas = object.getComponent<Canvas>()) {
        if (!canvas->enabled())
            return;
        canvas->metIn = collections;
        state.takesHits &= canvas->raycasts;
        hitSwitches.push_back({Handle<const Component>(canvas), canvas, nullptr, canvas->raycasts});
        if (canvas->sortingOrder()) {
            state.sortingOrder = *canvas->sortingOrder();
            state.clip = screen;
        }
    }
    for (const auto& component : components) {
        if (const auto* modifier = component->as<ICanvasModifier>(); modifier && component->enabled()) {
            modifier->metIn = collections;
            modifier->modifyCanvas(state);
            modifiersSettled = modifiersSettled && modifier->isSettled();
            settled = settled && modifiersSettled;
            hitSwitches.push_back({Handle<const Component>(component.get()), nullptr, modifier, modifier->hitKey()});
        }
    }
    for (const auto& component : components) {
        if (component->enabled() && component->as<IHitArea>()) {
            Graphic* graphic = component->as<Graphic>();
            if (graphic)
                graphic->metIn = collections;
            items.push_back({component.get(), graphic, state});
            collected.emplace_back(component.get());
            settled = settled && (!graphic || graphic->isSettled());
        }
    }
    for (const SceneObject* child : object.children()) {
        if (child->activeSelf())
            collect(*child, state);
    }
}

std::vector<SceneObject*> CanvasSystem::objectsAt(Vec2 point) {
    collectIfChanged();
    std::vector<SceneObject*> objects;
    for (auto item = items.rbegin(); item != items.rend(); ++item) {
        if (!item->state.takesHits || !item->state.clip.contains(point))
            continue;
        SceneObject& object = item->component->sceneObject();
        const Affine& toScreen = object.transform().localToWorld();
        const bool isListed = !objects.empty() && objects.back() == &object;
        if (!isListed && toScreen.determinant() != 0 &&
            item->component->as<IHitArea>()->isHit(toScreen.inverse().apply(point)))
            objects.push_back(&object);
    }
    return objects;
}

bool CanvasSystem::drawsAsBefore() const {
    return drawnChanges == std::pair(changes, SceneObject::siblingOrderVersion()) && drawnSettled &&
           drawnScreen == Rect::fromMinMax({}, Application::instance().screenSize());
}

void CanvasSystem::drawView(DrawList& list) {
    drawViewAfter(list, {});
}

void CanvasSystem::drawViewAfter(DrawList& list, const LastDrawing& last) {
    drawnChanges = std::pair(changes, SceneObject::siblingOrderVersion()); // what drawing changes is drawn next time
    collectForDrawing();
    drawnScreen = screen;
    drawnSettled = settled;
    // Only what this system drew last is copied: the renderer keeps the triangles of a view that it copied whole as
    // they were, with all that the list noted of them.
    copyingFrom = last.list && last.to - last.from == drawnLength ? last : LastDrawing{};
    const std::uint64_t opacities = Graphic::opacityChanges();
    isNotingCells = true;
    drawingFrom = list.mark();
    cells.clear();
    hiddenCells = 0;
    struct Ending {
        CanvasSystem& system;
        ~Ending() {
            system.isNotingCells = false;
            system.copyingFrom = {};
        }
    } ending{*this};
    drawCollected(list);
    drawnLength = list.mark() - drawingFrom;
    drawnCellsAt = drawnChanges->first;
    drawnOpacities = opacities;
    std::swap(cells, drawnCells);
    drawnHiddenCells = hiddenCells;
    drawnCollections = collections;
    for (std::size_t i = 0; i < drawnCells.size(); ++i)
        drawnCells[i].graphic->drawnAs = static_cast<int>(i);
    drawnCovering = covering;
    prepareFaded();
}

void CanvasSystem::drawUnseen(DrawList& list) {
    collectAll();
    drawCollected(list);
    faded.clear(); // ordered when the view is drawn
}

void CanvasSystem::drawCollected(DrawList& list) {
    covering = false;
    for (auto first = items.begin() + std::ptrdiff_t(copyHidden(list)); first != items.end();) {
        const Rect clip = first->state.clip;
        const auto last = std::find_if(first, items.end(), [&](const Item& item) { return item.state.clip != clip; });
        if (!clip.isEmpty()) {
            list.pushClip(clip);
            drawClipped(list, {first, last});
            list.popClip();
        }
        first = last;
    }
}

void CanvasSystem::prepareFaded() {
    std::vector<const Graphic*> prepared;
    prepared.reserve(faded.size());
    std::vector<const Item*> fresh;
    for (const Item* item : faded) {
        prepared.push_back(item->graphic);
        if (!std::ranges::binary_search(preparedFaded, item->graphic))
            fresh.push_back(item);
    }
    faded.clear();
    std::ranges::sort(prepared);
    preparedFaded = std::move(prepared);
    if (fresh.empty())
        return;
    Renderer::instance().prepareSprites(*this, [&](DrawList& list) {
        for (const Item* item : fresh) {
            CanvasState state = item->state;
            state.paint.tint.a = 1; // as it will be drawn once it has faded in
            LogUtil::logFailures([&] {
                const std::optional<Rect> local = item->graphic->prepare(state);
                const Rect bounds = local ? state.toPixels(item->graphic->transform()).bounds(*local) : state.clip;
                if (!bounds.isEmpty() && bounds.overlaps(state.clip))
                    item->graphic->draw(list, state);
            });
        }
    });
}

void CanvasSystem::prepareUnshown(SceneObject& root) {
    std::vector<SceneObject*> above;
    for (SceneObject* object = root.parent(); object; object = object->parent())
        above.push_back(object);
    const Rect shown = Rect::fromMinMax({}, Application::instance().screenSize());
    // As a collection would reach the view: from its root canvas down to its parent, all of them shown.
    std::optional<CanvasState> state;
    for (auto object = above.rbegin(); object != above.rend(); ++object) {
        Canvas* canvas = (*object)->getComponent<Canvas>();
        if (!state) {
            if (!canvas || !canvas->isRoot() || !canvas->isActiveAndEnabled())
                continue;
            state = CanvasState{.clip = shown, .scaleFactor = canvas->scaleFactor()};
        } else if (!(*object)->activeSelf() || (canvas && !canvas->enabled())) {
            return;
        }
        inherit(**object, *state, shown);
    }
    if (!state)
        return;
    std::vector<std::pair<Graphic*, CanvasState>> found;
    CanvasState own = *state;
    inherit(root, own, shown); // its own canvas, shown or not
    gatherUnshown(root, own, shown, found);
    if (found.empty())
        return;
    Renderer::instance().prepareSpritesAhead(*this, [&](DrawList& list) {
        for (auto& entry : found) {
            Graphic* graphic = entry.first; // named, as the failure guard below takes them by reference
            CanvasState& drawn = entry.second;
            drawn.paint.tint.a = 1; // as it will be drawn once it has faded in
            LogUtil::logFailures([&] {
                const std::optional<Rect> local = graphic->prepare(drawn);
                const Rect bounds = local ? drawn.toPixels(graphic->transform()).bounds(*local) : drawn.clip;
                if (!bounds.isEmpty() && bounds.overlaps(drawn.clip))
                    graphic->draw(list, drawn);
            });
        }
    });
}

void CanvasSystem::inherit(const SceneObject& object, CanvasState& state, const Rect& screen) {
    if (const Canvas* canvas = object.getComponent<Canvas>()) {
        state.takesHits &= canvas->raycasts;
        if (canvas->sortingOrder()) {
            state.sortingOrder = *canvas->sortingOrder();
            state.clip = screen;
        }
    }
    for (const auto& component : std::span(object.components()).subspan(1)) {
        if (const auto* modifier = component->as<ICanvasModifier>(); modifier && component->enabled())
            modifier->modifyCanvas(state);
    }
}

void CanvasSystem::gatherUnshown(const SceneObject& object, const CanvasState& state, const Rect& screen,
                                 std::vector<std::pair<Graphic*, CanvasState>>& found) {
    for (const auto& component : std::span(object.components()).subspan(1)) {
        Graphic* graphic = component->as<Graphic>();
        if (graphic && component->enabled() && component->isStarted())
            found.emplace_back(graphic, state);
    }
    for (const SceneObject* child : object.children()) {
        if (!child->activeSelf())
            continue;
        const Canvas* canvas = child->getComponent<Canvas>();
        if (canvas && !canvas->enabled())
            continue;
        CanvasState below = state;
        inherit(*child, below, screen);
        gatherUnshown(*child, below, screen, found);
    }
}

std::size_t CanvasSystem::copyHidden(DrawList& list) {
    // The same collection, so that the graphics of the cells copied are all still there, and the cover is its item.
    if (!copyingFrom.list || !isNotingCells || drawnHiddenCells == 0 || drawnHiddenCells >= drawnCells.size() ||
        drawnCollections != collections || Graphic::opacityChanges() != drawnOpacities || list.mark() != drawingFrom)
        return 0;
    const Cell& cover = drawnCells[drawnHiddenCells];
    const auto found = std::ranges::find(items, cover.graphic, &Item::graphic);
    if (found == items.end() || !cover.hides || !hidesEverything(cover.state, cover.bounds, list.size()))
        return 0;
    const Graphic& graphic = *found->graphic;
    if (found->state.paint.tint.a * graphic.color().a <= 0 || graphic.drawsGlyphs() ||
        lastCellOf(*found, graphic.transform().localToWorld()) != &cover)
        return 0;
    if (!list.copy(*copyingFrom.list, copyingFrom.from, copyingFrom.from + cover.from))
        return 0;
    // The cells copied stand as they were, where the copy lies as it lay; elsewhere they are no longer copied.
    const bool liesAsBefore = list.mark() - drawingFrom == cover.from;
    cells.assign(drawnCells.begin(), drawnCells.begin() + std::ptrdiff_t(drawnHiddenCells));
    for (Cell& cell : cells)
        cell.isWhole = cell.isWhole && liesAsBefore;
    return static_cast<std::size_t>(found - items.begin());
}

/// Texts are held back until something would cover them, so that a screen needs few changes of texture.
void CanvasSystem::drawClipped(DrawList& list, std::span<const Item> run) {
    const GlyphCache& glyphs = GlyphCache::instance();
    for (const Item& item : run) {
        Graphic* graphic = item.graphic;
        if (!graphic || item.state.paint.tint.a * graphic->color().a <= 0) {
            if (graphic && graphic->color().a > 0 && !graphic->drawsGlyphs())
                faded.push_back(&item);
            continue;
        }
        LogUtil::logFailures([&] {
            const Affine& toWorld = graphic->transform().localToWorld();
            // A graphic copied from the last drawing has nothing to get ready, and covers what it covered then.
            const Cell* last = lastCellOf(item, toWorld);
            const int missing = glyphs.missesThisFrame();
            Rect bounds;
            if (last) {
                bounds = last->bounds;
            } else {
                const std::optional<Rect> local = graphic->prepare(item.state);
                bounds = local ? item.state.toPixels(graphic->transform()).bounds(*local) : item.state.clip;
            }
            const bool isWhole = graphic->isSettled() && glyphs.missesThisFrame() == missing;
            Cell cell{.graphic = graphic, .state = item.state, .toWorld = toWorld, .bounds = bounds};
            if (bounds.isEmpty() || !bounds.overlaps(item.state.clip)) {
                cell.isWhole = isWhole;
                cell.from = list.mark();
                return noteCell(list, cell); // nothing to draw, and nothing to get ready next time
            }
            if (graphic->drawsGlyphs())
                return holdText({&item, bounds, toWorld, last, isWhole});
            if (coversHeldText(bounds))
                drawHeldTexts(list);
            const DrawList::Mark before = list.mark();
            // An opaque cover is drawn without blending, and what the canvases or the cameras drew before it is not
            // given to the device where it lies under it: nothing of it when it covers the whole screen.
            const bool hides = last && Graphic::opacityChanges() == drawnOpacities
                                   ? last->hides
                                   : hidesUnder(*graphic, item.state, bounds);
            list.drawOpaque(hides);
            list.findCovers(true);
            // What a group fades, as a popup that comes or goes, may leave out what of its pictures shows nothing.
            list.drawFading(item.state.paint.tint.a < 1);
            // What it found to cover was found again as it was copied.
            const bool isCopied = last && last->hides == hides && copyCell(list, last);
            if (!isCopied) {
                if (last)
                    graphic->prepare(item.state);
                graphic->draw(list, item.state);
            }
            if (list.mark().indices > before.indices && hides) {
                if (hidesEverything(item.state, bounds, list.size())) {
                    list.hideBefore(before);
                    covering = true;
                    hiddenCells = cells.size();
                } else if (!isCopied) {
                    list.hideUnder(before, bounds.intersection(item.state.clip), graphic->isPlain());
                }
            }
            cell.hides = hides;
            cell.isWhole = isCopied || (isWhole && glyphs.missesThisFrame() == missing);
            cell.from = before;
            noteCell(list, cell);
        });
        list.drawOpaque(false); // also when drawing failed
        list.findCovers(false);
        list.drawFading(false);
    }
    drawHeldTexts(list);
}

void CanvasSystem::drawHeldTexts(DrawList& list) {
    const GlyphCache& glyphs = GlyphCache::instance();
    for (const HeldText& text : heldTexts) {
        LogUtil::logFailures([&] {
            Graphic& graphic = *text.item->graphic;
            const DrawList::Mark before = list.mark();
            const int missing = glyphs.missesThisFrame();
            const bool isCopied = copyCell(list, text.last);
            if (!isCopied) {
                if (text.last)
                    graphic.prepare(text.item->state);
                graphic.draw(list, text.item->state);
            }
            noteCell(list, {.graphic = &graphic,
                            .state = text.item->state,
                            .toWorld = text.toWorld,
                            .bounds = text.bounds,
                            .isWhole = isCopied || (text.isWhole && glyphs.missesThisFrame() == missing),
                            .from = before});
        });
    }
    heldTexts.clear();
    for (std::vector<std::uint32_t>& band : heldBands)
        band.clear();
}

std::pair<std::size_t, std::size_t> CanvasSystem::bandsOf(const Rect& bounds) const {
    const std::size_t last = heldBands.size() - 1;
    const auto band = [&](float y) {
        const float at = (y - screen.y) / bandHeight;
        return at >= float(last) ? last
               : at >= 0         ? static_cast<std::size_t>(at)
                                 : 0; // not a number counts as the first
    };
    return {band(bounds.y), std::max(band(bounds.y), band(bounds.yMax()))};
}

void CanvasSystem::holdText(const HeldText& text) {
    const auto bands = static_cast<std::size_t>(std::max(1.0f, std::ceil(screen.height / bandHeight)));
    if (heldBands.size() != bands && heldTexts.empty())
        heldBands.resize(bands);
    const auto [first, last] = bandsOf(text.bounds);
    for (std::size_t band = first; band <= last; ++band)
        heldBands[band].push_back(static_cast<std::uint32_t>(heldTexts.size()));
    heldTexts.push_back(text);
}

bool CanvasSystem::coversHeldText(const Rect& bounds) const {
    if (heldTexts.empty())
        return false;
    const auto [first, last] = bandsOf(bounds);
    for (std::size_t band = first; band <= last; ++band) {
        for (const std::uint32_t held : heldBands[band]) {
            if (heldTexts[held].bounds.overlaps(bounds))
                return true;
        }
    }
    return false;
}

const CanvasSystem::Cell* CanvasSystem::lastCellOf(const Item& item, const Affine& toWorld) const {
    if (!copyingFrom.list)
        return nullptr;
    const Graphic& graphic = *item.graphic;
    if (graphic.drawnAs < 0 || graphic.drawnAs >= std::ssize(drawnCells))
        return nullptr;
    const Cell& cell = drawnCells[std::size_t(graphic.drawnAs)];
    const bool isAsBefore = cell.graphic == &graphic && cell.isWhole && graphic.changedAt() <= drawnCellsAt &&
                            cell.toWorld == toWorld && cell.state == item.state && graphic.isSettled();
    return isAsBefore ? &cell : nullptr;
}

bool CanvasSystem::copyCell(DrawList& list, const Cell* cell) const {
    return cell && copyingFrom.list &&
           list.copy(*copyingFrom.list, copyingFrom.from + cell->from, copyingFrom.from + cell->to);
}

void CanvasSystem::noteCell(const DrawList& list, const Cell& cell) {
    if (!isNotingCells)
        return;
    Cell& noted = cells.emplace_back(cell);
    noted.from = noted.from - drawingFrom;
    noted.to = list.mark() - drawingFrom;
}

bool CanvasSystem::takesHiddenChange(const Graphic& graphic) {
    if (!hasInstance() || graphic.drawnAs < 0)
        return false;
    CanvasSystem& system = instance();
    const auto drawnAs = static_cast<std::size_t>(graphic.drawnAs);
    if (drawnAs >= system.drawnHiddenCells || drawnAs >= system.drawnCells.size() ||
        system.drawnCells[drawnAs].graphic != &graphic)
        return false;
    system.drawnCells[drawnAs].isWhole = false;
    return true;
}

const Graphic* CanvasSystem::lastDrawnAt(std::size_t verticesFromEnd) const {
    if (verticesFromEnd == 0 || verticesFromEnd > std::size_t(drawnLength.vertices))
        return nullptr;
    const int vertex = drawnLength.vertices - static_cast<int>(verticesFromEnd);
    const auto cell = std::ranges::find_if(
        drawnCells, [&](const Cell& cell) { return cell.from.vertices <= vertex && vertex < cell.to.vertices; });
    return cell == drawnCells.end() ? nullptr : cell->graphic;
}

ZU_SINGLETON_ACCESSORS(CanvasSystem)

} // namespace Engine
