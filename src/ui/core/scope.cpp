#include "ui/core/scope.h"

#include "core/events/registration.h"
#include "core/hash.h"
#include "core/log.h"
#include "core/observable/mutable_map.h"
#include "core/text/strings.h"
#include "core/throw_error.h"
#include "engine/scene/scene_object.h"
#include "ui/core/property_map.h"

#include <algorithm>
#include <unordered_map>

namespace ZuRuntime::UI {

Registration ComponentScope::monitorProperty(std::string_view key, PropertyListener listener) {
    return monitorProperty(getRouteKey(key), std::move(listener));
}

PropertyValue ComponentScope::getProperty(RouteKey key) {
    const PropertyValue* value = findProperty(key);
    return value ? *value : PropertyValue();
}

RouteKey ComponentScope::getRouteKey(std::string_view key) {
    return {getRoute(), UIRouter::tokenize(key)};
}

/// Follows the bound map, and passes each change to the listeners of its key.
class ZuScope::PropertyChangeBroadcaster final : PropertyMap::Observer {
public:
    ~PropertyChangeBroadcaster() { bind(nullptr); }

    const PropertyMapPtr& map() const { return map_; }
    const PropertyValue* find(RouteKey key) const { return map_ ? map_->find(key) : nullptr; }

    void bind(const PropertyMapPtr& newMap) {
        if (newMap == map_)
            return;
        if (const PropertyMapPtr old = std::exchange(map_, newMap))
            old->removeObserver(*this);
        if (!newMap)
            return;
        newMap->addObserver(*this);
        for (const RouteKey key : newMap->keys()) {
            if (map_ != newMap) // a listener has bound yet another
                return;
            if (const PropertyValue* value = propertyListenerDict.contains(key) ? find(key) : nullptr)
                issueChange(key, PropertyValue(*value));
        }
    }

    Registration monitorProperty(RouteKey key, PropertyListener callback) {
        const auto listener = std::make_shared<Listener>(std::move(callback));
        Audience& audience = propertyListenerDict[key];
        if (audience.deliveriesRunning == 0)
            std::erase_if(audience.listeners, hasEnded);
        audience.listeners.push_back(listener);
        if (const PropertyValue* value = find(key))
            listener->call(PropertyValue(*value));
        return Registration(listener);
    }

    bool isMonitored(RouteKey key) const {
        const auto found = propertyListenerDict.find(key);
        return found != propertyListenerDict.end() && !std::ranges::all_of(found->second.listeners, hasEnded);
    }

    bool isMonitored(RouteCode route) const {
        return std::ranges::any_of(propertyListenerDict, [&](const auto& entry) {
            return entry.first.routeCode == route && isMonitored(entry.first);
        });
    }

    bool isDisposed = false;

private:
    struct Listener final : Registration::Subscription {
        explicit Listener(PropertyListener callback) : callback(std::move(callback)) {}

        void unregister() override { ended = true; }
        void call(const PropertyValue& value) const {
            if (!ended)
                LogUtil::logFailures([&] { callback(value); });
        }

        PropertyListener callback;
        bool ended = false;
    };

    struct Audience {
        std::vector<std::weak_ptr<Listener>> listeners;
        std::uint64_t deliveries = 0;
        int deliveriesRunning = 0;
    };

    static bool hasEnded(const std::weak_ptr<Listener>& listener) {
        const auto alive = listener.lock();
        return !alive || alive->ended;
    }

    void handlePropertyChange(RouteKey key, const PropertyValue& value) override { issueChange(key, value); }

    /// Calls the key's listeners in the order they subscribed. One that subscribes meanwhile has had the value already.
    void issueChange(RouteKey key, const PropertyValue& value) {
        const auto found = propertyListenerDict.find(key);
        if (found == propertyListenerDict.end())
            return;
        Audience& audience = found->second;
        const std::uint64_t delivery = ++audience.deliveries;
        const std::size_t count = audience.listeners.size(); // later ones got the value as they subscribed
        ++audience.deliveriesRunning;
        for (std::size_t i = 0; i < count && audience.deliveries == delivery; ++i) {
            if (const auto listener = audience.listeners[i].lock())
                listener->call(value);
        }
        --audience.deliveriesRunning;
    }

    PropertyMapPtr map_;
    std::unordered_map<RouteKey, Audience> propertyListenerDict; // never erased, so a delivery can hold on to one
};

ZuScope::ZuScope() : broadcaster(std::make_unique<PropertyChangeBroadcaster>()) {}
ZuScope::~ZuScope() = default;

void ZuScope::setProperty(PropertyMapPtr map) {
    if (!broadcaster->isDisposed)
        broadcaster->bind(map);
}

const PropertyMapPtr& ZuScope::getMap() const {
    return broadcaster->map();
}

bool ZuScope::isMonitored(RouteKey key) const {
    return broadcaster->isMonitored(key);
}

bool ZuScope::isMonitored(RouteCode route) const {
    return broadcaster->isMonitored(route);
}

Registration ZuScope::monitorProperty(RouteKey key, PropertyListener listener) {
    if (broadcaster->isDisposed) {
        LogUtil::log("Broadcaster is null");
        return {};
    }
    return broadcaster->monitorProperty(key, std::move(listener));
}

const PropertyValue* ZuScope::findProperty(RouteKey key) {
    return broadcaster->find(key);
}

void ZuScope::onDestroyed() {
    unsetProperty();
    broadcaster->isDisposed = true;
}

struct ForwardedMonitors::Monitor final : Registration::Subscription {
    void unregister() override {
        listener = nullptr;
        onTarget.unregister();
    }

