#pragma once

#include "framework/namespaces.h"

#include <string_view>

namespace ZuGameEngine::CommandUtil {

/// Runs a button's action from the tables: "ChangeState(state,argument,...)" or "OpenURL(url)". Tells whether the name
/// is known; an action that cannot be carried out only logs why.
bool doAction(std::string_view data);

} // namespace ZuGameEngine::CommandUtil
