#pragma once

#include "core/time/date_time.h"
#include "framework/namespaces.h"

#include <memory>

namespace ZuEngine {
class Registration;
} // namespace ZuEngine

namespace ZuGameEngine {

/// Counts the real time played since the last save, which moves it into the document.
class TotalPlayTimer {
public:
    static TotalPlayTimer& instance();
    static bool hasInstance();
    TotalPlayTimer(const TotalPlayTimer&) = delete;
    TotalPlayTimer& operator=(const TotalPlayTimer&) = delete;

    TotalPlayTimer();
    ~TotalPlayTimer();

    /// In whole seconds.
    std::uint64_t timer() const { return static_cast<std::uint64_t>(played.ticks() / TimeSpan::ticksPerSecond); }
    void resetTimer() { played = {}; }

private:
    TimeSpan played;
    std::unique_ptr<Registration> stepWatch; // by pointer, so that this header needs only the token's name
};

} // namespace ZuGameEngine
