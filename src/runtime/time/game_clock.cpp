/*
 * Derives several clocks from the engine's time values, and announces scale changes that are made
 * through a clock.
 */
#include "runtime/time/game_clock.h"

#include "core/singleton.h"
#include "engine/time.h"

#include <cmath>

namespace ZuRuntime {

void GameClock::setTimeScale(float scale) {
    // Read before the store, which may overwrite it. Listeners run after the store; a change from
    // 1 to 0.5 gives them 1 and 0.5, while a difference of 1e-10 or less is stored silently.
    const float old = timeScale();
    storeTimeScale(scale);
    if (std::abs(old - scale) > 1e-10f)
        onTimeScaleChangedRelay.Dispatch(old, scale);
}

float EngineClock::timeScale() const {
    return Engine::Time::timeScale();
}

float EngineClock::deltaTime() const {
    return Engine::Time::deltaTime();
}

float EngineClock::fixedDeltaTime() const {
    return Engine::Time::fixedDeltaTime;
}

void EngineClock::storeTimeScale(float scale) {
    Engine::Time::setTimeScale(scale);
}

float UnscaledEngineClock::deltaTime() const {
    return Engine::Time::unscaledDeltaTime();
}

float UnscaledEngineClock::fixedDeltaTime() const {
    // Fixed steps are spaced in scaled time, so they lie further apart in real time as the game slows.
    const float scale = Engine::Time::timeScale();
    // A step of 0.02 at scale 0.5 comes every 0.04 real seconds. At scale 0 the plain step is
    // returned, which avoids a division by zero.
    return scale > 0 ? Engine::Time::fixedDeltaTime / scale : Engine::Time::fixedDeltaTime;
}

float ScaledEngineClock::deltaTime() const {
    return Engine::Time::deltaTime() * scale;
}

float ScaledEngineClock::fixedDeltaTime() const {
    return Engine::Time::fixedDeltaTime * scale;
}

ZU_SINGLETON_ACCESSORS(EngineClock)

ZU_SINGLETON_ACCESSORS(UnscaledEngineClock)

ZU_SINGLETON_ACCESSORS(TimeManager)

} // namespace ZuRuntime
