#pragma once

#include <memory>

namespace ZuEngine {

/// The base of what is handed to a game state as it is entered, and on to the screen that the state shows.
struct StateParam {
    StateParam() = default;
    StateParam(const StateParam&) = default;
    StateParam& operator=(const StateParam&) = default;
    virtual ~StateParam() = default;

    /// A copy, member by member.
    virtual std::shared_ptr<StateParam> clone() const = 0;
};

using StateParamPtr = std::shared_ptr<StateParam>;

/// Supplies `clone`: `struct ShopParam : StateParamOf<ShopParam> { std::string pageId; };`
template <class Derived, class Base = StateParam>
struct StateParamOf : Base {
    StateParamPtr clone() const override { return std::make_shared<Derived>(static_cast<const Derived&>(*this)); }
};

} // namespace ZuEngine
