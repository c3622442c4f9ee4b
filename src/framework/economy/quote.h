#pragma once

#include "framework/economy/fwd.h"
#include "framework/namespaces.h"

#include <string>

namespace ZuEngine {
class ErrorPtr;
} // namespace ZuEngine

namespace ZuGameEngine {

/// What an operation of the player would take if it were done now, or why it may not be done. A screen's button takes
/// its state from the quote, and the controller's operation is the same quote applied, so that what the button offers
/// and what the controller allows cannot disagree. The quote of an operation derives from this one and adds what the
/// operation gives.
struct Quote {
    StackableList costs; ///< Merged, and known even when the player cannot pay them, for the button to show.
    /// Empty when the operation may go ahead, or else the key of the error that it would fail with, such as
    /// "MAX_LEVEL_REACHED" or "NOT_ENOUGH_COSTS".
    std::string refusal;
    /// Whether the refusal is of a request that the screens should never make, which the error tells as a failed sanity
    /// check; otherwise it is one of the ordinary course of play.
    bool isSanityFailure = true;

    bool isAllowed() const { return refusal.empty(); }
    /// Whether the player could go ahead if only they had the costs.
    bool lacksOnlyCosts() const;
    /// The error that the operation fails with. It is made only when the operation is applied: a quote that sets a
    /// button's state must not log, nor raise the sanity errors that stop the auto-save.
    ErrorPtr error() const;
};

/// `costs` merged, refused when the player cannot pay them.
Quote quoteCosts(const StackableList& costs);

} // namespace ZuGameEngine
