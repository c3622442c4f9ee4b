/*
 * Flips every bit of bytes in memory or from a file, into a new buffer.
 */
#include "core/io/byte_inversion.h"

#include <algorithm>

namespace ZuEngine {

Bytes invertBytes(ByteSpan bytes) {
    Bytes inverted(bytes.size());
    // For example, 0x0F becomes 0xF0.
    std::ranges::transform(bytes, inverted.begin(), std::bit_not<std::uint8_t>());
    return inverted;
}

Bytes readInvertedFile(const std::string& path) {
    return invertBytes(Files::readBytes(path));
}

} // namespace ZuEngine
