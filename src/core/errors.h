#pragma once

#include "core/exception.h"

namespace ZuEngine {

// clang-format off
/// A bad argument; also a duplicate key.
struct ArgumentException : Exception { using Exception::Exception; };
struct ArgumentNullException : ArgumentException { using ArgumentException::ArgumentException; };
struct ArgumentOutOfRangeException : ArgumentException { using ArgumentException::ArgumentException; };
struct IndexOutOfRangeException : Exception { using Exception::Exception; };
struct InvalidOperationException : Exception { using Exception::Exception; };
struct InvalidCastException : Exception { using Exception::Exception; };
struct KeyNotFoundException : Exception { using Exception::Exception; };
struct FormatException : Exception { using Exception::Exception; };
struct OverflowException : Exception { using Exception::Exception; };
struct DivideByZeroException : Exception { using Exception::Exception; };
struct NullReferenceException : Exception { using Exception::Exception; };
struct NotSupportedException : Exception { using Exception::Exception; };
struct NotImplementedException : Exception { using Exception::Exception; };
struct TimeoutException : Exception { using Exception::Exception; };
struct OperationCanceledException : Exception { using Exception::Exception; };
struct IOException : Exception { using Exception::Exception; };
struct FileNotFoundException : IOException { using IOException::IOException; };
struct FileLoadException : IOException { using IOException::IOException; };
// clang-format on

} // namespace ZuEngine
