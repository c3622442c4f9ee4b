#pragma once

#include "core/singleton.h"
#include "framework/economy/fwd.h"
#include "game/screens/widgets/states.h"
#include "ui/core/sequence.h"
#include "ui/elements/interactive.h"
#include "ui/elements/state.h"
#include "ui/panels/animated_popup.h"

#include <map>

namespace ZuGameEngine {
struct ClientDropPoolPortionInfo;
struct GachaInfo;
} // namespace ZuGameEngine

namespace Kelvo::Marchfall::UI {

/// One rarity of the drop-rate list, with its items. A tap on its heading folds it.
class GachaDropRateUI_PoolElement;

/// What one summon of a page can bring at one level of its group, with the chance of each item for every summon,
/// grouped by rarity. Nested pools are walked, so an item reached by several ways is listed once with the sum.
class GachaDropRateUI final : public AnimatedPopupPanelElement, public Singleton<GachaDropRateUI> {
public:
    static constexpr std::string_view levelLabel = "level";

    struct ItemDropRateData {
        GameItemPtr item;
        float dropRate = 0; ///< a share of 1
        bool isPickUp = false;
    };
    struct RawDropRateData {
        std::string variable; ///< the item's arguments, unresolved
        float dropRate = 0;
        bool isPickUp = false;
    };
    struct DropItemRarityGroup {
        int rarity = 0;
        float dropRate = 0;
        std::vector<ItemDropRateData> datas;
    };
    /// By template id, and by variable, in the order first met.
    using ItemRates = std::vector<ItemDropRateData>;
    using RawRates = std::vector<RawDropRateData>;

    GachaDropRateUI();

    /// At the group's present level, within the levels that have pools. Nothing happens for an unknown page.
    void inquire(const std::string& pageId);
    void setGachaDropInfo(int level, const GachaInfo& gachaInfo);

    /// The rates of every item of a pool, given its total weight; throws for a resolver it does not know.
    static ItemRates getItemRates(const std::string& dropPoolId);
    static void resolve(const ClientDropPoolPortionInfo& portion, int totalDropPortions, ItemRates& results);
    static void resolveRandomVariable(const std::string& variable, float parentDropRate, bool isPickUp,
                                      RawRates& results);
    static void getItemDropRates(const std::vector<ClientDropPoolPortionInfo>& dropInfos, int totalDropPortions,
                                 float parentDropRate, bool isPickUp, RawRates& results);
    static void combineResult(ItemRates& results, const ItemDropRateData& data);
    static void combineResult(RawRates& results, const RawDropRateData& data);
    static bool getIsPickUp(const ClientDropPoolPortionInfo& portion);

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

    explicit GachaDropRateUI_PoolElement(const GachaDropRateUI::DropItemRarityGroup& group);

    void showDetail(bool active) { activeState.setCurrentState(activeIf(active)); }
    void toggleDetail() { showDetail(activeState.currentState() != ActiveInactiveState::active); }
    static std::shared_ptr<UIElement> createElement(const GachaDropRateUI::ItemDropRateData& data);

private:
    StateControl<int>& rarity = add<StateControl<int>>("rarity");
    StateControl<ActiveInactiveState>& activeState = add<StateControl<ActiveInactiveState>>("");
    ButtonElement& button = add<ButtonElement>("", [this] { toggleDetail(); });
};

} // namespace Kelvo::Marchfall::UI
