#pragma once

#include "framework/economy/fwd.h"
#include "framework/levels/level_record.h"
#include "game/info/namespaces.h"

/// For level tables whose costs are plain stacks, as those of traits and influence are.
namespace Kelvo::Marchfall::LevelCosts {

/// `levelInc`, or as many levels as are left if those are fewer.
int clampLevelUpToMax(const LevelRecord& record, int levelInc);
/// Those of the next levels, merged. Throws "MAX_LEVEL_REACHED" past the last row.
StackableList getUpgradeCosts(const LevelRecord& record, int levelInc);

} // namespace Kelvo::Marchfall::LevelCosts
