#pragma once

#include "core/lifetime.h"
#include "game/info/namespaces.h"

#include <functional>

namespace ZuRuntime::UI {
class UIPanelElement;
}

namespace Kelvo::Marchfall::UI {

/// What the popups that tell the result of a list's "advance all" share, so that the tap's frame does not open them.
namespace ResultPopups {

/// Makes the panel's view, hidden, unless it is there or on its way. A load that fails is tried again when the panel
/// is shown.
void prepareView(const UIPanelElement& panel);

/// Calls `inquire` at the routines' next step, which comes in the frame after a tap and after the steps that the tap's
/// frame began, such as the load of another popup's view: a popup that the tap asked for first lies under this one,
/// as it does when both views load. Ending `pending` calls it off.
void inquireAtNextStep(const Lifetime& pending, std::function<void()> inquire);

} // namespace ResultPopups

} // namespace Kelvo::Marchfall::UI
