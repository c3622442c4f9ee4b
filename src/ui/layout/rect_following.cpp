/*
 * Lets components claim an id, and lets other objects appear and follow whichever component holds
 * it. Claims live in one shared store that announces the id that changed; observers then look up
 * the holder, show or hide themselves and hand the follower beside them a target. A follower
 * copies the target's size, and in one variant its position, in a late frame after being marked
 * dirty. Its enabled state doubles as the sign that an update is pending.
 */
#include "ui/layout/rect_following.h"

#include "core/events/registration.h"
#include "core/singleton.h"
#include "core/text/strings.h"
#include "engine/scene/component_class.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/scroll_rect.h"
#include "ui/core/binder.h"
#include "ui/layout/components.h"
#include "ui/layout/screen_fitting.h"

#include <unordered_map>

namespace ZuRuntime::UI {

using namespace Engine;

namespace {

// Holds the present claimant of an id apart from those waiting for it. The signal carries just the
// id, so listeners fetch the claimant themselves.
struct Claims : Singleton<Claims> {
    std::unordered_map<std::string, Handle<Component>> byId;
    std::unordered_map<std::string, std::vector<Handle<Component>>> waiting; // oldest first
    Relay<std::string> changed;
};

/// Claims an id while it is enabled: its own, or the one that its element names.
class CanvasScopeRequesterBinder final : public CanvasBinder {
    void onEnabled() override {
        if (!isBlank(id))
            ScopeRequest::request(id, *this);
    }
    void onDisabled() override { ScopeRequest::cancel(id, *this); }
    void monitorProperties() override {
        CanvasBinder::monitorProperties();
        monitorProperty(BinderProperty::scopeRequestId, [this](const std::string& requestId) {
            // Gives up the old id before claiming the new one, or the old claim would be left
            // behind. While disabled, the new id is merely stored and onEnabled claims it later.
            ScopeRequest::cancel(std::exchange(id, requestId), *this);
            if (isActiveAndEnabled())
                onEnabled();
        });
    }

    std::string id;

    ENGINE_FIELDS(CanvasBinder, id)
};

/// Claims an id while it is enabled. The newest claim wins, unless it waits its turn.
class UIScopeRequester final : public Component {
    void onEnabled() override {
        if (inTurn)
            ScopeRequest::requestInTurn(id, *this);
        else
            ScopeRequest::request(id, *this);
    }
    void onDisabled() override { ScopeRequest::cancel(id, *this); }

    std::string id;
    bool inTurn = false;

    ENGINE_FIELDS(Component, id, inTurn)
};

/// Is shown while an id is claimed, and has the follower beside it follow the claimant.
class UIRectFollowingScopeObserver : public Component {
public:
    void onStarted() override {
        // Watches from start to destruction, not between enabling and disabling: onSet deactivates
        // this very object, which must still hear of the next claim to be shown again.
        watches += ScopeRequest::monitor(id, [this](Component* claimant) { onSet(claimant); });
    }
    void onDestroyed() override { watches.unregister(); }

protected:
    /// Null when the claim has ended.
    virtual void onSet(Component* claimant) {
        sceneObject().setActive(claimant != nullptr);
        if (auto* follower = getComponent<RectFollower>())
            follower->setFollowing(claimant ? claimant->getComponentInParent<RectFollowingTarget>() : nullptr);
    }

    RegistrationGroup watches;

private:
    std::string id;

