/*
 * Collects the roots of changed layouts in a queue and, in the layout phase or on request,
 * rebuilds them from the outermost in. A rebuild measures and then places a tree, one axis after
 * the other, and may itself queue more work, so flushing repeats until the queue is empty, with a
 * cap on the repeats for each root. Actions that wait for finished sizes run once the queue is
 * empty, and may start another round.
 */
#include "engine/ui/layout.h"

#include "core/events/registration.h"
#include "core/events/smart_event.h"
#include "core/log.h"
#include "core/singleton.h"
#include "engine/application.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/layout_groups.h"

#include <algorithm>
#include <limits>

namespace Engine {
namespace {

/// A rebuild may resize something that it has already measured, and is then repeated. A layout that has not settled
/// after this many in one flush never will.
constexpr int mostRebuilds = 4;

/// By index, since a layout step may add components.
template <class T>
void forEachEnabled(const SceneObject& object, auto visit) {
    for (std::size_t i = 0; i < object.components().size(); ++i) {
        Component& component = *object.components()[i];
        if (T* found = component.enabled() ? component.as<T>() : nullptr)
            visit(*found);
    }
}

template <class T>
bool hasEnabled(const SceneObject& object) {
    bool found = false;
    forEachEnabled<T>(object, [&](T&) { found = true; });
    return found;
}

// Stops at an object without an enabled group: what lies below it is not arranged from here and is
// a layout with a root of its own.
void forEachArrangedChild(const SceneObject& object, auto visit) {
    if (!hasEnabled<ILayoutGroup>(object))
        return;
    for (std::size_t i = 0; i < object.children().size(); ++i) {
        if (object.children()[i]->activeSelf())
            visit(*object.children()[i]);
    }
}

// Children come first, because an element may work out its wishes from theirs.
void measure(const SceneObject& object, int axis) {
    forEachArrangedChild(object, [&](const SceneObject& child) { measure(child, axis); });
    forEachEnabled<ILayoutElement>(object, [&](ILayoutElement& element) { element.calculateLayoutInput(axis); });
}

// The object's own size is fixed first, since its group shares that size out, and the children's
// sizes are given before they place anything inside themselves.
void place(const SceneObject& object, int axis) {
    forEachEnabled<ILayoutSelfController>(object, [&](ILayoutSelfController& fitter) { fitter.fitSelf(axis); });
    forEachEnabled<ILayoutGroup>(object, [&](ILayoutGroup& group) { group.arrangeChildren(axis); });
    forEachArrangedChild(object, [&](const SceneObject& child) { place(child, axis); });
}

// A root object has depth 1, its child 2; an expired handle gives 0.
int depthOf(const Handle<SceneObject>& object) {
    int depth = 0;
    for (const SceneObject* above = object.get(); above; above = above->parent())
        ++depth;
    return depth;
}

/// The strongest wish so far for one of the three sizes.
struct Wish {
    float value = -1;
    int priority = std::numeric_limits<int>::min();

