#pragma once

#include "core/exception.h"

#include <string>
#include <vector>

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

/// Several failures reported as one. The first is also the inner exception.
class AggregateException : public Exception {
public:
    explicit AggregateException(std::vector<ErrorPtr> exceptions, std::string message = "One or more errors occurred.");

    const std::vector<ErrorPtr>& exceptions() const { return exceptions_; }
    std::string toString() const override;

protected:
    /// The text form of each failure, one a line.
    std::string listing() const;

private:
    std::vector<ErrorPtr> exceptions_;
};

} // namespace ZuEngine
