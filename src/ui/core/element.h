#pragma once

#include "ui/core/binder_property.h"
#include "ui/core/property_value.h"
#include "ui/core/route.h"

#include <memory>
#include <vector>

namespace ZuRuntime::UI {

class PropertyMap;
using PropertyMapPtr = std::shared_ptr<PropertyMap>;

/// A node of a screen's element tree: the side of the interface that code talks to. It writes named properties into
/// the one map at the root of its tree, under its own path, and the binders of a view turn them into widget state.
///
///     class RewardRow final : public UIElement {
///         SpriteElement& icon = add<SpriteElement>("icon");
///         ButtonElement& claim = add<ButtonElement>("claimButton");
///     };
///
/// The elements of a tree may end in any order. A callback does nothing once the element it was set on has ended, and
/// while it runs it keeps that element and its ancestors alive, where shared pointers own them; so it may capture the
/// `this` of any of them, and remove its own row.
class UIElement : public std::enable_shared_from_this<UIElement> {
public:
    using Action = std::function<void()>;

    UIElement();
    UIElement(const UIElement&) = delete;
    UIElement& operator=(const UIElement&) = delete;
    virtual ~UIElement();

    /// True until "enable" is written.
    virtual bool enabled() const;
    virtual void setEnabled(bool value);

    /// Reaches the binders before it returns, even when the value is the same.
    void setProperty(std::string_view key, const PropertyValue& value);
    /// Null for an absent key.
    PropertyValue getProperty(std::string_view key) const;
    bool containsKey(std::string_view key) const;
    /// The binders are not told, and keep the last value.
    void removeProperty(std::string_view key);

    /// An empty callback stores null.
    void setCallback(std::string_view key, OnElementCallback::Function callback);
    void setCallback(std::string_view key, Action action);
    /// For a callback that takes the binder's first argument: `setCallback<bool>(key, [this](bool isOn) { ... })`.
    template <class Argument>
    void setCallback(std::string_view key, std::type_identity_t<std::function<void(Argument)>> action) {
        if (!action)
            return setProperty(key, nullptr);
        setCallback(key, [action = std::move(action)](Engine::Component*, CallbackArgs args) {
            action(args[0].as<std::remove_cvref_t<Argument>>());
        });
    }

    /// Makes a child that lives as long as this element. With an empty path name it shares this element's keys.
    template <class Child = UIElement, class... Args>
    Child& add(std::string_view pathName, Args&&... args) {
        return static_cast<Child&>(adopt(new Child(std::forward<Args>(args)...), pathName));
    }
    /// Makes an element that somebody else owns a child, for good. What it has written so far moves along.
    void attachSubMap(UIElement& subElement, std::string_view pathName = {}) { subElement.attachTo(*this, pathName); }
    void attachTo(UIElement& parentElement, std::string_view pathName = {});

    /// Mirrors another tree, which stays a root, into this one until it is detached.
    void spliceSubMap(UIElement& subMap, std::string_view pathName = {}) { subMap.spliceInto(*this, pathName); }
    void spliceInto(UIElement& target, std::string_view pathName = {});
    /// Takes the mirrored keys out of the target again.
    void detachFrom(const UIElement& target);
    void detachAll();

    /// The properties of the whole tree, for a scope to bind.
    PropertyMapPtr map() const;
    /// Where a key of this element lies in `map()`.
    RouteKey refreshedRouteKey(std::string_view key) const;

private:
    class Node;

    UIElement& adopt(UIElement* newChild, std::string_view pathName);

    std::shared_ptr<Node> node;
    std::vector<std::unique_ptr<UIElement>> ownChildren;
};

} // namespace ZuRuntime::UI
