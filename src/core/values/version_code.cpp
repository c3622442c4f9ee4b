/*
 * Keeps a version as a list of numbers from 0 to 255. Hashing goes through the dotted text, so
 * equal versions hash alike while 1.2 and 1.2.0 are hashed from different texts.
 */
#include "core/values/version_code.h"

#include "core/hash.h"
#include "core/numbers/math.h"
#include "core/text/format.h"
#include "core/text/parse.h"
#include "core/text/strings.h"

namespace ZuEngine {

VersionCode::VersionCode(std::string_view text, char separator) {
    for (const std::string& part : split(text, separator)) {
        codes.push_back(checkedCast<std::uint8_t>(parseInt(part)));
    }
}

std::string VersionCode::toString(std::string_view separator) const {
    return joinString(codes, separator);
}

std::size_t VersionCode::hash() const {
    return hashOf(toString());
}

} // namespace ZuEngine
