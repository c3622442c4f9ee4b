#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace ZuEngine {

/// A stream of random numbers that is the same on every machine for the same seed.
///
/// All of the game's chances come from `instance()`, so that a seed, a clock and the input reproduce a whole game.
/// What is only decoration (particles, say) makes a stream of its own, and so leaves that one undisturbed.
class Random {
public:
    /// Seeded by the system until `seed` is called.
    static Random& instance();

    Random();
    explicit Random(std::uint64_t seed) { this->seed(seed); }

    void seed(std::uint64_t seed);

    std::uint64_t nextBits();
    /// 0 to `bound` - 1; 0 when the bound is not positive.
    int next(int bound) { return bound > 0 ? range(0, bound) : 0; }
    /// `min` to `max` - 1; `min` when the two are equal. With `max` below `min`, `max` + 1 to `min`.
    int range(int min, int max);
    std::int64_t range(std::int64_t min, std::int64_t max);
    /// Between `min` and `max`.
    float range(float min, float max);
    double range(double min, double max);
    /// At least 0 and below 1.
    float value();
    double nextDouble();
    bool chance(float probability) { return value() < probability; }

    /// Makes every order of an indexable list equally likely.
    template <class List>
    void shuffle(List& list) {
        for (int count = static_cast<int>(list.size()); count >= 2; --count) {
            using std::swap;
            swap(list[static_cast<std::size_t>(next(count))], list[static_cast<std::size_t>(count - 1)]);
        }
    }

private:
    std::array<std::uint64_t, 4> state{};
};

} // namespace ZuEngine
