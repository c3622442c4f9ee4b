#pragma once

#include "framework/namespaces.h"

#include <string>

/// The version of the running game, as saves and requests carry it.
namespace ZuGameEngine::ClientVersionController {

/// The application's own, until another is set.
const std::string& version();
void setVersion(std::string version);

} // namespace ZuGameEngine::ClientVersionController
