/*
 * Text helpers that work on bytes, with code points handled in Utf8. split does the searching for
 * containsCount and replaceAll too, so the three agree on overlaps and on empty separators. trim
 * and decode step through the text with Utf8::next, which moves at least one byte each time, so
 * malformed input cannot stall them. Case changes touch ASCII letters only and leave multi-byte
 * sequences intact.
 */
#include "core/text/strings.h"

#include <algorithm>
#include <bit>

namespace ZuEngine {
namespace {

constexpr auto npos = std::string_view::npos;

char lowerCase(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
char upperCase(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

/// As `find`, but an empty text occurs nowhere.
std::size_t locate(std::string_view text, std::string_view search) {
    // find would report an empty text at 0 each time, and the loop in split would never advance.
    return search.empty() ? npos : text.find(search);
}

// Leaves out the surrogates, D800 to DFFF, and what lies beyond the last code point.
bool isScalarValue(char32_t codePoint) {
    return codePoint < 0xD800 || (codePoint > 0xDFFF && codePoint <= 0x10FFFF);
}

int encodedLength(char32_t codePoint) {
    return codePoint < 0x80 ? 1 : codePoint < 0x800 ? 2 : codePoint < 0x10000 ? 3 : 4;
}

} // namespace

bool isBlank(std::string_view text) {
    return trim(text).empty();
}

// One forward pass: begin is set at the first character that is not white space, and end moves
// past each such character. An end of 0 means that none has been seen yet. " a b " gives begin 1
// and end 4; a blank text gives an empty view.
std::string_view trim(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = 0;
    for (std::size_t position = 0; position < text.size();) {
        const std::size_t start = position;
        if (!Utf8::isWhiteSpace(Utf8::next(text, position))) {
            begin = end == 0 ? start : begin;
            end = position;
        }
    }
    return text.substr(begin, end - begin);
}

std::string toLower(std::string_view text) {
    std::string result(text);
    std::ranges::transform(result, result.begin(), lowerCase);
    return result;
}

std::string toUpper(std::string_view text) {
    std::string result(text);
    std::ranges::transform(result, result.begin(), upperCase);
    return result;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, {}, lowerCase, lowerCase);
}

std::vector<std::string> split(std::string_view text, char separator) {
    return split(text, {&separator, 1});
}

// Returns at least one piece: an empty text, or an empty separator, yields the text itself. "a,,b"
// gives "a", "" and "b".
std::vector<std::string> split(std::string_view text, std::string_view separator) {
    std::vector<std::string> pieces;
    for (std::size_t found = 0; (found = locate(text, separator)) != npos;) {
        pieces.emplace_back(text.substr(0, found));
        text.remove_prefix(found + separator.size());
    }
    pieces.emplace_back(text);
    return pieces;
}

std::string join(const std::vector<std::string>& pieces, std::string_view separator) {
    std::string text;
    for (const std::string& piece : pieces) {
        // Compares addresses to recognise the first piece. Testing whether the result is still
        // empty would lose the separator after an empty first piece.
        if (&piece != pieces.data()) {
            text += separator;
        }
        text += piece;
    }
    return text;
}

std::string before(std::string_view text, char separator) {
    return before(text, {&separator, 1});
}

// A failed find gives npos, which substr takes as "up to the end". An empty separator is found at
// 0, so nothing precedes it.
std::string before(std::string_view text, std::string_view separator) {
    return std::string(text.substr(0, text.find(separator)));
}

std::string after(std::string_view text, char separator) {
    return after(text, {&separator, 1});
}

std::string after(std::string_view text, std::string_view separator) {
    const std::size_t found = text.find(separator);
    return found == npos ? std::string() : std::string(text.substr(found + separator.size()));
}

// There is one piece more than there are separators: "aaa" splits at "aa" into "" and "a", which
// counts 1.
int containsCount(std::string_view text, std::string_view search) {
    return static_cast<int>(split(text, search).size()) - 1;
}

// An empty search matches at 0 and puts the replacement in front, whereas replaceAll leaves the
// text as it is.
std::string replaceFirst(std::string_view text, std::string_view search, std::string_view replacement) {
    std::string result(text);
    if (const std::size_t found = text.find(search); found != npos) {
        result.replace(found, search.size(), replacement);
    }
    return result;
}

std::string replaceAll(std::string_view text, std::string_view search, std::string_view replacement) {
    return join(split(text, search), replacement);
}

char32_t Utf8::next(std::string_view text, std::size_t& position) {
    const auto lead = static_cast<unsigned char>(text[position++]);
    // The leading one bits give the sequence length: none for ASCII, one for a continuation byte,
    // two to four for a lead byte. E2 82 AC has length 3 and yields 20AC.
    const int length = std::countl_one(lead);
    if (length == 0) {
        return lead;
    }

    char32_t codePoint = lead & (0xFFu >> length);
    // position has passed only the first byte and moves on only after success, so after an error
    // the following bytes are read afresh.
    std::size_t cursor = position;
    for (int read = 1; read < length; ++read, ++cursor) {
        if (cursor == text.size() || (text[cursor] & 0xC0) != 0x80) {
            return replacementCharacter;
        }
        codePoint = codePoint << 6 | (text[cursor] & 0x3F);
    }
    // Rejects a lone continuation byte, and a code point written in more bytes than it needs: C0
    // 80 decodes to 0, whose length is 1. Lengths above 4 never match either.
    if (length == 1 || length != encodedLength(codePoint) || !isScalarValue(codePoint)) {
        return replacementCharacter;
    }
    position = cursor;
    return codePoint;
}

void Utf8::append(std::string& text, char32_t codePoint) {
    if (!isScalarValue(codePoint)) {
        codePoint = replacementCharacter;
    }
    const int length = encodedLength(codePoint);
    // Only the low byte survives the cast: for length 3 the shift gives 1FE0, hence E0. 20AC then
    // adds its top bits, 2, to make E2.
    const unsigned leadMark = length == 1 ? 0 : 0xFF00u >> length;
    text += static_cast<char>(leadMark | codePoint >> (6 * (length - 1)));
    for (int remaining = length - 2; remaining >= 0; --remaining) {
        text += static_cast<char>(0x80 | (codePoint >> (6 * remaining) & 0x3F));
    }
}

std::u32string Utf8::decode(std::string_view text) {
    std::u32string codePoints;
    for (std::size_t position = 0; position < text.size();) {
        codePoints += next(text, position);
    }
    return codePoints;
}

std::string Utf8::encode(std::u32string_view codePoints) {
    std::string text;
    for (const char32_t codePoint : codePoints) {
        append(text, codePoint);
    }
    return text;
}

// Each byte that starts no valid sequence counts as one.
std::size_t Utf8::length(std::string_view text) {
    return decode(text).size();
}

bool Utf8::isWhiteSpace(char32_t c) {
    if (c < 0x80) {
        return c == ' ' || (c >= '\t' && c <= '\r');
    }
    return c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
           c == 0x202F || c == 0x205F || c == 0x3000;
}

} // namespace ZuEngine
