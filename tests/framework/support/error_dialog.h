#pragma once

#include "core/futures/fwd.h"
#include "framework/errors/error_handler.h"

#include <functional>

namespace ZuGameEngine {

/// Installs an error dialog that the test answers: each error that reaches the player goes to `answer`.
void answerErrorsWith(std::function<Future<ErrorResolution>(const ErrorPtr& error, ErrorResolution options)> answer);

/// As above, for a test whose dialog answers at once; its sources then need no futures.
void answerErrorsAtOnce(std::function<ErrorResolution(const ErrorPtr& error, ErrorResolution options)> answer);

} // namespace ZuGameEngine
