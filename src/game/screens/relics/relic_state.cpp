#include "game/screens/relics/relic_state.h"

#include "game/screens/relics/relic_popups.h"

namespace Kelvo::Marchfall::UI {

void RelicState::onExit(GameStateID nextState) {
    if (RelicDropRateUI::hasInstance() && RelicDropRateUI::instance().enabled())
        RelicDropRateUI::instance().hidePanel();
    // The results first: closing them tells a rise of the summon, which goes with the screen too.
    if (RelicUpgradeResultUI::hasInstance() && RelicUpgradeResultUI::instance().enabled())
        RelicUpgradeResultUI::instance().hidePanel();
    if (RelicSummonLevelUpUI::hasInstance() && RelicSummonLevelUpUI::instance().enabled())
        RelicSummonLevelUpUI::instance().hidePanel();
    ScreenState::onExit(nextState);
}

} // namespace Kelvo::Marchfall::UI
