/*
 * Defines small state enums, each described to Boost so that its enumerators' names can be read by
 * code, and a helper that turns a bool into one of them. Since views receive those names, renaming
 * an enumerator also means changing the views that match on it.
 */
#pragma once

#include "game/info/namespaces.h"

#include <boost/describe/enum.hpp>

// The looks that many screens share. A view sees the member's name under "state".

namespace Kelvo::Marchfall::UI {

enum class ActiveInactiveState : std::uint8_t { active, inactive };
BOOST_DESCRIBE_ENUM(ActiveInactiveState, active, inactive)

enum class ActiveInactiveLockState : std::uint8_t { active, inactive, locked };
BOOST_DESCRIBE_ENUM(ActiveInactiveLockState, active, inactive, locked)

enum class SelectedState : std::uint8_t { selected, deselected };
BOOST_DESCRIBE_ENUM(SelectedState, selected, deselected)

enum class ClaimState : std::uint8_t { canClaim, claimed, locked };
BOOST_DESCRIBE_ENUM(ClaimState, canClaim, claimed, locked)

enum class UpgradeState : std::uint8_t { inProgress, canUpgrade, max };
BOOST_DESCRIBE_ENUM(UpgradeState, inProgress, canUpgrade, max)

enum class SortingState : std::uint8_t { inactive, ascending, descending };
// `inactive` comes first, so it is what a value-initialized `SortingState` holds.
BOOST_DESCRIBE_ENUM(SortingState, inactive, ascending, descending)

constexpr ActiveInactiveState activeIf(bool isActive) {
    // `TabButtonElement::isSelected` reads this mapping back, so true must stay `active`.
    return isActive ? ActiveInactiveState::active : ActiveInactiveState::inactive;
}

} // namespace Kelvo::Marchfall::UI
