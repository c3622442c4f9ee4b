#pragma once

#include "core/futures/fwd.h"

#include <concepts>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace ZuEngine {

class Exception;

/// The value of work that has no result: `Future<>` and `Validation<>` carry it.
struct Nothing {
    bool operator==(const Nothing&) const = default;
};

namespace detail {
[[noreturn]] void throwFailureWithoutError();

/// How an outcome and a future's state keep their error: a shared handle on an `ErrorPtr`, empty on success. It needs
/// only the handle's name, so code that passes outcomes and futures along compiles without core/error_ptr.h; what
/// looks into an error includes that. Copying an empty one touches no counter.
using HeldError = std::shared_ptr<const ErrorPtr>;

/// Throws `ArgumentNullException` for an empty `error`: a failure needs one.
HeldError holdFailure(const ErrorPtr& error);
/// What `ErrorPtr::from` makes of `thrown`, which is not empty.
HeldError holdThrown(const std::exception_ptr& thrown);
HeldError holdMessage(std::string message);
/// The empty handle that `exception()` answers on success.
const ErrorPtr& noError();
[[noreturn]] void rethrow(const HeldError& error);
} // namespace detail

/// The outcome of one piece of work: a value, or the error that prevented it. Player operations return one, and
/// completion handlers of futures receive one. Both a value and an error convert:
///
///     if (!owned) return SanityCheckException("CHARACTER_NOT_OWNED");
///     return Validation<>::success();
template <typename T>
class Validation {
public:
    Validation(T value) : value_(std::move(value)) {}
    Validation(const ErrorPtr& exception) : exception_(detail::holdFailure(exception)) {}
    template <std::derived_from<Exception> E>
    Validation(E&& exception) : exception_(detail::holdThrown(std::make_exception_ptr(std::forward<E>(exception)))) {}

    static Validation success(T value = T()) { return Validation(std::move(value)); }
    static Validation failure(const ErrorPtr& exception) { return Validation(exception); }
    template <std::derived_from<Exception> E>
    static Validation failure(E&& exception) {
        return Validation(std::forward<E>(exception));
    }
    /// A failure with a plain `Exception` that carries `message`.
    static Validation failure(std::string message) { return failure(detail::holdMessage(std::move(message))); }
    /// A failure with an error that is already held, as a future's state passes it on.
    static Validation failure(detail::HeldError exception) {
        if (!exception)
            detail::throwFailureWithoutError();
        return Validation(Held{std::move(exception)});
    }

    /// The result of `getValue`, or whatever it throws.
    template <typename GetValue>
    static Validation of(GetValue&& getValue) {
        try {
            if constexpr (std::is_void_v<decltype(getValue())>) {
                getValue();
                return success();
            } else {
                return success(getValue());
            }
        } catch (...) {
            return failure(detail::holdThrown(std::current_exception()));
        }
    }

    bool hasException() const { return static_cast<bool>(exception_); }
    const ErrorPtr& exception() const { return exception_ ? *exception_ : detail::noError(); }
    /// The error's handle itself, for passing this failure on as another one with no new handle.
    const detail::HeldError& heldException() const { return exception_; }

    /// A failure answers T's default value; only where T has none does it throw its exception.
    const T& value() const {
        if (value_)
            return *value_;
        if constexpr (std::is_default_constructible_v<T>) {
            static const T absent = T();
            return absent;
        } else {
            detail::rethrow(exception_);
        }
    }

private:
    struct Held {
        detail::HeldError exception;
    };
    explicit Validation(Held held) : exception_(std::move(held.exception)) {}

    std::optional<T> value_;
    detail::HeldError exception_;
};

} // namespace ZuEngine
