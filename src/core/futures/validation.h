#pragma once

#include "core/error_ptr.h"
#include "core/futures/fwd.h"

#include <concepts>
#include <optional>
#include <type_traits>
#include <utility>

namespace ZuEngine {

/// The value of work that has no result: `Future<>` and `Validation<>` carry it.
struct Nothing {
    bool operator==(const Nothing&) const = default;
};

namespace detail {
[[noreturn]] void throwFailureWithoutError();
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
    Validation(ErrorPtr exception) : exception_(std::move(exception)) {
        if (!exception_)
            detail::throwFailureWithoutError();
    }
    template <std::derived_from<Exception> E>
    Validation(E&& exception) : exception_(std::forward<E>(exception)) {}

    static Validation success(T value = T()) { return Validation(std::move(value)); }
    static Validation failure(ErrorPtr exception) { return Validation(std::move(exception)); }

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
            return failure(currentError());
        }
    }

    bool hasException() const { return static_cast<bool>(exception_); }
    const ErrorPtr& exception() const { return exception_; }

    /// A failure answers T's default value; only where T has none does it throw its exception.
    const T& value() const {
        if (value_)
            return *value_;
        if constexpr (std::is_default_constructible_v<T>) {
            static const T absent = T();
            return absent;
        } else {
            exception_.rethrow();
        }
    }

private:
    std::optional<T> value_;
    ErrorPtr exception_;
};

} // namespace ZuEngine
