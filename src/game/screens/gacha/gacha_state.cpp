/*
 * Turns the words of a state link into the parameter of the summoning screen, and brings the
 * screen up and down. `showPanel` swaps a missing or foreign parameter for the default group
 * before the base class shows the panel, and `onExit` closes the popups before the base class
 * leaves.
 */
#include "game/screens/gacha/gacha_state.h"

#include "core/singleton.h"
#include "core/text/parse.h"
#include "core/text/strings.h"
#include "framework/tables/records/game_setting_info.h"
#include "game/screens/gacha/gacha_drop_rate_ui.h"
#include "game/screens/gacha/gacha_result_ui.h"
#include "game/screens/widgets/widget_links.h"

namespace Kelvo::Marchfall::UI {

namespace {

struct DefaultGroup : Singleton<DefaultGroup> {
    std::string id;
};

} // namespace

const std::string& GachaState::DEFAULT_GACHA_GROUP_ID() {
    std::string& id = DefaultGroup::instance().id;
    // While the stored id is blank, each call looks the setting up again; once filled it is kept.
    if (isBlank(id)) {
        if (const GameSettingInfo* setting = GameSettingInfo::manager().tryGetValue("defaultGachaGroupId"))
            id = setting->text();
    }
    return id;
}

StateParamPtr GachaState::createStateParam(const std::vector<std::string>& vars) {
    if (vars.size() >= 2)
        return std::make_shared<GachaUI::Param>(vars[0], parseInt(vars[1]));
    if (vars.size() == 1) {
        // A single word is a page if it parses as a number: "3" is page 3 of the default group,
        // while "PetGacha" is that group with -1, which names no page.
        if (const std::optional<int> page = tryParseInt(vars[0]))
            return std::make_shared<GachaUI::Param>(DEFAULT_GACHA_GROUP_ID(), *page);
        return std::make_shared<GachaUI::Param>(vars[0], -1);
    }
    return std::make_shared<GachaUI::Param>(std::string(), -1);
}

void GachaState::showPanel(const StateParamPtr& param, GameStateID prevState) {
    StateParamPtr shown = param;
    // The types must match exactly, so a class derived from `Param` is replaced too.
    if (const auto* given = param.get(); !given || typeid(*given) != typeid(GachaUI::Param)) {
        shown = std::make_shared<GachaUI::Param>(DEFAULT_GACHA_GROUP_ID(), -1);
        updateCurrentState(shown);
    }
    ScreenState::showPanel(shown, prevState);
}

void GachaState::onExit(GameStateID nextState) {
    GachaDropRateUI::instance().stayHidden(); // before the hero's page that may stand in for the rates goes
    WidgetLinks::active().closeCharacter();
    if (GachaDropRateUI::instance().enabled())
        GachaDropRateUI::instance().hidePanel();
    if (GachaResultUI::instance().enabled())
        GachaResultUI::instance().hidePanel();
    ScreenState::onExit(nextState);
}

} // namespace Kelvo::Marchfall::UI
