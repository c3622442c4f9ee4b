#pragma once

#include "core/error_ptr.h"

#include <concepts>
#include <exception>
#include <string>
#include <utility>

namespace ZuEngine {

/// The base of every error that is thrown, or carried in a future or a validation.
class Exception : public std::exception {
public:
    explicit Exception(std::string message = {}, ErrorPtr innerException = {});

    const std::string& message() const { return message_; }
    const ErrorPtr& innerException() const { return innerException_; }
    const char* what() const noexcept override { return message_.c_str(); }

    /// The qualified name of the error's real type.
    std::string typeName() const;
    /// Type, message and causes, for the log.
    virtual std::string toString() const;

private:
    std::string message_;
    ErrorPtr innerException_;
};

template <std::derived_from<Exception> E = Exception, typename... Args>
ErrorPtr makeError(Args&&... args) {
    return E(std::forward<Args>(args)...);
}

} // namespace ZuEngine
