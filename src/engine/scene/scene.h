#pragma once

#include "engine/scene/scene_object.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

/// Owns every scene object, and runs the components' steps for the frame loop.
class Scene {
public:
    /// Made on first use, and ended with the other singletons (core/singleton.h). Defined out of line, so that
    /// this header, which many include, can do without that one.
    static Scene& instance();
    static bool hasInstance();

    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Scene();
    ~Scene();

    /// The live objects without a parent, oldest first.
    std::vector<SceneObject*> roots() const;
    /// A root by name, and from there down by `SceneObject::find`.
    SceneObject* find(std::string_view path) const;
    /// Walks the whole scene: for set-up and tools, not for every frame.
    template <class T>
    std::vector<T*> findComponents(Search search = Search::ActiveOnly) const {
        std::vector<T*> all;
        for (SceneObject* root : roots()) {
            if (root->activeSelf() || search == Search::IncludeInactive) {
                const std::vector<T*> found = root->getComponentsInChildren<T>(search);
                all.insert(all.end(), found.begin(), found.end());
            }
        }
        return all;
    }

    /// Instantiates the template at `path` as a root and keeps it until it is unloaded. A scene that is already loaded
    /// is answered as it is.
    SceneObject& load(const std::string& path);
    /// False when no such scene is loaded.
    bool unload(const std::string& path);
    void unloadAll();
    bool isLoaded(const std::string& path) const;

    // The frame loop's side.
    bool hasPendingStarts() const { return !pendingStarts.empty(); }
    void runPendingStarts();
    void runStep(ComponentType::Step step);
    void runRoutines();
    void destroyPending();
    /// Destroys every live object now, the newest first.
    void destroyAll();
    /// Calls `callback` for the created components of all active objects.
    void broadcast(const std::function<void(Component&)>& callback);

private:
    friend class Component;
    friend class SceneObject;

    /// The components that take part in one step. Those no longer enabled drop out on the next run.
    struct StepList {
        std::vector<Handle<Component>> members; // in order of creation
        std::vector<Handle<Component>> newcomers;
    };
    struct RunningRoutine;

    void addRoot(SceneObject& object);
    void removeRoot(SceneObject& object);
    void componentEnabled(Component& component);
    /// A component is freed that the lists of these steps (a bit for each) may still hold.
    static void listedComponentFreed(std::uint8_t steps) { stepsWithFreed |= steps; }
    void startRoutine(Component& owner, Routine routine);
    void stopRoutines(const Component& owner);
    void destroyNow(SceneObject& object);
    void destroyNow(Component& component);
    static void end(Component& component);
    static bool endSubtree(SceneObject& object);
    static void free(SceneObject& object);

    /// A bit for each step whose list may hold a component that is gone. Until one is freed, which in a battle of
    /// pooled units is seldom, a walk trusts its list and reads no handle's slot. Static, as a component may be freed
    /// after the scene.
    static inline std::uint8_t stepsWithFreed = 0;

    std::vector<SceneObject*> roots_; // owned; in no order; templates too
    std::array<StepList, ComponentType::StepCount> steps;
    std::vector<Handle<Component>> pendingStarts;
    std::vector<std::shared_ptr<RunningRoutine>> routines;
    std::vector<Handle<SceneObject>> doomedObjects;
    std::vector<Handle<Component>> doomedComponents;
    std::map<std::string, Handle<SceneObject>> loadedScenes;
};

} // namespace Engine
