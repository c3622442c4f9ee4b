#pragma once

#include <exception>
#include <string>

namespace ZuEngine {

class ErrorPtr;

/// The base of every error that is thrown, or carried in a future or a validation.
class Exception : public std::exception {
public:
    explicit Exception(std::string message = {});
    Exception(std::string message, ErrorPtr innerException);

    const std::string& message() const { return message_; }
    /// A handle on the error that caused this one, or an empty one; taking it needs core/error_ptr.h.
    ErrorPtr innerException() const;
    const char* what() const noexcept override { return message_.c_str(); }

    /// The qualified name of the error's real type.
    std::string typeName() const;
    /// Type, message and causes, for the log.
    virtual std::string toString() const;

private:
    std::string message_;
    // The cause as a handle holds it, kept apart so that every error's header can do without the handle's.
    std::exception_ptr innerThrown_;
    const Exception* innerError_ = nullptr; // the object that `innerThrown_` owns
};

} // namespace ZuEngine
