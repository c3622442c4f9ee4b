#pragma once

#include "core/values/counters.h"
#include "engine/scene/event_list.h"
#include "game/battle/effects/action_event.h"

#include <memory>

namespace ZuEngine {
class Registration;
} // namespace ZuEngine

namespace Engine {
class WorldRenderer;
}

namespace Kelvo::Marchfall::Dungeon {

/// A pooled effect that a holder shows: a burst of sparks, a slash, a ring. It is removed when the battle stops.
class ActionEventVisual : public SimpleRecyclable {
public:
    ActionEventVisual();
    ~ActionEventVisual() override;

    /// Passes the record on to the consumers on and below its object.
    void setStats(const TargetingStatsPtr& targetingStats);
    /// Hides or shows what it draws, as the player's choice of combat effects says. Whatever else it does goes on.
    void setShown(bool shown);

    /// Leaves the object inactive, so that nothing is emitted before the effect has its place.
    void start() override {}
    void onCreated() override;

private:
    std::vector<Engine::Handle<IStatsConsumer>> statsConsumers;
    std::vector<Engine::Handle<Engine::WorldRenderer>> renderers;
    std::unique_ptr<Registration> stopWatch; // by pointer, so that this header needs only the token's name
};

/// An effect that lasts `duration` seconds of battle time, or its longest round of emitting if that is longer.
class TimedActionEventVisual final : public ActionEventVisual {
public:
    void clear() override { timer.reset(); }
    void onCreated() override;
    void onFrame() override;

private:
    float duration = 0;
    TimerGate timer{0};

    ENGINE_FIELDS(ActionEventVisual, duration)
};

/// An effect that can be ended early, and makes its template's calls as it ends.
class OnHitEventVisual final : public ActionEventVisual {
public:
    void expire();

    void clear() override;
    void onFrame() override;
    void onLateFrame() override;

private:
    float timeToLive = 1.5f;
    Engine::EventList onExpireEngineEvents;
    float timer = 0;
    bool expired = false;

    ENGINE_FIELDS(ActionEventVisual, timeToLive, onExpireEngineEvents)
    ENGINE_ACTIONS(ActionEventVisual, expire)
};

/// An effect that several owners share. It returns to its pool when the last lets go.
class EffectVisual final : public SimpleRecyclable {
public:
    void addReference() { ++refCount; }
    void recycle() override { recycle(false); }
    /// Tells whether it went back.
    bool recycle(bool forced);
    void clear() override { refCount = 0; }

private:
    int refCount = 0;
};

/// The consumers on and below a component's object, inactive ones included.
std::vector<Engine::Handle<IStatsConsumer>> findStatsConsumers(const Engine::Component& owner);

} // namespace Kelvo::Marchfall::Dungeon
