#pragma once

#include "core/futures/validation.h"

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace ZuEngine {

/// Reports how far some work is, from 0 to 1.
using ProgressFn = std::function<float()>;
using MapProgressFn = std::function<float(float)>;
using CombineProgressFn = std::function<float(float, float)>;

namespace PromiseLogging {
/// Failures of exactly this type are no longer reported when nobody listens to them.
void mute(const std::type_info& type);
} // namespace PromiseLogging

namespace detail {

/// Everything that a promise and its futures share, except the value.
class FutureStateBase {
public:
    using Handler = std::function<void(const FutureStateBase&)>;
    enum class Trigger { Completion, Success, Failure };

    bool isCompleted() const { return completed; }
    bool hasException() const { return static_cast<bool>(exception_); }
    const ErrorPtr& exception() const { return exception_ ? *exception_ : noError(); }
    const HeldError& heldException() const { return exception_; }
    float progress() const;
    void setProgressFn(ProgressFn progressFn);

    /// Keeps `handler` for the completion, or settles it at once when that is past.
    void attach(Trigger trigger, Handler handler);
    /// Runs the completion handlers, then those of the success or the failure.
    void complete(HeldError exception);

    /// For futures that are made with their outcome and never had a promise.
    void completeReadyMade(HeldError exception);
    bool isReadyMade() const { return readyMade; }

    void requireSuccess() const;

private:
    struct Attached {
        Trigger trigger;
        Handler handler;
    };

    Trigger outcomeTrigger() const { return exception_ ? Trigger::Failure : Trigger::Success; }

    std::vector<Attached> handlers;
    ProgressFn getProgress;
    HeldError exception_;
    bool completed = false;
    bool readyMade = false;
};

template <typename T>
struct FutureState final : FutureStateBase {
    static const Validation<T>& outcomeOf(const FutureStateBase& state) {
        return *static_cast<const FutureState&>(state).outcome;
    }

    std::optional<Validation<T>> outcome;
};

/// Follows the progress of `source` without keeping it alive.
ProgressFn progressOf(std::weak_ptr<const FutureStateBase> source, MapProgressFn mapProgress);
ProgressFn combineProgress(ProgressFn first, ProgressFn second, CombineProgressFn combine);
FutureStateBase::Handler failureLogger(std::string message, bool asException);
[[noreturn]] void throwNoFuture();

/// Calls `callback` with `value`, or without it when it takes no argument.
template <typename Callback, typename T>
decltype(auto) callWith(Callback& callback, [[maybe_unused]] const T& value) {
    if constexpr (std::is_invocable_v<Callback&, const T&>)
        return callback(value);
    else
        return callback();
}

/// Whether an optional callback was given: a `std::function` may be empty.
template <typename Callback>
bool isGiven([[maybe_unused]] const Callback& callback) {
    if constexpr (requires { callback.target_type(); })
        return static_cast<bool>(callback);
    else
        return true;
}

/// The result of `callback`, or `value` itself when it has none.
template <typename Callback, typename T>
auto mapValue(Callback& callback, const T& value) {
    if constexpr (std::is_void_v<decltype(callWith(callback, value))>) {
        if (isGiven(callback))
            callWith(callback, value);
        return value;
    } else {
        return callWith(callback, value);
    }
}

} // namespace detail
} // namespace ZuEngine
