#pragma once

#include "engine/math/affine.h"
#include "engine/scene/component.h"

#include <array>
#include <vector>

namespace Engine {

/// Hears when the place of a transform that it watches may have changed: once, until the transform's place is read
/// again. A move of an ancestor counts.
class TransformWatcher {
public:
    virtual void onTransformInvalidated() = 0;

protected:
    ~TransformWatcher() = default;
};

/// Where an object is, relative to its parent and in the world. Y points up; angles are degrees, counter-clockwise.
/// Reads are current right after any write.
class Transform : public Component {
public:
    Vec2 localPosition() const { return anchorPoint + position_; }
    void setLocalPosition(Vec2 value);
    float localRotation() const { return rotation_; }
    void setLocalRotation(float degrees);
    Vec2 localScale() const { return scale_; }
    void setLocalScale(Vec2 value);

    Vec2 position() const { return localToWorld().origin(); }
    void setPosition(Vec2 value);
    float rotation() const;
    void setRotation(float degrees);
    /// The product of the scales from the root down.
    Vec2 worldScale() const;

    Affine localToParent() const { return Affine::from(localPosition(), rotation_, scale_); }
    const Affine& localToWorld() const {
        if (stale)
            refresh();
        return world;
    }
    Vec2 transformPoint(Vec2 local) const { return localToWorld().apply(local); }
    Vec2 inverseTransformPoint(Vec2 point) const { return localToWorld().inverse().apply(point); }
    /// Differs from its previous value whenever `localToWorld` may: a key for caches.
    std::uint32_t worldVersion() const {
        localToWorld();
        return version;
    }

    /// Differs from its previous value once any object has been added, removed, moved among its siblings or switched
    /// on or off, or any transform resized or rescaled: a key for those that watch children that tell nobody.
    static std::uint64_t arrangementVersion() { return arrangementVersion_; }

    /// A watcher stays until it is removed; it must be removed before it dies.
    void addWatcher(TransformWatcher& watcher) { watchers.push_back(&watcher); }
    void removeWatcher(TransformWatcher& watcher) { std::erase(watchers, &watcher); }

private:
    friend class RectTransform;
    friend class SceneObject;

    Transform() = default;
    const Transform* parentTransform() const;
    void refresh() const;
    void invalidate();

    static inline std::uint64_t arrangementVersion_ = 0;

    Vec2 position_{}; // from the anchor point
    float rotation_ = 0;
    Vec2 scale_{1, 1};
    Vec2 anchorPoint{};
    mutable Affine world;
    mutable std::uint32_t version = 0;
    mutable bool stale = true; // if set, it is set in all descendants too
    std::vector<TransformWatcher*> watchers;

    ENGINE_FIELDS(Component, position_, rotation_, scale_)
};

/// A transform with a rectangle, placed by anchors in its parent's rectangle: (0, 0) is the bottom left, (1, 1) the top
/// right. The object's origin is its pivot. A change of size reaches the object's components as `onRectSizeChanged`.
///
/// Every object has one. An object of the world just leaves it at size zero, where it acts as a plain transform.
class RectTransform final : public Transform {
public:
    Vec2 anchorMin() const { return anchorMin_; }
    Vec2 anchorMax() const { return anchorMax_; }
    void setAnchorMin(Vec2 value) { setAnchors(value, anchorMax_); }
    void setAnchorMax(Vec2 value) { setAnchors(anchorMin_, value); }
    void setAnchors(Vec2 min, Vec2 max);
    Vec2 pivot() const { return pivot_; }
    void setPivot(Vec2 value);
    /// The pivot's distance from its place between the anchors.
    Vec2 anchoredPosition() const { return position_; }
    void setAnchoredPosition(Vec2 value);
    /// How much larger the rectangle is than the space between the anchors.
    Vec2 sizeDelta() const { return sizeDelta_; }
    void setSizeDelta(Vec2 value);

    /// The bottom left corner from the lower anchor, and the top right corner from the upper one.
    Vec2 offsetMin() const { return position_ - sizeDelta_ * pivot_; }
    Vec2 offsetMax() const { return position_ + sizeDelta_ * (1.f - pivot_); }
    void setOffsetMin(Vec2 value) { setOffsets(value, offsetMax()); }
    void setOffsetMax(Vec2 value) { setOffsets(offsetMin(), value); }
    void setOffsets(Vec2 min, Vec2 max);
    /// Covers the parent exactly.
    void fillParent();

    Vec2 size() const { return size_; }
    /// Keeps the anchors. Axis 0 is horizontal, 1 vertical.
    void setSize(Vec2 value);
    void setSize(int axis, float value);
    /// In the object's own space.
    Rect rect() const { return {-size_.x * pivot_.x, -size_.y * pivot_.y, size_.x, size_.y}; }
    Rect worldBounds() const { return localToWorld().bounds(rect()); }
    /// Bottom left, top left, top right, bottom right.
    std::array<Vec2, 4> worldCorners() const;

    void onFieldsChanged() override;

private:
    friend class SceneObject;

    Rect parentRect() const;
    /// Works out the size and the anchor point again, here and below, and then tells those whose size changed.
    void place();
    void resolve(std::vector<Handle<SceneObject>>& resized);

    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 sizeDelta_{};
    Vec2 size_{};
    Vec2 resolvedPivot{0.5f, 0.5f};

    ENGINE_FIELDS(Transform, anchorMin_, anchorMax_, pivot_, sizeDelta_)
};

} // namespace Engine
