#include "engine/scene/scene.h"

#include "core/log.h"
#include "core/singleton.h"
#include "engine/application.h"
#include "engine/content/resources.h"
#include "engine/time.h"

#include <algorithm>

namespace Engine {
namespace {

constexpr void (Component::*stepCallbacks[])() = {&Component::onFixedStep, &Component::onFrame,
                                                  &Component::onLateFrame};

// An object rather than a function, so that the sorts below compare inline.
constexpr auto isOlder = [](const HandleBase& a, const HandleBase& b) { return a.instanceId() < b.instanceId(); };

/// Oldest first. What is enabled together was mostly made in that order, so such a list is in order up to a few
/// that were made earlier and enabled late: only the part from the first of those on is sorted, and merged in.
void sortOldestFirst(std::vector<Handle<Component>>& handles) {
    const auto inOrder = std::is_sorted_until(handles.begin(), handles.end(), isOlder);
    if (inOrder == handles.end())
        return;
    std::sort(inOrder, handles.end(), isOlder);
    std::inplace_merge(handles.begin(), inOrder, handles.end(), isOlder);
}

} // namespace

struct Scene::RunningRoutine {
    Handle<Component> owner; // empty once the routine is over
    Routine step;
    std::int64_t lastFrame = 0;

    void advance() {
        bool goesOn = false;
        lastFrame = Time::frameCount();
        LogUtil::logFailures([&] { goesOn = step(); });
        if (!goesOn)
            owner.reset();
    }
};

Scene::Scene() {
    Application::instance(); // its host must outlive whatever the objects hold
}

/// What is still here goes without callbacks, as the singletons they would call on may be gone.
Scene::~Scene() {
    routines.clear();
    while (!roots_.empty())
        free(*roots_.back());
}

std::vector<SceneObject*> Scene::roots() const {
    std::vector<SceneObject*> live;
    std::copy_if(roots_.begin(), roots_.end(), std::back_inserter(live),
                 [](const SceneObject* root) { return !root->isTemplate(); });
    std::sort(live.begin(), live.end(), [](const auto* a, const auto* b) { return a->instanceId() < b->instanceId(); });
    return live;
}

SceneObject* Scene::find(std::string_view path) const {
    const std::size_t slash = path.find('/');
    for (const SceneObject* root : roots()) {
        if (root->name() != path.substr(0, slash))
            continue;
        if (SceneObject* found = root->find(slash == std::string_view::npos ? "" : path.substr(slash + 1)))
            return found;
    }
    return nullptr;
}

SceneObject& Scene::load(const std::string& path) {
    if (!isLoaded(path))
        loadedScenes[path] = &Resources::instance().loadTemplate(path).instantiate();
    return *loadedScenes[path];
}

bool Scene::unload(const std::string& path) {
    if (!isLoaded(path))
        return false;
    loadedScenes.extract(path).mapped()->destroy();
    return true;
}

void Scene::unloadAll() {
    while (!loadedScenes.empty()) {
        if (SceneObject* root = loadedScenes.extract(loadedScenes.begin()).mapped().get())
            root->destroy();
    }
}

bool Scene::isLoaded(const std::string& path) const {
    const auto found = loadedScenes.find(path);
    return found != loadedScenes.end() && found->second && !found->second->isBeingDestroyed();
}

void Scene::addRoot(SceneObject& object) {
    object.rootIndex = roots_.size();
    roots_.push_back(&object);
}

void Scene::removeRoot(SceneObject& object) {
    roots_[object.rootIndex] = roots_.back();
    roots_.back()->rootIndex = object.rootIndex;
    roots_.pop_back();
}

void Scene::componentEnabled(Component& component) {
    if (!component.started)
        pendingStarts.emplace_back(&component);
    for (unsigned step = 0; step < steps.size(); ++step) {
        if (component.type_->takesPartIn(ComponentType::Step(step)) && !(component.listedSteps >> step & 1)) {
            component.listedSteps |= 1 << step;
            steps[step].newcomers.emplace_back(&component);
        }
    }
}

void Scene::runPendingStarts() {
    while (!pendingStarts.empty()) {
        std::vector<Handle<Component>> batch = std::exchange(pendingStarts, {});
        sortOldestFirst(batch);
        for (const Handle<Component>& component : batch) {
            if (component && component->live && !std::exchange(component->started, true))
                component->notify(&Component::onStarted);
        }
    }
}

void Scene::runStep(ComponentType::Step step) {
    runPendingStarts();

    auto& [members, newcomers] = steps[step];
    if (!newcomers.empty()) {
        sortOldestFirst(newcomers);
        const auto middle = members.insert(members.end(), newcomers.begin(), newcomers.end());
        std::inplace_merge(members.begin(), middle, members.end(), isOlder);
        newcomers.clear();
    }

    // Callbacks only ever add to the newcomers, so the members can be run and thinned out in one pass. The memory of
    // a member some places ahead is asked for while the current one runs: the components of a long list, such as a
    // battle's units, lie scattered over the heap, and so do their handles' slots. The slots are read only once a
    // member may be gone: from a free since this step's last walk, or during this one, on.
    constexpr std::size_t lookAhead = 8;
    const auto bit = static_cast<std::uint8_t>(1 << step);
    bool mayHoldFreed = (stepsWithFreed & bit) != 0;
    stepsWithFreed &= static_cast<std::uint8_t>(~bit);
    auto kept = members.begin();
    for (std::size_t index = 0; index < members.size(); ++index) {
        mayHoldFreed = mayHoldFreed || (stepsWithFreed & bit) != 0;
        if (index + lookAhead < members.size()) {
            if (mayHoldFreed)
                members[index + lookAhead].prefetch();
            else
                members[index + lookAhead].prefetchTarget();
        }
        const Handle<Component>& handle = members[index];
        Component* component = mayHoldFreed ? handle.get() : handle.getUnchecked();
        if (!component)
            continue;
        if (!component->live) {
            component->listedSteps &= ~(1 << step);
            continue;
        }
        *kept++ = handle;
        if (component->started && !(component->idleSteps >> step & 1))
            component->notify(stepCallbacks[step]);
    }
    members.erase(kept, members.end());
}

void Scene::startRoutine(Component& owner, Routine routine) {
    owner.hasRoutines = true;
    const auto running = std::make_shared<RunningRoutine>(RunningRoutine{&owner, std::move(routine)});
    routines.push_back(running);
    running->advance();
}

void Scene::stopRoutines(const Component& owner) {
    for (const auto& routine : routines) {
        if (routine->owner == &owner)
            routine->owner.reset();
    }
}

void Scene::runRoutines() {
    std::vector<std::shared_ptr<RunningRoutine>> finished; // freed last, as their captures may start new routines
    for (std::size_t i = 0; i < routines.size(); ++i) {
        const auto routine = routines[i];
        if (routine->owner && routine->lastFrame != Time::frameCount())
            routine->advance();
    }
    std::erase_if(routines, [&](const auto& routine) {
        if (!routine->owner)
            finished.push_back(routine);
        return !routine->owner;
    });
}

void Scene::broadcast(const std::function<void(Component&)>& callback) {
    std::vector<Component*> audience = findComponents<Component>();
    std::sort(audience.begin(), audience.end(),
              [](const auto* a, const auto* b) { return a->instanceId() < b->instanceId(); });
    for (Component* component : audience) {
        if (component->created && !component->ending)
            LogUtil::logFailures([&] { callback(*component); });
    }
}

void Scene::destroyPending() {
    while (!doomedObjects.empty() || !doomedComponents.empty()) {
        for (const Handle<Component>& component : std::exchange(doomedComponents, {})) {
            if (component)
                destroyNow(*component);
        }
        for (const Handle<SceneObject>& object : std::exchange(doomedObjects, {})) {
            if (object)
                destroyNow(*object);
        }
    }
}

/// Every object ends before any is freed, so that a last callback can still reach whatever it knows.
void Scene::destroyAll() {
    destroyPending();
    for (bool endedAny = true; endedAny;) {
        endedAny = false;
        const std::vector<SceneObject*> live = roots();
        for (auto root = live.rbegin(); root != live.rend(); ++root)
            endedAny |= endSubtree(**root);
    }
    for (SceneObject* root : roots())
        free(*root);
}

void Scene::destroyNow(SceneObject& object) {
    while (endSubtree(object)) {
    }
    SceneObject* parent = object.parent_;
    free(object);
    if (parent)
        parent->notify(&Component::onChildrenChanged);
}

void Scene::destroyNow(Component& component) {
    end(component);
    component.expireHandles();
    auto& components = component.object->components_;
    const auto place =
        std::find_if(components.begin(), components.end(), [&](const auto& own) { return own.get() == &component; });
    const std::unique_ptr<Component> owned = std::move(*place);
    components.erase(place);
}

void Scene::end(Component& component) {
    component.ending = true;
    component.syncLifecycle();
    component.notify(&Component::onDestroyed);
    component.ended = true;
}

/// From the top down, so that a parent can still move its children to safety, as a list does with pooled rows. Answers
/// whether there was anything left to end; callbacks may add more.
bool Scene::endSubtree(SceneObject& object) {
    bool endedAny = false;
    object.doomed = object.ending = true;
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        object.components_[i]->ending = true;
        object.components_[i]->syncLifecycle();
    }
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        if (Component& component = *object.components_[i]; !component.ended) {
            end(component);
            endedAny = true;
        }
    }
    for (std::size_t i = 0; i < object.children_.size(); ++i)
        endedAny |= endSubtree(*object.children_[i]);
    return endedAny;
}

void Scene::free(SceneObject& object) {
    object.expireSubtree();
    object.unlink();
    delete &object;
}

ZU_SINGLETON_ACCESSORS(Scene)

} // namespace Engine
