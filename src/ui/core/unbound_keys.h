#pragma once

#include "ui/namespaces.h"

#include <string>
#include <vector>

namespace ZuRuntime::UI {

/// The properties that the shown panels and list items hold and no binder watches, as "Object/Path: route.key": what a
/// misnamed object, a binder's flag left off or an object that never became active leaves behind.
///
/// A callback counts as watched when anything on its route is, since binders only look callbacks up.
enum class KeyReach {
    /// Whatever lies below an element that is hidden by "enable" is left out, as its binders may not have started yet,
    /// and so are the keys of a binder that has yet to start, in a part of the view never shown so far (a mode that a
    /// state keeps hidden). Nothing is changed, so a running game may be asked.
    ShownParts,
    /// The hidden parts too: the binders that have yet to start watch their keys for the time of the check, and are let
    /// go again. Their listeners run, as they would when shown, so this is for tests.
    WholeViews,
};
std::vector<std::string> findUnboundKeys(KeyReach reach = KeyReach::ShownParts);

} // namespace ZuRuntime::UI
