#pragma once

#include "ui/lists/list_binder.h"

#include <memory>
#include <string>

namespace ZuEngine {
template <class K, class V>
class OrderedMap;
} // namespace ZuEngine

// The lists whose items are shown by objects that the view already has. An object without an item is hidden.

namespace ZuRuntime::UI {

/// Child `i` shows item `i`. Items beyond the children get empty objects, and a warning.
class CanvasStaticListBinder : public ListBinderBase {
protected:
    void registerTemplates() override;
    void unregisterTemplates() override { registeredScope.clear(); }
    ZuScope& createSubUI(int index, const ListItem& content) override;
    void removeSubUI(int index) override;
    void handleAdded(int index, const ListItem&) override { resyncContent(index); }
    void handleRemove(int index, const ListItem&) override { resyncContent(index); }

    bool hasChildFor(int index) const { return index < std::ssize(registeredScope); }

    std::vector<Engine::Handle<ZuScope>> registeredScope;

private:
    /// Entries cannot move among the children, so those from `startIndex` on are given up and taken again.
    void resyncContent(int startIndex);
};

/// As a static list, over the scopes that the view names instead of the children.
class CanvasPreRegisteredStaticKeyValueListBinder : public CanvasStaticListBinder {
protected:
    void registerTemplates() override {}

    ENGINE_FIELDS(CanvasStaticListBinder, registeredScope)
};

/// The children first, and pooled copies of a template for the items beyond them.
class CanvasDynamicFallbackStaticListBinder : public CanvasStaticListBinder {
public:
    Engine::Handle<Engine::SceneObject> subUITemplate;

protected:
    void registerTemplates() override;
    void unregisterTemplates() override;
    ZuScope& createSubUI(int index, const ListItem& content) override;
    void removeSubUI(int index) override;

    ENGINE_FIELDS(CanvasStaticListBinder, subUITemplate)
};

/// An item is shown by the child that its key names; one without a child gets an empty object, and a warning. Children
/// that are inactive in the view are no items.
class CanvasStaticKeyedListBinder : public ListBinderBase {
public:
    CanvasStaticKeyedListBinder();
    ~CanvasStaticKeyedListBinder() override;

    std::vector<Engine::Handle<Engine::SceneObject>> ignoreList; ///< children that are no items

protected:
    /// Stands in for a missing child.
    class DummyScope;

    void registerTemplates() override;
    void unregisterTemplates() override;
    void _initializeSeq() override;
    void releaseElements(bool releaseAll) override;
    ZuScope& createSubUI(int index, const ListItem& content) override;
    void removeSubUI(int index) override;
    void handleUpdate(int index, const ListItem& newValue, const ListItem& oldValue) override;
    void handleRemove(int index, const ListItem& oldValue) override;

    /// Hides the object and files it under its name, which must be new.
    ZuScope& registerTemplate(Engine::SceneObject& object);

    /// The item objects by name; held apart so that this header need not define the map.
    std::unique_ptr<OrderedMap<std::string, Engine::Handle<ZuScope>>> lookup;

    ENGINE_FIELDS(ListBinderBase, ignoreList)
};

/// Also takes item objects at run time, as a boxed list of handles under "listRegisterTemplates".
class CanvasAsyncStaticKeyedListBinder : public CanvasStaticKeyedListBinder {
public:
    using Objects = std::vector<Engine::Handle<Engine::SceneObject>>;

    bool includeLocalChildren = false;

protected:
    void registerTemplates() override;
    void monitorProperties() override;

private:
    void addTemplate(Engine::SceneObject& object);

    ENGINE_FIELDS(CanvasStaticKeyedListBinder, includeLocalChildren)
};

/// A tab bar whose view decides which tabs there are: it tells its element each child's name before it shows the list.
class CanvasTabButtonStaticKeyedListBinder : public CanvasStaticKeyedListBinder {
protected:
    void monitorProperties() override;
};

} // namespace ZuRuntime::UI
