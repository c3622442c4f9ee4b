/*
 * Helps with the scene tree, rect transforms, layer masks, rectangles and debug markers. The tree
 * searches answer null or an empty list when nothing matches. The mask functions share one table
 * of 32 layer names, in which an empty entry means unnamed, so names must be set before they are
 * turned into masks. The debug circles are kept by colour in a singleton and reused from call to
 * call.
 */
#include "runtime/scene/scene_helpers.h"

#include "core/log.h"
#include "core/singleton.h"
#include "core/throw_error.h"
#include "engine/render/sprite.h"
#include "engine/scene/component_class.h"
#include "engine/scene/handle.h"
#include "engine/world/sprite_renderer.h"

#include <map>

#include <algorithm>
#include <array>
#include <numeric>

namespace ZuRuntime {

using Engine::Rect;
using Engine::RectTransform;
using Engine::SceneObject;
using Engine::Vec2;

namespace {

// Adds each child before that child's own descendants, so the list follows the tree read from top
// to bottom.
void appendDescendants(const SceneObject& object, std::vector<SceneObject*>& found) {
    for (SceneObject* child : object.children()) {
        found.push_back(child);
        appendDescendants(*child, found);
    }
}

// The member pointers choose the axis; the other axis keeps the values of `whole`. A width of 100
// from x = 0 with ratios 1 and 3 gives slices at 0 and 25, which are 25 and 75 wide. Ratios that
// add up to zero give slices without extent at the start, which avoids a division by zero.
std::vector<Rect> slice(const Rect& whole, std::span<const int> ratios, float Rect::*start, float Rect::*extent) {
    const float total = std::accumulate(ratios.begin(), ratios.end(), 0.0f);
    std::vector<Rect> slices;
    Rect next = whole;
    for (const int ratio : ratios) {
        next.*extent = total != 0 ? whole.*extent * static_cast<float>(ratio) / total : 0;
        slices.push_back(next);
        next.*start += next.*extent;
    }
    return slices;
}

std::vector<Rect> sliceEqually(const Rect& whole, int count, float Rect::*start, float Rect::*extent) {
    // Checked before the cast below, which would turn a negative count into a huge size. A count
    // of 0 gives an empty list.
    if (count < 0)
        throwError<ArgumentOutOfRangeException>("A rectangle cannot be cut into " + std::to_string(count) + " slices");
    const std::vector<int> ratios(static_cast<std::size_t>(count), 1);
    return slice(whole, ratios, start, extent);
}

std::array<std::string, 32>& layerNames() {
    static std::array<std::string, 32> names;
    return names;
}

void checkLayer(int layer) {
    // Keeps the array index and the bit shifts within their 32 places; shifting a 32-bit value by
    // 32 or more is undefined.
    if (layer < 0 || layer > 31)
        throwError<ArgumentOutOfRangeException>("There is no layer " + std::to_string(layer));
}

/// A parent that is scaled to nothing cannot be made up for.
float relativeScale(float wanted, float parentScale) {
    // A world scale of 3 under a parent scaled by 2 needs a local scale of 1.5.
    return parentScale != 0 ? wanted / parentScale : 1;
}

} // namespace

namespace SceneObjectExtension {

std::vector<SceneObject*> getAllDescendants(const SceneObject& object) {
    std::vector<SceneObject*> found;
    appendDescendants(object, found);
    return found;
}

std::vector<SceneObject*> getChildWithTag(const SceneObject& object, std::string_view tag) {
    std::vector<SceneObject*> found = getAllDescendants(object);
    std::erase_if(found, [tag](const SceneObject* each) { return each->tag() != tag; });
    return found;
}

void setLayerRecursive(SceneObject& object, int layer) {
    object.setLayer(layer);
    for (SceneObject* child : object.children())
        setLayerRecursive(*child, layer);
}

bool isDescendantOf(const SceneObject* descendant, const SceneObject& ancestor) {
    // Starts at the parent, so an object does not count as its own descendant, and a null
    // `descendant` gives false.
    for (const SceneObject* above = descendant ? descendant->parent() : nullptr; above; above = above->parent()) {
        if (above == &ancestor)
            return true;
    }
    return false;
}

void copyPasteTransform(const SceneObject* copyFrom, SceneObject* pasteTo, bool setParent, bool copyLayer) {
    if (!copyFrom || !pasteTo)
        return;
    if (copyLayer)
        pasteTo->setLayer(copyFrom->layer());
    // The parent is set before the values below, which are relative to it.
    if (setParent)
        pasteTo->setParent(copyFrom->parent());

    const RectTransform& from = copyFrom->rectTransform();
    RectTransform& to = pasteTo->rectTransform();
    to.setPivot(from.pivot());
    to.setAnchors(from.anchorMin(), from.anchorMax());
    to.setAnchoredPosition(from.anchoredPosition());
    to.setSizeDelta(from.sizeDelta());
    to.setLocalRotation(from.localRotation());
    to.setLocalScale(from.localScale());
}

} // namespace SceneObjectExtension

namespace TransformExtension {

SceneObject* findChildDepthFirst(const SceneObject& parent, std::string_view name) {
    if (SceneObject* found = parent.find(name))
        return found;
    // Visits the tree level by level. Indexing keeps the loop valid while `push_back` grows the
    // vector, which may invalidate iterators.
    std::vector<const SceneObject*> queue{&parent};
    for (std::size_t i = 0; i < queue.size(); ++i) {
        for (const SceneObject* child : queue[i]->children()) {
            if (SceneObject* found = child->find(name))
                return found;
            queue.push_back(child);
        }
    }
    return nullptr;
}

std::string fullPath(const SceneObject* self) {
    if (!self)
        throwError<ArgumentNullException>("self");
    // Grows from the front, so that c below b below a gives a\b\c.
    std::string path = self->name();
    for (const SceneObject* above = self->parent(); above; above = above->parent())
        path.insert(0, "\\").insert(0, above->name());
    return path;
}

// Follows the first child's branch down to the depth limit before it tries the next child. A depth
// of 1 or less asks only `parent` itself, and 2 asks its children too.
SceneObject* findChildSiblingFirst(const SceneObject& parent, std::string_view name, int depth) {
    SceneObject* found = parent.find(name);
    for (const SceneObject* child : parent.children()) {
        if (found || depth <= 1)
            break;
        found = findChildSiblingFirst(*child, name, depth - 1);
    }
    return found;
}

// Tests `self` first and then the levels below it, so an object nearer the top wins. An empty name
// matches `self`.
SceneObject* findChildContainsName(SceneObject& self, std::string_view name) {
    std::vector<SceneObject*> queue{&self};
    for (std::size_t i = 0; i < queue.size(); ++i) {
        SceneObject* object = queue[i];
        if (object->name().find(name) != std::string::npos)
            return object;
        queue.insert(queue.end(), object->children().begin(), object->children().end());
    }
    return nullptr;
}

SceneObject* getActiveChild(const SceneObject& self, int index) {
    int seen = 0;
    for (SceneObject* child : self.children()) {
        // The counter moves only for active children, as `&&` skips it for the others. With an
        // inactive child followed by active A and B, index 1 gives B.
        if (child->activeSelf() && seen++ == index)
            return child;
    }
    return nullptr;
}

SceneObject& addChild(SceneObject& self, SceneObject& child) {
    child.setParent(&self);
    child.transform().setLocalPosition({0, 0});
    child.transform().setLocalRotation(0);
    return child;
}

void fitRectTransform(RectTransform& self, const RectTransform* target) {
    if (!target)
        return LogUtil::logError("The target rect transform is absent");
    const SceneObject* parent = self.sceneObject().parent();
    const Vec2 parentScale = parent ? parent->transform().worldScale() : Vec2(1);
    const Vec2 wantedScale = target->worldScale();

    // The anchors come first, as changing them moves the object.
    self.setAnchors(Vec2(0.5f), Vec2(0.5f));
    self.setPivot(target->pivot());
    self.setSizeDelta(target->size());
    self.setPosition(target->position());
    self.setRotation(target->rotation());
    self.setLocalScale({relativeScale(wantedScale.x, parentScale.x), relativeScale(wantedScale.y, parentScale.y)});
}

} // namespace TransformExtension

namespace LayerMaskExtension {

void setLayerName(int layer, std::string name) {
    checkLayer(layer);
    layerNames()[static_cast<std::size_t>(layer)] = std::move(name);
}

const std::string& layerName(int layer) {
    checkLayer(layer);
    return layerNames()[static_cast<std::size_t>(layer)];
}

int nameToLayer(std::string_view name) {
    // Unnamed layers hold an empty text, so without this an empty name would find the first of
    // them.
    if (name.empty())
        return -1;
    const auto& names = layerNames();
    const auto found = std::find(names.begin(), names.end(), name);
    return found == names.end() ? -1 : static_cast<int>(found - names.begin());
}

std::uint32_t LayerNumbersToMask(std::initializer_list<int> layerNumbers) {
    std::uint32_t mask = 0;
    for (const int layer : layerNumbers) {
        checkLayer(layer);
        mask |= 1u << layer;
    }
    return mask;
}

std::uint32_t NamesToMask(std::initializer_list<std::string_view> layerNames) {
    std::uint32_t mask = 0;
    for (const std::string_view name : layerNames) {
        const int layer = nameToLayer(name);
        // A name without a layer is skipped, whereas `LayerNumbersToMask` throws for a number out
        // of range.
        if (layer >= 0)
            mask |= 1u << layer;
    }
    return mask;
}

std::uint32_t Inverse(std::uint32_t mask) {
    return ~mask;
}

std::uint32_t AddToMask(std::uint32_t mask, std::initializer_list<std::string_view> layerNames) {
    return mask | NamesToMask(layerNames);
}

std::uint32_t RemoveFromMask(std::uint32_t mask, std::initializer_list<int> layerNumbers) {
    return mask & ~LayerNumbersToMask(layerNumbers);
}

std::uint32_t RemoveFromMask(std::uint32_t mask, std::initializer_list<std::string_view> layerNames) {
    return mask & ~NamesToMask(layerNames);
}

std::vector<std::string> MaskToNames(std::uint32_t mask) {
    std::vector<std::string> names;
    for (int layer = 0; layer < 32; ++layer) {
        const std::string& name = layerNames()[static_cast<std::size_t>(layer)];
        // Unnamed layers are left out, so a mask turned into names and back can lose bits.
        if ((mask >> layer & 1u) != 0 && !name.empty())
            names.push_back(name);
    }
    return names;
}

std::string MaskToString(std::uint32_t mask, std::string_view delimiter) {
    std::string text;
    for (const std::string& name : MaskToNames(mask)) {
        if (!text.empty())
            text += delimiter;
        text += name;
    }
    return text;
}

bool IsInLayerMask(const SceneObject& object, std::uint32_t mask) {
    return (mask >> object.layer() & 1u) != 0;
}

} // namespace LayerMaskExtension

namespace RectExtension {

bool isWithin(const Rect& a, const Rect& b) {
    // True as soon as the two overlap or touch, not only when `a` lies inside `b`: spans from 0 to
    // 10 and from 10 to 20 count.
    return a.xMax() >= b.x && a.x <= b.xMax() && a.yMax() >= b.y && a.y <= b.yMax();
}

Rect worldRect(const RectTransform& rectTransform) {
    const Vec2 corner = rectTransform.transformPoint(rectTransform.rect().min());
    const Vec2 size = rectTransform.size() * rectTransform.worldScale();
    return {corner.x, corner.y, size.x, size.y};
}

std::vector<Rect> sliceHorizontal(const Rect& rect, std::span<const int> sliceRatio) {
    return slice(rect, sliceRatio, &Rect::x, &Rect::width);
}

std::vector<Rect> sliceVertical(const Rect& rect, std::span<const int> sliceRatio) {
    return slice(rect, sliceRatio, &Rect::y, &Rect::height);
}

std::vector<Rect> sliceHorizontalEqual(const Rect& rect, int count) {
    return sliceEqually(rect, count, &Rect::x, &Rect::width);
}

std::vector<Rect> sliceVerticalEqual(const Rect& rect, int count) {
    return sliceEqually(rect, count, &Rect::y, &Rect::height);
}

} // namespace RectExtension

namespace DebugUtil {
namespace {

/// The circles shown so far, one for each colour, and the size of those shown without one.
struct Spheres : Singleton<Spheres> {
    std::map<std::uint32_t, Engine::Handle<Engine::SpriteRenderer>> byColor;
    Engine::Vec2 scale{0.5f};
};

std::uint32_t keyOf(const Engine::Color& color) {
    // Colours that come to the same four bytes share a key, and so a circle. Opaque red becomes
    // 0xFF0000FF.
    const Engine::Color32 bytes = color.toBytes();
    return std::uint32_t{bytes.r} << 24 | std::uint32_t{bytes.g} << 16 | std::uint32_t{bytes.b} << 8 | bytes.a;
}

Engine::SpriteRenderer& sphereOf(const Engine::Color& color) {
    // The reference stays on the map's slot, which starts out empty for a new colour. If the
    // earlier circle has been destroyed, its handle is empty as well, and the slot is filled again
    // below.
    Engine::Handle<Engine::SpriteRenderer>& held = Spheres::instance().byColor[keyOf(color)];
    if (Engine::SpriteRenderer* existing = held.get())
        return *existing;
    static const Engine::SpritePtr disc = std::make_shared<Engine::Sprite>(Engine::Sprite::Definition{
        .name = "debuggingSphere", .size = {64, 64}, .shapes = R"(<circle cx="32" cy="32" r="32" fill="#fff"/>)"});
    Engine::SceneObject& object = Engine::SceneObject::create("debuggingSphere_" + color.toHex(true));
    auto& renderer = object.addComponent<Engine::SpriteRenderer>();
    renderer.setSprite(disc);
    renderer.setSize({1, 1});
    renderer.setColor(color);
    renderer.setSortingLayer(Engine::SortingLayer::Overlay);
    held = Engine::Handle<Engine::SpriteRenderer>(&renderer);
    return renderer;
}

} // namespace

// Applies to later calls that give no scale; circles already on show keep theirs until they are
// shown again.
void setGlobalScale(Engine::Vec2 scale) {
    Spheres::instance().scale = scale;
}

void showSphereAt(Engine::Vec2 position, const Engine::Color& color) {
    showSphereAt(position, color, Spheres::instance().scale, 0);
}

// Showing the same colour again moves its one circle instead of adding another.
void showSphereAt(Engine::Vec2 position, const Engine::Color& color, Engine::Vec2 scale, float rotation) {
    Engine::SceneObject& sphere = sphereOf(color).sceneObject();
    Engine::Transform& transform = sphere.transform();
    transform.setLocalScale(scale);
    transform.setPosition(position);
    transform.setRotation(rotation);
    sphere.setActive(true);
}

} // namespace DebugUtil

// Copies the values, so later changes to `transform` do not reach the holder. Only the scale is
// local, so the world scale may differ after pasting below another parent.
TransformHolder::TransformHolder(const Engine::Transform& transform)
    : position(transform.position()), rotation(transform.rotation()), localScale(transform.localScale()) {}

void TransformHolder::pasteTo(Engine::Transform& transform) const {
    transform.setPosition(position);
    transform.setRotation(rotation);
    transform.setLocalScale(localScale);
}

} // namespace ZuRuntime
