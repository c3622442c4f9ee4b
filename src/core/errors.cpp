/*
 * Implements the error handles, the texts that errors print and the helpers that throw, wrap or
 * log a new error. Every non-empty handle is built from a `std::exception_ptr`, which owns the
 * error, together with a plain pointer to the same object for reading it. `ErrorPtr::from` makes
 * that pair, and both `currentError` and the converting constructor in the header go through it.
 * An `Exception` stores its cause as the same two parts and joins them into a handle again on
 * request.
 */
#include "core/errors.h"

#include "core/aggregate_exception.h"
#include "core/error_ptr.h"
#include "core/log.h"
#include "core/throw_error.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <stdexcept>

namespace ZuEngine {

// Finds out what was thrown by throwing it again and letting the handlers sort it. A foreign error
// is replaced by a new one of ours, whose conversion to `ErrorPtr` calls this function a second
// time; that call ends in the first handler, so the recursion stops there. The standard types must
// stay ahead of `std::exception`, their base, or it would catch them and their kind would be lost.
ErrorPtr ErrorPtr::from(const std::exception_ptr& thrown) {
    if (!thrown)
        return {};
    try {
        std::rethrow_exception(thrown);
    } catch (const Exception& error) {
        ErrorPtr handle;
        handle.thrown = thrown;
        // The address stays valid after the handler ends because `handle.thrown` shares ownership
        // of the object. Neither member may be replaced without the other.
        handle.error = &error;
        return handle;
    } catch (const std::out_of_range& error) {
        return ArgumentOutOfRangeException(error.what());
    } catch (const std::invalid_argument& error) {
        return ArgumentException(error.what());
    } catch (const std::bad_cast& error) {
        return InvalidCastException(error.what());
    } catch (const std::exception& error) {
        return Exception(error.what());
    } catch (...) {
        return Exception("Unknown error");
    }
}

const Exception& ErrorPtr::operator*() const {
    if (!thrown)
        throw NullReferenceException("There is no error");
    return *error;
}

void ErrorPtr::rethrow() const {
    if (!thrown)
        throw NullReferenceException("There is no error to throw");
    std::rethrow_exception(thrown);
}

ErrorPtr currentError() {
    // Outside a `catch`, `std::current_exception` gives null, which `from` turns into an empty
    // handle.
    return ErrorPtr::from(std::current_exception());
}

ErrorPtr plainError(std::string message) {
    return Exception(std::move(message));
}

Exception::Exception(std::string message) : message_(std::move(message)) {}

Exception::Exception(std::string message, ErrorPtr innerException) : message_(std::move(message)) {
    innerThrown_ = std::move(innerException.thrown);
    // Tests the member just filled, since `innerException.thrown` has been moved from. An empty
    // handle thus leaves both parts null.
    innerError_ = innerThrown_ ? innerException.error : nullptr;
}

ErrorPtr Exception::innerException() const {
    ErrorPtr handle;
    handle.thrown = innerThrown_;
    handle.error = innerError_;
    return handle;
}

std::string Exception::typeName() const {
    // `typeid` on the object, not on the class, gives the most derived type, so a subclass reports
    // its own name without overriding anything.
    return typeNameOf(typeid(*this));
}

// Writes the type, the message if there is one, then the cause on a new line, which adds its own
// cause in turn. A FormatException with the message "bad header" and no cause reads
// "ZuEngine::FormatException: bad header".
std::string Exception::toString() const {
    std::string text = typeName();
    if (!message_.empty())
        text += ": " + message_;
    if (innerThrown_)
        text += "\n  caused by " + innerError_->toString();
    return text;
}

// The first error doubles as the cause. Bases are initialised before members, so `front()` is
// copied into the base before the vector is moved away; an empty vector gives no cause.
AggregateException::AggregateException(std::vector<ErrorPtr> exceptions, std::string message)
    : Exception(std::move(message), exceptions.empty() ? ErrorPtr() : exceptions.front()),
      exceptions_(std::move(exceptions)) {}

std::string AggregateException::toString() const {
    return typeName() + ": " + message() + "\n" + listing();
}

std::string AggregateException::listing() const {
    std::string text;
    // The handles must not be empty: `->` on an empty one throws NullReferenceException, and the
    // listing is lost.
    for (const ErrorPtr& error : exceptions_)
        text += (text.empty() ? "" : "\n") + error->toString();
    return text;
}

std::string typeNameOf(const std::type_info& type) {
    // `__cxa_demangle` allocates its result with `malloc`, hence `std::free` as the deleter. It
    // returns null when it fails, and the raw name is used instead.
    const std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, nullptr),
                                                      std::free);
    return name ? name.get() : type.name();
}

