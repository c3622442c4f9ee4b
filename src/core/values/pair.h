#pragma once

#include <compare>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <fmt/core.h>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ZuEngine {

namespace detail {

/// An optional value or a pointer.
template <class T>
concept MaybeAbsent = requires(const T& part) {
    static_cast<bool>(part);
    *part;
};

/// A value's text: its own `toString()`, a text as it is, a number in its shortest form, and nothing for an absent
/// reference or value.
template <class T>
std::string partText(const T& part) {
    if constexpr (std::same_as<T, std::nullopt_t> || std::same_as<T, std::nullptr_t>) {
        return {};
    } else if constexpr (std::same_as<T, bool>) {
        return part ? "True" : "False";
    } else if constexpr (requires { std::string(part.toString()); }) {
        return std::string(part.toString());
    } else if constexpr (std::convertible_to<const T&, std::string_view>) {
        return std::string(std::string_view(part));
    } else if constexpr (MaybeAbsent<T>) {
        return part ? partText(*part) : std::string();
    } else {
        return fmt::format("{}", part);
    }
}

/// A value's hash as a 32-bit number: a 32-bit integer is its own hash, a flag 1 or 0.
template <class T>
std::int32_t partHash(const T& part) {
    if constexpr (std::same_as<T, bool>)
        return part ? 1 : 0;
    else if constexpr (requires { part.hash(); })
        return static_cast<std::int32_t>(part.hash());
    else
        return static_cast<std::int32_t>(std::hash<T>{}(part));
}

} // namespace detail

/// Two values. Pairs are equal and ordered (first `a`, then `b`) as far as their members are. Their hash combines
/// the members' hashes alone, without regard to their order: (3, 5) and (5, 3) both hash to 6, and (7, 7) to 0.
template <class A, class B>
struct Pair {
    A a;
    B b;

    friend bool operator==(const Pair&, const Pair&) requires std::equality_comparable<A> && std::equality_comparable<B>
    = default;
    friend auto operator<=>(const Pair&,
                            const Pair&) requires std::three_way_comparable<A> && std::three_way_comparable<B>
    = default;
    std::size_t hash() const { return static_cast<std::uint32_t>(hash32()); }
    std::int32_t hash32() const { return detail::partHash(a) ^ detail::partHash(b); }
    /// "(3, 5)"; an absent member leaves its place empty: "(3, )".
    std::string toString() const { return "(" + detail::partText(a) + ", " + detail::partText(b) + ")"; }
};

template <class A, class B>
Pair(A, B) -> Pair<A, B>;

/// Three values, compared like a Pair. It reads as a pair of its first two and its third: "((1, 2), 3)".
template <class A, class B, class C>
struct Triplet {
    A a;
    B b;
    C c;

    auto operator<=>(const Triplet&) const = default;
    /// The hash of the texts of the first two's pair hash and the third's hash, written one after the other.
    std::size_t hash() const {
        return std::hash<std::string>{}(std::to_string(Pair<A, B>{a, b}.hash32()) +
                                        std::to_string(detail::partHash(c)));
    }
    std::string toString() const { return "(" + Pair<A, B>{a, b}.toString() + ", " + detail::partText(c) + ")"; }
};

template <class A, class B, class C>
Triplet(A, B, C) -> Triplet<A, B, C>;

/// A composite key of table rows, such as a codex group and a hero.
struct StringPair {
    std::string key;
    std::string value;

    auto operator<=>(const StringPair&) const = default;
    std::size_t hash() const;
    std::string toString() const;
};

/// A composite key of table rows, such as a world and a stage number.
struct StringIntPair {
    std::string key;
    int value = 0;

    auto operator<=>(const StringIntPair&) const = default;
    std::size_t hash() const;
    std::string toString() const;
};

struct IntPair {
    int value1 = 0;
    int value2 = 0;

    auto operator<=>(const IntPair&) const = default;
    std::size_t hash() const;
    std::string toString() const;
};

} // namespace ZuEngine
