/*
 * Hashes bytes with the 128-bit XXH3 function and converts the result to and from text, high half
 * first.
 */
#include "core/values/hash128.h"

#include <fmt/core.h>
#include <xxhash.h>

#include <charconv>

namespace ZuEngine {
namespace {

constexpr std::size_t digitsPerHalf = 16;

bool parseHalf(std::string_view digits, std::uint64_t& half) {
    const char* end = digits.data() + digits.size();
    return std::from_chars(digits.data(), end, half, 16).ptr == end;
}

} // namespace

Hash128 Hash128::of(ByteSpan bytes) {
    const XXH128_hash_t hash = XXH3_128bits(bytes.data(), bytes.size());
    return {hash.high64, hash.low64};
}

// Takes exactly 32 digits, without trimming or hyphens; both halves must parse to their end.
std::optional<Hash128> Hash128::tryParse(std::string_view text) {
    Hash128 hash;
    if (text.size() == 2 * digitsPerHalf && parseHalf(text.substr(0, digitsPerHalf), hash.high) &&
        parseHalf(text.substr(digitsPerHalf), hash.low)) {
        return hash;
    }
    return std::nullopt;
}

std::string Hash128::toString() const {
    // Zero padding keeps each half at 16 digits, which `tryParse` relies on to split them.
    return fmt::format("{:016x}{:016x}", high, low);
}

} // namespace ZuEngine