    ENGINE_FIELDS(Component, id)
};

/// Also shows the claimant's properties through the mirror scope beside it, and keeps up with a scroll view.
class UISelectionScopeObserver final : public UIRectFollowingScopeObserver {
    void onStarted() override {
        const Handle<RectFollower> follower = getComponent<RectFollower>();
        // Scrolling moves the claimant without changing the claim, so the follower is updated at
        // once on each scroll step.
        if (auto* view = getComponentInParent<ScrollRect>(); view && follower)
            watches += view->onValueChanged().subscribe([follower](Vec2) { follower->setDirtyAndUpdate(); });
        UIRectFollowingScopeObserver::onStarted();
    }
    void onSet(Component* claimant) override {
        UIRectFollowingScopeObserver::onSet(claimant);
        if (auto* mirror = getComponent<ZuMirrorScope>())
            mirror->setTarget(claimant ? claimant->getComponentInParent<ComponentScope>() : nullptr);
    }
};

} // namespace

// Takes the id over from a present holder, who is not put in the queue and does not get it back
// when this claim ends.
void ScopeRequest::request(const std::string& id, Component& claimant) {
    Claims::instance().byId[id] = &claimant;
    Claims::instance().changed.Dispatch(std::string(id));
}

void ScopeRequest::requestInTurn(const std::string& id, Component& claimant) {
    if (ScopeRequest::claimant(id))
        Claims::instance().waiting[id].emplace_back(&claimant);
    else
        request(id, claimant);
}

// Withdraws a component both from the queue and from the claim. If A holds the id while B and C
// wait, B cancelling just leaves the queue and nobody is told. If A cancels instead, B becomes the
// claimant and C stays first in line.
void ScopeRequest::cancel(const std::string& id, const Component& claimant) {
    if (!Claims::hasInstance())
        return;
    Claims& claims = Claims::instance();
    const auto queue = claims.waiting.find(id);
    if (queue != claims.waiting.end()) {
        std::erase_if(queue->second, [&](const Handle<Component>& waiter) { return waiter.get() == &claimant; });
        // Waiters that no longer exist are dropped as well, so the front of the queue can be
        // dereferenced below.
        std::erase_if(queue->second, [](const Handle<Component>& waiter) { return !waiter; });
    }
    // A component whose claim was taken over by a newer one stops here and leaves the newer claim
    // intact.
    if (ScopeRequest::claimant(id) != &claimant)
        return;
    claims.byId.erase(id);
    if (queue != claims.waiting.end() && !queue->second.empty()) {
        // Refers to the component itself, not to the queue's entry, so it stays valid when the
        // entry and perhaps the whole queue are erased.
        Component& next = *queue->second.front();
        queue->second.erase(queue->second.begin());
        if (queue->second.empty())
            claims.waiting.erase(queue);
        // Announces the change itself, hence the return before the dispatch below.
        request(id, next);
        return;
    }
    claims.changed.Dispatch(std::string(id));
}

// Gives null both for an id without a claim and for one whose claimant no longer exists, so
// requestInTurn does not wait behind a dead holder.
Component* ScopeRequest::claimant(const std::string& id) {
    const auto& claims = Claims::instance().byId;
    const auto found = claims.find(id);
    return found == claims.end() ? nullptr : found->second.get();
}

// Calls the listener at once with the present claimant, or null, so an observer that starts late
// still gets the right state. After that it hears of changes to this id alone. The watch lasts as
// long as the returned registration is held.
Registration ScopeRequest::monitor(const std::string& id, std::function<void(Component*)> listener) {
    listener(claimant(id));
    return Claims::instance().changed.subscribe([id, listener = std::move(listener)](const std::string& changedId) {
        if (changedId == id)
            listener(claimant(id));
    });
}

RectFollowingTarget::RectFollowingTarget() : reg(std::make_unique<Registration>()) {}

RectFollowingTarget::~RectFollowingTarget() = default;

void RectFollowingTarget::onCreated() {
    *reg = ZuResolutionManager::instance().onResolutionChange().subscribe([this] { fireUpdate(); });
}

RectFollowerBase::RectFollowerBase() : watch(std::make_unique<Registration>()) {}

RectFollowerBase::~RectFollowerBase() = default;

void RectFollowerBase::onCreated() {
    // Has to come before setFollowing, which enables the component again when there is a target;
    // the other way round, the first update would be lost.
    setEnabled(false);
    setFollowing(following.get());
}

// Null ends the watch and leaves the rect as it last was. A new target causes an update without
// waiting for it to report a change.
void RectFollowerBase::setFollowing(RectFollowingTarget* target) {
    watch->unregister();
    following = target;
    if (!target)
        return;
    *watch = target->onUpdate().subscribe([this] { setDirty(); });
    setDirty();
}

void RectFollowerBase::setDirty() {
    // The delay applies only to an object that is already visible in the hierarchy; one that is
    // inactive gets its rect in its first late frame.
    isDelaying = useDelay && sceneObject().activeInHierarchy();
    setEnabled(true);
}

void RectFollowerBase::doUpdate() {
    if (following)
        _doUpdate(following->rectTransform(), Vec2(followWidth, followHeight));
    onRectUpdated.invoke();
}

// Updates now and leaves the component enabled, so that it updates once more in a late frame, when
// layout may have moved on.
void RectFollowerBase::setDirtyAndUpdate() {
    setDirty();
    doUpdate();
}

// With a delay, the first late frame just clears the flag, and the second does the update and
// disables the component until it is next marked dirty.
void RectFollowerBase::onLateFrame() {
    if (std::exchange(isDelaying, false))
        return;
    doUpdate();
    setEnabled(false);
}

void RectSizeFollower::_doUpdate(const RectTransform& target, Vec2 axes) {
    // An axis of 1 takes the target's size and 0 keeps its own. With axes (1, 0), a rect of 50 by
    // 20 following one of 200 by 80 becomes 200 by 20.
    rectTransform().setSize(glm::mix(rectTransform().size(), target.size(), axes));
}

void RectFollower::_doUpdate(const RectTransform& target, Vec2 axes) {
    RectSizeFollower::_doUpdate(target, axes);
    // Finds the point of the target that matches this rect's pivot. For a target of 200 by 80
    // whose minimum is (-100, -40), a pivot of (0, 1) gives (-100, 40), its top left corner. Going
    // through world space lets the two have different parents.
    const Vec2 place = target.transformPoint(target.rect().min() + target.size() * rectTransform().pivot());
    transform().setPosition(glm::mix(transform().position(), place, axes));
}

void registerRectFollowing(ComponentRegistry& registry) {
    registry
        .add<CanvasScopeRequesterBinder, UIScopeRequester, UIRectFollowingScopeObserver, UISelectionScopeObserver>();
    registry.add<RectFollowingTarget, RectFollower, RectSizeFollower>();
}

} // namespace ZuRuntime::UI
