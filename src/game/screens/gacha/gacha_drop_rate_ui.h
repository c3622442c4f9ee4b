#pragma once

#include "core/singleton.h"
#include "game/features/gacha/gacha_drop_rates.h"
#include "game/screens/widgets/states.h"
#include "ui/core/sequence.h"
#include "ui/elements/interactive.h"
#include "ui/elements/state.h"
#include "ui/panels/animated_popup.h"

#include <map>

namespace ZuGameEngine {
struct GachaInfo;
}

namespace Kelvo::Marchfall::UI {

/// One rarity of the drop-rate list, with its items. A tap on its heading folds it.
class GachaDropRateUI_PoolElement;

/// What one summon of a page can bring at one level of its group, with the chance of each item for every summon,
/// grouped by rarity, as the gacha feature works them out.
class GachaDropRateUI final : public AnimatedPopupPanelElement, public Singleton<GachaDropRateUI> {
public:
    static constexpr std::string_view levelLabel = "level";

    GachaDropRateUI();

    /// At the group's present level, within the levels that have pools. Nothing happens for an unknown page.
    void inquire(const std::string& pageId);
    void setGachaDropInfo(int level, const GachaInfo& gachaInfo);

private:
    ButtonElement& clostButton = add<ButtonElement>("closeButton", [this] { hidePanel(); });
    ButtonElement& previousLevelButton = add<ButtonElement>("previousLevelButton");
    ButtonElement& nextLevelButton = add<ButtonElement>("nextLevelButton");
    StateControl<std::string>& gachaState = add<StateControl<std::string>>("");
    UISequence<GachaDropRateUI_PoolElement>& list;
    ScrollRectElement& scrollRect = add<ScrollRectElement>("");
};

class GachaDropRateUI_PoolElement final : public UISequence<UIElement> {
public:
    static constexpr std::string_view rateLabel = "rate";
    static constexpr std::string_view dropRateLabel = "dropRate";

    explicit GachaDropRateUI_PoolElement(const GachaDropRates::RarityGroup& group);

    void showDetail(bool active) { activeState.setCurrentState(activeIf(active)); }
    void toggleDetail() { showDetail(activeState.currentState() != ActiveInactiveState::active); }
    static std::shared_ptr<UIElement> createElement(const GachaDropRates::ItemDropRate& data);

private:
    StateControl<int>& rarity = add<StateControl<int>>("rarity");
    StateControl<ActiveInactiveState>& activeState = add<StateControl<ActiveInactiveState>>("");
    ButtonElement& button = add<ButtonElement>("", [this] { toggleDetail(); });
};

} // namespace Kelvo::Marchfall::UI
