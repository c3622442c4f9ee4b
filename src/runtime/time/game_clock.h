#pragma once

#include "core/events/relay.h"
#include "runtime/namespaces.h"

#include <map>
#include <string>

namespace ZuRuntime {

/// A source of frame and fixed-step lengths, in seconds, with a time scale that can be watched.
class IGameClock {
public:
    virtual ~IGameClock() = default;

    virtual float timeScale() const = 0;
    virtual float deltaTime() const = 0;
    virtual float fixedDeltaTime() const = 0;
    /// Listeners get the old and the new scale.
    virtual const RelayLink<float, float>& onTimeScaleChangedFromTo() const = 0;
};

/// A clock whose time scale can be set. Only changes made through the clock are announced.
class GameClock : public IGameClock {
public:
    void setTimeScale(float scale);
    float defaultTimeScale() const { return defaultTimeScale_; }
    void setDefaultTimeScale(float scale) { defaultTimeScale_ = scale; }
    void reset() { setTimeScale(defaultTimeScale_); }

    const RelayLink<float, float>& onTimeScaleChangedFromTo() const final { return onTimeScaleChangedRelay; }

protected:
    virtual void storeTimeScale(float scale) = 0;

private:
    float defaultTimeScale_ = 1;
    Relay<float, float> onTimeScaleChangedRelay;
};

/// The engine's scaled time. Its scale is the engine's global one.
class EngineClock final : public GameClock {
public:
    /// Made on first use, and ended with the other singletons (core/singleton.h). Defined out of line, so that
    /// this header, which many include, can do without that one.
    static EngineClock& instance();
    static bool hasInstance();

    EngineClock() = default;
    EngineClock(const EngineClock&) = delete;
    EngineClock& operator=(const EngineClock&) = delete;

    float timeScale() const override;
    float deltaTime() const override;
    float fixedDeltaTime() const override;

private:
    void storeTimeScale(float scale) override;
};

/// Real time. Its scale stays 1 whatever is set.
class UnscaledEngineClock final : public GameClock {
public:
    /// Made on first use, and ended with the other singletons (core/singleton.h). Defined out of line, so that
    /// this header, which many include, can do without that one.
    static UnscaledEngineClock& instance();
    static bool hasInstance();

    UnscaledEngineClock() = default;
    UnscaledEngineClock(const UnscaledEngineClock&) = delete;
    UnscaledEngineClock& operator=(const UnscaledEngineClock&) = delete;

    float timeScale() const override { return 1; }
    float deltaTime() const override;
    float fixedDeltaTime() const override;

private:
    void storeTimeScale(float) override {}
};

/// The engine's scaled time, scaled once more.
class ScaledEngineClock final : public GameClock {
public:
    float timeScale() const override { return scale; }
    float deltaTime() const override;
    float fixedDeltaTime() const override;

private:
    void storeTimeScale(float value) override { scale = value; }

    float scale = 1;
};

/// Hands out one scaled clock per name.
class TimeManager {
public:
    /// Made on first use, and ended with the other singletons (core/singleton.h). Defined out of line, so that
    /// this header, which many include, can do without that one.
    static TimeManager& instance();
    static bool hasInstance();

    TimeManager() = default;
    TimeManager(const TimeManager&) = delete;
    TimeManager& operator=(const TimeManager&) = delete;

    ScaledEngineClock& getClock(const std::string& clockId) { return clocks[clockId]; }

private:
    std::map<std::string, ScaledEngineClock> clocks;
};

} // namespace ZuRuntime