    void moveTo(ComponentScope* target, RouteCode prefix) {
        onTarget.unregister();
        if (target && listener)
            onTarget = target->monitorProperty(UIRouter::joinRoutes(prefix, key), listener);
    }

    RouteKey key;
    PropertyListener listener;
    Registration onTarget;
};

Registration ForwardedMonitors::add(RouteKey key, PropertyListener listener, ComponentScope* target, RouteCode prefix) {
    const auto monitor = std::make_shared<Monitor>();
    monitor->key = key;
    monitor->listener = std::move(listener);
    std::erase_if(monitors, [](const auto& other) { return other.expired(); });
    monitors.push_back(monitor);
    monitor->moveTo(target, prefix);
    return Registration(monitor);
}

void ForwardedMonitors::retarget(ComponentScope* target, RouteCode prefix) {
    for (const auto& entry : std::vector(monitors)) {
        if (const auto monitor = entry.lock())
            monitor->moveTo(target, prefix);
    }
}

ComponentScope* ZuNamespaceScope::findUpstream() {
    if (const Engine::SceneObject* parent = sceneObject().parent(); parent && !upstreamScope)
        upstreamScope = parent->getComponentInParent<ComponentScope>(Engine::Search::IncludeInactive);
    return upstreamScope.get();
}

std::string_view ZuNamespaceScope::segment() const {
    const std::string& text = useSceneObjectName && namespace_.empty() ? name() : namespace_;
    return isBlank(text) ? std::string_view() : text;
}

RouteCode ZuNamespaceScope::getRoute() {
    if (routeCode == 0) {
        ComponentScope* upstream = findUpstream();
        routeCode = UIRouter::getRouteCode(upstream ? upstream->getRouteKey({}).routeCode : 0, segment());
    }
    return routeCode;
}

Registration ZuNamespaceScope::monitorProperty(RouteKey key, PropertyListener listener) {
    if (ComponentScope* upstream = findUpstream())
        return upstream->monitorProperty(key, std::move(listener));
    return waiting.add(key, std::move(listener), nullptr, 0);
}

const PropertyValue* ZuNamespaceScope::findProperty(RouteKey key) {
    ComponentScope* upstream = findUpstream();
    return upstream ? upstream->findProperty(key) : nullptr;
}

void ZuNamespaceScope::onStarted() {
    getRoute();
    std::exchange(waiting, {}).retarget(findUpstream(), 0);
}

void ZuMirrorScope::setTarget(ComponentScope* target) {
    target_ = target;
    monitors.retarget(target, getRoute());
}

Registration ZuMirrorScope::monitorProperty(RouteKey key, PropertyListener listener) {
    return monitors.add(key, std::move(listener), target_.get(), getRoute());
}

const PropertyValue* ZuMirrorScope::findProperty(RouteKey key) {
    return target_ ? target_->findProperty(UIRouter::joinRoutes(getRoute(), key)) : nullptr;
}

RouteCode ZuMirrorScope::getRoute() {
    return target_ ? target_->getRoute() : 0;
}

RouteKey ZuMirrorScope::getRouteKey(std::string_view key) {
    return {0, UIRouter::tokenize(key)};
}

// ---- A scope of plain keys ----

AdaptorScope::AdaptorScope(PropertyChange onPropertyChange)
    : mutableMap(MutableMap<std::string, PropertyValue>::create()), readOnlyMap(mutableMap),
      onPropertyChange(std::move(onPropertyChange)) {}

void AdaptorScope::removeProperty(const std::string& key) {
    mutableMap->removeIfPresent(key);
}

void AdaptorScope::removeAllProperties() {
    mutableMap->clear();
}

bool AdaptorScope::contains(const std::string& key) const {
    return mutableMap->containsKey(key);
}

void AdaptorScope::addProperty(const std::string& key, PropertyValue value) {
    if (mutableMap->containsKey(key))
        throwError<ArgumentException>("An item with the same key has already been added. Key: " + key);
    mutableMap->add(key, std::move(value));
}

void AdaptorScope::setProperty(const std::string& key, const PropertyValue& value) {
    if (value.isNull())
        return;
    setValueToDict(key, value);
    if (const PropertyChange told = onPropertyChange)
        told(key, value);
}

void AdaptorScope::setProperty(const Properties& properties) {
    for (const auto& [key, value] : properties)
        mutableMap->removeIfPresent(key);
    for (const auto& [key, value] : properties) {
        if (!value.isNull())
            setValueToDict(key, value);
    }
}

void AdaptorScope::setValueToDict(const std::string& key, const PropertyValue& value) {
    mutableMap->upsert(key, value);
}

PropertyValue AdaptorScope::getProperty(const std::string& key) const {
    return mutableMap->tryGetValue(key).value_or(PropertyValue());
}

std::vector<std::string> AdaptorScope::getKeys() const {
    std::vector<std::string> keys;
    mutableMap->forEach([&](const std::string& key, const PropertyValue&) { keys.push_back(key); });
    return keys;
}

} // namespace ZuRuntime::UI
