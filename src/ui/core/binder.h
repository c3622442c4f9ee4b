#pragma once

#include "ui/core/binder_property.h"
#include "ui/core/scope.h"

namespace ZuEngine {
class Registration;
} // namespace ZuEngine

namespace ZuRuntime::UI {

/// The base of every component that turns properties into the state of a widget. It subscribes through the nearest
/// scope when it starts and stays subscribed, active or not, until it is destroyed. By itself it shows and hides its
/// object by the key "enable".
///
///     void CanvasFillBinder::monitorProperties() {
///         CanvasBinder::monitorProperties();
///         monitorProperty(BinderProperty::fillPercent, &CanvasFillBinder::changeFill); // void changeFill(float)
///         monitorProperty(BinderProperty::color, [this](Engine::Color color) { image->setColor(color); });
///     }
class CanvasBinder : public Engine::Component {
public:
    CanvasBinder();
    ~CanvasBinder() override;

    /// Null, with an error in the log, when there is none.
    ComponentScope* findScope();

    virtual void changeSceneObjectEnabled(bool value);
    void showSceneObject() { changeSceneObjectEnabled(true); }
    void hideSceneObject() { changeSceneObjectEnabled(false); }
    void disableSceneObject() { changeSceneObjectEnabled(false); }

    void resetMonitorProperties();
    /// Stops listening until `restart`.
    void markRestart();
    virtual void restart();

    void onStarted() override;
    void onDestroyed() override;

    bool canSetActive = true; ///< whether "enable" is watched

protected:
    /// An override calls this first, and then `monitorProperty` for each of its own keys.
    virtual void monitorProperties();
    virtual void unmonitorAllProperties();

    /// The listener is a member function or a lambda that takes nothing, a `PropertyValue`, or any type that one can be
    /// read as. It runs inside this call when the key is present. An empty key is ignored.
    template <class Listener>
    void monitorProperty(std::string_view key, Listener listener) {
        if constexpr (std::is_member_function_pointer_v<Listener>)
            listen(key, [this, listener](const PropertyValue& value) { call(*this, listener, value); });
        else
            listen(key, [listener](const PropertyValue& value) { call(listener, &Listener::operator(), value); });
    }

    /// Null for an absent key.
    PropertyValue getProperty(std::string_view key);
    OnElementCallback getCallback(std::string_view key);
    /// Calls the callback now stored under the key, if there is one, and tells whether there was.
    bool dispatch(std::string_view key, std::initializer_list<PropertyValue> args = {});

    Engine::Handle<ComponentScope> myScope; ///< the nearest one unless set

private:
    void listen(std::string_view key, PropertyListener listener);
    /// As `findScope`, but silent.
    ComponentScope* nearestScope();

    template <class Object, class Owner, class Result, class... Arg>
    static void call(Object& object, Result (Owner::*function)(Arg...), [[maybe_unused]] const PropertyValue& value) {
        (static_cast<Owner&>(object).*function)(value.as<std::remove_cvref_t<Arg>>()...);
    }
    template <class Object, class Owner, class Result, class... Arg>
    static void call(Object& object, Result (Owner::*function)(Arg...) const,
                     [[maybe_unused]] const PropertyValue& value) {
        (static_cast<const Owner&>(object).*function)(value.as<std::remove_cvref_t<Arg>>()...);
    }

    std::vector<Registration> monitors; // made and ended in the binder's source, where the token is defined
    bool shouldRestart = false;

    ENGINE_FIELDS(Engine::Component, myScope, canSetActive)
    ENGINE_ACTIONS(Engine::Component, showSceneObject, hideSceneObject, disableSceneObject)
};

} // namespace ZuRuntime::UI
