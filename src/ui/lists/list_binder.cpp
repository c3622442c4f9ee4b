/*
 * Keeps a row of bound scopes in step with an observable sequence of items. A new sequence enters
 * through onSeqChanged, which ends the old subscription, trims surplus entries and then either
 * binds at once or sets pendingInit for onEnabled to act on. From then on the subscription's
 * callbacks insert, rebind or remove single entries. The dynamic lists get their objects from
 * template copies and pair insertEntry with takeEntry, so that subUIScope stays in the order of
 * the items.
 */
#include "ui/lists/list_binder.h"

#include "core/events/registration.h"
#include "core/throw_error.h"
#include "core/views/windows.h"
#include "engine/content/content_check.h"
#include "engine/scene/component_class.h"
#include "engine/scene/scene_object.h"
#include "runtime/scheduler/schedulers.h"
#include "ui/lists/ui_resource_manager.h"

namespace ZuRuntime::UI {

using Engine::SceneObject;

ListBinderBase::ListBinderBase()
    : updateReg(std::make_unique<Registration>()), scheduledRelease(std::make_unique<Registration>()) {}

ListBinderBase::~ListBinderBase() = default;

void ListBinderBase::monitorProperties() {
    CanvasBinder::monitorProperties();
    monitorProperty(BinderProperty::list, &ListBinderBase::onSeqChanged);
}

// Dropping the token first cancels a release still waiting from onDisabled, so an object that is
// enabled again before the next frame keeps its entries and its subscription.
void ListBinderBase::onEnabled() {
    *scheduledRelease = {};
    if (pendingInit && contentSeq)
        initializeSeq();
}

void ListBinderBase::onDisabled() {
    if (!releaseOnDisable)
        return;
    *scheduledRelease = cancelWhenDropped(NextFrame::execute([this] {
        // contentSeq is kept, so the next onEnabled can rebuild from it. Unsubscribing before the
        // release keeps later changes from addressing entries that are gone.
        pendingInit = true;
        updateReg->unregister();
        releaseElements(true);
    }));
}

void ListBinderBase::onDestroyed() {
    *scheduledRelease = {};
    updateReg->unregister();
    contentSeq = nullptr;
    unregisterTemplates();
    CanvasBinder::onDestroyed();
}

void ListBinderBase::onSeqChanged(ItemListPtr seq) {
    // Ends before contentSeq is replaced, as its callbacks carry indexes into the old sequence.
    updateReg->unregister();
    contentSeq = std::move(seq);
    // Runs once contentSeq is set, so itemCount() is that of the new sequence: going from 5 items
    // to 3 removes entries 4 and 3 and leaves 0 to 2 for rebinding. A null sequence counts 0 and
    // clears the list.
    releaseElements(false);
    if (!contentSeq)
        return;
    if (sceneObject().activeInHierarchy())
        initializeSeq();
    else
        pendingInit = true;
}

void ListBinderBase::initializeSeq() {
    pendingInit = false;
    _initializeSeq();
    // Both callers have checked contentSeq, so it is null here only if it was cleared while the
    // items were being bound.
    if (!contentSeq)
        return;
    *updateReg = contentSeq->subscribe(
        [this](int index, const ListItem& value) { handleAdded(index, value); },
        [this](int index, const ListItem& old) { handleRemove(index, old); },
        [this](int index, const ListItem& value, const ListItem& old) { handleUpdate(index, value, old); });
}

void ListBinderBase::_initializeSeq() {
    removeEntriesFrom(itemCount()); // the sequence may have shrunk while it waited
    for (int i = 0; i < itemCount(); ++i) {
        const ListItem item = itemAt(i);
        (i < entryCount() ? getSubUI(i) : createSubUI(i, item)).setProperty(item.map);
    }
}

void ListBinderBase::releaseElements(bool releaseAll) {
    removeEntriesFrom(releaseAll ? 0 : itemCount());
}

void ListBinderBase::removeEntriesFrom(int index) {
    // Goes backwards, so that an erased entry does not shift those still to be visited. An index
    // at or past the end removes nothing.
    for (int i = entryCount() - 1; i >= index; --i)
        removeSubUI(i);
}

void ListBinderBase::handleAdded(int index, const ListItem& value) {
    createSubUI(index, value).setProperty(value.map);
}

void ListBinderBase::handleUpdate(int index, const ListItem& newValue, const ListItem&) {
    getSubUI(index).setProperty(newValue.map);
}

void ListBinderBase::handleRemove(int index, const ListItem&) {
    removeSubUI(index);
}

int ListBinderBase::itemCount() const {
    return contentSeq ? contentSeq->count() : 0;
}

ListItem ListBinderBase::itemAt(int index) const {
    if (!contentSeq)
        throwError<InvalidOperationException>("The list has no sequence: " + description());
    return contentSeq->at(index);
}

ZuScope& ListBinderBase::insertEntry(int index, SceneObject& object) {
    // An index equal to the count appends: with 3 entries, 0 to 3 are accepted.
    if (index < 0 || index > entryCount())
        throwError<IndexOutOfRangeException>("The list is out of step with its sequence: " + description());
    ZuScope& scope = object.getOrAddComponent<ZuScope>();
    subUIScope.emplace(subUIScope.begin() + index, &scope);
    object.setActive(true);
    return scope;
}

SceneObject& ListBinderBase::takeEntry(int index) {
    // A bad index throws here, before anything has changed. The reference outlives the erase below
    // because the vector holds only handles.
    ZuScope& scope = entry(index);
    subUIScope.erase(subUIScope.begin() + index);
    scope.unsetProperty();
    return scope.sceneObject();
}

void DynamicListBinder::onCreated() {
    ListBinderBase::onCreated();
    // Counted once, at creation: with 2 children present by then, the first item becomes sibling
    // 2.
    startingIndex = startInFront ? 0 : static_cast<int>(sceneObject().children().size());
}

// Expects the entry to be counted already. With startingIndex 2 and 3 entries in reverse order,
// index 0 goes to sibling 4 and index 2 to sibling 2.
int DynamicListBinder::siblingIndexOf(int index) const {
    return startingIndex + (reverseSiblingOrder ? entryCount() - 1 - index : index);
}

ZuScope& DynamicListBinder::createSubUI(int index, const ListItem& content) {
    SceneObject& instance = getTemplateInstance(index, content);
    UIResourceManager::placeUnder(instance, sceneObject());
    ZuScope& scope = insertEntry(index, instance);
    instance.setSiblingIndex(siblingIndexOf(index));
    return scope;
}

void DynamicListBinder::removeSubUI(int index) {
    returnTemplateInstance(takeEntry(index));
}

void CanvasListBinder::checkContent(Engine::ContentCheck& check) const {
    if (!subUITemplate)
        check.fail("the list has no subUITemplate");
}

void CanvasListBinder::preloadCopies() {
    if (preload <= 0 || !subUITemplate)
        return;
    registerTemplates(); // once more at the list's creation changes nothing
    UIResourceManager::instance().preloadInstance(*subUITemplate, preload);
}

void preloadListCopies(SceneObject& view) {
    for (CanvasListBinder* list : view.getComponentsInChildren<CanvasListBinder>(Engine::Search::IncludeInactive))
        list->preloadCopies();
}

void CanvasListBinder::registerTemplates() {
    UIResourceManager::instance().subscribe(subUITemplate.get(), *this);
}

void CanvasListBinder::unregisterTemplates() {
    UIResourceManager::unregister(subUITemplate, *this);
}

SceneObject& CanvasListBinder::getTemplateInstance(int, const ListItem&) {
    return UIResourceManager::instance().takeInstance(*subUITemplate);
}

void CanvasListBinder::returnTemplateInstance(SceneObject& instance) {
    UIResourceManager::instance().returnInstance(*subUITemplate, &instance);
}

LastItemSlot::LastItemSlot() : watch(std::make_unique<Registration>()) {}

LastItemSlot::~LastItemSlot() = default;

// The former watch goes first, so that just one sequence writes to the slot. For items a, b and c
// the slot shows c and the answer holds a and b.
ItemListPtr LastItemSlot::take(const ItemListPtr& seq, Engine::Handle<ZuScope> slot) {
    watch->unregister();
    if (!seq)
        return nullptr;
    // The token keeps the sequence alive.
    const auto showLast = [items = seq.get(), slot] {
        if (!slot)
            return;
        const PropertyMapPtr last = items->empty() ? nullptr : items->at(items->count() - 1).map;
        // The active state is left alone while the same item stays last, so a change elsewhere in
        // the list does not undo setLastEnable(false).
        if (!last || last != slot->getMap())
            slot->sceneObject().setActive(last != nullptr);
        slot->setProperty(last);
    };
    showLast();
    *watch = seq->onAnyChange(showLast);
    return seq->skipLast();
}

} // namespace ZuRuntime::UI
