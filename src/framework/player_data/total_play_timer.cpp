/*
 * Adds up real play time on the engine's fixed step, undoing the game's time scale so that
 * speeding the game up or slowing it down does not change the total.
 */
#include "framework/player_data/total_play_timer.h"

#include "core/events/registration.h"
#include "core/singleton.h"
#include "engine/application.h"
#include "engine/time.h"

namespace ZuGameEngine {

TotalPlayTimer::TotalPlayTimer() : stepWatch(std::make_unique<Registration>()) {
    *stepWatch = Engine::Application::instance().addSystem(Engine::Phase::FixedStep, [this] {
        // At scale 2 a fixed step of 0.02 s takes 0.01 s of real time, so 0.01 s is added. A scale
        // of zero adds nothing, which also keeps the division valid.
        if (const float timeScale = Engine::Time::timeScale(); timeScale > 0)
            played += TimeSpan::fromSeconds(Engine::Time::fixedDeltaTime / timeScale);
    });
}

TotalPlayTimer::~TotalPlayTimer() = default;

ZU_SINGLETON_ACCESSORS(TotalPlayTimer)

} // namespace ZuGameEngine
