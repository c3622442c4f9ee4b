#pragma once

#include <string>

namespace Engine {

/// The bytes of a mono WAV file that holds a steady tone at a quarter of full scale.
std::string waveFile(float seconds, int frequency);

} // namespace Engine
