#pragma once

#include <concepts>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>

/// What the observable collections need to know about their elements, which only have to be copyable.
namespace ZuEngine::elements {

/// Whether `==` works on T. The standard containers declare one whatever they hold, so this looks inside them.
template <class T>
constexpr bool hasEquality = std::equality_comparable<T>;
template <class T>
requires(!std::same_as<typename T::value_type, T>) constexpr bool hasEquality<T> =
    std::equality_comparable<T> && hasEquality<typename T::value_type>;
template <class A, class B>
constexpr bool hasEquality<std::pair<A, B>> = hasEquality<A>&& hasEquality<B>;
template <class... Ts>
constexpr bool hasEquality<std::tuple<Ts...>> = (hasEquality<Ts> && ...);
template <class... Ts>
constexpr bool hasEquality<std::variant<Ts...>> = (hasEquality<Ts> && ...);

/// Equality under which NaN is itself, and values that cannot be compared always differ.
template <class T>
bool same(const T& a, const T& b) {
    if constexpr (std::floating_point<T>)
        return a == b || (a != a && b != b);
    else if constexpr (hasEquality<T>)
        return a == b;
    else
        return false;
}

/// The value that a function gives for the arguments.
template <class F, class... Args>
using Result = std::remove_cvref_t<std::invoke_result_t<F&, const Args&...>>;

} // namespace ZuEngine::elements
