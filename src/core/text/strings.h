#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Helpers for UTF-8 text. White space is Unicode's; letter case is that of ASCII, as these serve ids and keys.

namespace ZuEngine {

/// Empty, or only white space.
bool isBlank(std::string_view text);
/// A view into `text`.
std::string_view trim(std::string_view text);
std::string toLower(std::string_view text);
std::string toUpper(std::string_view text);
bool equalsIgnoreCase(std::string_view a, std::string_view b);

/// The pieces between the separators, empty ones included.
std::vector<std::string> split(std::string_view text, char separator);
std::vector<std::string> split(std::string_view text, std::string_view separator);
std::string join(const std::vector<std::string>& pieces, std::string_view separator);

/// What precedes the first separator; the whole text when there is none.
std::string before(std::string_view text, char separator);
std::string before(std::string_view text, std::string_view separator);
/// What follows the first separator; empty when there is none.
std::string after(std::string_view text, char separator);
std::string after(std::string_view text, std::string_view separator);

/// How often `search` occurs without overlapping; 0 when it is empty.
int containsCount(std::string_view text, std::string_view search);
std::string replaceFirst(std::string_view text, std::string_view search, std::string_view replacement);
std::string replaceAll(std::string_view text, std::string_view search, std::string_view replacement);

namespace Utf8 {

constexpr char32_t replacementCharacter = 0xFFFD;

/// Reads the code point at `position`, which must lie inside the text, and moves past it. A byte that starts no valid
/// sequence reads as the replacement character.
char32_t next(std::string_view text, std::size_t& position);
void append(std::string& text, char32_t codePoint);
std::u32string decode(std::string_view text);
std::string encode(std::u32string_view codePoints);
/// The number of code points.
std::size_t length(std::string_view text);
bool isWhiteSpace(char32_t codePoint);

} // namespace Utf8

} // namespace ZuEngine
