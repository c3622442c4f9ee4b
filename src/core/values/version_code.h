#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ZuEngine {

/// A version such as "1.6.1", ordered part by part. Where one runs out first the longer is greater: 1.2.0 > 1.2.
class VersionCode {
public:
    VersionCode() = default;
    /// Throws FormatException for a part that is no number, OverflowException for one outside 0..255.
    explicit VersionCode(std::string_view text, char separator = '.');

    std::string toString(std::string_view separator = ".") const;
    std::size_t hash() const;
    auto operator<=>(const VersionCode&) const = default;

private:
    std::vector<std::uint8_t> codes;
};

} // namespace ZuEngine
