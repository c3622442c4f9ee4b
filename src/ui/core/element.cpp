/*
 * Keeps the properties of a whole element tree in one map at its root, under keys that contain the
 * path from there. A write goes from the element's node to the root's map and then on to every
 * live mirror. Attaching moves a root's properties into another tree for good, while splicing
 * leaves them in place and repeats them in the target. Nodes are shared and can outlive their
 * elements, so each use of an element through a node first checks that it still exists.
 */
#include "ui/core/element.h"

#include "core/throw_error.h"
#include "ui/core/property_map.h"

#include <algorithm>

namespace ZuRuntime::UI {

/// An element's place in its tree. Children hold their parent's node, so a tree stays whole whichever element ends
/// first.
class UIElement::Node {
public:
    // Set by the first attach or splice and never reset, not even by detaching: an element that
    // was spliced once can be spliced again but no longer attached.
    enum class Mode { None, Attach, Splice };

    /// A tree into which this root is mirrored.
    struct SpliceReference {
        // A node may be kept alive by its children after its element has ended, so locking the
        // weak pointer is not enough. Such a target counts as gone.
        std::shared_ptr<Node> liveTarget() const {
            auto node = target.lock();
            return node && node->element ? node : nullptr;
        }
        // Worked out at each use, because the target may itself be attached elsewhere later. For a
        // target at "main" and a splice under "shop", the key "title" lands at main/shop/title.
        RouteKey translate(Node& into, RouteKey key) const {
            return UIRouter::joinRoutes(UIRouter::getRouteCode(into.route(), pathCode), key);
        }

        std::weak_ptr<Node> target;
        Token pathCode;
    };

    explicit Node(UIElement& owner) : element(&owner) {}

    Node& root() { return parent ? parent->root() : *this; }

    /// Worked out again when an ancestor has been attached since the last time.
    RouteCode route() {
        // Comparing roots is enough, since only a root can be attached and every change of path
        // above therefore brings a new root. If a list with rows is attached to a screen, each row
        // sees the screen instead of the list and works out its path once more. The old root
        // cannot be freed and its address reused, as its children hold it.
        if (const Node* current = &root(); current != cachedRoot) {
            routeCode = parent ? UIRouter::getRouteCode(parent->route(), pathCode) : 0;
            cachedRoot = current;
        }
        return routeCode;
    }

    const PropertyMapPtr& ensureMap() {
        if (!properties)
            properties = std::make_shared<PropertyMap>();
        return properties;
    }

    const PropertyValue* find(RouteKey key) {
        const PropertyMapPtr& map = root().properties;
        return map ? map->find(key) : nullptr;
    }

    /// Writes into the tree and its mirrors. The caller keeps this node alive.
    void set(RouteKey key, const PropertyValue& value) {
        Node& top = root();
        top.ensureMap()->set(key, value);
        // Each mirror receives a copy of the value as it is now, because binders of the target can
        // change this map during the write. A key removed in the meantime is not passed on.
        top.forEachMirror([&](Node& target, const SpliceReference& splice) {
            // A binder may have answered with a newer value, which the mirrors must not lose.
            if (const PropertyValue* latest = top.find(key))
                target.set(splice.translate(target, key), PropertyValue(*latest));
        });
    }

    void remove(RouteKey key) {
        Node& top = root();
        // The mirrors are visited only if the key was present here.
        if (top.properties && top.properties->remove(key))
            top.forEachMirror(
                [&](Node& target, const SpliceReference& splice) { target.remove(splice.translate(target, key)); });
    }

    // Goes by the keys present now, and also removes a key that the target itself wrote under the
    // same path.
    void removeSplicedKeys(const SpliceReference& splice) {
        if (const auto target = splice.liveTarget(); target && properties) {
            for (const RouteKey key : properties->keys())
                target->remove(splice.translate(*target, key));
        }
    }

    /// Runs `action` while this element and its ancestors are kept alive.
    template <class Action>
    void whilePinned(const Action& action) {
        // Each level of the recursion holds one element, and the action runs at the innermost
        // level, when all are held. An element that no shared pointer owns yields null here and is
        // simply not held.
        const auto pinned = element ? element->weak_from_this().lock() : nullptr;
        if (parent)
            parent->whilePinned(action);
        else
            action();
    }

    UIElement* element; // null once it has ended
    std::shared_ptr<Node> parent;
    Token pathCode = 0;
    Mode mode = Mode::None;
    PropertyMapPtr properties; // only at a root
    std::vector<SpliceReference> spliceTargets;

private:
    template <class Visit>
    void forEachMirror(const Visit& visit) {
        std::erase_if(spliceTargets, [](const SpliceReference& splice) { return !splice.liveTarget(); });
        // An index and a copy are used because a visit can reach code that splices or detaches,
        // which would invalidate iterators and references into the vector.
        for (std::size_t i = 0; i < spliceTargets.size(); ++i) {
            const SpliceReference splice = spliceTargets[i];
            if (const auto target = splice.liveTarget())
                visit(*target, splice);
        }
    }

