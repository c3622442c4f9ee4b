/*
 * Connects the schedulers to the engine's frame. The factory registers one system for each of
 * three phases, and each system calls the matching hook on every scheduler in order of creation. A
 * scheduler overrides the hook of its phase, and there `advance()` runs what is due at its own
 * `currentTime()`. The classes thus differ mainly in the clock they read and the phase they run
 * in.
 */
#include "runtime/scheduler/schedulers.h"

#include "core/events/registration.h"
#include "core/log.h"
#include "core/singleton.h"
#include "core/time/date_time.h"
#include "engine/application.h"
#include "engine/time.h"
#include "runtime/scheduler/date_time_schedulers.h"
#include "runtime/time/game_clock.h"
#include "runtime/time/synchronized_time.h"

namespace ZuRuntime {

template class EngineScheduler<double>;
template class EngineScheduler<std::int64_t>;
template class EngineScheduler<DateTime, double>;

// The systems capture `this`. `systems` is the last member and so is destroyed first, while the
// schedulers still exist.
SchedulerFactory::SchedulerFactory() : systems(std::make_unique<RegistrationGroup>()) {
    const auto runIn = [this](Engine::Phase phase, void (IScheduler::*step)()) {
        *systems += Engine::Application::instance().addSystem(phase, [this, step] { advanceAll(step); });
    };
    runIn(Engine::Phase::FixedStep, &IScheduler::onFixedStep);
    runIn(Engine::Phase::Schedulers, &IScheduler::onFrame);
    runIn(Engine::Phase::Animation, &IScheduler::onLateFrame);
}

// Defined here because `RegistrationGroup` is only forward declared in the header, and
// `unique_ptr` needs the whole type to delete it.
SchedulerFactory::~SchedulerFactory() = default;

void SchedulerFactory::advanceAll(void (IScheduler::*step)()) {
    // An index survives the vector growing, where an iterator would not. A scheduler added during
    // the pass is still reached in it.
    for (std::size_t i = 0; i < schedulers.size(); ++i) // a task may make a scheduler
        LogUtil::logFailures([&] { (*schedulers[i].*step)(); });
}

FrameTimeScheduler& FrameTimeScheduler::Shared() {
    return SchedulerFactory::shared<FrameTimeScheduler>();
}

double FrameTimeScheduler::currentTime() const {
    return Engine::Time::time();
}

UnscaledFrameTimeScheduler& UnscaledFrameTimeScheduler::Shared() {
    return SchedulerFactory::shared<UnscaledFrameTimeScheduler>();
}

double UnscaledFrameTimeScheduler::currentTime() const {
    return Engine::Time::unscaledTime();
}

PhysicsTimeScheduler& PhysicsTimeScheduler::Shared() {
    return SchedulerFactory::shared<PhysicsTimeScheduler>();
}

double PhysicsTimeScheduler::currentTime() const {
    return Engine::Time::fixedTime();
}

LateFrameScheduler& LateFrameScheduler::Shared() {
    return SchedulerFactory::shared<LateFrameScheduler>();
}

double LateFrameScheduler::currentTime() const {
    return Engine::Time::time();
}

FrameNumberScheduler& FrameNumberScheduler::Shared() {
    return SchedulerFactory::shared<FrameNumberScheduler>();
}

std::int64_t FrameNumberScheduler::currentTime() const {
    return Engine::Time::frameCount();
}

DateTimeScheduler& DateTimeScheduler::Shared() {
    return SchedulerFactory::shared<DateTimeScheduler>();
}

DateTime DateTimeScheduler::currentTime() const {
    // If the last reading was 12:00:10 and the clock now says 12:00:00, `setBack` grows by 10
    // seconds and the result stays 12:00:10. One second later, 12:00:01 plus 10 gives 12:00:11.
    const DateTime reading = DateTime::utcNow() + setBack;
    if (reading < lastReading)
        setBack += lastReading - reading;
    else
        lastReading = reading;
    return lastReading;
}

TaskCancelAction DateTimeScheduler::addTask(DateTime localTarget, Callback callback) {
    currentTime(); // so that a setback since the last frame is counted
    // Shifted like the readings: with 10 seconds set back, a target of 12:05:00 is queued for
    // 12:05:10, which is reached when the clock shows 12:05:00.
    return scheduler.addTask(localTarget.toUniversalTime() + setBack, std::move(callback));
}

SynchronizedScheduler& SynchronizedScheduler::Shared() {
    return SchedulerFactory::shared<SynchronizedScheduler>();
}

DateTime SynchronizedScheduler::currentTime() const {
    return SynchronizedTime::now();
}

TaskCancelAction SynchronizedScheduler::addTask(DateTime target, Callback callback) {
    return scheduler.addTask(target, std::move(callback));
}

void SynchronizedScheduler::onFrame() {
    if (SynchronizedTime::isSync())
        advance();
}

void GameClockScheduler::onFrame() {
    if (!clock)
        return;
    // Summing the steps keeps `time` continuous when one clock replaces another.
    time += clock->deltaTime();
    advance();
}

TaskCancelAction NextFrame::execute(std::function<void()> action, int frameDelay) {
    // Called in frame 100 with a delay of 1, the action is due at frame 101.
    return FrameNumberScheduler::Shared().addTask(frameDelay, std::move(action));
}

Registration cancelWhenDropped(TaskCancelAction task) {
    return Registration::ending([task]() mutable { task.dispatch(); });
}

// Compares the types themselves, as one type may have several `type_info` objects. The returned
// reference points into the vector and lasts only until another type is added.
IScheduler*& SchedulerFactory::sharedSlot(const std::type_info& type) {
    auto& shareds = instance().shareds;
    for (auto& [kind, scheduler] : shareds)
        if (*kind == type)
            return scheduler;
    return shareds.emplace_back(&type, nullptr).second;
}

ZU_SINGLETON_ACCESSORS(SchedulerFactory)

} // namespace ZuRuntime
