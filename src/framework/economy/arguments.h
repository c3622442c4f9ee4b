#pragma once

#include "core/throw_error.h"
#include "framework/namespaces.h"

#include <string>
#include <vector>

namespace ZuGameEngine {

/// An argument that a command cannot do without.
inline const std::string& argumentAt(const std::vector<std::string>& variables, std::size_t index) {
    if (index >= variables.size())
        throwError<IndexOutOfRangeException>("Missing argument " + std::to_string(index + 1));
    return variables[index];
}

} // namespace ZuGameEngine
