#pragma once

#include "engine/namespaces.h"

#include <cstdint>

/// The clocks of the frame loop, in seconds. They stand still within a frame and while the application is paused.
namespace Engine::Time {

inline constexpr float fixedDeltaTime = 0.02f;
/// A longer frame counts as this long in scaled time, so that a hitch cannot make the simulation leap.
inline constexpr float maximumDeltaTime = 1.f / 3;

/// The scaled length of this frame; `fixedDeltaTime` during a fixed step.
float deltaTime();
float unscaledDeltaTime();
/// Scaled time since the start; `fixedTime()` during a fixed step.
double time();
double unscaledTime();
double fixedTime();
bool inFixedStep();
/// How far scaled time has run past the last fixed step, as a share of one step: for drawing between two steps.
float fixedStepFraction();
/// The number of frames begun, and of fixed steps begun.
std::int64_t frameCount();
std::int64_t fixedStepCount();

float timeScale();
/// Applies from the next frame. A negative scale counts as 0.
void setTimeScale(float scale);

} // namespace Engine::Time
