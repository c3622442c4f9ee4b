#pragma once

#include "ui/namespaces.h"

#include <string>
#include <vector>

namespace ZuRuntime::UI {

/// The properties that the shown panels and list items hold and no binder watches, as "Object/Path: route.key": what a
/// misnamed object, a binder's flag left off or an object that never became active leaves behind.
///
/// A callback counts as watched when anything on its route is, since binders only look callbacks up. Whatever lies
/// below an element that is hidden by "enable" is left out, as its binders may not have started yet.
std::vector<std::string> findUnboundKeys();

} // namespace ZuRuntime::UI
