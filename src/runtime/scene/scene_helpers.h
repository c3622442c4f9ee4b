#pragma once

#include "engine/math/color.h"
#include "engine/math/rect.h"
#include "engine/scene/scene_object.h"
#include "runtime/namespaces.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Searches and placements beyond those that scene objects and transforms offer themselves.

namespace ZuRuntime {

namespace SceneObjectExtension {

/// Each child, followed by its own descendants.
std::vector<Engine::SceneObject*> getAllDescendants(const Engine::SceneObject& object);
/// The descendants whose tag is `tag`, in the same order. The object itself is not looked at.
std::vector<Engine::SceneObject*> getChildWithTag(const Engine::SceneObject& object, std::string_view tag);
void setLayerRecursive(Engine::SceneObject& object, int layer);
/// Whether `ancestor` is above `descendant`. An object is not its own descendant, and null is below nothing.
bool isDescendantOf(const Engine::SceneObject* descendant, const Engine::SceneObject& ancestor);
/// Gives `pasteTo` the local placement and the rectangle of `copyFrom`. Does nothing when either is null.
void copyPasteTransform(const Engine::SceneObject* copyFrom, Engine::SceneObject* pasteTo, bool setParent,
                        bool copyLayer);

/// Looks no further than the direct parent.
template <typename T>
T* getComponentInSelfOrParent(const Engine::SceneObject& object) {
    T* own = object.getComponent<T>();
    return own || !object.parent() ? own : object.parent()->getComponent<T>();
}

/// The nearest `T` down every branch.
template <typename T>
std::vector<T*> getFirstGenDescendantComponents(const Engine::SceneObject& object) {
    std::vector<T*> found;
    for (const Engine::SceneObject* child : object.children()) {
        if (T* component = child->getComponent<T>()) {
            found.push_back(component);
        } else {
            const std::vector<T*> deeper = getFirstGenDescendantComponents<T>(*child);
            found.insert(found.end(), deeper.begin(), deeper.end());
        }
    }
    return found;
}

} // namespace SceneObjectExtension

namespace TransformExtension {

/// Tries the child path on `parent`, then on each of its descendants level by level, nearest first.
Engine::SceneObject* findChildDepthFirst(const Engine::SceneObject& parent, std::string_view name);
/// Looks `depth` levels down, at all children of an object before any of theirs.
Engine::SceneObject* findChildSiblingFirst(const Engine::SceneObject& parent, std::string_view name, int depth);
/// The nearest object, `self` included, whose name contains `name`.
Engine::SceneObject* findChildContainsName(Engine::SceneObject& self, std::string_view name);
/// The names from the root down, joined by backslashes. Throws ArgumentNullException for null.
std::string fullPath(const Engine::SceneObject* self);
/// Counts only the children whose own active flag is set.
Engine::SceneObject* getActiveChild(const Engine::SceneObject& self, int index);
/// Puts `child` at the origin of `self`, unrotated.
Engine::SceneObject& addChild(Engine::SceneObject& self, Engine::SceneObject& child);
/// Makes `self` cover `target` exactly, wherever the two are in the hierarchy. A null target is logged.
void fitRectTransform(Engine::RectTransform& self, const Engine::RectTransform* target);

} // namespace TransformExtension

/// A mask has one bit for each layer. Layers may be given names, which the masks can be built from and shown with.
namespace LayerMaskExtension {

/// Names layer 0 to 31; an empty name takes the name away. Throws ArgumentOutOfRangeException for another layer.
void setLayerName(int layer, std::string name);
/// Empty for a layer without a name.
const std::string& layerName(int layer);
/// -1 for a name no layer has.
int nameToLayer(std::string_view name);

std::uint32_t LayerNumbersToMask(std::initializer_list<int> layerNumbers);
/// Names that no layer has add nothing.
std::uint32_t NamesToMask(std::initializer_list<std::string_view> layerNames);
bool IsInLayerMask(const Engine::SceneObject& object, std::uint32_t mask);
std::uint32_t Inverse(std::uint32_t mask);
std::uint32_t AddToMask(std::uint32_t mask, std::initializer_list<std::string_view> layerNames);
std::uint32_t RemoveFromMask(std::uint32_t mask, std::initializer_list<int> layerNumbers);
std::uint32_t RemoveFromMask(std::uint32_t mask, std::initializer_list<std::string_view> layerNames);
/// The names of the layers in the mask, lowest first; layers without a name are left out.
std::vector<std::string> MaskToNames(std::uint32_t mask);
std::string MaskToString(std::uint32_t mask, std::string_view delimiter = ", ");

} // namespace LayerMaskExtension

namespace RectExtension {

/// Whether the two overlap or touch.
bool isWithin(const Engine::Rect& a, const Engine::Rect& b);
/// Takes no account of rotation.
Engine::Rect worldRect(const Engine::RectTransform& rectTransform);
/// Columns from the left, and rows from the bottom, each with its share of the ratios.
std::vector<Engine::Rect> sliceHorizontal(const Engine::Rect& rect, std::span<const int> sliceRatio);
std::vector<Engine::Rect> sliceVertical(const Engine::Rect& rect, std::span<const int> sliceRatio);
/// `count` equal slices; a negative count throws ArgumentOutOfRangeException.
std::vector<Engine::Rect> sliceHorizontalEqual(const Engine::Rect& rect, int count);
std::vector<Engine::Rect> sliceVerticalEqual(const Engine::Rect& rect, int count);

} // namespace RectExtension

/// Marks places in the world while a developer looks for a fault: one circle of each colour, moved wherever it is
/// shown next. The circles outlast the scenes.
namespace DebugUtil {

/// The size of the circles shown without one, in world units; 0.5 at first.
void setGlobalScale(Engine::Vec2 scale);
void showSphereAt(Engine::Vec2 position, const Engine::Color& color);
/// `rotation` in degrees.
void showSphereAt(Engine::Vec2 position, const Engine::Color& color, Engine::Vec2 scale, float rotation);

} // namespace DebugUtil

/// Remembers where a transform was.
struct TransformHolder {
    explicit TransformHolder(const Engine::Transform& transform);
    void pasteTo(Engine::Transform& transform) const;

    Engine::Vec2 position;
    float rotation;
    Engine::Vec2 localScale;
};

} // namespace ZuRuntime