    void consider(float wanted, int wantedPriority) {
        // Compares priority first and size second: after 50 at priority 0, a wish of 30 at
        // priority 1 wins, and then 40 at priority 1 beats that. A negative wish is passed over
        // whatever its priority.
        if (wanted >= 0 && std::pair(wantedPriority, wanted) > std::pair(priority, value))
            *this = {wanted, wantedPriority};
    }
};

LayoutSizes strongestWishes(const SceneObject& object, int axis, int lowestPriority) {
    // Each size is decided by itself, so the minimum may come from one element and the preferred
    // size from another. A size that nobody asks for stays negative.
    Wish min, preferred, flexible;
    forEachEnabled<ILayoutElement>(object, [&](ILayoutElement& element) {
        const int priority = element.layoutPriority();
        if (priority < lowestPriority)
            return;
        const LayoutSizes sizes = element.layoutSizes(axis);
        min.consider(sizes.min, priority);
        preferred.consider(sizes.preferred, priority);
        flexible.consider(sizes.flexible, priority);
    });
    return {min.value, preferred.value, flexible.value};
}

// A minimum of 50 lifts a preferred size of 30 to 50; sizes nobody asked for become 0, or the
// minimum in the case of `preferred`.
LayoutSizes settled(const LayoutSizes& sizes) {
    const float min = std::max(sizes.min, 0.0f);
    return {min, std::max(sizes.preferred, min), std::max(sizes.flexible, 0.0f)};
}

} // namespace

LayoutSystem::LayoutSystem()
    : beforeLayout_(std::make_unique<SmartEvent<>>()),
      system(std::make_unique<Registration>(Application::instance().addSystem(Phase::Layout, [this] { flush(); }))) {}

// Defined here because the header only declares the types that the unique pointers delete.
LayoutSystem::~LayoutSystem() = default;

SmartEvent<>& LayoutSystem::beforeLayout() {
    return *beforeLayout_;
}

LayoutSizes LayoutSystem::sizesOf(const SceneObject& object, int axis) {
    return settled(strongestWishes(object, axis, std::numeric_limits<int>::min()));
}

LayoutSizes LayoutSystem::sizesOf(const SceneObject& object, int axis, float ownSize) {
    LayoutSizes sizes = strongestWishes(object, axis, 1);
    // Tested before `settled` turns missing wishes into 0. With an `ownSize` of 100 and no wishes
    // above priority 0, both sizes are 100; with a minimum wish of 20 alone, the minimum is 20 and
    // the preferred size 100.
    if (sizes.preferred < 0) {
        sizes.preferred = ownSize;
        if (sizes.min < 0)
            sizes.min = ownSize;
    }
    return settled(sizes);
}

void LayoutSystem::markForRebuild(SceneObject& object) {
    SceneObject* root = &object;
    // A change inside a group can alter what the group asks of its own parent, so the climb goes
    // on as long as the parent has an enabled group. The topmost object reached stands for the
    // whole tree and is queued once.
    while (root->parent() && hasEnabled<ILayoutGroup>(*root->parent()))
        root = root->parent();
    if (!root->activeInHierarchy() || !(hasEnabled<ILayoutGroup>(*root) || hasEnabled<ILayoutSelfController>(*root)))
        return;
    std::vector<Handle<SceneObject>>& queue = instance().queue;
    if (std::ranges::count(queue, Handle(root)) == 0)
        queue.emplace_back(root);
}

void LayoutSystem::rebuildNow(SceneObject& object) {
    // Both steps finish for the widths before heights are measured, since a height may depend on
    // the width just given.
    for (const int axis : {0, 1}) {
        measure(object, axis);
        place(object, axis);
    }
}

void LayoutSystem::flush() {
    // A call from within a running flush returns at once; what it wanted done stays queued for the
    // outer loop.
    if (std::exchange(rebuilding, true))
        return;
    // An exception that got out of here would leave `rebuilding` set, and each later flush would
    // return at once.
    LogUtil::logFailures([&] { beforeLayout_->fire(); });
    noticeChangedChildren();
    // What waited for the layout may change it again, and ask to wait once more: that much in one flush, and the
    // rest in the next.
    int rounds = 0;
    do {
        while (!queue.empty()) {
            rebuildQueued();
            noticeChangedChildren();
        }
        // The list is taken out first, so an action that calls `whenLaidOut` adds to a fresh list
        // instead of the one being walked. If actions keep doing so without queuing a layout, four
        // rounds run and the rest wait.
        for (std::function<void()>& action : std::exchange(laidOut, {}))
            LogUtil::logFailures(action);
        noticeChangedChildren();
    } while (!queue.empty() || (!laidOut.empty() && ++rounds < mostRebuilds));
    rebuilt.clear();
    rebuilding = false;
}

void LayoutSystem::whenLaidOut(std::function<void()> action) {
    laidOut.push_back(std::move(action));
}

/// A child without components tells nobody when it is resized or switched off, so the groups look for themselves;
/// but only after something of that kind has happened somewhere.
void LayoutSystem::noticeChangedChildren() {
    // The version seen is recorded in passing, and the first call finds it empty and so goes on.
    // The number of groups is compared as well, to catch one that joined without a new version.
    if (std::exchange(watchedArrangement, Transform::arrangementVersion()) == Transform::arrangementVersion() &&
        groups.size() == watchedGroups)
        return;
    std::erase_if(groups, [](const Handle<LayoutGroup>& group) { return !group || !group->keepWatching(); });
    watchedGroups = groups.size();
}

void LayoutSystem::rebuildQueued() {
    // Emptied first, so that roots marked during these rebuilds wait for the next turn of the loop
    // in `flush`.
    std::vector<Handle<SceneObject>> roots = std::exchange(queue, {});
    // Outer layouts go first, as they may resize the inner ones; equal depths keep their queued
    // order.
    std::ranges::stable_sort(roots, {}, depthOf);
    for (const Handle<SceneObject>& root : roots) {
        // A root may have gone or been switched off since it was queued. One at the cap is
        // dropped, which lets the loop in `flush` end.
        if (!root || !root->activeInHierarchy() || std::ranges::count(rebuilt, root) >= mostRebuilds)
            continue;
        // Noted before the rebuild, so that a failed one counts too.
        rebuilt.push_back(root);
        LogUtil::logFailures([&] { rebuildNow(*root); });
    }
}

void LayoutComponent::setLayoutDirty() {
    if (isActiveAndEnabled())
        LayoutSystem::markForRebuild(sceneObject());
}

void LayoutComponent::onDisabled() {
    // Without this check, a component disabled after the system has ended could bring it into
    // being again.
    if (LayoutSystem::hasInstance())
        LayoutSystem::markForRebuild(sceneObject());
}

ZU_SINGLETON_ACCESSORS(LayoutSystem)

} // namespace Engine
