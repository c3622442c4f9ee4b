#pragma once

#include "game/stats/global_modifier.h"

#include <map>

namespace Kelvo::Marchfall::CodexHelper {

struct Stat_PercentChange {
    float sumOfBaseAddValue = 0;
    float sumOfBaseAddPercent = 0;
    float sumOfBaseMultiPercent = 0;
};
using UnitStatPercentChange = std::map<Dungeon::GlobalModifier::Stat, Stat_PercentChange>;

/// The codex's bonuses summed by stat, for the list of all effects. A stat without a bonus has no entry.
UnitStatPercentChange getCodexStatPercentageIncreaseComponent();

} // namespace Kelvo::Marchfall::CodexHelper
