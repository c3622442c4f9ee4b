#pragma once

#include <concepts>
#include <cstddef>
#include <exception>
#include <string>
#include <type_traits>
#include <utility>

namespace ZuEngine {

class Exception;

/// A shared handle to one error object, or to none. The object keeps its type and its identity however often it is
/// thrown and caught again, and two handles are equal when they refer to the same object.
///
///     promise.reject(FormatException("bad header"));      // a temporary converts
///     try { ... } catch (...) { keep(currentError()); }   // a caught error is taken with currentError()
///
/// Code that only passes errors along needs no more than this; `core/exception.h` has the class itself.
class ErrorPtr {
public:
    ErrorPtr() = default;
    ErrorPtr(std::nullptr_t) {}

    /// Takes temporaries only: copying a caught reference would lose the error's real type.
    template <typename E>
    requires(!std::is_reference_v<E> && std::is_convertible_v<E*, const Exception*>) ErrorPtr(E&& error)
        : ErrorPtr(from(std::make_exception_ptr(std::forward<E>(error)))) {}

    /// Anything thrown that is not an `Exception` becomes the nearest kind of ours, with the same message.
    static ErrorPtr from(const std::exception_ptr& thrown);

    explicit operator bool() const { return thrown != nullptr; }
    const Exception* get() const { return thrown ? error : nullptr; }
    const Exception& operator*() const;
    const Exception* operator->() const { return &**this; }
    bool operator==(const ErrorPtr& other) const { return get() == other.get(); }

    /// The error as an `E`, or null when it is of another kind.
    template <typename E>
    const E* as() const {
        return dynamic_cast<const E*>(get());
    }
    template <typename E>
    bool is() const {
        return as<E>() != nullptr;
    }

    /// Throws this very object.
    [[noreturn]] void rethrow() const;

private:
    friend class Exception; // keeps its cause as a handle holds it

    std::exception_ptr thrown;
    const Exception* error = nullptr; // the object that `thrown` owns
};

/// The error being handled by the enclosing `catch`; empty outside of one.
ErrorPtr currentError();

/// A plain `Exception` that carries `message`.
ErrorPtr plainError(std::string message);

/// A new `E` made of `args`; the caller includes E's header.
template <std::derived_from<Exception> E = Exception, typename... Args>
ErrorPtr makeError(Args&&... args) {
    return E(std::forward<Args>(args)...);
}

} // namespace ZuEngine
