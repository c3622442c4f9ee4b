#pragma once

#include "core/exception.h"

namespace Playtest {

/// A step of a script that did not come out as it should.
struct StepFailure : ZuEngine::Exception {
    using ZuEngine::Exception::Exception;
};

} // namespace Playtest
