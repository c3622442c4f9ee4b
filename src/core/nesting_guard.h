#pragma once

#include "core/throw_error.h"

#include <string>

namespace ZuEngine {

/// Bounds a recursion that data drives, so that a cycle or garbage ends in an error and not in a stack overflow.
class NestingGuard {
public:
    static constexpr int maxDepth = 100;

    /// Counts one level in `depth` while it lives. Throws an `InvalidOperationException` naming `what` past the limit.
    NestingGuard(int& depth, const char* what) : depth(depth) {
        if (depth >= maxDepth)
            throwError<InvalidOperationException>(std::string(what) + " nested too deeply");
        ++depth;
    }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;
    ~NestingGuard() { --depth; }

private:
    int& depth;
};

} // namespace ZuEngine
