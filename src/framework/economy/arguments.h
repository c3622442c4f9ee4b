#pragma once

#include "core/errors.h"
#include "framework/namespaces.h"

#include <string>
#include <vector>

namespace ZuGameEngine {

/// An argument that a command cannot do without.
inline const std::string& argumentAt(const std::vector<std::string>& variables, std::size_t index) {
    if (index >= variables.size())
        throw IndexOutOfRangeException("Missing argument " + std::to_string(index + 1));
    return variables[index];
}

} // namespace ZuGameEngine
