#pragma once

#include "engine/scene/component.h"
#include "engine/scene/component_type.h"
#include "engine/scene/transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

/// What stays the same when an object gets another parent.
enum class Keep { World, Local };

/// A node of the scene: a name, a transform, components and children. The scene owns it; keep it by `Handle`.
///
/// A loaded template is a tree of objects too, but a dormant one: its components have their fields and can be read,
/// and never get a callback. `instantiate` makes live copies.
class SceneObject final : public Entity {
public:
    /// A new, active, empty object, on its parent's layer.
    static SceneObject& create(std::string name, SceneObject* parent = nullptr);
    ~SceneObject() override;

    /// Copies this object and all below it, whether a template or live. Fields are copied, and references within the
    /// subtree lead to the copies. The copy keeps the name and the local placement.
    SceneObject& instantiate(SceneObject* parent = nullptr) const;
    /// Destroys this object and all below it at the end of the frame. Until then it works as before.
    void destroy();
    bool isBeingDestroyed() const { return doomed; }
    bool isTemplate() const { return dormant; }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    /// The names from the root down, joined by '/'.
    std::string path() const;
    /// From 0 to 31.
    int layer() const { return layer_; }
    void setLayer(int layer);
    /// A word that marks objects of one kind, for searches; empty for none.
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    Transform& transform() const { return *transform_; }
    RectTransform& rectTransform() const { return *transform_; }

    SceneObject* parent() const { return parent_; }
    SceneObject& root();
    /// Copy the list before a loop that may add, remove or reorder children.
    const std::vector<SceneObject*>& children() const { return children_; }
    /// Makes this the last child of `parent`, or a root. Throws for a parent below this object.
    void setParent(SceneObject* parent, Keep keep = Keep::World);
    /// Also true for the object itself.
    bool isWithin(const SceneObject& ancestor) const;
    int siblingIndex() const;
    /// The index is clamped.
    void setSiblingIndex(int index);
    /// Differs from its previous value once any object's children have been put in another order: a key for caches of
    /// what is drawn in the order of the hierarchy.
    static std::uint64_t siblingOrderVersion() { return siblingOrderVersion_; }
    void setAsFirstSibling() { setSiblingIndex(0); }
    void setAsLastSibling();
    /// Follows names of direct children, such as "Frame/Title". The empty path is this object.
    SceneObject* find(std::string_view childPath) const;
    /// The nearest object of that name below this one.
    SceneObject* findDescendant(std::string_view name) const;

    /// On an active object, `onCreated` and `onEnabled` run before this returns. Adding by class takes
    /// engine/scene/component_class.h.
    template <class T>
    T& addComponent() {
        return static_cast<T&>(addComponent(ComponentType::of<T>()));
    }
    /// As above, with `setUp(T&)` called ahead of `onCreated`.
    template <class T, class SetUp>
    T& addComponent(SetUp setUp) {
        T& component = static_cast<T&>(attach(ComponentType::of<T>()));
        setUp(component);
        static_cast<Component&>(component).syncLifecycle();
        return component;
    }
    Component& addComponent(const ComponentType& type);
    template <class T>
    T& getOrAddComponent() {
        T* existing = getComponent<T>();
        return existing ? *existing : addComponent<T>();
    }

    /// In order of addition; the transform is the first.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    /// By the name the class is registered under. "Transform" and "RectTransform" both give the transform.
    Component* findComponent(std::string_view className) const;

    // `T` is a component class or any interface. Searches start at this object, and go down depth first.
    template <class T>
    T* getComponent() const {
        return static_cast<T*>(first(TypeQuery::of<T>()));
    }
    template <class T>
    T* getComponentInParent(Search search = Search::ActiveOnly) const {
        return static_cast<T*>(firstAbove(TypeQuery::of<T>(), search));
    }
    template <class T>
    T* getComponentInChildren(Search search = Search::ActiveOnly) const {
        return static_cast<T*>(firstBelow(TypeQuery::of<T>(), search));
    }
    template <class T>
    std::vector<T*> getComponents() const {
        return collect<T>(Reach::Self, Search::ActiveOnly);
    }
    template <class T>
    std::vector<T*> getComponentsInParent(Search search = Search::ActiveOnly) const {
        return collect<T>(Reach::Above, search);
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(Search search = Search::ActiveOnly) const {
        return collect<T>(Reach::Below, search);
    }

private:
    friend class Component;
    friend class RectTransform;
    friend class Scene;
    friend class TemplateLoader;

    enum class Reach { Self, Above, Below };
    using Collector = void (*)(void* list, void* found);

    SceneObject(std::string name, bool dormant);
    static SceneObject& make(std::string name, SceneObject* parent, bool dormant);
    Component& attach(const ComponentType& type);
    void link(SceneObject* parent);
    void unlink();
    SceneObject& copyStructure(SceneObject* parent, CloneMap& clones) const;
    void copyFieldsFrom(const SceneObject& original, const CloneMap& clones);
    void placeSubtree();
    void expireSubtree();
    void refreshActivity();
    void spreadActivity(std::vector<Component*>& affected);
    void notify(void (Component::*callback)());
    void notifySubtree(void (Component::*callback)());

    void* first(const TypeQuery& query) const;
    void* firstAbove(const TypeQuery& query, Search search) const;
    void* firstBelow(const TypeQuery& query, Search search) const;
    void collect(const TypeQuery& query, Reach reach, Search search, void* list, Collector add) const;
    template <class T>
    std::vector<T*> collect(Reach reach, Search search) const {
        std::vector<T*> all;
        collect(TypeQuery::of<T>(), reach, search, &all, [](void* list, void* found) {
            static_cast<std::vector<T*>*>(list)->push_back(static_cast<T*>(found));
        });
        return all;
    }

    static inline std::uint64_t siblingOrderVersion_ = 0;

    std::string name_;
    std::string tag_;
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_; // owned
    std::vector<std::unique_ptr<Component>> components_;
    RectTransform* transform_ = nullptr;
    std::size_t rootIndex = 0; // of a root, in the scene's list
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool dormant;
    bool doomed = false;
    bool ending = false;
};

/// Copies the object of `original`, and answers the copy's counterpart of it.
Component& instantiateComponent(const Component& original, SceneObject* parent);
template <class T>
T& instantiate(const T& original, SceneObject* parent = nullptr) {
    if constexpr (std::is_same_v<T, SceneObject>)
        return original.instantiate(parent);
    else
        return static_cast<T&>(instantiateComponent(original, parent));
}

template <class T>
T* Component::getComponent() const {
    return object->getComponent<T>();
}
template <class T>
T* Component::getComponentInParent(Search search) const {
    return object->getComponentInParent<T>(search);
}
template <class T>
T* Component::getComponentInChildren(Search search) const {
    return object->getComponentInChildren<T>(search);
}
template <class T>
std::vector<T*> Component::getComponents() const {
    return object->getComponents<T>();
}
template <class T>
std::vector<T*> Component::getComponentsInChildren(Search search) const {
    return object->getComponentsInChildren<T>(search);
}

} // namespace Engine
