/*
 * Tests and combines enumeration values as sets of bits. `hasFlag` casts both arguments to the
 * underlying type itself, so it also works for an enumeration that never uses the macro. The macro
 * defines plain functions for the one enumeration it is given, with `|=` and `&=` built on the `|`
 * and `&` beside them. `~` sets every other bit, including those no enumerator names, so its
 * result serves as a mask: `flags &= ~flag` clears `flag`.
 */
#pragma once

#include <type_traits>

namespace ZuEngine {

/// Whether every bit of `flag` is set in `flags`.
template <class E>
requires std::is_enum_v<E>
constexpr bool hasFlag(E flags, E flag) {
    using Bits = std::underlying_type_t<E>;
    // Comparing with `flag`, not with zero, is what demands every bit: flags 6 and flag 3 give 6 &
    // 3 = 2, which is not 3, so the answer is false although one bit matches. A zero `flag` counts
    // as set in any `flags`.
    return (static_cast<Bits>(flags) & static_cast<Bits>(flag)) == static_cast<Bits>(flag);
}

} // namespace ZuEngine

/// Gives an enumeration of flags its bit operators. Use it in the enumeration's namespace.
// E names a type, which takes no parentheses.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define ZU_FLAG_OPERATORS(E)                                                                                           \
    constexpr E operator|(E a, E b) {                                                                                  \
        return E(std::underlying_type_t<E>(a) | std::underlying_type_t<E>(b));                                         \
    }                                                                                                                  \
    constexpr E operator&(E a, E b) {                                                                                  \
        return E(std::underlying_type_t<E>(a) & std::underlying_type_t<E>(b));                                         \
    }                                                                                                                  \
    constexpr E operator~(E a) {                                                                                       \
        return E(~std::underlying_type_t<E>(a));                                                                       \
    }                                                                                                                  \
    constexpr E& operator|=(E& a, E b) {                                                                               \
        return a = a | b;                                                                                              \
    }                                                                                                                  \
    constexpr E& operator&=(E& a, E b) {                                                                               \
        return a = a & b;                                                                                              \
    }
// NOLINTEND(bugprone-macro-parentheses)
