#pragma once

#include "engine/scene/handle.h"
#include "ui/namespaces.h"

#include <memory>
#include <unordered_map>

namespace Engine {
class Component;
class SceneObject;
} // namespace Engine

namespace ZuRuntime::UI {

/// One pool of copies for each item template, shared by all lists. A pool lasts while any component has its template
/// registered. Idle copies wait, inactive and placed like their template, under the object "listGOPool".
class UIResourceManager {
public:
    static UIResourceManager& instance();
    static bool hasInstance();
    UIResourceManager(const UIResourceManager&) = delete;
    UIResourceManager& operator=(const UIResourceManager&) = delete;

    UIResourceManager();
    ~UIResourceManager();

    /// A null template is ignored.
    void subscribe(Engine::SceneObject* itemTemplate, const Engine::Component& owner);
    /// The owner gives its copies back first. Safe while the singletons end.
    static void unregister(const Engine::Handle<Engine::SceneObject>& itemTemplate, const Engine::Component& owner);

    // These throw `KeyNotFoundException` for a template that is not registered.

    /// The copy that came back last, or a new one; active.
    Engine::SceneObject& getInstance(Engine::SceneObject& itemTemplate);
    /// The same, left inactive if it came back, for a caller that places it before it activates it: a copy that becomes
    /// active where it is shown does so once, rather than among the shelved copies and then again under its new parent.
    Engine::SceneObject& takeInstance(Engine::SceneObject& itemTemplate);
    /// A null copy is ignored.
    void returnInstance(Engine::SceneObject& itemTemplate, Engine::SceneObject* instance);
    /// Makes copies until there have been `size` in all.
    void preloadInstance(Engine::SceneObject& itemTemplate, int size);

    /// Makes a copy the last child of `parent`, at its origin, unturned and unscaled.
    static void placeUnder(Engine::SceneObject& instance, Engine::SceneObject& parent);

private:
    struct Pool;

    Pool& poolOf(Engine::SceneObject& itemTemplate);

    std::unordered_map<Engine::Handle<Engine::SceneObject>, std::unique_ptr<Pool>> objectPools;
    Engine::Handle<Engine::SceneObject> listGOPool;
};

} // namespace ZuRuntime::UI
