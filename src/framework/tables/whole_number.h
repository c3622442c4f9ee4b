#pragma once

#include "framework/namespaces.h"

#include <optional>
#include <string_view>

namespace ZuEngine {
class BigInt;
}

namespace ZuGameEngine {

/// A big number as tables write it: digits, then optionally a "." with only zeros after it, then optionally an
/// exponent, as in "7.0" or "15e3". Nothing for any other text, such as one with a sign or a blank.
std::optional<BigInt> tryParseWholeNumber(std::string_view text);

} // namespace ZuGameEngine
