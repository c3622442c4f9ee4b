#pragma once

#include <cstdint>
#include <string>

namespace ZuEngine {

class BigInt;

/// An amount as the player sees it. Up to `maxLength` digits (at least three) are shown plainly. Longer numbers show
/// their three leading digits, cut and never rounded, with a suffix per factor of 1000: "1.23k", "45m", "6b", "7t",
/// "8aa" and on to "zy". With `wholeNumber` the digits after the point are left out.
///
/// Past its suffixes a number takes the form "2.14E+9": an int from 10^9, a long from 10^18, a BigInt from 10^2040.
/// The most negative int and long are the exception: they are always written out in full.
std::string toDisplayString(const BigInt& value, int maxLength = 5, bool wholeNumber = false);
std::string toDisplayString(std::int64_t value, int maxLength = 5, bool wholeNumber = false);
std::string toDisplayString(int value, int maxLength = 5, bool wholeNumber = false);

/// The suffix that stands for 10^exponent. Throws KeyNotFoundException when there is none.
std::string getAbbreviation(int exponent);

} // namespace ZuEngine
