#pragma once

#include "core/errors.h"

#include <string>

namespace ZuEngine {

/// A file operation that the system refused, with its `errno` value. A missing file is a FileNotFoundException.
struct FileSystemException : IOException {
    FileSystemException(std::string message, int errorNumber)
        : IOException(std::move(message)), errorNumber(errorNumber) {}

    int errorNumber;
};

} // namespace ZuEngine
