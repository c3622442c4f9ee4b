#pragma once

#include "engine/scene/fields.h"
#include "engine/scene/handle.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace Engine {

class ComponentType;
class ContentCheck;
class RectTransform;
class SceneObject;
class Transform;

/// A class or interface by which components are looked for.
struct TypeQuery {
    const std::type_info& id;
    void* (*cast)(Component&);
    std::size_t index = nextIndex(); ///< Under which each component class remembers its answer.

    template <class T>
    static const TypeQuery& of() {
        static const TypeQuery query{
            typeid(T), [](Component& component) -> void* { return dynamic_cast<std::remove_const_t<T>*>(&component); }};
        return query;
    }
    static std::size_t nextIndex();
};

/// Whether a search through the hierarchy also looks at inactive objects. It always looks at the one it starts from.
enum class Search { ActiveOnly, IncludeInactive };

/// Work spread over frames: called once a frame for as long as it answers true.
using Routine = std::function<bool()>;

/// A piece of behaviour or data on a scene object. The engine calls the `on...` functions; what they throw is logged
/// and the frame goes on. A class takes part in a per-frame step only if it overrides that step's function.
///
/// A constructor only gives members their defaults: the object and the fields are there from `onCreated` on.
class Component : public Entity {
public:
    ~Component() override;

    SceneObject& sceneObject() const { return *object; }
    Transform& transform() const { return *transform_; }
    RectTransform& rectTransform() const;
    /// The name of the object.
    const std::string& name() const;
    const ComponentType& componentType() const { return *type_; }
    /// "Path/To/Object (Class)", for messages.
    std::string description() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool value);
    /// True from `onEnabled` until `onDisabled`.
    bool isActiveAndEnabled() const { return live; }
    bool isCreated() const { return created; }
    bool isStarted() const { return started; }

    /// Removes this component from its object at the end of the frame.
    void destroyComponent();

    /// This component as a `T`, or null. Much quicker than a `dynamic_cast`.
    template <class T>
    T* as() {
        return static_cast<T*>(as(TypeQuery::of<T>()));
    }
    void* as(const TypeQuery& query);

    // As on SceneObject; defined in scene_object.h.
    template <class T>
    T* getComponent() const;
    template <class T>
    T* getComponentInParent(Search search = Search::ActiveOnly) const;
    template <class T>
    T* getComponentInChildren(Search search = Search::ActiveOnly) const;
    template <class T>
    std::vector<T*> getComponents() const;
    template <class T>
    std::vector<T*> getComponentsInChildren(Search search = Search::ActiveOnly) const;

    /// Takes the first step now. The routine ends early when the object is deactivated or the component destroyed.
    void startRoutine(Routine routine);
    void stopRoutines();

    /// Empty when the class has no such field.
    FieldRef findField(std::string_view fieldName);
    /// To be called after writing through a `FieldRef`.
    void fieldsChanged();

    /// Once, when the object is first active, even if this component is disabled.
    virtual void onCreated() {}
    virtual void onEnabled() {}
    /// Once, before the first frame or draw in which this component is enabled.
    virtual void onStarted() {}
    virtual void onFixedStep() {}
    virtual void onFrame() {}
    virtual void onLateFrame() {}
    virtual void onDisabled() {}
    /// Only after an `onCreated`.
    virtual void onDestroyed() {}

    // These reach every created component, also a disabled one or one on an inactive object.
    virtual void onRectSizeChanged() {}
    /// The object or one of its ancestors is about to get, or has got, another parent.
    virtual void onBeforeParentChanged() {}
    virtual void onParentChanged() {}
    /// A child was added, removed or moved among its siblings.
    virtual void onChildrenChanged() {}
    /// The object was put on another layer.
    virtual void onLayerChanged() {}
    /// Fields were written from outside, as by a clip.
    virtual void onFieldsChanged() {}

    // These reach the created components of active objects.
    virtual void onPause(bool /*isPaused*/) {}
    virtual void onFocus(bool /*hasFocus*/) {}
    virtual void onQuit() {}

    /// Run by the build on every template: the place to report fields that name a text, sound or clip.
    virtual void checkContent(ContentCheck& /*check*/) const {}

    template <class List>
    void describeFields(List& list) {
        list.field("enabled", enabled_);
    }
    template <class List>
    void describeActions(List& list) {
        list.action("setEnabled", &Component::setEnabled);
    }

protected:
    Component() = default;

    /// Tells the scene that this component's step (a `ComponentType::Step`) would do nothing for now, so that its walk
    /// passes the component by without a call. The component keeps its place among the others; it must end the idling
    /// as soon as that step has work again, before the scene next reaches it.
    void setIdleIn(unsigned step, bool idle) {
        if (idle)
            idleSteps |= 1 << step;
        else
            idleSteps &= ~(1 << step);
    }

private:
    friend class Scene;
    friend class SceneObject;

    /// Brings the callbacks up to date with the flags.
    void syncLifecycle();
    void notify(void (Component::*callback)());

    SceneObject* object = nullptr;
    // The object's, kept here as well: a look at where a unit stands then reads no line of its object.
    Transform* transform_ = nullptr;
    const ComponentType* type_ = nullptr;
    bool enabled_ = true;
    bool created = false;
    bool creating = false; // inside onCreated, which onEnabled must not overtake
    bool live = false;
    bool started = false;
    bool ending = false;
    bool ended = false;
    bool hasRoutines = false;
    std::uint8_t listedSteps = 0; // a bit for each step list of the scene that holds this component
    std::uint8_t idleSteps = 0;   // a bit for each step in which the component has nothing to do
};

} // namespace Engine
