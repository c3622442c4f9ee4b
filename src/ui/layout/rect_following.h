#pragma once

#include "core/events/relay.h"
#include "engine/scene/component.h"
#include "engine/scene/event_list.h"
#include "ui/core/element.h"

#include <memory>

namespace ZuRuntime::UI {

/// Lets an overlay find a widget that lives in another view: the widget claims an id, and the overlay watches it.
namespace ScopeRequest {

/// The newest claim wins.
void request(const std::string& id, Engine::Component& claimant);
/// Claims the id if it is free, and else waits behind those that already wait for it, to take it when the claims
/// before it have ended: of many alike widgets, the first one shown holds it.
void requestInTurn(const std::string& id, Engine::Component& claimant);
/// Does nothing when another component has claimed the id since. It ends a wait too, and hands the id to the next one
/// waiting for it.
void cancel(const std::string& id, const Engine::Component& claimant);
/// Null when there is none.
Engine::Component* claimant(const std::string& id);
/// Calls with the claimant, or null: now, and at every change.
Registration monitor(const std::string& id, std::function<void(Engine::Component*)> listener);

} // namespace ScopeRequest

/// Names the id that its view's `CanvasScopeRequesterBinder` claims.
class ScopeRequestElement : public UIElement {
public:
    void setScopeRequestId(const std::string& id) { setProperty(BinderProperty::scopeRequestId, id); }
};

/// A rectangle that others follow. It tells them when its size or the screen has changed.
class RectFollowingTarget final : public Engine::Component {
public:
    RectFollowingTarget();
    ~RectFollowingTarget() override;

    const RelayLink<>& onUpdate() const { return updated; }
    void fireUpdate() { updated.Dispatch(); }

    void onCreated() override;
    void onRectSizeChanged() override { fireUpdate(); }

private:
    Relay<> updated;
    std::unique_ptr<Registration> reg; // by pointer, so that this header needs only the token's name
};

/// Matches its rectangle to a target's, once, late in any frame in which that has changed. It is disabled in between.
class RectFollowerBase : public Engine::Component {
public:
    RectFollowerBase();
    ~RectFollowerBase() override;

    /// Null for none.
    void setFollowing(RectFollowingTarget* target);
    void setDirty();
    void doUpdate();
    void setDirtyAndUpdate();

    void onCreated() override;
    void onStarted() override { doUpdate(); }
    void onLateFrame() override;

protected:
    /// `axes` is 1 on those that follow, and 0 on the others.
    virtual void _doUpdate(const Engine::RectTransform& target, Engine::Vec2 axes) = 0;

private:
    Engine::Handle<RectFollowingTarget> following;
    bool followWidth = true, followHeight = true;
    bool useDelay = false; ///< waits a frame, for a target whose layout has yet to settle
    Engine::EventList onRectUpdated;
    bool isDelaying = false;
    std::unique_ptr<Registration> watch; // by pointer, so that this header needs only the token's name

    ENGINE_FIELDS(Engine::Component, following, followWidth, followHeight, useDelay, onRectUpdated)
};

class RectSizeFollower : public RectFollowerBase {
protected:
    void _doUpdate(const Engine::RectTransform& target, Engine::Vec2 axes) override;
};

/// Follows the place too.
class RectFollower final : public RectSizeFollower {
    void _doUpdate(const Engine::RectTransform& target, Engine::Vec2 axes) override;
};

} // namespace ZuRuntime::UI
