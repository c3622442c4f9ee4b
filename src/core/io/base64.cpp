/*
 * Converts between bytes and Base64 text through a bit accumulator: new bits are shifted in at the
 * bottom, and the oldest unread ones are taken out first.
 */
#include "core/io/base64.h"

#include "core/throw_error.h"

namespace ZuEngine {
namespace {

constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::string_view whiteSpace = " \t\r\n";

} // namespace

std::string encodeBase64(ByteSpan bytes) {
    std::string text;
    unsigned bits = 0;
    int bitCount = 0;
    for (const std::uint8_t byte : bytes) {
        bits = bits << 8 | byte;
        for (bitCount += 8; bitCount >= 6; bitCount -= 6)
            text += alphabet[bits >> (bitCount - 6) & 63];
    }
    // Leftover bits are filled up with zeros: the single byte 77 gives T, then 77 << 4 & 63 = 16,
    // which is Q, and ends as TQ==.
    if (bitCount > 0)
        text += alphabet[bits << (6 - bitCount) & 63];
    text.append((4 - text.size() % 4) % 4, '=');
    return text;
}

Bytes decodeBase64(std::string_view text) {
    Bytes bytes;
    unsigned bits = 0;
    int bitCount = 0;
    // Stops at the first =, so padding may be missing and whatever follows it is ignored.
    for (const char character : text.substr(0, text.find('='))) {
        if (whiteSpace.find(character) != std::string_view::npos)
            continue;
        const std::size_t digit = alphabet.find(character);
        if (digit == std::string_view::npos)
            throwError<FormatException>("The text is not Base64");
        bits = bits << 6 | static_cast<unsigned>(digit);
        if ((bitCount += 6) >= 8)
            bytes.push_back(static_cast<std::uint8_t>(bits >> (bitCount -= 8)));
    }
    // Fewer than 8 leftover bits are dropped.
    return bytes;
}

} // namespace ZuEngine
