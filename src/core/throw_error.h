#pragma once

#include <string>
#include <typeinfo>

namespace ZuEngine {

class ErrorPtr;

// The kinds of error that `core/errors.h` and `core/aggregate_exception.h` define, for code that only names them.
class Exception;
class AggregateException;
struct ArgumentException;
struct ArgumentNullException;
struct ArgumentOutOfRangeException;
struct IndexOutOfRangeException;
struct InvalidOperationException;
struct InvalidCastException;
struct KeyNotFoundException;
struct FormatException;
struct OverflowException;
struct DivideByZeroException;
struct NullReferenceException;
struct NotSupportedException;
struct NotImplementedException;
struct TimeoutException;
struct OperationCanceledException;
struct IOException;
struct FileNotFoundException;
struct FileLoadException;

/// Throws an `E` that carries `message`: `throwError<ArgumentException>("Invalid index")`. It is out of line, so that
/// a template that can fail needs none of the error types, and it exists for each kind above but the aggregate.
template <class E>
[[noreturn]] void throwError(std::string message);

/// A new `E` that carries `message`, for code that returns an error or rejects with it rather than throwing it:
/// `promise.reject(newError<KeyNotFoundException>("No such hero"))`. Out of line like `throwError`, and for the same
/// kinds; the caller needs core/error_ptr.h to take the result.
template <class E>
ErrorPtr newError(std::string message);

/// Logs a new `E` that carries `message`, for code that reports a fault and goes on:
/// `logNewError<ArgumentException>("Not a box")`. Out of line like `throwError`, and for the same kinds, so that the
/// caller needs neither the kind nor the handle.
template <class E>
void logNewError(std::string message);

/// The readable, qualified name of a type, as messages of errors give it.
std::string typeNameOf(const std::type_info& type);

} // namespace ZuEngine
