#pragma once

#include <deque>

namespace ZuEngine {

/// A counter that wraps around within 0..size-1.
class CircularInt {
public:
    explicit CircularInt(int size) : size(size) {}
    /// Throws ArgumentException for a value outside the range.
    CircularInt(int value, int size);

    CircularInt& inc();
    CircularInt& dec();
    void reset() { value = 0; }
    operator int() const { return value; }

private:
    int size;
    int value = 0;
};

/// The mean of the latest `windowSize` samples.
class MovingAverage {
public:
    /// Throws ArgumentOutOfRangeException for a window below 1.
    explicit MovingAverage(int windowSize);

    void add(float data);
    void clear();
    float average() const { return currentAverage; }

private:
    std::deque<float> items;
    int windowSize;
    float currentAverage = 0;
};

/// Lets something happen once per interval of accumulated frame time.
class TimerGate {
public:
    explicit TimerGate(float interval) : interval(interval) {}

    void setInterval(float newInterval) { interval = newInterval; }
    void reset() { timer = 0; }

    /// Either adds `deltaTime` and answers false, or, once earlier ticks have filled the interval, answers true.
    /// Without `autoReset` the gate then stays open until `reset`.
    bool tick(float deltaTime, bool autoReset = true);

private:
    // Kept in float like the frame times it adds up, so that it opens on the frame the sum of those floats reaches it.
    float interval;
    float timer = 0;
};

} // namespace ZuEngine
