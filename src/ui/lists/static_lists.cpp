/*
 * Shows items on objects that the view already holds and hides those without an item. The lists by
 * position match registeredScope[i] to item i, so an insertion or removal gives up and rebinds
 * everything from that index on. The keyed lists find the object in `lookup` by the item's key and
 * put nothing into subUIScope; entryCount() stays 0 there, which is why they override the steps
 * that work on entries.
 */
#include "ui/lists/static_lists.h"

#include "core/containers/ordered_map.h"
#include "core/log.h"
#include "engine/scene/component_class.h"
#include "engine/scene/scene_object.h"
#include "ui/lists/ui_resource_manager.h"

#include <algorithm>
#include <fmt/core.h>

namespace ZuRuntime::UI {

using Engine::Handle;
using Engine::SceneObject;

namespace {

void hide(ZuScope& scope) {
    scope.unsetProperty();
    scope.sceneObject().setActive(false);
}

} // namespace

void CanvasStaticListBinder::registerTemplates() {
    // Walks a copy of the child list, so the loop stays valid should the hierarchy change while
    // scopes are added.
    for (SceneObject* child : std::vector(sceneObject().children()))
        hide(*registeredScope.emplace_back(&child->getOrAddComponent<ZuScope>()));
}

ZuScope& CanvasStaticListBinder::createSubUI(int index, const ListItem&) {
    if (!hasChildFor(index)) {
        LogUtil::logWarning(fmt::format("{} Overflow - ChildCount: {} ActivateIndex: {}", componentType().name(),
                                        registeredScope.size(), index));
    }
    // Fills every gap up to the index: with 3 scopes and index 4, two objects are added. They stay
    // registered, so the same index gives no second warning.
    while (!hasChildFor(index))
        registeredScope.emplace_back(&SceneObject::create("OVERFLOW_DUMMY", &sceneObject()).addComponent<ZuScope>());
    return insertEntry(index, registeredScope[index]->sceneObject());
}

void CanvasStaticListBinder::removeSubUI(int index) {
    takeEntry(index).setActive(false);
}

// Relies on the sequence already holding the change when it reports it. An insertion at 1 into 3
// items gives up entries 2 and 1, then binds items 1 to 3. The base handleAdded is named outright
// because this class's own would call back into here without end.
void CanvasStaticListBinder::resyncContent(int startIndex) {
    removeEntriesFrom(startIndex);
    for (int i = startIndex; i < itemCount(); ++i)
        ListBinderBase::handleAdded(i, itemAt(i));
}

void CanvasDynamicFallbackStaticListBinder::registerTemplates() {
    CanvasStaticListBinder::registerTemplates();
    UIResourceManager::instance().subscribe(subUITemplate.get(), *this);
}

void CanvasDynamicFallbackStaticListBinder::unregisterTemplates() {
    CanvasStaticListBinder::unregisterTemplates();
    UIResourceManager::unregister(subUITemplate, *this);
}

ZuScope& CanvasDynamicFallbackStaticListBinder::createSubUI(int index, const ListItem& content) {
    if (hasChildFor(index))
        return CanvasStaticListBinder::createSubUI(index, content);
    // The copy is not added to registeredScope, so that vector goes on counting only the view's
    // own objects.
    SceneObject& instance = UIResourceManager::instance().takeInstance(*subUITemplate);
    UIResourceManager::placeUnder(instance, sceneObject());
    return insertEntry(index, instance);
}

void CanvasDynamicFallbackStaticListBinder::removeSubUI(int index) {
    // The index alone tells where an entry came from: with 3 children, entries 0 to 2 are hidden
    // and those from 3 on go back to the pool.
    if (hasChildFor(index))
        CanvasStaticListBinder::removeSubUI(index);
    else
        UIResourceManager::instance().returnInstance(*subUITemplate, &takeEntry(index));
}

class CanvasStaticKeyedListBinder::DummyScope final : public ZuScope {};

CanvasStaticKeyedListBinder::CanvasStaticKeyedListBinder()
    : lookup(std::make_unique<OrderedMap<std::string, Handle<ZuScope>>>()) {}

CanvasStaticKeyedListBinder::~CanvasStaticKeyedListBinder() = default;

void CanvasStaticKeyedListBinder::unregisterTemplates() {
    lookup->clear();
}

void CanvasStaticKeyedListBinder::registerTemplates() {
    for (SceneObject* child : std::vector(sceneObject().children())) {
        if (child->activeSelf() && std::ranges::count(ignoreList, Handle(child)) == 0)
            registerTemplate(*child);
    }
}

ZuScope& CanvasStaticKeyedListBinder::registerTemplate(SceneObject& object) {
    ZuScope& scope = *lookup->add(object.name(), &object.getOrAddComponent<ZuScope>());
    object.setActive(false);
    return scope;
}

// Items go by key, not position, so of two items with the same key the later one is shown.
void CanvasStaticKeyedListBinder::_initializeSeq() {
    for (int i = 0; i < itemCount(); ++i)
        handleAdded(i, itemAt(i));
}

// Hides every child whatever the argument; _initializeSeq then activates those that the new
// sequence names.
void CanvasStaticKeyedListBinder::releaseElements(bool) {
    for (const auto& [key, scope] : *lookup)
        hide(*scope);
}

ZuScope& CanvasStaticKeyedListBinder::createSubUI(int, const ListItem& content) {
    if (!lookup->contains(content.key)) {
        LogUtil::logWarning("Missing Static Child: " + content.key);
        lookup->add(content.key, &SceneObject::create(content.key, &sceneObject()).addComponent<DummyScope>());
    }
    ZuScope& scope = *lookup->at(content.key);
    scope.sceneObject().setActive(true);
    return scope;
}

// The overridden releaseElements and handleRemove hide children by key and do not come through
// here.
void CanvasStaticKeyedListBinder::removeSubUI(int) {
    LogUtil::logError("Unexpected Code Reached");
}

void CanvasStaticKeyedListBinder::handleUpdate(int index, const ListItem& newValue, const ListItem& oldValue) {
    // With the key unchanged the same child is simply bound again; a new key first has to free the
    // old key's child.
    if (newValue.key != oldValue.key)
        handleRemove(index, oldValue);
    handleAdded(index, newValue);
}

void CanvasStaticKeyedListBinder::handleRemove(int, const ListItem& oldValue) {
    // When items swap places, the child may be showing another item of that key by now.
    for (int i = 0; i < itemCount(); ++i) {
        if (const ListItem item = itemAt(i); item.key == oldValue.key)
            return handleAdded(i, item);
    }
    // No item has this key any more. A key that was never filed is passed over.
    if (const Handle<ZuScope>* scope = lookup->find(oldValue.key))
        hide(**scope);
}

void CanvasAsyncStaticKeyedListBinder::registerTemplates() {
    if (includeLocalChildren)
        CanvasStaticKeyedListBinder::registerTemplates();
}

void CanvasAsyncStaticKeyedListBinder::monitorProperties() {
    CanvasStaticKeyedListBinder::monitorProperties();
    monitorProperty(BinderProperty::listRegisterTemplates, [this](const Objects& objects) {
        for (const Handle<SceneObject>& object : objects)
            addTemplate(*object);
    });
}

void CanvasAsyncStaticKeyedListBinder::addTemplate(SceneObject& object) {
    const Handle<ZuScope> present = lookup->getOrElse(object.name());
    // A real child of that name takes precedence, and the object offered is left untouched.
    if (present && !present->as<DummyScope>())
        return;
    lookup->erase(object.name());
    object.setParent(&sceneObject(), Engine::Keep::Local);
    ZuScope& scope = registerTemplate(object);
    if (present) {
        scope.setProperty(present->getMap());
        present->sceneObject().destroy();
    }
}

void CanvasTabButtonStaticKeyedListBinder::monitorProperties() {
    // The names come from `lookup`, so registerTemplates must have run before this. Without the
    // callback the base method is skipped as well, and the list is not followed.
    const OnElementCallback registerTab = getCallback(BinderProperty::registerTabButtonCallback);
    if (!registerTab)
        return LogUtil::logError("CanvasStaticRegisterKeyedListBinder with no registerScopeCallback: " + name());
    for (const std::string& tabName : lookup->keys())
        registerTab.dispatch(this, {tabName});
    CanvasStaticKeyedListBinder::monitorProperties();
}

} // namespace ZuRuntime::UI
