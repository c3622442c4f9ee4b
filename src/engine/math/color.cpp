/*
 * Converts colours from and to hexadecimal text.
 */
#include "engine/math/color.h"

#include <charconv>
#include <fmt/core.h>

namespace Engine {

std::optional<Color> Color::parse(std::string_view text) {
    if (text.starts_with('#'))
        text.remove_prefix(1);
    const bool isShort = text.size() == 3 || text.size() == 4;
    if (!isShort && text.size() != 6 && text.size() != 8)
        return std::nullopt;

    const std::size_t digits = isShort ? 1 : 2;
    float channels[] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < text.size() / digits; ++i) {
        const char* first = text.data() + i * digits;
        unsigned value = 0;
        // Parsing stops at the first character that is not a hex digit, so "1G" ends early and the
        // whole text is refused.
        if (std::from_chars(first, first + digits, value, 16).ptr != first + digits)
            return std::nullopt;
        // Times 17 doubles a single digit: 8 becomes 136, which is 0x88, and F becomes 255.
        // Channels not given stay 1, hence opaque.
        channels[i] = static_cast<float>(isShort ? value * 17 : value) / 255.f;
    }
    return Color{channels[0], channels[1], channels[2], channels[3]};
}

std::string Color::toHex(bool withAlpha) const {
    const Color32 bytes = toBytes();
    return fmt::format("{:02X}{:02X}{:02X}{:02X}", bytes.r, bytes.g, bytes.b, bytes.a).substr(0, withAlpha ? 8 : 6);
}

} // namespace Engine
