#pragma once

#include "engine/namespaces.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

/// A colour as it is stored in a pixel or a vertex. Alpha is not premultiplied.
struct Color32 {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;

    bool operator==(const Color32&) const = default;
};

/// A colour with channels from 0 to 1, white unless said otherwise. Alpha is not premultiplied.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;

    static constexpr Color white() { return {}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color from(Color32 c) { return {c.r / 255.f, c.g / 255.f, c.b / 255.f, c.a / 255.f}; }
    /// From 0xRRGGBB.
    static constexpr Color rgb(std::uint32_t hex, float alpha = 1) {
        return {(hex >> 16 & 255) / 255.f, (hex >> 8 & 255) / 255.f, (hex & 255) / 255.f, alpha};
    }
    /// Reads RGB, RGBA, RRGGBB or RRGGBBAA in hexadecimal, with or without a leading '#'.
    static std::optional<Color> parse(std::string_view text);

    constexpr Color withAlpha(float alpha) const { return {r, g, b, alpha}; }
    constexpr Color32 toBytes() const { return {toByte(r), toByte(g), toByte(b), toByte(a)}; }
    /// "RRGGBB", or "RRGGBBAA".
    std::string toHex(bool withAlpha = false) const;

    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    bool operator==(const Color&) const = default;

private:
    static constexpr std::uint8_t toByte(float channel) {
        return channel >= 1 ? 255 : channel > 0 ? static_cast<std::uint8_t>(channel * 255 + 0.5f) : 0;
    }
};

/// Not clamped.
constexpr Color lerp(const Color& from, const Color& to, float t) {
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
}

} // namespace Engine
