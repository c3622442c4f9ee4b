#pragma once

#include "core/io/files.h"

namespace ZuEngine {

/// The hash that tells one content of a file from another. Its text form is 32 hexadecimal digits.
struct Hash128 {
    static Hash128 of(ByteSpan bytes);
    static std::optional<Hash128> tryParse(std::string_view text);

    std::string toString() const;
    bool operator==(const Hash128&) const = default;

    std::uint64_t high = 0;
    std::uint64_t low = 0;
};

} // namespace ZuEngine
