/*
 * Builds a 16-bit mono WAV file in memory, its samples first, because the header in front of them
 * holds their size.
 */
#include "engine/support/wave_file.h"

#include <cmath>
#include <numbers>

namespace Engine {
namespace {

std::string littleEndian(int value, int size) {
    std::string bytes;
    for (int i = 0; i < size; ++i)
        bytes += static_cast<char>(value >> 8 * i);
    return bytes;
}

} // namespace

std::string waveFile(float seconds, int frequency) {
    std::string samples;
    // One turn of the sine takes 20 samples whatever the rate, so the pitch follows `frequency`:
    // 8000 samples a second give 400 Hz. Half a second of that is 4000 samples or 8000 bytes.
    for (int i = 0; i < std::lround(seconds * frequency); ++i)
        samples += littleEndian(static_cast<int>(8192 * std::sin(i * std::numbers::pi / 10)), 2);
    const int size = static_cast<int>(samples.size());
    return "RIFF" + littleEndian(36 + size, 4) + "WAVEfmt " + littleEndian(16, 4) + littleEndian(1, 2) +
           littleEndian(1, 2) + littleEndian(frequency, 4) + littleEndian(frequency * 2, 4) + littleEndian(2, 2) +
           littleEndian(16, 2) + "data" + littleEndian(size, 4) + samples;
}

} // namespace Engine
