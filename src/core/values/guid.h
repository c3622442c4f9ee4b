#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ZuEngine {

/// A 128-bit identifier. The default is all zeros and stands for none.
struct Guid {
    /// Drawn from the game's random source.
    static Guid newGuid();
    /// 32 hexadecimal digits, with or without the usual hyphens, and with or without braces or parentheses.
    static std::optional<Guid> tryParse(std::string_view text);
    /// Throws FormatException.
    static Guid parse(std::string_view text);

    bool isEmpty() const { return high == 0 && low == 0; }
    /// In groups of 8, 4, 4, 4 and 12 digits.
    std::string toString() const;
    /// The 32 digits alone: the form that is stored.
    std::string toCompactString() const;

    auto operator<=>(const Guid&) const = default;
    std::size_t hash() const { return high ^ low; }

    std::uint64_t high = 0;
    std::uint64_t low = 0;
};

} // namespace ZuEngine
