/*
 * Steps a wrapping counter, keeps a running mean without summing its window again, and gates an
 * action by accumulated time.
 */
#include "core/values/counters.h"

#include "core/throw_error.h"

namespace ZuEngine {

CircularInt::CircularInt(int value, int size) : size(size), value(value) {
    if (value < 0 || value >= size) {
        throwError<ArgumentException>("Circular Int Value must be larger than 0 and smaller than size");
    }
}

CircularInt& CircularInt::inc() {
    value = value + 1 < size ? value + 1 : 0;
    return *this;
}

CircularInt& CircularInt::dec() {
    value = (value > 0 ? value : size) - 1;
    return *this;
}

MovingAverage::MovingAverage(int windowSize) : windowSize(windowSize) {
    if (windowSize < 1) {
        throwError<ArgumentOutOfRangeException>("A moving average needs a window of at least 1");
    }
}

void MovingAverage::add(float data) {
    const auto count = static_cast<float>(items.size());
    if (std::ssize(items) == windowSize) {
        // Swaps the oldest sample's share for the new one's: with 1, 2, 3 in a window of 3, adding
        // 6 gives 6/3 + (2 - 1/3) = 11/3.
        currentAverage = data / count + (currentAverage - items.front() / count);
        items.pop_front();
    } else {
        currentAverage = (currentAverage * count + data) / (count + 1);
    }
    items.push_back(data);
}

void MovingAverage::clear() {
    items.clear();
    currentAverage = 0;
}

bool TimerGate::tick(float deltaTime, bool autoReset) {
    if (timer < interval) {
        timer += deltaTime;
        return false;
    }
    if (autoReset) {
        // Subtracting keeps the surplus: a timer at 1.25 with an interval of 1 starts the next
        // round at 0.25.
        timer -= interval;
    }
    return true;
}

} // namespace ZuEngine
