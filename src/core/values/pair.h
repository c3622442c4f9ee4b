#pragma once

#include <compare>
#include <cstddef>
#include <string>

namespace ZuEngine {

// Hashing a Pair or a Triplet takes core/hash.h, which defines this and the hash functors that call `hash()`.
template <class... Parts>
std::size_t hashOf(const Parts&... parts); // NOLINT(readability-redundant-declaration)

/// Two values. Pairs are equal, ordered (first `a`, then `b`) and hashed as far as their members are.
template <class A, class B>
struct Pair {
    A a;
    B b;

    friend bool operator==(const Pair&, const Pair&) requires std::equality_comparable<A> && std::equality_comparable<B>
    = default;
    friend auto operator<=>(const Pair&,
                            const Pair&) requires std::three_way_comparable<A> && std::three_way_comparable<B>
    = default;
    std::size_t hash() const { return hashOf(a, b); }
};

template <class A, class B>
Pair(A, B) -> Pair<A, B>;

/// Three values, compared like a Pair.
template <class A, class B, class C>
struct Triplet {
    A a;
    B b;
    C c;

    auto operator<=>(const Triplet&) const = default;
    std::size_t hash() const { return hashOf(a, b, c); }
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
