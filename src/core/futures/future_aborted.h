#pragma once

#include "core/errors.h"

namespace ZuEngine {

/// The failure of a cancelled or superseded request. It is never reported as unhandled.
class FutureAbortedException : public OperationCanceledException {
public:
    FutureAbortedException() : OperationCanceledException("The operation was canceled.") {}

    static const ErrorPtr& Shared();
};

} // namespace ZuEngine
