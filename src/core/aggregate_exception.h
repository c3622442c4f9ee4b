#pragma once

#include "core/error_ptr.h"
#include "core/exception.h"

#include <string>
#include <vector>

namespace ZuEngine {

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
