/*
 * Builds and changes the tree of scene objects: creation, copying of subtrees, activity,
 * parenting, sibling order and component lookup. Structural steps such as link, attach and
 * copyStructure run no lifecycle callbacks themselves; the public operations finish the structure
 * and placement first, then call refreshActivity or syncLifecycle, and only then tell the parent.
 * An object sits either in its parent's child list or in the scene's root list, and link and
 * unlink keep parent_ in step with that. Destruction is only queued here, and the scene carries it
 * out later.
 */
#include "engine/scene/scene_object.h"

#include "core/throw_error.h"
#include "engine/scene/component_class.h"
#include "engine/scene/scene.h"

#include <algorithm>
#include <fmt/core.h>
#include <utility>

namespace Engine {
namespace {

// Turns a world scale back into a local one. World 3 under a parent scale of 2 gives 1.5; under a
// parent scale of 0 no local value could give 3, so the fallback is used.
float ratioOr(float fallback, float value, float divisor) {
    return divisor == 0 ? fallback : value / divisor;
}

// Looks at the object's own flag, not at activeInHierarchy, so a search that starts inside a
// switched-off branch still finds what is below its start.
bool isSearched(const SceneObject& object, Search search) {
    return search == Search::IncludeInactive || object.activeSelf();
}

} // namespace

SceneObject::SceneObject(std::string name, bool dormant) : name_(std::move(name)), dormant(dormant) {
    transform_ = &static_cast<RectTransform&>(attach(ComponentType::of<RectTransform>()));
    // attach copied transform_ while it was still null, so the transform's own pointer to itself
    // has to be filled in here.
    transform_->Component::transform_ = transform_;
}

// Children go before components, and components from last to first, which leaves the transform,
// attached first, until the end. Each is taken off its list before it is deleted, so a destructor
// that looks at the list doesn't meet a half-destroyed entry.
SceneObject::~SceneObject() {
    while (!children_.empty()) {
        const std::unique_ptr<SceneObject> child(children_.back());
        children_.pop_back();
    }
    while (!components_.empty()) {
        const std::unique_ptr<Component> component = std::move(components_.back());
        components_.pop_back();
    }
}

SceneObject& SceneObject::make(std::string name, SceneObject* parent, bool dormant) {
    auto* object = new SceneObject(std::move(name), dormant);
    object->link(parent);
    object->layer_ = parent ? parent->layer_ : 0;
    return *object;
}

SceneObject& SceneObject::create(std::string name, SceneObject* parent) {
    // A child made inside a template is dormant too, so refreshActivity leaves it inactive.
    SceneObject& object = make(std::move(name), parent, parent && parent->dormant);
    object.placeSubtree();
    object.refreshActivity();
    if (parent)
        parent->notify(&Component::onChildrenChanged);
    return object;
}

// Copies in two passes: first all objects and components, then the fields, since a field may refer
// to something further on in the subtree. The copy is linked only afterwards, so that copying an
// object into its own subtree doesn't walk into the copy.
SceneObject& SceneObject::instantiate(SceneObject* parent) const {
    if (parent && parent->dormant)
        throwError<InvalidOperationException>("Nothing can be instantiated inside the template " + parent->path());
    CloneMap clones;
    SceneObject& copy = copyStructure(nullptr, clones);
    clones.seal();
    copy.copyFieldsFrom(*this, clones);
    copy.link(parent);
    copy.placeSubtree();
    copy.refreshActivity();
    if (parent)
        parent->notify(&Component::onChildrenChanged);
    return copy;
}

Component& instantiateComponent(const Component& original, SceneObject* parent) {
    const auto& components = original.sceneObject().components();
    // The copy has its components in the original's order, so the position in one list identifies
    // the counterpart in the other.
    const auto index = std::find_if(components.begin(), components.end(),
                                    [&](const auto& component) { return component.get() == &original; }) -
                       components.begin();
    return *original.sceneObject().instantiate(parent).components()[index];
}

/// The copy is left unlinked when `parent` is null.
SceneObject& SceneObject::copyStructure(SceneObject* parent, CloneMap& clones) const {
    auto& copy = *new SceneObject(name_, false);
    if (parent)
        copy.link(parent);
    copy.layer_ = layer_;
    copy.tag_ = tag_;
    copy.activeSelf_ = activeSelf_;
    clones.add(*this, copy);
    // The copy's constructor has already attached a transform. It is paired with the original's
    // instead of attaching a second one, which would also shift the positions that copyFieldsFrom
    // relies on.
    for (const auto& component : components_)
        clones.add(*component, component.get() == transform_ ? *copy.transform_ : copy.attach(*component->type_));
    for (const SceneObject* child : children_)
        child->copyStructure(&copy, clones);
    return copy;
}

// Walks both trees in parallel by index, so it needs the identical shape that copyStructure has
// just produced, before a callback can alter it.
void SceneObject::copyFieldsFrom(const SceneObject& original, const CloneMap& clones) {
    for (std::size_t i = 0; i < components_.size(); ++i) {
        auto* to = reinterpret_cast<char*>(components_[i].get());
        const auto* from = reinterpret_cast<const char*>(original.components_[i].get());
        for (const Field& field : components_[i]->type_->fields())
            field.type->copy(to + field.offset, from + field.offset, clones);
    }
    for (std::size_t i = 0; i < children_.size(); ++i)
        children_[i]->copyFieldsFrom(*original.children_[i], clones);
}

void SceneObject::placeSubtree() {
    transform_->place();
    for (SceneObject* child : children_)
        child->placeSubtree();
}

void SceneObject::expireSubtree() {
    expireHandles();
    for (const auto& component : components_)
        component->expireHandles();
    for (SceneObject* child : children_)
        child->expireSubtree();
}

void SceneObject::destroy() {
    // The exchange lets an object into the queue once, however often destroy is called. An object
    // that endSubtree has marked as doomed isn't queued either.
    if (!std::exchange(doomed, true))
        Scene::instance().doomedObjects.emplace_back(this);
}

std::string SceneObject::path() const {
    return parent_ ? parent_->path() + "/" + name_ : name_;
}

void SceneObject::setLayer(int layer) {
    if (layer < 0 || layer > 31)
        throwError<ArgumentOutOfRangeException>(fmt::format("There is no layer {}", layer));
    // Stores the new layer and compares the old one in one go. Children keep their layers; they
    // take the parent's only when they are made.
    if (std::exchange(layer_, layer) == layer)
        return;
    // By index, with the size read anew each time, because a callback may add a component and so
    // reallocate the list.
    for (std::size_t i = 0; i < components_.size(); ++i)
        components_[i]->notify(&Component::onLayerChanged);
}

void SceneObject::setActive(bool active) {
    if (std::exchange(activeSelf_, active) == active)
        return;
    ++Transform::arrangementVersion_;
    refreshActivity();
}

/// The whole subtree has its new flags before the first callback runs. Nothing is freed until the frame ends, so the
/// list stays valid whatever the callbacks do.
void SceneObject::refreshActivity() {
    std::vector<Component*> affected;
    spreadActivity(affected);
    for (Component* component : affected)
        component->syncLifecycle();
}

void SceneObject::spreadActivity(std::vector<Component*>& affected) {
    const bool active = activeSelf_ && !dormant && (!parent_ || parent_->activeInHierarchy_);
    // An unchanged flag ends the descent, as the flags below depend on this one. When a parent is
    // switched on, a child whose activeSelf_ is false stays inactive, and its whole subtree is
    // skipped.
    if (std::exchange(activeInHierarchy_, active) == active)
        return;
    for (const auto& component : components_)
        affected.push_back(component.get());
    for (SceneObject* child : children_)
        child->spreadActivity(affected);
}

void SceneObject::notify(void (Component::*callback)()) {
    for (std::size_t i = 0; i < components_.size(); ++i)
        components_[i]->notify(callback);
}

void SceneObject::notifySubtree(void (Component::*callback)()) {
    notify(callback);
    for (std::size_t i = 0; i < children_.size(); ++i)
        children_[i]->notifySubtree(callback);
}

SceneObject& SceneObject::root() {
    return parent_ ? parent_->root() : *this;
}

void SceneObject::link(SceneObject* parent) {
    ++Transform::arrangementVersion_;
    parent_ = parent;
    if (parent)
        parent->children_.push_back(this);
    else
        Scene::instance().addRoot(*this);
}

void SceneObject::unlink() {
    ++Transform::arrangementVersion_;
    // parent_ decides which list holds this object, so it may be cleared only after the removal.
    if (parent_)
        std::erase(parent_->children_, this);
    else
        Scene::instance().removeRoot(*this);
    parent_ = nullptr;
}

void SceneObject::setParent(SceneObject* parent, Keep keep) {
    // An object whose end has begun stays where it is. A child that endSubtree hasn't reached yet
    // can still be moved away by its parent's last callbacks.
    if (parent == parent_ || ending)
        return;
    // isWithin counts the object itself, so this also refuses making an object its own parent.
    if (parent && parent->isWithin(*this))
        throwError<InvalidOperationException>(fmt::format("{} cannot become a child of {}", path(), parent->path()));
    if (parent && parent->dormant != dormant)
        throwError<InvalidOperationException>("A template and a live object cannot be joined: " + path());
    notifySubtree(&Component::onBeforeParentChanged);

    RectTransform& rect = *transform_;
    // Read while the old parent is still linked, as these values depend on the chain above.
    const Vec2 position = rect.position(), scale = rect.worldScale(), size = rect.size();
    const float rotation = rect.rotation();
    SceneObject* const previous = parent_;
    unlink();
    link(parent);
    rect.invalidate();
    if (keep == Keep::World) {
        const Vec2 above = parent ? parent->transform_->worldScale() : Vec2(1);
        // With a world scale of 3 and a new parent at 2, the local scale becomes 1.5. On an axis
        // where the new parent's scale is 0, the local scale stays as it was.
        rect.setLocalScale({ratioOr(rect.scale_.x, scale.x, above.x), ratioOr(rect.scale_.y, scale.y, above.y)});
        rect.setRotation(rotation);
        rect.setSize(size);
        rect.setPosition(position);
    } else {
        rect.place();
    }

    // The new parent may differ in activity from the old one. Flags are settled and lifecycle
    // callbacks run before anyone hears of the new parent.
    refreshActivity();
    notifySubtree(&Component::onParentChanged);
    // Either may be null, when the object was a root or becomes one. They are never the same, as
    // that case returned at the top.
    for (SceneObject* changed : {previous, parent}) {
        if (changed)
            changed->notify(&Component::onChildrenChanged);
    }
}

bool SceneObject::isWithin(const SceneObject& ancestor) const {
    return this == &ancestor || (parent_ && parent_->isWithin(ancestor));
}

int SceneObject::siblingIndex() const {
    // The scene keeps its roots in no order, so a root has no meaningful index.
    if (!parent_)
        return 0;
    const auto& siblings = parent_->children_;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void SceneObject::setSiblingIndex(int index) {
    if (!parent_)
        return;
    auto& siblings = parent_->children_;
    index = std::clamp(index, 0, static_cast<int>(siblings.size()) - 1);
    if (siblings[index] == this)
        return;
    // The index is the final position, counted without this object. Moving B to 2 in A B C D
    // leaves A C D, then gives A C B D. The clamp to size - 1 keeps the insertion within the
    // shortened list.
    std::erase(siblings, this);
    siblings.insert(siblings.begin() + index, this);
    ++siblingOrderVersion_;
    ++Transform::arrangementVersion_;
    parent_->notify(&Component::onChildrenChanged);
}

void SceneObject::setAsLastSibling() {
    setSiblingIndex(std::numeric_limits<int>::max());
}

SceneObject* SceneObject::find(std::string_view childPath) const {
    if (childPath.empty())
        return const_cast<SceneObject*>(this);
    for (SceneObject* child : children_) {
        if (!childPath.starts_with(child->name_))
            continue;
        const std::string_view rest = childPath.substr(child->name_.size());
        if (rest.empty())
            return child;
        // The name must end where the path has a slash: for "Frame2/Title", a child "Frame" leaves
        // "2/Title" and is passed over. If the rest isn't found below one child, later siblings of
        // the same name are tried.
        if (SceneObject* found = rest.front() == '/' ? child->find(rest.substr(1)) : nullptr)
            return found;
    }
    return nullptr;
}

// Goes level by level: the queue starts with the children and grows by those of each object
// visited. Inactive objects count as well, and this object itself isn't tested.
SceneObject* SceneObject::findDescendant(std::string_view name) const {
    std::vector<SceneObject*> queue = children_;
    for (std::size_t i = 0; i < queue.size(); ++i) {
        SceneObject* object = queue[i];
        if (object->name_ == name)
            return object;
        queue.insert(queue.end(), object->children_.begin(), object->children_.end());
    }
    return nullptr;
}

// Only wires the component up. Callers run syncLifecycle when it is ready, which leaves room to
// set fields before onCreated.
Component& SceneObject::attach(const ComponentType& type) {
    Component& component = *components_.emplace_back(type.create());
    component.object = this;
    component.transform_ = transform_; // set by the constructor for the transform itself
    component.type_ = &type;
    return component;
}

Component& SceneObject::addComponent(const ComponentType& type) {
    Component& component = attach(type);
    component.syncLifecycle();
    return component;
}

Component* SceneObject::findComponent(std::string_view className) const {
    if (className == "Transform")
        return transform_;
    const ComponentType* registered = ComponentRegistry::instance().find(className);
    for (const auto& component : components_) {
        // An unregistered name gives null, which matches no attached component's type; the type's
        // own name is then the only way to match.
        if (component->type_ == registered || component->type_->name() == className)
            return component.get();
    }
    return nullptr;
}

void* SceneObject::first(const TypeQuery& query) const {
    for (const auto& component : components_) {
        if (void* found = component->as(query))
            return found;
    }
    return nullptr;
}

void* SceneObject::firstAbove(const TypeQuery& query, Search search) const {
    for (const SceneObject* object = this; object; object = object->parent_) {
        // The starting object is searched even when inactive. An inactive ancestor is left out,
        // but the climb goes on past it.
        if (void* found = object == this || isSearched(*object, search) ? object->first(query) : nullptr)
            return found;
    }
    return nullptr;
}

void* SceneObject::firstBelow(const TypeQuery& query, Search search) const {
    if (void* found = first(query))
        return found;
    for (const SceneObject* child : children_) {
        // Unlike the climb, an inactive child closes off everything below it, even objects whose
        // own flag is on.
        if (void* found = isSearched(*child, search) ? child->firstBelow(query, search) : nullptr)
            return found;
    }
    return nullptr;
}

// The list is untyped so that one body serves all component types; add must cast it back to the
// type the query was made for. Results start with this object, then follow the ancestors upwards
// or the children depth first.
void SceneObject::collect(const TypeQuery& query, Reach reach, Search search, void* list, Collector add) const {
    for (const auto& component : components_) {
        if (void* found = component->as(query))
            add(list, found);
    }
    if (reach == Reach::Above) {
        for (const SceneObject* object = parent_; object; object = object->parent_) {
            if (isSearched(*object, search))
                object->collect(query, Reach::Self, search, list, add);
        }
    } else if (reach == Reach::Below) {
        for (const SceneObject* child : children_) {
            if (isSearched(*child, search))
                child->collect(query, reach, search, list, add);
        }
    }
}

} // namespace Engine
