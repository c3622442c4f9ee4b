/*
 * Connects a component to the properties of its nearest scope. Starting finds the scope and
 * registers the listeners, whose registrations stay in monitors until they are ended by
 * destruction, a reset or markRestart. In the other direction, dispatch looks up a callback in the
 * scope and calls it with the binder as sender.
 */
#include "ui/core/binder.h"

#include "core/events/registration.h"
#include "core/log.h"
#include "engine/scene/scene_object.h"

namespace ZuRuntime::UI {

CanvasBinder::CanvasBinder() = default;
CanvasBinder::~CanvasBinder() = default;

// The search runs only while no scope is set, so an assigned scope wins over the parents. Inactive
// parents count too.
ComponentScope* CanvasBinder::nearestScope() {
    if (!myScope)
        myScope = getComponentInParent<ComponentScope>(Engine::Search::IncludeInactive);
    return myScope.get();
}

ComponentScope* CanvasBinder::findScope() {
    ComponentScope* scope = nearestScope();
    if (!scope)
        LogUtil::logError("Scope not found, " + description());
    return scope;
}

void CanvasBinder::onStarted() {
    // Called for its effect: it fills myScope, which listen needs and does not look up itself.
    findScope();
    monitorProperties();
}

void CanvasBinder::onDestroyed() {
    unmonitorAllProperties();
}

void CanvasBinder::monitorProperties() {
    if (canSetActive)
        monitorProperty(BinderProperty::enable, &CanvasBinder::changeSceneObjectEnabled);
}

void CanvasBinder::listen(std::string_view key, PropertyListener listener) {
    if (key.empty())
        return;
    if (!myScope)
        return LogUtil::logError("Scope is null!");
    Registration monitor = myScope->monitorProperty(key, std::move(listener));
    monitors.push_back(std::move(monitor));
}

void CanvasBinder::unmonitorAllProperties() {
    // The list is emptied before the first registration ends, so a nested call finds nothing left
    // and none is ended twice.
    for (const Registration& monitor : std::exchange(monitors, {}))
        monitor.unregister();
}

void CanvasBinder::resetMonitorProperties() {
    unmonitorAllProperties();
    monitorProperties();
}

void CanvasBinder::markRestart() {
    shouldRestart = true;
    unmonitorAllProperties();
}

void CanvasBinder::restart() {
    // The flag is cleared first, so a restart without a preceding markRestart does nothing and
    // cannot register the listeners a second time.
    if (std::exchange(shouldRestart, false))
        onStarted();
}

void CanvasBinder::changeSceneObjectEnabled(bool value) {
    if (sceneObject().activeSelf() != value)
        sceneObject().setActive(value);
}

PropertyValue CanvasBinder::getProperty(std::string_view key) {
    ComponentScope* scope = nearestScope();
    return scope ? scope->getProperty(key) : PropertyValue();
}

OnElementCallback CanvasBinder::getCallback(std::string_view key) {
    return getProperty(key).as<OnElementCallback>();
}

bool CanvasBinder::dispatch(std::string_view key, std::initializer_list<PropertyValue> args) {
    // The local copy keeps the callback usable even if it replaces or removes its own key while it
    // runs.
    const OnElementCallback callback = getCallback(key);
    callback.dispatch(this, args);
    return static_cast<bool>(callback);
}

} // namespace ZuRuntime::UI
