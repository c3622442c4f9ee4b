#pragma once

#include "engine/scene/scene_object.h"
#include "ui/core/binder.h"
#include "ui/core/list_item.h"

#include <memory>

namespace ZuEngine {
class Registration;
} // namespace ZuEngine

namespace ZuRuntime::UI {

/// Shows the sequence under "list": it keeps one scope for each item, binds it to the item's properties, and follows
/// the sequence change by change. A sequence that arrives while the object is inactive waits until it is enabled.
class ListBinderBase : public CanvasBinder {
public:
    ListBinderBase();
    ~ListBinderBase() override;

    void onCreated() override { registerTemplates(); }
    void onEnabled() override;
    void onDisabled() override;
    /// The items' objects are children, and end with the view.
    void onDestroyed() override;

    bool releaseOnDisable = false; ///< gives the items up a frame after being disabled

protected:
    void monitorProperties() override;

    virtual void registerTemplates() = 0;
    virtual void unregisterTemplates() = 0;

    virtual void onSeqChanged(ItemListPtr seq);
    /// Makes the entries show the present sequence, reusing those that there are.
    virtual void _initializeSeq();
    /// Removes the entries that the sequence has no item for, or all.
    virtual void releaseElements(bool releaseAll);

    /// An entry that is about to be bound anew.
    virtual ZuScope& getSubUI(int index) { return entry(index); }
    /// Inserts an entry, which the caller binds.
    virtual ZuScope& createSubUI(int index, const ListItem& content) = 0;
    virtual void removeSubUI(int index) = 0;

    virtual void handleAdded(int index, const ListItem& value);
    virtual void handleUpdate(int index, const ListItem& newValue, const ListItem& oldValue);
    virtual void handleRemove(int index, const ListItem& oldValue);

    int itemCount() const;
    ListItem itemAt(int index) const;
    int entryCount() const { return static_cast<int>(subUIScope.size()); }
    ZuScope& entry(int index) const { return *subUIScope.at(index); }
    /// Activates the object, and makes its scope, which is added if need be, the entry at `index`.
    ZuScope& insertEntry(int index, Engine::SceneObject& object);
    /// Unbinds the entry and answers its object.
    Engine::SceneObject& takeEntry(int index);
    void removeEntriesFrom(int index);

    std::vector<Engine::Handle<ZuScope>> subUIScope;
    ItemListPtr contentSeq;
    bool pendingInit = false; ///< the sequence is not being shown or followed yet

private:
    void initializeSeq();

    // Held by pointer, so that the sources that include this header need only the token's name.
    std::unique_ptr<Registration> updateReg;
    std::unique_ptr<Registration> scheduledRelease;

    ENGINE_FIELDS(CanvasBinder, releaseOnDisable)
};

/// A list whose items are shown by copies of templates, as children of its object.
class DynamicListBinder : public ListBinderBase {
public:
    void onCreated() override;

    bool startInFront = false; ///< the items go before the children that the object already has
    bool reverseSiblingOrder = false;

protected:
    /// A copy for the item, active or not: the caller places it and then activates it (`insertEntry`).
    virtual Engine::SceneObject& getTemplateInstance(int index, const ListItem& content) = 0;
    virtual void returnTemplateInstance(Engine::SceneObject& instance) = 0;

    ZuScope& createSubUI(int index, const ListItem& content) override;
    void removeSubUI(int index) override;

    int startingIndex = 0; ///< of the first item among its siblings

private:
    int siblingIndexOf(int index) const;

    ENGINE_FIELDS(ListBinderBase, startInFront, reverseSiblingOrder)
};

/// The plain list: one pooled copy of the same template for each item.
class CanvasListBinder : public DynamicListBinder {
public:
    void checkContent(Engine::ContentCheck& check) const override;
    /// Has the template's pool hold `preload` copies in all, made now rather than in the frame that first shows them.
    /// Works before the list's object has ever been active. The pool lasts while the list is there; a list whose object
    /// never becomes active keeps it to the end.
    void preloadCopies();

    Engine::Handle<Engine::SceneObject> subUITemplate;
    int preload = 0; ///< copies that `preloadListCopies` makes ahead

protected:
    void registerTemplates() override;
    void unregisterTemplates() override;
    Engine::SceneObject& getTemplateInstance(int index, const ListItem& content) override;
    void returnTemplateInstance(Engine::SceneObject& instance) override;

    ENGINE_FIELDS(DynamicListBinder, subUITemplate, preload)
};

/// For a view loaded hidden: every plain list in it, active or not, that asks for copies ahead gets them now, so that
/// its first showing only binds them.
void preloadListCopies(Engine::SceneObject& view);

/// Leaves the last item of a list to a fixed object.
class LastItemSlot {
public:
    LastItemSlot();
    ~LastItemSlot();

    /// Shows the last item of `seq` in `slot` from now on, and answers a view of the others.
    ItemListPtr take(const ItemListPtr& seq, Engine::Handle<ZuScope> slot);

private:
    std::unique_ptr<Registration> watch; // by pointer, as the list binders' tokens
};

template <class Base>
class StaticLastItem : public Base {
public:
    void setLastEnable(bool value) {
        if (lastItem)
            lastItem->sceneObject().setActive(value);
    }

protected:
    void onSeqChanged(ItemListPtr seq) override { Base::onSeqChanged(slot.take(seq, lastItem)); }

private:
    Engine::Handle<ZuScope> lastItem;
    LastItemSlot slot;

    ENGINE_FIELDS(Base, lastItem)
};

class CanvasStaticLastItemDynamicListBinder : public StaticLastItem<CanvasListBinder> {};

} // namespace ZuRuntime::UI
