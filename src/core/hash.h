#pragma once

#include <concepts>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

namespace ZuEngine {

template <class... Parts>
std::size_t hashOf(const Parts&... parts);

/// The hash of our containers: a type's own `hash()` member, member by member for pairs and tuples, else `std::hash`.
template <class T>
struct Hash {
    std::size_t operator()(const T& value) const {
        if constexpr (requires {
                          { value.hash() } -> std::convertible_to<std::size_t>;
                      }) {
            return value.hash();
        } else if constexpr (requires { std::tuple_size<T>::value; }) {
            return std::apply([](const auto&... parts) { return hashOf(parts...); }, value);
        } else {
            return std::hash<T>{}(value);
        }
    }
};

/// One hash from several values: `std::size_t hash() const { return hashOf(id, level); }`.
template <class... Parts>
std::size_t hashOf(const Parts&... parts) {
    std::size_t seed = 0;
    ((seed ^= Hash<Parts>{}(parts) + 0x9e3779b97f4a7c15 + (seed << 6) + (seed >> 2)), ...);
    return seed;
}

} // namespace ZuEngine

/// Lets the standard containers take any type that has a `hash()` member as a key.
template <class T>
requires requires(const T& value) {
    { value.hash() } -> std::same_as<std::size_t>;
}
struct std::hash<T> {
    std::size_t operator()(const T& value) const { return value.hash(); }
};
