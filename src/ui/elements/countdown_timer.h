#pragma once

#include "core/time/fwd.h"
#include "ui/core/element.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace ZuRuntime::UI {

/// Sets up a countdown, which the timer binders then count and show. They never write back: `active` stays true when
/// the time is up. They count on the game's own time, which stands still while the game is in the background: a timer
/// that counts to a moment on the server's clock keeps to that moment (`startUntil`, `followUntil`).
class CountdownTimer : public UIElement {
public:
    CountdownTimer();
    explicit CountdownTimer(double seconds);
    ~CountdownTimer() override;

    bool active() const;
    void setActive(bool value);
    double duration() const { return duration_; }
    /// Also puts the remaining time back to the full duration.
    void setDuration(double seconds);
    void setTimer(double seconds) { setDuration(seconds); }
    /// Leaves the duration as it is.
    void updateRemaining(double seconds);

    /// Goes on from the remaining time.
    virtual void start() { setActive(true); }
    void start(double seconds);
    void pause() { setActive(false); }
    /// Rewinds and stops.
    void reset();
    /// Runs until `serverTime` on the server's clock: each return from the background puts the time left back to what
    /// the clock says. A new duration ends that.
    void startUntil(const DateTime& serverTime);
    /// Keeps the time left to `serverTime` as `startUntil` does, and writes it now, with the duration and the run left
    /// as they are: for a timer whose full length, which a fill shows, is not the time left.
    void followUntil(const DateTime& serverTime);

    void setTimeUpCallback(Action action);
    void setTimeChangeCallback(std::function<void(float remainingSeconds)> action);
    void setTimerFormatter(std::string_view formatter);

private:
    friend class ClockTimers;
    void keepToClock();
    void stopFollowing();

    double duration_ = 0;
    std::optional<std::int64_t> untilTicks; ///< the moment followed, on the server's clock
};

} // namespace ZuRuntime::UI
