/*
 * Groups a global modifier with an identifier and a time span, as plain data.
 */
#pragma once

#include "core/time/date_time.h"
#include "game/stats/global_modifier.h"

#include <string>

namespace Kelvo::Marchfall::Dungeon {

struct GlobalModifier::TimedAction {
    std::string id;
    GlobalModifierPtr modifier;
    TimeSpan duration;
};

} // namespace Kelvo::Marchfall::Dungeon
