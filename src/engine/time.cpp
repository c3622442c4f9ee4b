/*
 * Advances the scaled and unscaled clocks once a frame, then hands out the fixed steps that scaled
 * time has reached. `nextFixedStep` is to be called until it returns false: only then do
 * `Time::deltaTime` and `Time::time` read as the frame's again.
 */
#include "engine/time.h"

#include "core/singleton.h"
#include "engine/frame_clock.h"
#include "engine/math/vector.h"

#include <algorithm>

namespace Engine {
namespace {

constexpr double fixedStep = 0.02;
/// Keeps the rounding of summed frame times from putting off a step that is due exactly now.
constexpr double tolerance = 1e-7;

} // namespace

void FrameClock::beginFrame(double seconds) {
    seconds = std::max(seconds, 0.0);
    // The cap comes before the scale: a frame of 1 s at scale 2 adds 2/3 s to `time`, and 1 s to
    // `unscaledTime`.
    const double scaled = std::min<double>(seconds, Time::maximumDeltaTime) * timeScale;
    ++frameCount;
    time += scaled;
    unscaledTime += seconds;
    deltaTime = static_cast<float>(scaled);
    unscaledDeltaTime = static_cast<float>(seconds);
}

bool FrameClock::nextFixedStep() {
    // Multiplying the count, rather than summing steps, gathers no rounding error. At time 0.05
    // the steps for 0.02 and 0.04 run, and the third, due at 0.06, does not.
    inFixedStep = static_cast<double>(fixedStepCount + 1) * fixedStep <= time + tolerance;
    fixedStepCount += inFixedStep;
    return inFixedStep;
}

float Time::deltaTime() {
    return inFixedStep() ? fixedDeltaTime : FrameClock::instance().deltaTime;
}

float Time::unscaledDeltaTime() {
    return FrameClock::instance().unscaledDeltaTime;
}

double Time::time() {
    return inFixedStep() ? fixedTime() : FrameClock::instance().time;
}

double Time::unscaledTime() {
    return FrameClock::instance().unscaledTime;
}

double Time::fixedTime() {
    return static_cast<double>(fixedStepCount()) * fixedStep;
}

bool Time::inFixedStep() {
    return FrameClock::instance().inFixedStep;
}

float Time::fixedStepFraction() {
    // The tolerance can begin a step slightly before `time` reaches it, which would make this
    // negative.
    return clamp01(static_cast<float>((FrameClock::instance().time - fixedTime()) / fixedStep));
}

std::int64_t Time::frameCount() {
    return FrameClock::instance().frameCount;
}

std::int64_t Time::fixedStepCount() {
    return FrameClock::instance().fixedStepCount;
}

float Time::timeScale() {
    return FrameClock::instance().timeScale;
}

void Time::setTimeScale(float scale) {
    FrameClock::instance().timeScale = scale > 0 ? scale : 0;
}

ZU_SINGLETON_ACCESSORS(FrameClock)

} // namespace Engine
