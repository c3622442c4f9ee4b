/*
 * Gives the three key structs a hash over both of their fields, the same fields their equality
 * compares, and a labelled text that names the type and shows both values.
 */
#include "core/values/pair.h"

#include "core/hash.h"

#include <fmt/core.h>

namespace ZuEngine {

std::size_t StringPair::hash() const {
    return hashOf(key, value);
}

std::size_t StringIntPair::hash() const {
    return hashOf(key, value);
}

std::size_t IntPair::hash() const {
    return hashOf(value1, value2);
}

std::string StringPair::toString() const {
    return fmt::format("[StringPair: key={}, value={}]", key, value);
}

std::string StringIntPair::toString() const {
    return fmt::format("[StringIntPair: key={}, value={}]", key, value);
}

std::string IntPair::toString() const {
    return fmt::format("[IntPair: value1={}, value2={}]", value1, value2);
}

} // namespace ZuEngine
