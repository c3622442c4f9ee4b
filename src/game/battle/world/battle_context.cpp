#include "game/battle/world/battle_context.h"

#include "game/battle/world/battle_presenter.h"
#include "runtime/time/game_clock.h"

namespace Kelvo::Marchfall::Dungeon {

BattleContext BattleContext::ofGame() {
    return {EngineClock::instance(), UnscaledEngineClock::instance(), Random::instance(), BattleSinks::instance()};
}

} // namespace Kelvo::Marchfall::Dungeon
