/*
 * Keeps a pool of copies for each item template, together with the instance ids of the components
 * that need it. A component subscribes first, since taking, returning and preloading copies all go
 * through poolOf, which throws without a pool. When the last owner unregisters, the pool is
 * dropped and its copies are disposed of.
 */
#include "ui/lists/ui_resource_manager.h"

#include "core/pooling/object_pool.h"
#include "core/singleton.h"
#include "core/throw_error.h"
#include "engine/scene/scene_object.h"
#include "runtime/scene/scene_helpers.h"

#include <unordered_set>

namespace ZuRuntime::UI {

using Engine::Handle;
using Engine::SceneObject;

struct UIResourceManager::Pool {
    Pool(Handle<SceneObject> itemTemplate, Handle<SceneObject> shelf)
        : copies({.create = [=] { return Handle(&itemTemplate->instantiate(shelf.get())); },
                  .deactivate =
                      [=](const Handle<SceneObject>& copy) {
                          // Inactive before it is placed and moved, so neither step happens to an
                          // active copy.
                          copy->setActive(false);
                          SceneObjectExtension::copyPasteTransform(itemTemplate.get(), copy.get(), false, true);
                          if (shelf)
                              copy->setParent(shelf.get(), Engine::Keep::Local);
                      },
                  .dispose = [](const Handle<SceneObject>& copy) { copy->destroy(); }}) {}

    ObjectPool<Handle<SceneObject>> copies;
    // A set, so a component that subscribes twice counts once and a single unregister removes it.
    std::unordered_set<std::uint64_t> owners;
};

UIResourceManager::UIResourceManager() : listGOPool(&SceneObject::create("listGOPool")) {}
UIResourceManager::~UIResourceManager() = default;

void UIResourceManager::subscribe(SceneObject* itemTemplate, const Engine::Component& owner) {
    if (!itemTemplate)
        return;
    std::unique_ptr<Pool>& pool = objectPools[itemTemplate];
    if (!pool)
        pool = std::make_unique<Pool>(itemTemplate, listGOPool);
    pool->owners.insert(owner.instanceId());
}

void UIResourceManager::unregister(const Handle<SceneObject>& itemTemplate, const Engine::Component& owner) {
    // An owner may end after the manager, and then has no pool to leave.
    if (!hasInstance())
        return;
    auto& pools = instance().objectPools;
    const auto found = pools.find(itemTemplate);
    if (found == pools.end())
        return;
    found->second->owners.erase(owner.instanceId());
    // With owners 7 and 9, removing 7 keeps the pool and removing 9 ends it. It leaves the map
    // before its copies go, and the extracted node keeps it alive until dispose returns.
    if (found->second->owners.empty())
        pools.extract(found).mapped()->copies.dispose();
}

UIResourceManager::Pool& UIResourceManager::poolOf(SceneObject& itemTemplate) {
    const auto found = objectPools.find(&itemTemplate);
    if (found == objectPools.end())
        throwError<KeyNotFoundException>("The item template is not registered: " + itemTemplate.name());
    return *found->second;
}

SceneObject& UIResourceManager::getInstance(SceneObject& itemTemplate) {
    SceneObject& copy = takeInstance(itemTemplate);
    copy.setActive(true);
    return copy;
}

SceneObject& UIResourceManager::takeInstance(SceneObject& itemTemplate) {
    return *poolOf(itemTemplate).copies.pop();
}

void UIResourceManager::returnInstance(SceneObject& itemTemplate, SceneObject* instance) {
    // Must be the template the copy was taken from, as this pool lays the copy out like its own
    // template and hands it out again.
    poolOf(itemTemplate).copies.push(instance);
}

void UIResourceManager::preloadInstance(SceneObject& itemTemplate, int size) {
    poolOf(itemTemplate).copies.preload(size);
}

void UIResourceManager::placeUnder(SceneObject& instance, SceneObject& parent) {
    instance.setParent(&parent, Engine::Keep::Local);
    // The copy still has the placement of its template, which Keep::Local carries over to the new
    // parent.
    instance.rectTransform().setAnchoredPosition({});
    instance.transform().setLocalRotation(0);
    instance.transform().setLocalScale({1, 1});
}

ZU_SINGLETON_ACCESSORS(UIResourceManager)

} // namespace ZuRuntime::UI
