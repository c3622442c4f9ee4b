/*
 * Scales root canvases to the screen, and lets groups and masks alter the `CanvasState` that is
 * passed down to what lies below them. Setters and field changes tell `CanvasSystem` only if its
 * latest collection met the component, whereas enabling, disabling and a new parent are noted in
 * any case. The root's scale comes from an enabled `CanvasScaler` beside it, or else from the
 * standard resolution.
 */
#include "engine/ui/canvas.h"

#include "engine/application.h"
#include "engine/content/content_node.h"
#include "engine/input/event_system.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas_system.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

// The search begins at the parent, so a canvas does not find itself, and includes inactive
// objects, so switching one off does not turn a nested canvas into a root.
Canvas* canvasAbove(const SceneObject& object) {
    return object.parent() ? object.parent()->getComponentInParent<Canvas>(Search::IncludeInactive) : nullptr;
}

float scaleToFit(Vec2 reference, Vec2 screenSize) {
    return std::min(screenSize.x / reference.x, screenSize.y / reference.y);
}

Vec2 screenSize() {
    // At least one pixel each way, as `fitScreen` divides by a scale made from this.
    return glm::max(Vec2(Application::instance().screenSize()), 1.0f);
}

} // namespace

bool CanvasMember::isMet() const {
    return CanvasSystem::hasMet(*this);
}

void CanvasMember::noteChangeIfMet() const {
    if (isMet())
        CanvasSystem::noteChange();
}

Affine CanvasState::toPixels(const Transform& transform) const {
    return warp * transform.localToWorld();
}

bool Canvas::isRoot() const {
    return !canvasAbove(sceneObject());
}

Canvas& Canvas::root() {
    Canvas* above = canvasAbove(sceneObject());
    return above ? above->root() : *this;
}

float Canvas::scaleFactor() {
    return root().scaleOfRoot(screenSize());
}

float Canvas::scaleOfRoot(Vec2 screen) {
    const auto& components = sceneObject().components();
    const std::uint64_t last = components.back()->instanceId();
    if (components.size() != componentsSeen || last != lastComponentSeen) {
        scaler = getComponent<CanvasScaler>();
        componentsSeen = components.size();
        lastComponentSeen = last;
    }
    // Its plain fields may have changed meanwhile, unnoted.
    return scaler && scaler->enabled() ? scaler->scaleFor(screen)
                                       : scaleToFit(CanvasScaler::standardResolution, screen);
}

void Canvas::fitScreen() {
    // It runs before every layout, twice a frame: the screen's size is asked for once, and the scaler is looked for
    // only once the components have changed.
    const Vec2 screen = screenSize();
    const Vec2 scale(root().scaleOfRoot(screen));
    RectTransform& rect = rectTransform();
    // Spares the setters when nothing has changed. On a screen of 540 by 1200 the default scale is
    // min(0.5, 0.625) = 0.5, and the canvas measures 1080 by 2400 units.
    if (rect.localScale() == scale && rect.sizeDelta() == screen / scale && rect.position() == screen / 2.0f)
        return;
    rect.setAnchors(Vec2(0.5f), Vec2(0.5f));
    rect.setPivot(Vec2(0.5f));
    rect.setLocalScale(scale);
    rect.setPosition(screen / 2.0f);
    rect.setSizeDelta(screen / scale);
}

void Canvas::setSortingOrder(std::optional<int> value) {
    if (std::exchange(sortingOrder_, value) != value)
        noteChangeIfMet();
}

void Canvas::onEnabled() {
    CanvasSystem::instance().add(*this);
    EventSystem::instance();
    // Unconditional, as a canvas just switched on may not have been met by the latest collection,
    // and `noteChangeIfMet` would then stay silent.
    CanvasSystem::noteChange();
}

void Canvas::onDisabled() {
    CanvasSystem::noteChange();
}

void Canvas::onParentChanged() {
    if (isActiveAndEnabled())
        CanvasSystem::instance().add(*this);
    CanvasSystem::noteChange();
}

void Canvas::onFieldsChanged() {
    noteChangeIfMet();
}

float CanvasScaler::scaleFor(Vec2 screenSize) const {
    const Vec2 reference = glm::max(referenceResolution, 1.0f);
    if (!match)
        return scaleToFit(reference, screenSize);
    const Vec2 scales = screenSize / reference;
    // A blend by ratio rather than by difference: scales of 2 and 0.5 with a match of 0.5 give 1,
    // not 1.25.
    return std::pow(scales.x, 1 - *match) * std::pow(scales.y, *match);
}

void CanvasGroup::setAlpha(float value) {
    if (std::exchange(alpha_, value) != value)
        noteChangeIfMet();
}

void CanvasGroup::setGrey(bool value) {
    if (std::exchange(grey_, value) != value)
        noteChangeIfMet();
}

void CanvasGroup::onEnabled() {
    CanvasSystem::noteChange();
}

void CanvasGroup::onDisabled() {
    CanvasSystem::noteChange();
}

void CanvasGroup::onFieldsChanged() {
    noteChangeIfMet();
}

bool CanvasGroup::allowsInteraction(const SceneObject& object) {
    // Starts at the object itself. One blocking group is enough, and an interactable group nearer
    // the object cannot lift it; a disabled group does not count.
    for (const SceneObject* above = &object; above; above = above->parent()) {
        const CanvasGroup* group = above->getComponent<CanvasGroup>();
        if (group && group->enabled() && !group->interactable)
            return false;
    }
    return true;
}

void CanvasGroup::modifyCanvas(CanvasState& state) const {
    // Effects add up on the way down: alpha 0.5 within 0.5 gives 0.25, and nothing below can undo
    // grey or take hits again. The clamp matters for an alpha animated past 1 by an overshooting
    // ease.
    state.paint.tint.a *= std::clamp(alpha_, 0.0f, 1.0f);
    state.paint.isGrey |= grey_;
    state.takesHits &= blocksRaycasts;
}

Rect Padding::inset(const Rect& rect) const {
    // The y axis points up, so the origin moves by `bottom`. Left 10 and right 20 turn a width of
    // 100 into 70.
    return {rect.x + left, rect.y + bottom, rect.width - horizontal(), rect.height - vertical()};
}

void Padding::readField(const ContentNode& node, const FieldContext&) {
    if (node.isList() && node.items().size() == 2) {
        // Horizontal, then vertical: `[8, 4]` sets left and right to 8, top and bottom to 4.
        const Vec2 both = node.asVec2();
        *this = {both.x, both.y, both.x, both.y};
    } else {
        float edges[4];
        node.readFloats(edges);
        *this = {edges[0], edges[1], edges[2], edges[3]};
    }
}

void RectMask::setPadding(const Padding& value) {
    if (std::exchange(padding_, value) != value)
        noteChangeIfMet();
}

void RectMask::modifyCanvas(CanvasState& state) const {
    // Intersecting means a nested mask can only narrow the clip. The result is an upright
    // rectangle in screen pixels, so a rotated mask clips to its bounds.
    state.clip = state.clip.intersection(state.toPixels(transform()).bounds(padding_.inset(rectTransform().rect())));
}

std::uint64_t RectMask::hitKey() const {
    return transform().worldVersion();
}

void RectMask::onEnabled() {
    CanvasSystem::noteChange();
}

void RectMask::onDisabled() {
    CanvasSystem::noteChange();
}

void RectMask::onRectSizeChanged() {
    noteChangeIfMet();
}

void RectMask::onFieldsChanged() {
    noteChangeIfMet();
}

} // namespace Engine
