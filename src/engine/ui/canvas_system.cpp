#include "engine/ui/canvas_system.h"

#include "core/log.h"
#include "core/singleton.h"
#include "engine/application.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"

#include <algorithm>

namespace Engine {
namespace {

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

} // namespace

CanvasSystem::CanvasSystem() {
    Renderer::instance().add(*this);
    fitting = LayoutSystem::instance().beforeLayout.subscribe([this] { fitCanvases(); });
}

CanvasSystem::~CanvasSystem() {
    Renderer::remove(*this);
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
    return {.changes = changes,
            .siblingOrder = SceneObject::siblingOrderVersion(),
            .arrangement = Transform::arrangementVersion(),
            .screen = Rect::fromMinMax({}, Application::instance().screenSize())};
}

bool CanvasSystem::collectionHolds() const {
    if (!settled || collectedFrom != collectionKey())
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

void CanvasSystem::collectAll() {
    const CollectionKey key = collectionKey(); // what changes while collecting is collected next time
    collectedFrom.reset();                     // until this collection is whole
    items.clear();
    collected.clear();
    hitSwitches.clear();
    settled = true;
    screen = key.screen;
    for (const Handle<Canvas>& canvas : roots) {
        if (canvas && canvas->isActiveAndEnabled() && canvas->isRoot())
            collect(canvas->sceneObject(), {.clip = screen, .scaleFactor = canvas->scaleFactor()});
    }
    sortItems();
    collectedFrom = key;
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
        state.takesHits &= canvas->raycasts;
        hitSwitches.push_back({Handle<const Component>(canvas), canvas, nullptr, canvas->raycasts});
        if (canvas->sortingOrder()) {
            state.sortingOrder = *canvas->sortingOrder();
            state.clip = screen;
        }
    }
    for (const auto& component : components) {
        if (const auto* modifier = component->as<ICanvasModifier>(); modifier && component->enabled()) {
            modifier->modifyCanvas(state);
            settled = settled && modifier->isSettled();
            hitSwitches.push_back({Handle<const Component>(component.get()), nullptr, modifier, modifier->hitKey()});
        }
    }
    for (const auto& component : components) {
        if (component->enabled() && component->as<IHitArea>()) {
            Graphic* graphic = component->as<Graphic>();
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
    drawnChanges = std::pair(changes, SceneObject::siblingOrderVersion()); // what drawing changes is drawn next time
    collectAll();
    drawnScreen = screen;
    drawnSettled = settled;
    drawCollected(list);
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
    for (auto first = items.begin(); first != items.end();) {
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

/// Texts are held back until something would cover them, so that a screen needs few changes of texture.
void CanvasSystem::drawClipped(DrawList& list, std::span<const Item> run) {
    for (const Item& item : run) {
        Graphic* graphic = item.graphic;
        if (!graphic || item.state.paint.tint.a * graphic->color().a <= 0) {
            if (graphic && graphic->color().a > 0 && !graphic->drawsGlyphs())
                faded.push_back(&item);
            continue;
        }
        LogUtil::logFailures([&] {
            const std::optional<Rect> local = graphic->prepare(item.state);
            const Rect bounds = local ? item.state.toPixels(graphic->transform()).bounds(*local) : item.state.clip;
            if (bounds.isEmpty() || !bounds.overlaps(item.state.clip))
                return;
            if (graphic->drawsGlyphs())
                return heldTexts.push_back({&item, bounds});
            if (std::ranges::any_of(heldTexts, [&](const HeldText& text) { return text.bounds.overlaps(bounds); }))
                drawHeldTexts(list);
            const DrawList::Mark before = list.mark();
            // An opaque cover is drawn without blending, and what the canvases or the cameras drew before it is not
            // given to the device where it lies under it: nothing of it when it covers the whole screen.
            const bool hides = hidesUnder(*graphic, item.state, bounds);
            list.drawOpaque(hides);
            list.findCovers(true);
            graphic->draw(list, item.state);
            if (list.mark().indices > before.indices && hides) {
                if (hidesEverything(item.state, bounds, list.size())) {
                    list.hideBefore(before);
                    covering = true;
                } else {
                    list.hideUnder(before, bounds.intersection(item.state.clip), graphic->isPlain());
                }
            }
        });
        list.drawOpaque(false); // also when drawing failed
        list.findCovers(false);
    }
    drawHeldTexts(list);
}

void CanvasSystem::drawHeldTexts(DrawList& list) {
    for (const HeldText& text : heldTexts)
        LogUtil::logFailures([&] { text.item->graphic->draw(list, text.item->state); });
    heldTexts.clear();
}

ZU_SINGLETON_ACCESSORS(CanvasSystem)

} // namespace Engine
