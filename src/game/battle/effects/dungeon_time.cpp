/*
 * Keeps the battle's time on top of a GameClock, whose deltas pass through only while the battle
 * clock is enabled. The free functions work on one DungeonClock, which starts disabled. Its
 * DungeonScheduler adds up battle time and runs delayed tasks, while a second, unscaled scheduler
 * ends temporary overrides. Functions that announce a scale read the previous one before they
 * change anything.
 */
#include "game/battle/effects/dungeon_time.h"

#include "core/events/registration.h"
#include "core/singleton.h"
#include "engine/world/physics.h"
#include "game/battle/effects/dungeon_scheduler.h"
#include "runtime/time/game_clock.h"

namespace Kelvo::Marchfall::Dungeon::DungeonTime {
namespace {

class DungeonScheduler final : public EngineTimeScheduler {
public:
    double currentTime() const override { return battleTime; }

private:
    void onFrame() override {
        if (paused())
            return;
        // Time moves before the tasks do, so advance() works with this frame's time. The return
        // above holds both still in a pause.
        battleTime += deltaTime();
        advance();
    }

    float battleTime = 0; // summed in single precision, like every other timer of the battle
};

struct DungeonClock final : IGameClock, Singleton<DungeonClock> {
    // While disabled this is the stored scale, not 0; a stop shows in the deltas.
    float timeScale() const override { return enabled ? clock->timeScale() : storedTimeScale; }
    float deltaTime() const override { return enabled ? clock->deltaTime() : 0; }
    float fixedDeltaTime() const override { return enabled ? clock->fixedDeltaTime() : 0; }
    const RelayLink<float, float>& onTimeScaleChangedFromTo() const override { return onTimeScaleChangedRelay; }

    void announceScale(float previous) { onTimeScaleChangedRelay.Dispatch(previous, timeScale()); }

    void setSchedulersPaused(bool paused) {
        dungeonScheduler.setPaused(paused);
        overrideScheduler.setPaused(paused);
    }

    // Leaves storedTimeScale as it is, so an override does not replace the chosen scale.
    void applyScale(float scale) {
        const float previous = clock->timeScale();
        clock->setTimeScale(scale);
        onTimeScaleChangedRelay.Dispatch(previous, scale);
    }

    // Not owned: a clock given to setClock must outlive its use here.
    GameClock* clock = &EngineClock::instance();
    float storedTimeScale = 1;
    std::optional<float> overriddenTimeScale; // what the running override will restore
    bool enabled = false;
    Relay<float, float> onTimeScaleChangedRelay;
    Relay<> onDungeonDisableRelay;
    Relay<> onDungeonPauseRelay;
    DungeonScheduler& dungeonScheduler = SchedulerFactory::makeScheduler<DungeonScheduler>();
    UnscaledFrameTimeScheduler& overrideScheduler = SchedulerFactory::makeScheduler<UnscaledFrameTimeScheduler>();
};

} // namespace

float timeScale() {
    return DungeonClock::instance().timeScale();
}

float deltaTime() {
    return DungeonClock::instance().deltaTime();
}

float fixedDeltaTime() {
    return DungeonClock::instance().fixedDeltaTime();
}

float time() {
    return dungeonScheduler().currentTime();
}

IGameClock& getClock() {
    return DungeonClock::instance();
}

EngineTimeScheduler& dungeonScheduler() {
    return DungeonClock::instance().dungeonScheduler;
}

void setClock(GameClock& clock) {
    DungeonClock::instance().clock = &clock;
}

void setTimeScale(float scale) {
    DungeonClock& self = DungeonClock::instance();
    // With an override at 0.2 running, setting 2 tells listeners nothing yet; they hear of 0.2 to
    // 2 when it ends.
    if (self.overriddenTimeScale) {
        self.overriddenTimeScale = scale;
        return;
    }
    const float previous = std::exchange(self.storedTimeScale, scale);
    // While disabled the scale is only stored, and enable() hands it to the clock.
    if (self.enabled) {
        self.clock->setTimeScale(scale);
        self.onTimeScaleChangedRelay.Dispatch(previous, scale);
    }
}

void tempOverrideTimeScale(float tempTimeScale, float duration) {
    DungeonClock& self = DungeonClock::instance();
    if (self.overriddenTimeScale)
        return;
    self.overriddenTimeScale = self.clock->timeScale();
    self.applyScale(tempTimeScale);
    // Counted in unscaled time: half a second at scale 0.1 lasts half a second, not five. The
    // exchange empties the optional before applyScale runs, so a listener that sets a scale no
    // longer finds an override.
    self.overrideScheduler.addTask(duration,
                                   [&self] { self.applyScale(*std::exchange(self.overriddenTimeScale, {})); });
}

void pause(bool pausePhysic) {
    DungeonClock& self = DungeonClock::instance();
    const float previous = self.timeScale();
    self.setSchedulersPaused(true);
    if (pausePhysic)
        Engine::Physics::setFrozen(true);
    self.enabled = false;
    // Listeners to the scale are called before those to the pause, and both find the deltas
    // already at 0.
    self.announceScale(previous);
    self.onDungeonPauseRelay.Dispatch();
}

void resume() {
    DungeonClock& self = DungeonClock::instance();
    const float previous = self.timeScale();
    self.setSchedulersPaused(false);
    self.enabled = true;
    // Done for each resume, because pause() does not record whether it froze the physics.
    Engine::Physics::setFrozen(false);
    self.announceScale(previous);
}

void enable() {
    DungeonClock& self = DungeonClock::instance();
    const float previous = self.timeScale();
    self.enabled = true;
    self.clock->setTimeScale(self.storedTimeScale);
    self.announceScale(previous);
}

void disable() {
    DungeonClock& self = DungeonClock::instance();
    const float previous = self.timeScale();
    self.clock->reset();
    self.enabled = false;
    self.announceScale(previous);
    self.onDungeonDisableRelay.Dispatch();
    // Comes after the relay, so tasks that its listeners add to this scheduler are dropped too.
    self.dungeonScheduler.clear();
}

const RelayLink<>& onDungeonDisable() {
    return DungeonClock::instance().onDungeonDisableRelay;
}

const RelayLink<>& onDungeonPause() {
    return DungeonClock::instance().onDungeonPauseRelay;
}

// A pause followed by a disable calls the listener twice, so it must cope with having nothing left
// to do.
Registration onDungeonStop(const std::function<void()>& listener) {
    RegistrationGroup both;
    both += onDungeonDisable().subscribe(listener);
    both += onDungeonPause().subscribe(listener);
    return both;
}

} // namespace Kelvo::Marchfall::Dungeon::DungeonTime
