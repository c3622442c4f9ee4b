/*
 * Runs the pooled visuals of battle effects, from gathering their parts to returning them to the
 * pool. `onCreated` collects the stats consumers and renderers once, and `setStats` and `setShown`
 * then work from those lists. The timed and on-hit kinds count battle time each frame and recycle
 * themselves, and a battle stop recycles them too. The shared kind counts its owners instead.
 */
#include "game/battle/effects/effect_visuals.h"

#include "core/events/registration.h"
#include "core/log.h"
#include "engine/world/particle_emitter.h"
#include "engine/world/world_renderer.h"
#include "game/battle/effects/dungeon_time.h"

namespace Kelvo::Marchfall::Dungeon {

std::vector<Engine::Handle<IStatsConsumer>> findStatsConsumers(const Engine::Component& owner) {
    const auto found = owner.getComponentsInChildren<IStatsConsumer>(Engine::Search::IncludeInactive);
    return {found.begin(), found.end()};
}

ActionEventVisual::ActionEventVisual() = default;
ActionEventVisual::~ActionEventVisual() = default;

void ActionEventVisual::setStats(const TargetingStatsPtr& targetingStats) {
    for (const auto& consumer : statsConsumers)
        consumer->setStats(targetingStats);
}

void ActionEventVisual::setShown(bool shown) {
    for (const auto& renderer : renderers) {
        if (renderer)
            renderer->setVisible(shown);
    }
}

void ActionEventVisual::onCreated() {
    statsConsumers = findStatsConsumers(*this);
    const auto found = getComponentsInChildren<Engine::WorldRenderer>(Engine::Search::IncludeInactive);
    renderers.assign(found.begin(), found.end());
    stopWatch = std::make_unique<Registration>(DungeonTime::onDungeonStop([this] { recycle(); }));
}

void TimedActionEventVisual::onCreated() {
    ActionEventVisual::onCreated();
    // The longest round wins: with `duration` 1 and emitters of 0.8 and 2.5, the timer is set to
    // 2.5.
    for (const auto* emitter : getComponentsInChildren<Engine::ParticleEmitter>())
        duration = std::max(duration, emitter->roundDuration());
    timer.setInterval(duration);
}

void TimedActionEventVisual::onFrame() {
    if (timer.tick(DungeonTime::deltaTime(), false))
        recycle();
}

void OnHitEventVisual::expire() {
    // Sets the flag before the calls, so a call that leads back here does nothing. Recycling waits
    // for `onLateFrame`.
    if (!std::exchange(expired, true))
        onExpireEngineEvents.invoke();
}

void OnHitEventVisual::clear() {
    timer = 0;
    expired = false;
}

void OnHitEventVisual::onFrame() {
    if (timer < timeToLive)
        timer += DungeonTime::deltaTime();
    else
        expire();
}

void OnHitEventVisual::onLateFrame() {
    if (expired)
        recycle();
}

bool EffectVisual::recycle(bool forced) {
    // With two references, the first call leaves 1 and answers false; the second reaches 0 and
    // recycles.
    if (--refCount > 0 && !forced)
        return false;
    if (inPool())
        LogUtil::logError("Error: Trying to recycle an already recycled EffectVisual");
    SimpleRecyclable::recycle();
    return true;
}

} // namespace Kelvo::Marchfall::Dungeon
