/*
 * Finds a free place for the guide's card each late frame. The rectangles of the shown hints are
 * gathered first, then those of the widgets to keep clear, and `place` tries one side of the last
 * hint and then the other. All of this happens in world space, so the lengths given in canvas
 * units are multiplied by the world scale before use. A look without hints goes to `keepAtHome`
 * instead, which starts from the remembered place every time.
 */
#include "game/tutorial/guide_caption.h"

#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "ui/layout/rect_following.h"
#include "ui/layout/screen_fitting.h"

#include <algorithm>

namespace Kelvo::Marchfall::Tutorial {

using namespace Engine;

namespace {

/// Moves `card` up or down past whatever it overlaps, until nothing is left in its way.
Rect pastBlocked(Rect card, const std::vector<Rect>& blocked, float gap, bool up) {
    // Every move goes the same way and clears one rectangle, so one pass for each and one to find
    // nothing left are enough. A card 50 high at y 100 that meets a rectangle from 90 to 130, with
    // gap 10, goes up to 140 or down to 30.
    for (std::size_t pass = 0; pass <= blocked.size(); ++pass) {
        const auto overlap = std::ranges::find_if(blocked, [&](const Rect& other) { return card.overlaps(other); });
        if (overlap == blocked.end())
            break;
        card.y = up ? overlap->yMax() + gap : overlap->y - gap - card.height;
    }
    return card;
}

bool fitsIn(const Rect& card, const Rect& area) {
    return card.y >= area.y && card.yMax() <= area.yMax();
}

/// The widget that claims `id`, while it is up; null otherwise.
const Component* upWidget(const std::string& id) {
    const Component* widget = ZuRuntime::UI::ScopeRequest::claimant(id);
    return widget && widget->sceneObject().activeInHierarchy() ? widget : nullptr;
}

} // namespace

bool GuideHint::isHidden() const {
    return std::ranges::any_of(hiddenBy, [](const std::string& id) { return upWidget(id) != nullptr; });
}

Rect GuideCaption::place(Vec2 size, const Rect& target, const std::vector<Rect>& blocked, const Rect& area, float gap) {
    const float width = std::min(size.x, area.width);
    const float x = area.center().x - width / 2;
    const Rect above = pastBlocked({x, target.yMax() + gap, width, size.y}, blocked, gap, true);
    const Rect below = pastBlocked({x, target.y - gap - size.y, width, size.y}, blocked, gap, false);
    const bool lowerHalf = target.center().y < area.center().y;
    const Rect& preferred = lowerHalf ? above : below;
    const Rect& other = lowerHalf ? below : above;
    if (fitsIn(preferred, area) || !fitsIn(other, area)) {
        Rect kept = preferred;
        // The inner `max` keeps the bounds in order for a card taller than the area, as
        // `std::clamp` requires; such a card stands on the bottom edge. When neither side fits,
        // the result may cover the target.
        kept.y = std::clamp(kept.y, area.y, std::max(area.y, area.yMax() - kept.height));
        return kept;
    }
    return other;
}

std::vector<Rect> GuideCaption::shownHints(bool& hasHints) const {
    std::vector<Rect> hints;
    hasHints = false;
    const SceneObject* look = sceneObject().parent();
    if (!look)
        return hints;
    const float scale = transform().worldScale().y;
    for (const SceneObject* sibling : look->children()) {
        if (sibling == &sceneObject() || !sibling->getComponent<ZuRuntime::UI::RectFollower>())
            continue;
        // Set before the test for being shown: `onLateFrame` hides the card when all its hints are
        // hidden, but sends it home when there are none.
        hasHints = true;
        Rect area = sibling->rectTransform().worldBounds();
        const GuideHint* hint = sibling->getComponent<GuideHint>();
        if (!sibling->activeInHierarchy() || area.isEmpty() || (hint && hint->isHidden()))
            continue;
        area.height += handRoom * scale; // the hand rests on its top edge
        hints.push_back(area);
    }
    return hints;
}

void GuideCaption::onLateFrame() {
    SceneObject* card = sceneObject().find("Card");
    if (!card)
        return;
    bool hasHints = false;
    std::vector<Rect> blocked = shownHints(hasHints);
    if (!hasHints)
        return keepAtHome(*card);
    card->setActive(!blocked.empty());
    if (blocked.empty())
        return;
    // Copied before the widgets are appended: the last entry must still be a hint, and the
    // insertion may move the storage.
    const Rect target = blocked.back();
    const std::vector<Rect> widgets = shownClear();
    blocked.insert(blocked.end(), widgets.begin(), widgets.end());
    const float scale = transform().worldScale().y;
    const Rect placed = place(card->rectTransform().size() * scale, target, blocked, lookArea(), gap * scale);
    // The transform stands at the pivot, so a pivot of 0.5, 0.5 sets it to the middle of `placed`.
    card->transform().setPosition(placed.min() + placed.size() * card->rectTransform().pivot());
}

std::vector<Rect> GuideCaption::shownClear() const {
    std::vector<Rect> shown;
    for (const std::string& id : clear) {
        // Only while it is up: one that comes and goes, such as the revive button, leaves its place to the card.
        if (const Component* widget = upWidget(id))
            shown.push_back(widget->rectTransform().worldBounds());
    }
    return shown;
}

Rect GuideCaption::lookArea() const {
    const Rect screen = ZuRuntime::UI::ZuResolutionManager::instance().safeArea();
    return sceneObject().parent()->rectTransform().worldBounds().intersection(screen);
}

void GuideCaption::keepAtHome(SceneObject& card) {
    if (clear.empty())
        return;
    RectTransform& rect = card.rectTransform();
    if (!home)
        home = rect.anchoredPosition();
    // Measured from home each time, so that the card returns once the widget is gone instead of
    // staying where the last frame moved it.
    rect.setAnchoredPosition(*home);
    const std::vector<Rect> widgets = shownClear();
    const Rect atHome = rect.worldBounds();
    if (std::ranges::none_of(widgets, [&](const Rect& widget) { return atHome.overlaps(widget); }))
        return;
    // Up past what it would cover, as the widgets that it keeps clear of stand low on the screen, yet on the screen.
    const Rect area = lookArea();
    Rect moved = pastBlocked(atHome, widgets, gap * transform().worldScale().y, true);
    moved.y = std::clamp(moved.y, area.y, std::max(area.y, area.yMax() - moved.height));
    card.transform().setPosition(moved.min() + moved.size() * rect.pivot());
}

} // namespace Kelvo::Marchfall::Tutorial
