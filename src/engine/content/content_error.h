#pragma once

#include "core/exception.h"

#include <string>

namespace Engine {

struct SourceLocation;

/// Content that is missing, damaged or wrong. The message reads "file:line: reason".
class ContentError : public ZuEngine::Exception {
public:
    explicit ContentError(const std::string& reason);
    ContentError(const SourceLocation& where, const std::string& reason);
};

} // namespace Engine
