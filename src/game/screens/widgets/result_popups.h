#pragma once

#include "core/lifetime.h"
#include "game/info/namespaces.h"

#include <functional>

namespace ZuRuntime::UI {
class UIPanelElement;
}

namespace Kelvo::Marchfall::UI {

/// What the lists share that open a popup of the result of "advance all": the popup's view made ahead, and the popup
/// asked for in the frame after the tap, so that the tap's frame neither opens it nor reads and builds its view.
namespace ResultPopups {

/// Makes the panel's view, hidden, unless it is there or on its way, with the copies that its lists ask for ahead
/// (`preload`), such as the rows of a first view. A load that fails is tried again when the panel is shown.
void prepareView(const UIPanelElement& panel);

/// Calls `inquire` at the routines' next step, which comes in the frame after a tap and after the steps that the tap's
/// frame began, such as the load of another popup's view: a popup that the tap asked for first lies under this one,
/// as it does when both views load. A later call with the same `pending` takes the place of one still waiting, and
/// resetting `pending` calls it off.
void inquireAtNextStep(Lifetime& pending, std::function<void()> inquire);

} // namespace ResultPopups

} // namespace Kelvo::Marchfall::UI
