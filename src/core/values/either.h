#pragma once

#include <utility>
#include <variant>

namespace ZuEngine {

/// One of two alternatives, which may be of the same type.
template <class A, class B>
class Either {
public:
    static Either left(A value) { return Either(std::in_place_index<0>, std::move(value)); }
    static Either right(B value) { return Either(std::in_place_index<1>, std::move(value)); }

    /// Calls the function for the side that is held, and gives its result.
    template <class OnLeft, class OnRight>
    auto match(OnLeft onLeft, OnRight onRight) const {
        return value.index() == 0 ? onLeft(std::get<0>(value)) : onRight(std::get<1>(value));
    }

private:
    template <class Side, class Value>
    Either(Side side, Value&& held) : value(side, std::forward<Value>(held)) {}

    std::variant<A, B> value;
};

} // namespace ZuEngine
