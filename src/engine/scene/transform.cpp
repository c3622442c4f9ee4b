/*
 * Keeps the places of objects in a tree and works out world matrices only when they are read. A
 * write stores the local value and marks the transform and its descendants stale; the next read of
 * localToWorld brings the ancestors up to date first, then caches its own matrix. Rectangles add
 * an eager pass: a change of anchors, pivot or size is resolved down the tree at once, since
 * children are laid out in their parent's rectangle.
 */
#include "engine/scene/transform.h"

#include "engine/scene/scene_object.h"

namespace Engine {
namespace {

/// Below a mirroring parent, turning left shows as turning right.
float turnSign(const Transform& parent) {
    return parent.localToWorld().determinant() < 0 ? -1 : 1;
}

} // namespace

void Transform::setLocalPosition(Vec2 value) {
    if (std::exchange(position_, value - anchorPoint) != value - anchorPoint)
        invalidate();
}

void Transform::setLocalRotation(float degrees) {
    if (std::exchange(rotation_, degrees) != degrees)
        invalidate();
}

void Transform::setLocalScale(Vec2 value) {
    if (std::exchange(scale_, value) == value)
        return;
    ++arrangementVersion_;
    invalidate();
}

void Transform::setPosition(Vec2 value) {
    const Transform* parent = parentTransform();
    setLocalPosition(parent ? parent->inverseTransformPoint(value) : value);
}

float Transform::rotation() const {
    const Transform* parent = parentTransform();
    return parent ? parent->rotation() + turnSign(*parent) * rotation_ : rotation_;
}

void Transform::setRotation(float degrees) {
    const Transform* parent = parentTransform();
    // The sign is its own inverse, so this undoes rotation(): below a mirrored parent at 30
    // degrees, asking for 50 stores -20, which reads back as 30 + 20.
    setLocalRotation(parent ? turnSign(*parent) * (degrees - parent->rotation()) : degrees);
}

Vec2 Transform::worldScale() const {
    const Transform* parent = parentTransform();
    return parent ? parent->worldScale() * scale_ : scale_;
}

const Transform* Transform::parentTransform() const {
    const SceneObject* parent = sceneObject().parent();
    return parent ? &parent->transform() : nullptr;
}

void Transform::refresh() const {
    const Transform* parent = parentTransform();
    const Affine current = parent ? parent->localToWorld() * localToParent() : localToParent();
    // A move that ends where it began leaves the version alone, and with it the caches keyed on
    // it. The first refresh always counts.
    if (version == 0 || current != world)
        ++version;
    world = current;
    stale = false;
}

void Transform::invalidate() {
    // The descendants of a stale transform are stale already, so the walk can stop. This also
    // limits a watcher to one notice until the next read.
    if (std::exchange(stale, true))
        return;
    for (TransformWatcher* watcher : watchers)
        watcher->onTransformInvalidated();
    for (const SceneObject* child : sceneObject().children())
        child->transform().invalidate();
}

void RectTransform::setAnchors(Vec2 min, Vec2 max) {
    anchorMin_ = min;
    anchorMax_ = max;
    place();
}

void RectTransform::setPivot(Vec2 value) {
    pivot_ = value;
    place();
}

void RectTransform::setAnchoredPosition(Vec2 value) {
    if (std::exchange(position_, value) != value)
        invalidate();
}

void RectTransform::setSizeDelta(Vec2 value) {
    if (sizeDelta_ != value)
        ++arrangementVersion_;
    sizeDelta_ = value;
    place();
}

void RectTransform::setOffsets(Vec2 min, Vec2 max) {
    setAnchoredPosition(min + (max - min) * pivot_);
    setSizeDelta(max - min);
}

void RectTransform::fillParent() {
    ++arrangementVersion_;
    sizeDelta_ = {};
    setAnchoredPosition({});
    setAnchors({0, 0}, {1, 1});
}

void RectTransform::setSize(Vec2 value) {
    setSizeDelta(value - parentRect().size() * (anchorMax_ - anchorMin_));
}

void RectTransform::setSize(int axis, float value) {
    ++arrangementVersion_;
    sizeDelta_[axis] = value - parentRect().size()[axis] * (anchorMax_[axis] - anchorMin_[axis]);
    place();
}

std::array<Vec2, 4> RectTransform::worldCorners() const {
    const Rect own = rect();
    return {transformPoint(own.min()), transformPoint({own.x, own.yMax()}), transformPoint(own.max()),
            transformPoint({own.xMax(), own.y})};
}

void RectTransform::onFieldsChanged() {
    ++arrangementVersion_;
    invalidate();
    place();
}

Rect RectTransform::parentRect() const {
    const SceneObject* parent = sceneObject().parent();
    return parent ? parent->rectTransform().rect() : Rect();
}

void RectTransform::place() {
    // Gathered during the walk and told after it, so that listeners see a layout that is settled
    // all the way down.
    std::vector<Handle<SceneObject>> resized;
    resolve(resized);
    for (const Handle<SceneObject>& object : resized)
        object->notify(&Component::onRectSizeChanged);
}

void RectTransform::resolve(std::vector<Handle<SceneObject>>& resized) {
    const Rect parent = parentRect();
    const Vec2 span = anchorMax_ - anchorMin_;
    // In a parent 200 wide with a centred pivot, the left edge is at -100; anchors 0 and 1 with a
    // pivot of 0.25 put the point at -100 + 200 * 0.25 = -50.
    const Vec2 newAnchorPoint = parent.min() + parent.size() * (anchorMin_ + span * pivot_);
    if (std::exchange(anchorPoint, newAnchorPoint) != newAnchorPoint)
        invalidate();

    const Vec2 newSize = parent.size() * span + sizeDelta_;
    // Children are laid out from the size and the pivot alone, so if both stand, the subtree is
    // right. Both are stored before the walk down, because each child reads them through
    // parentRect.
    if (newSize == size_ && pivot_ == resolvedPivot)
        return;
    size_ = newSize;
    resolvedPivot = pivot_;
    if (isCreated())
        resized.emplace_back(&sceneObject());
    for (const SceneObject* child : sceneObject().children())
        child->rectTransform().resolve(resized);
}

} // namespace Engine
