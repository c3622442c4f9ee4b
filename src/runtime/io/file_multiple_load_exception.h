#pragma once

#include "core/error_ptr.h"
#include "core/errors.h"
#include "runtime/namespaces.h"

#include <string>
#include <vector>

namespace ZuRuntime {

/// The failure of a load that tried several servers. Its message lists the failure of each.
class FileMultipleLoadException : public FileLoadException {
public:
    FileMultipleLoadException(const std::string& message, std::vector<ErrorPtr> failures);

    const std::vector<ErrorPtr>& innerExceptions() const { return failures; }

private:
    std::vector<ErrorPtr> failures;
};

} // namespace ZuRuntime
