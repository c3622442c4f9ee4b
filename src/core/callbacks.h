#pragma once

#include <functional>
#include <memory>
#include <utility>

namespace ZuEngine {

/// Calls the callback if there is one. A copy runs, so the callback may replace itself or destroy its owner.
template <class... Params, class... Args>
void dispatch(std::function<void(Params...)> action, Args&&... args) {
    if (action) {
        action(std::forward<Args>(args)...);
    }
}

/// Empties the variable and then calls what it held, which may store a new callback in it.
template <class... Params, class... Args>
void dispatchAndClear(std::function<void(Params...)>& action, Args&&... args) {
    dispatch(std::exchange(action, nullptr), std::forward<Args>(args)...);
}

/// A callback that passes on only the first call made to it or to any of its copies.
template <class Action>
auto onceOnly(Action action) {
    return [action = std::move(action), called = std::make_shared<bool>(false)](auto&&... args) mutable {
        if (!std::exchange(*called, true)) {
            action(std::forward<decltype(args)>(args)...);
        }
    };
}

} // namespace ZuEngine
