/*
 * Converts between UTF-8 and code points: `decode` calls `take` until the text is used up, and
 * `encode` writes a lead byte followed by the trailing bytes.
 */
#include "engine/text/utf8.h"

#include <bit>

namespace Engine::utf8 {

char32_t take(std::string_view& text) {
    constexpr char32_t malformed = 0xFFFD;
    // Indexed by byte count, to refuse overlong forms: C0 80 decodes to 0, which is below 0x80.
    constexpr char32_t smallestOfLength[] = {0, 0, 0x80, 0x800, 0x10000};

    const auto lead = static_cast<unsigned char>(text.front());
    text.remove_prefix(1);
    const int length = std::countl_one(lead);
    if (length == 0)
        return lead;
    if (length == 1 || length > 4)
        return malformed;

    char32_t character = lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        // Leaves the offending byte in the text, to be read afresh as a lead: E2 41 gives U+FFFD,
        // then `A`.
        if (text.empty() || (text.front() & 0xC0) != 0x80)
            return malformed;
        character = character << 6 | (text.front() & 0x3F);
        text.remove_prefix(1);
    }
    const bool surrogate = character >= 0xD800 && character <= 0xDFFF;
    return surrogate || character < smallestOfLength[length] || character > 0x10FFFF ? malformed : character;
}

std::u32string decode(std::string_view text) {
    std::u32string characters;
    while (!text.empty())
        characters += take(text);
    return characters;
}

std::string encode(std::u32string_view characters) {
    std::string text;
    for (const char32_t character : characters) {
        const int trailing = (character >= 0x80) + (character >= 0x800) + (character >= 0x10000);
        // The cast to `char` keeps the low byte. U+20AC has two trailing bytes: 0x3FE0 gives E0,
        // with the top bits E2, then 82 and AC follow.
        const char32_t marker = trailing == 0 ? 0 : 0xFF80 >> trailing;
        text += char(marker | character >> 6 * trailing);
        for (int i = trailing - 1; i >= 0; --i)
            text += char(0x80 | (character >> 6 * i & 0x3F));
    }
    return text;
}

} // namespace Engine::utf8
