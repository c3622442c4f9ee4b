/*
 * Draws random numbers from four 64-bit words of state that `seed` fills and `nextBits` advances.
 * The ranges and fractions are scaled from the high bits of one `nextBits` result, so each call
 * moves the stream by one step, even when `min` equals `max`. Changing how many draws a method
 * takes would shift whatever follows for the same seed.
 */
#include "core/random.h"

#include "core/singleton.h"

#include <bit>
#include <random>

namespace ZuEngine {

Random& Random::instance() {
    return Singletons::get<Random>();
}

Random::Random() {
    std::random_device entropy;
    seed(std::uint64_t{entropy()} << 32 | entropy());
}

// SplitMix64 spreads the seed over the state.
void Random::seed(std::uint64_t seed) {
    // The counter differs for each word and the mixing is one-to-one, so at most one word can be
    // zero. An all-zero state would yield zeros forever.
    for (std::uint64_t& word : state) {
        word = seed += 0x9e3779b97f4a7c15;
        word = (word ^ word >> 30) * 0xbf58476d1ce4e5b9;
        word = (word ^ word >> 27) * 0x94d049bb133111eb;
        word ^= word >> 31;
    }
}

// xoshiro256**
std::uint64_t Random::nextBits() {
    const std::uint64_t result = std::rotl(state[1] * 5, 7) * 9;
    const std::uint64_t shifted = state[1] << 17;
    state[2] ^= state[0];
    state[3] ^= state[1];
    state[1] ^= state[2];
    state[0] ^= state[3];
    state[2] ^= shifted;
    state[3] = std::rotl(state[3], 45);
    return result;
}

int Random::range(int min, int max) {
    return static_cast<int>(range(std::int64_t{min}, std::int64_t{max}));
}

std::int64_t Random::range(std::int64_t min, std::int64_t max) {
    // The distance is scaled by a fraction of 64 bits, whose bias is far below anything a game could show.
    const __int128 distance = static_cast<__int128>(max) - min;
    // Both factors fit in 64 bits, so the product cannot overflow 128. With `min` 5 and `max` 2
    // the length is 3, the step 0 to 2 and the result 5 down to 3.
    const auto length = static_cast<unsigned __int128>(distance < 0 ? -distance : distance);
    const auto step = static_cast<__int128>(length * nextBits() >> 64);
    return static_cast<std::int64_t>(distance < 0 ? min - step : min + step);
}

float Random::range(float min, float max) {
    return min + (max - min) * value();
}

double Random::range(double min, double max) {
    return min + (max - min) * nextDouble();
}

float Random::value() {
    // A float holds 24 significant bits, so the conversion is exact and the largest result is 1 -
    // 2^-24, never 1.
    return static_cast<float>(nextBits() >> 40) * 0x1p-24f;
}

double Random::nextDouble() {
    return static_cast<double>(nextBits() >> 11) * 0x1p-53;
}

} // namespace ZuEngine
