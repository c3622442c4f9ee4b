#pragma once

#include "engine/namespaces.h"

#include <cstdint>

namespace Engine {

/// The state behind `Time`, which only the frame loop moves.
struct FrameClock {
    static FrameClock& instance();
    static bool hasInstance();
    FrameClock(const FrameClock&) = delete;
    FrameClock& operator=(const FrameClock&) = delete;
    FrameClock() = default;

    void beginFrame(double seconds);
    /// Enters the next fixed step if one is due; otherwise leaves the fixed steps and answers false.
    bool nextFixedStep();

    double time = 0;
    double unscaledTime = 0;
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    std::int64_t frameCount = 0;
    std::int64_t fixedStepCount = 0;
    bool inFixedStep = false;
};

} // namespace Engine
