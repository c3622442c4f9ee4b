#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// Numbers from text, whatever the locale. White space around the text and a leading sign are allowed; a float may also
// have a decimal point, an exponent and commas between thousands, or be "NaN" or "Infinity".

namespace ZuEngine {

std::optional<int> tryParseInt(std::string_view text);
std::optional<std::int64_t> tryParseLong(std::string_view text);
std::optional<float> tryParseFloat(std::string_view text);
std::optional<double> tryParseDouble(std::string_view text);
/// "true" or "false" in any letter case.
std::optional<bool> tryParseBool(std::string_view text);

/// These throw FormatException, or OverflowException for a number that does not fit.
int parseInt(std::string_view text);
std::int64_t parseLong(std::string_view text);
float parseFloat(std::string_view text);
double parseDouble(std::string_view text);
bool parseBool(std::string_view text);

} // namespace ZuEngine
