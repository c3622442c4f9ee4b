#pragma once

#include "game/battle/world/battle_context.h"

#include <functional>

namespace Kelvo::Marchfall::Dungeon {

/// Changes some of a battle's choices and leaves the others, announcing the change as the battle expects.
inline void changeChoices(BattleOptions& options, const std::function<void(BattleOptions::Choices&)>& change) {
    BattleOptions::Choices changed = options.choices();
    change(changed);
    options.set(changed);
}

} // namespace Kelvo::Marchfall::Dungeon
