#pragma once

#include "engine/scene/component.h"
#include "ui/core/property_value.h"
#include "ui/core/route.h"

#include <memory>
#include <vector>

namespace ZuEngine {
class Registration;
template <class K, class V>
class Map;
template <class K, class V>
class MutableMap;
} // namespace ZuEngine

namespace ZuRuntime::UI {

class PropertyMap;
using PropertyMapPtr = std::shared_ptr<PropertyMap>;
using PropertyListener = std::function<void(const PropertyValue&)>;

/// Connects the objects of a view to an element tree: it answers the binders below it with the properties of one
/// route. A text key is relative to that route; a `RouteKey` is a full address.
class ComponentScope : public Engine::Component {
public:
    /// The listener gets the present value at once, if there is one, and then every write. What it throws is logged.
    Registration monitorProperty(std::string_view key, PropertyListener listener);
    bool contains(std::string_view key) { return contains(getRouteKey(key)); }
    /// Null for an absent key.
    PropertyValue getProperty(std::string_view key) { return getProperty(getRouteKey(key)); }
    /// Empty when there is none. Ask at the moment of the event: a screen may replace a callback at any time.
    OnElementCallback getCallback(std::string_view key) { return getProperty(key).as<OnElementCallback>(); }

    virtual Registration monitorProperty(RouteKey key, PropertyListener listener) = 0;
    bool contains(RouteKey key) { return findProperty(key) != nullptr; }
    PropertyValue getProperty(RouteKey key);
    /// Null for an absent key. Good until the next write.
    virtual const PropertyValue* findProperty(RouteKey key) = 0;

    virtual RouteCode getRoute() { return 0; }
    virtual RouteKey getRouteKey(std::string_view key);
};

/// The scope at the root of a panel or a list item, to which an element tree is bound. Its listeners stay when the
/// tree changes.
class ZuScope : public ComponentScope {
public:
    ZuScope();
    ~ZuScope() override;

    /// Replays every property to its listeners, in the order of the first writes, unless the map is bound already.
    void setProperty(PropertyMapPtr map);
    void unsetProperty() { setProperty(nullptr); }
    const PropertyMapPtr& getMap() const;

    /// Whether anybody listens to the key, or to any key of the route.
    bool isMonitored(RouteKey key) const;
    bool isMonitored(RouteCode route) const;

    using ComponentScope::monitorProperty;
    Registration monitorProperty(RouteKey key, PropertyListener listener) override;
    const PropertyValue* findProperty(RouteKey key) override;
    void onDestroyed() override;

private:
    class PropertyChangeBroadcaster;

    std::unique_ptr<PropertyChangeBroadcaster> broadcaster;
};

/// Subscriptions that a scope has taken on behalf of another, which may not be known yet or may change.
class ForwardedMonitors {
public:
    Registration add(RouteKey key, PropertyListener listener, ComponentScope* target, RouteCode prefix);
    /// Moves them all to `target`, below the route `prefix`.
    void retarget(ComponentScope* target, RouteCode prefix);

private:
    struct Monitor;

    std::vector<std::weak_ptr<Monitor>> monitors;
};

/// Adds one step to the route of the scope above it: the binders below hear the child element of that path name.
class ZuNamespaceScope : public ComponentScope {
public:
    using ComponentScope::monitorProperty;
    Registration monitorProperty(RouteKey key, PropertyListener listener) override;
    const PropertyValue* findProperty(RouteKey key) override;
    RouteCode getRoute() override;
    void onStarted() override;

private:
    ComponentScope* findUpstream();
    std::string_view segment() const;

    Engine::Handle<ComponentScope> upstreamScope; ///< the nearest one above unless set
    std::string namespace_;                       ///< the path name, in place of the object's name
    bool useSceneObjectName = true;

    RouteCode routeCode = 0;
    ForwardedMonitors waiting; // asked for while there was no scope above

    ENGINE_FIELDS(ComponentScope, upstreamScope, namespace_, useSceneObjectName)
};

/// Shows the binders below it the properties of another scope, which can be switched while they run.
class ZuMirrorScope : public ComponentScope {
public:
    void setTarget(ComponentScope* target);

    using ComponentScope::monitorProperty;
    Registration monitorProperty(RouteKey key, PropertyListener listener) override;
    const PropertyValue* findProperty(RouteKey key) override;
    RouteCode getRoute() override;
    /// Relative to the target.
    RouteKey getRouteKey(std::string_view key) override;

private:
    Engine::Handle<ComponentScope> target_;
    ForwardedMonitors monitors;

    ENGINE_FIELDS(ComponentScope, target_)
};

/// Properties by plain text keys, outside any view: it tells its callback of every value written through it.
class AdaptorScope {
public:
    using PropertyChange = std::function<void(const std::string& key, const PropertyValue& value)>;
    using Properties = std::vector<std::pair<std::string, PropertyValue>>;

    explicit AdaptorScope(PropertyChange onPropertyChange = {});

    const std::shared_ptr<Map<std::string, PropertyValue>>& map() const { return readOnlyMap; }

    /// Throws ArgumentException for a key that is there already. The callback is not told.
    void addProperty(const std::string& key, PropertyValue value);
    void removeProperty(const std::string& key);
    void removeAllProperties();
    void dispose() { removeAllProperties(); }

    /// A null value is ignored.
    void setProperty(const std::string& key, const PropertyValue& value);
    /// The keys named are written anew, those with a null value left out; the other keys stay.
    void setProperty(const Properties& properties);

    /// Null for an absent key.
    PropertyValue getProperty(const std::string& key) const;
    /// Throws for a value that is no callback.
    OnElementCallback getCallback(const std::string& key) const { return getProperty(key).as<OnElementCallback>(); }
    std::vector<std::string> getKeys() const;
    bool contains(const std::string& key) const;

private:
    void setValueToDict(const std::string& key, const PropertyValue& value);

    std::shared_ptr<MutableMap<std::string, PropertyValue>> mutableMap;
    std::shared_ptr<Map<std::string, PropertyValue>> readOnlyMap;
    PropertyChange onPropertyChange;
};

} // namespace ZuRuntime::UI
