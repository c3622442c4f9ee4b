/*
 * Spreads the entrance of list items over time. Each entry created goes to bringIn, which starts
 * it at once or puts it into its waiting look and files it in `pending`; onFrame runs the timers
 * down and starts what waits there. StaggeredByClip supplies the looks from an animation clip.
 */
#include "ui/lists/staggered_lists.h"

#include "engine/scene/scene_object.h"
#include "engine/time.h"
#include "engine/ui/animation.h"

namespace ZuRuntime::UI {

using Engine::Handle;

template <class Base>
void Staggered<Base>::releaseElements(bool releaseAll) {
    Base::releaseElements(releaseAll || activateOnSeqChange);
    if (releaseAll || activateOnSeqChange) {
        // The delay is armed only when all entries were given up, so an item added to a list
        // already showing does not wait for it again.
        delayTimer = delay.value_or(0);
        intervalTimer = 0;
    }
}

template <class Base>
ZuScope& Staggered<Base>::createSubUI(int index, const ListItem& content) {
    ZuScope& scope = Base::createSubUI(index, content);
    bringIn(index);
    return scope;
}

template <class Base>
void Staggered<Base>::bringIn(int index) {
    ZuScope& scope = this->entry(index);
    if (!delay && !interval)
        return start(scope, false);
    deactivate(scope);
    // A reused entry can be brought in again while it still waits; this keeps it from being queued
    // twice.
    std::erase(pending, Handle(&scope));
    // While all other entries wait, `pending` mirrors the list and the new one goes in at its
    // index. With 3 entries and only 1 other waiting, it goes to the end.
    const bool areAllOthersWaiting = this->entryCount() == std::ssize(pending) + 1;
    pending.emplace(areAllOthersWaiting ? pending.begin() + index : pending.end(), &scope);
}

template <class Base>
void Staggered<Base>::removeSubUI(int index) {
    ZuScope& scope = this->entry(index);
    std::erase(pending, Handle(&scope));
    reset(scope);
    Base::removeSubUI(index);
}

template <class Base>
void Staggered<Base>::onFrame() {
    const float seconds = useUnscaledTime ? Engine::Time::unscaledDeltaTime() : Engine::Time::deltaTime();
    if (delayTimer > 0) {
        delayTimer -= seconds;
    } else if (!interval) {
        for (const Handle<ZuScope>& scope : std::exchange(pending, {}))
            start(*scope, true);
    } else if (!pending.empty() && (intervalTimer -= seconds) < 0) {
        const Handle<ZuScope> next = pending.front();
        pending.erase(pending.begin());
        // Starts at most one item a frame. With an interval of 0.1 and frames of 0.04, the timer
        // runs 0.06, 0.02, -0.02, so the third frame starts the next item.
        intervalTimer = *interval;
        start(*next, true);
    }
}

template <class Base>
void StaggeredByClip<Base>::deactivate(ZuScope& scope) {
    if (auto* animation = scope.getComponent<Engine::Animation>(); animation && animation->findClip(clip)) {
        animation->stop();
        animation->sample(clip, 0);
    }
}

template <class Base>
void StaggeredByClip<Base>::start(ZuScope& scope, bool activate) {
    if (auto* animation = scope.getComponent<Engine::Animation>(); animation && activate && !animation->isPlaying(clip))
        animation->play(clip);
}

// Leaves the object in the clip's final look, so that its next use does not begin halfway through
// an entrance.
template <class Base>
void StaggeredByClip<Base>::reset(ZuScope& scope) {
    if (auto* animation = scope.getComponent<Engine::Animation>(); animation && animation->findClip(clip))
        animation->sampleEnd(clip);
}

template class Staggered<CanvasListBinder>;
template class Staggered<CanvasKeyedListBinder>;
template class Staggered<CanvasDynamicFallbackStaticListBinder>;
template class StaggeredByClip<CanvasListBinder>;
template class StaggeredByClip<CanvasKeyedListBinder>;
template class StaggeredByClip<CanvasDynamicFallbackStaticListBinder>;

// handleUpdate fetches its entry here too, so a changed item also enters anew.
ZuScope& CanvasAnimationDynamicFallbackStaticListBinder::getSubUI(int index) {
    bringIn(index);
    return entry(index);
}

} // namespace ZuRuntime::UI
