#pragma once

#include "game/screens/widgets/item_elements.h"
#include "game/screens/widgets/item_lists.h"
#include "game/screens/widgets/view_elements.h"
#include "ui/panels/animated_popup.h"

#include <memory>

namespace ZuEngine {
class Registration;
} // namespace ZuEngine

namespace Kelvo::Marchfall::UI {

/// Shows what the player has just obtained. Rewards that arrive while it is open join those on show.
class RewardNoticeUI final : public AnimatedAsyncPopupPanelElement<GameItemList, bool> {
public:
    static RewardNoticeUI& instance();
    static bool hasInstance();
    RewardNoticeUI(const RewardNoticeUI&) = delete;
    RewardNoticeUI& operator=(const RewardNoticeUI&) = delete;
    RewardNoticeUI() = default;

    static constexpr std::string_view CANVAS_STATE_NORMAL = "normal";

    /// Answers true when the notice closes, and at once when there is nothing to show.
    Future<bool> inquire(const RewardData& rewardData);
    /// Lifts the notice over other layers, until it hides.
    void setCanvasState(std::string_view state) { canvas.setCanvasState(state); }
    void hidePanel() override { hideAndResolve(true); }

private:
    void setData(const GameItemList& items) override;
    void onClickClose() override { hideAndResolve(true); }
    void _hidePanel() override;

    CanvasElement& canvas = add<CanvasElement>("");
    KeyedCollapseGameItemUISequence& rewardList = add<KeyedCollapseGameItemUISequence>("");
    ScrollRectElement& rewardScrollRect = add<ScrollRectElement>("");
};

/// What a consumable holds.
struct ConsumableRewardContent {
    enum class State { DropRate, RewardOption };
    BOOST_DESCRIBE_NESTED_ENUM(State, DropRate, RewardOption)

    State state{};
    std::vector<std::string> parameters; ///< The pool's id, or the item strings to choose from.
};

/// Explains one item.
class TooltipUI final : public AnimatedPopupPanelElement {
public:
    static TooltipUI& instance();
    static bool hasInstance();
    TooltipUI(const TooltipUI&) = delete;
    TooltipUI& operator=(const TooltipUI&) = delete;
    TooltipUI();
    ~TooltipUI() override;

    using ButtonState = ConsumableRewardContent::State;
    static constexpr std::string_view DefaultItemIconState = "default";

    void inquire(const IDisplayableItem& item);
    /// Nothing happens for null.
    void inquire(const DisplayableItemPtr& item);
    /// It tells of an item of the popup behind it, which stays in sight.
    bool coversPopupsBehind() const override { return false; }

private:
    ConsumableItemElement& element = add<ConsumableItemElement>("");
    ButtonElement& closeButton = add<ButtonElement>("closeButton", [this] { hidePanel(); });
    StateButtonElement<ButtonState>& detailButton = add<StateButtonElement<ButtonState>>("detailButton");
    StateControl<std::string>& stateControl = add<StateControl<std::string>>("stateControl");
    /// A relic shard tells what its relic does at the level the player has it, in place of the item's own words.
    std::unique_ptr<Registration> relicDescriptionReg; // by pointer, so that this header needs only the token's name
};

/// Lists the drop rates of a pool, or the rewards that can be chosen.
class ConsumableRewardContentUI final : public AnimatedAsyncPopupPanelElement<ConsumableRewardContent, bool> {
public:
    static ConsumableRewardContentUI& instance();
    static bool hasInstance();
    ConsumableRewardContentUI(const ConsumableRewardContentUI&) = delete;
    ConsumableRewardContentUI& operator=(const ConsumableRewardContentUI&) = delete;
    ConsumableRewardContentUI() = default;

    using Data = ConsumableRewardContent;
    using State = Data::State;
    static constexpr std::string_view dropRateLabel = "dropRate";
    static constexpr std::string_view ANIM_REFRESH_PANEL = "refreshPanel";

    /// Answers false for an unknown pool.
    Future<bool> inquireDropRate(const std::string& dropPoolId);
    Future<bool> inquireSelectableRewards(const std::vector<std::string>& selections);

private:
    void setData(const Data& data) override;
    void onClickClose() override { hideAndResolve(true); }
    void _onNextEnquiryShown() override { playAnimation(ANIM_REFRESH_PANEL); }
    void cleanUp() override { itemList.clearSequence(); }

    StateControl<State>& state = add<StateControl<State>>("");
    ScrollRectElement& scrollRect = add<ScrollRectElement>("");
    UIKeyValueSequence<ButtonElement>& itemList = add<UIKeyValueSequence<ButtonElement>>("");
};

} // namespace Kelvo::Marchfall::UI