template <class E>
void throwError(std::string message) {
    throw E(std::move(message));
}

template <class E>
ErrorPtr newError(std::string message) {
    // The conversion to `ErrorPtr` keeps the type E, so `as<E>()` on the result still finds it.
    return E(std::move(message));
}

template <class E>
void logNewError(std::string message) {
    LogUtil::logException(E(std::move(message)));
}

// The bodies of these templates are visible only here, so an error type needs a line in each of
// the three lists before other sources can link against the helpers with it. The lists name the
// same types.
template void throwError<Exception>(std::string);
template void throwError<ArgumentException>(std::string);
template void throwError<ArgumentNullException>(std::string);
template void throwError<ArgumentOutOfRangeException>(std::string);
template void throwError<IndexOutOfRangeException>(std::string);
template void throwError<InvalidOperationException>(std::string);
template void throwError<InvalidCastException>(std::string);
template void throwError<KeyNotFoundException>(std::string);
template void throwError<FormatException>(std::string);
template void throwError<OverflowException>(std::string);
template void throwError<DivideByZeroException>(std::string);
template void throwError<NullReferenceException>(std::string);
template void throwError<NotSupportedException>(std::string);
template void throwError<NotImplementedException>(std::string);
template void throwError<TimeoutException>(std::string);
template void throwError<OperationCanceledException>(std::string);
template void throwError<IOException>(std::string);
template void throwError<FileNotFoundException>(std::string);
template void throwError<FileLoadException>(std::string);

template ErrorPtr newError<Exception>(std::string);
template ErrorPtr newError<ArgumentException>(std::string);
template ErrorPtr newError<ArgumentNullException>(std::string);
template ErrorPtr newError<ArgumentOutOfRangeException>(std::string);
template ErrorPtr newError<IndexOutOfRangeException>(std::string);
template ErrorPtr newError<InvalidOperationException>(std::string);
template ErrorPtr newError<InvalidCastException>(std::string);
template ErrorPtr newError<KeyNotFoundException>(std::string);
template ErrorPtr newError<FormatException>(std::string);
template ErrorPtr newError<OverflowException>(std::string);
template ErrorPtr newError<DivideByZeroException>(std::string);
template ErrorPtr newError<NullReferenceException>(std::string);
template ErrorPtr newError<NotSupportedException>(std::string);
template ErrorPtr newError<NotImplementedException>(std::string);
template ErrorPtr newError<TimeoutException>(std::string);
template ErrorPtr newError<OperationCanceledException>(std::string);
template ErrorPtr newError<IOException>(std::string);
template ErrorPtr newError<FileNotFoundException>(std::string);
template ErrorPtr newError<FileLoadException>(std::string);

template void logNewError<Exception>(std::string);
template void logNewError<ArgumentException>(std::string);
template void logNewError<ArgumentNullException>(std::string);
template void logNewError<ArgumentOutOfRangeException>(std::string);
template void logNewError<IndexOutOfRangeException>(std::string);
template void logNewError<InvalidOperationException>(std::string);
template void logNewError<InvalidCastException>(std::string);
template void logNewError<KeyNotFoundException>(std::string);
template void logNewError<FormatException>(std::string);
template void logNewError<OverflowException>(std::string);
template void logNewError<DivideByZeroException>(std::string);
template void logNewError<NullReferenceException>(std::string);
template void logNewError<NotSupportedException>(std::string);
template void logNewError<NotImplementedException>(std::string);
template void logNewError<TimeoutException>(std::string);
template void logNewError<OperationCanceledException>(std::string);
template void logNewError<IOException>(std::string);
template void logNewError<FileNotFoundException>(std::string);
template void logNewError<FileLoadException>(std::string);

} // namespace ZuEngine
