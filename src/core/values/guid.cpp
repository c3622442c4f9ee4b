/*
 * Creates, reads and writes 128-bit identifiers as two 64-bit halves, `high` holding the first 16
 * digits.
 */
#include "core/values/guid.h"

#include "core/random.h"
#include "core/text/strings.h"
#include "core/throw_error.h"

#include <charconv>
#include <fmt/core.h>

namespace ZuEngine {
namespace {

constexpr std::size_t digitCount = 32;
constexpr std::size_t hyphenPositions[] = {8, 13, 18, 23};

// Parsing must consume the whole half, so a character that is not a hexadecimal digit makes it
// fail.
bool readHalf(std::string_view digits, std::uint64_t& half) {
    const char* end = digits.data() + digits.size();
    return std::from_chars(digits.data(), end, half, 16).ptr == end;
}

} // namespace

Guid Guid::newGuid() {
    return {Random::instance().nextBits(), Random::instance().nextBits()};
}

std::optional<Guid> Guid::tryParse(std::string_view text) {
    text = trim(text);
    if ((text.starts_with('{') && text.ends_with('}')) || (text.starts_with('(') && text.ends_with(')')))
        text = text.substr(1, text.size() - 2);

    std::string digits(text);
    // The length is tested first, which keeps `text[position]` in range. Hyphens are removed only
    // when all four stand in their places; otherwise they stay and the digits are refused.
    if (text.size() == digitCount + std::size(hyphenPositions) &&
        std::ranges::all_of(hyphenPositions, [&](std::size_t position) { return text[position] == '-'; }))
        std::erase(digits, '-');

    Guid guid;
    if (digits.size() == digitCount && readHalf(digits.substr(0, 16), guid.high) &&
        readHalf(digits.substr(16), guid.low))
        return guid;
    return std::nullopt;
}

Guid Guid::parse(std::string_view text) {
    if (const auto guid = tryParse(text))
        return *guid;
    throwError<FormatException>(fmt::format("\"{}\" is not a GUID", text));
}

std::string Guid::toString() const {
    std::string text = toCompactString();
    // The positions are those in the finished text, so they must be filled in ascending order: 13
    // is 8 digits, a hyphen and 4 digits.
    for (const std::size_t position : hyphenPositions)
        text.insert(position, "-");
    return text;
}

std::string Guid::toCompactString() const {
    return fmt::format("{:016x}{:016x}", high, low);
}

} // namespace ZuEngine