    const Node* cachedRoot = nullptr;
    RouteCode routeCode = 0;
};

namespace {

/// Visits copies, since the visitor's writes reach binders, which may change the map.
template <class Visit>
void forEachProperty(const PropertyMapPtr map, const Visit& visit) {
    if (!map)
        return;
    // Each key is looked up again just before its visit, so one that an earlier visit removed is
    // skipped.
    for (const RouteKey key : map->keys()) {
        if (const PropertyValue* value = map->find(key))
            visit(key, PropertyValue(*value));
    }
}

} // namespace

UIElement::UIElement() : node(std::make_shared<Node>(*this)) {}

UIElement::~UIElement() {
    // Children, mirrors and callbacks may still refer to the node; the null tells them that the
    // element has ended.
    node->element = nullptr;
}

bool UIElement::enabled() const {
    const PropertyValue* value = node->find(refreshedRouteKey(BinderProperty::enable));
    return !value || value->as<bool>();
}

void UIElement::setEnabled(bool value) {
    setProperty(BinderProperty::enable, value);
}

RouteKey UIElement::refreshedRouteKey(std::string_view key) const {
    return {node->route(), UIRouter::tokenize(key)};
}

void UIElement::setProperty(std::string_view key, const PropertyValue& value) {
    // A binder reached by this write may end the element. The local pointer keeps the node, and
    // through its parents the root, alive until the write is done.
    const auto pinned = node;
    pinned->set(refreshedRouteKey(key), value);
}

PropertyValue UIElement::getProperty(std::string_view key) const {
    const PropertyValue* value = node->find(refreshedRouteKey(key));
    return value ? *value : PropertyValue();
}

bool UIElement::containsKey(std::string_view key) const {
    return node->find(refreshedRouteKey(key)) != nullptr;
}

void UIElement::removeProperty(std::string_view key) {
    const auto pinned = node;
    pinned->remove(refreshedRouteKey(key));
}

void UIElement::setCallback(std::string_view key, OnElementCallback::Function callback) {
    if (!callback)
        return setProperty(key, nullptr);
    // The node is held weakly because the callback is stored in the root's map, which the node
    // itself keeps alive; a shared pointer would close a cycle and neither would be freed.
    setProperty(key, OnElementCallback([owner = std::weak_ptr(node),
                                        callback = std::move(callback)](Engine::Component* sender, CallbackArgs args) {
                    if (const auto alive = owner.lock(); alive && alive->element)
                        alive->whilePinned([&] { callback(sender, args); });
                }));
}

void UIElement::setCallback(std::string_view key, Action action) {
    if (!action)
        return setProperty(key, nullptr);
    setCallback(key, [action = std::move(action)](Engine::Component*, CallbackArgs) { action(); });
}

UIElement& UIElement::adopt(UIElement* newChild, std::string_view pathName) {
    // Ownership is taken before attaching, so the child is freed if attachTo throws.
    std::unique_ptr<UIElement> child(newChild);
    child->attachTo(*this, pathName);
    return *ownChildren.emplace_back(std::move(child));
}

void UIElement::attachTo(UIElement& parentElement, std::string_view pathName) {
    if (node->mode == Node::Mode::Splice)
        throwError<InvalidOperationException>("ALREADY IN SPLICE MODE");
    if (node->parent)
        throwError<InvalidOperationException>("Child already has a parent");
    // This element is known to be a root here, so it is an ancestor of the new parent exactly when
    // it is that parent's root. Such a loop would make root() recurse without end.
    if (&parentElement.node->root() == node.get())
        throwError<InvalidOperationException>("An element cannot be attached below itself");

    node->parent = parentElement.node;
    node->pathCode = UIRouter::tokenize(pathName);
    node->mode = Node::Mode::Attach;
    // The parent is already set, so these writes go to the new root. Own keys are relative to this
    // element and get its path in front: after attaching as "row", "icon" becomes row/icon. The
    // map is taken off the node first, since only a root may have one.
    if (const PropertyMapPtr own = std::exchange(node->properties, nullptr)) {
        forEachProperty(own, [this](RouteKey key, const PropertyValue& value) {
            node->set(UIRouter::joinRoutes(node->route(), key), value);
        });
        // Whoever obtained this map earlier may still hold it, and now finds it empty.
        own->clear();
    }
}

void UIElement::spliceInto(UIElement& target, std::string_view pathName) {
    if (node->mode == Node::Mode::Attach)
        throwError<InvalidOperationException>("ALREADY IN ATTACH MODE");
    // A splice into its own tree would feed each write back: "a" mirrored under "x" would write
    // x/a, then x/x/a, and so on.
    if (&target.node->root() == node.get())
        throwError<InvalidOperationException>("An element cannot be spliced into its own tree");

    const Node::SpliceReference splice{target.node, UIRouter::tokenize(pathName)};
    node->mode = Node::Mode::Splice;
    // Registered before the copying starts, so a value that changes meanwhile reaches the target
    // as well.
    node->spliceTargets.push_back(splice);
    forEachProperty(node->properties, [&, into = target.node](RouteKey key, const PropertyValue& value) {
        into->set(splice.translate(*into, key), value);
    });
}

void UIElement::detachFrom(const UIElement& target) {
    if (node->mode != Node::Mode::Splice)
        throwError<InvalidOperationException>("NOT IN SPLICE MODE");
    auto& splices = node->spliceTargets;
    // Targets that have ended compare as null and do not match. An unknown target is ignored, and
    // of several splices into the same target only the first is undone.
    const auto found = std::ranges::find(splices, target.node, &Node::SpliceReference::liveTarget);
    if (found == splices.end())
        return;
    const Node::SpliceReference splice = *found;
    // Taken out before its keys are removed, so nothing written from here on is mirrored to that
    // target.
    splices.erase(found);
    node->removeSplicedKeys(splice);
}

// Does nothing for an element that was never spliced, whereas detachFrom throws for it.
void UIElement::detachAll() {
    if (node->mode == Node::Mode::Attach)
        throwError<InvalidOperationException>("NOT IN SPLICE MODE");
    for (const Node::SpliceReference& splice : std::exchange(node->spliceTargets, {}))
        node->removeSplicedKeys(splice);
}

PropertyMapPtr UIElement::map() const {
    // Created if needed, so a scope can bind the tree before anything is written. The pointer
    // stops being the tree's map once this root is attached to another.
    return node->root().ensureMap();
}

} // namespace ZuRuntime::UI
