#pragma once

#include "core/futures/fwd.h"
#include "core/observable/fwd.h"
#include "core/state_param.h"
#include "game/features/consumables/consumable_controller.h"
#include "game/features/items/stacks.h"
#include "game/screens/states/screen_state.h"
#include "game/screens/widgets/item_elements.h"
#include "game/screens/widgets/notification_elements.h"
#include "game/screens/widgets/quantity_picker.h"
#include "ui/core/sequence.h"
#include "ui/elements/interactive.h"
#include "ui/elements/selection.h"
#include "ui/layout/rect_following.h"
#include "ui/panels/panel.h"
#include "ui/panels/request_popup.h"

namespace Kelvo::Marchfall::UI {

using ConsumablePtr = std::shared_ptr<const ConsumableItem>;

/// The answer of the popup that offers a choice: which option, and how many of the item to open.
struct UseRewardSelectableConsumableParam : UseConsumableParam {};

/// The owned consumables of one category. Tapping one asks how many to use, and what to take where the item offers
/// a choice; this screen then uses them and shows what they gave.
class InventoryUI final : public UIPanelElement {
public:
    static InventoryUI& instance();
    static bool hasInstance();
    InventoryUI(const InventoryUI&) = delete;
    InventoryUI& operator=(const InventoryUI&) = delete;

    struct Param : StateParamOf<Param> {
        Param() = default;
        Param(ConsumableCategory category, Action backButtonCallback)
            : category(category), backButtonCallback(std::move(backButtonCallback)) {}

        ConsumableCategory category = ConsumableCategory::Potion;
        Action backButtonCallback;
    };

    /// One owned consumable, with its red dot and the anchor by which a tutorial finds it.
    class ItemElement final : public ConsumableItemElement {
    public:
        explicit ItemElement(const ConsumableItem& item);

        const std::string templateId;

    private:
        NotificationElement& notification = add<NotificationElement>("notification");
        ScopeRequestElement& scopeRequest = add<ScopeRequestElement>("");
    };

    InventoryUI();

    void hidePanel() override;
    void setCategory(ConsumableCategory category);
    /// Puts the back action on the close button again.
    void resetBackButtonCallback();
    void cancelEnquiry();

    /// The arguments of the first "SelectReward" action, if there is one.
    static bool tryGetSelectRewardAction(const std::vector<std::string>& actions, std::vector<std::string>& selections);

    ConsumableCategory category() const { return category_; }
    const Seq<std::shared_ptr<ItemElement>>& items() const;

private:
    void onPanelShown(const StateParamPtr& param, int prevState) override;
    std::shared_ptr<ItemElement> createElement(const ConsumablePtr& item);
    void onItemClicked(const std::string& templateId);
    void onItemCancelled();
    void handleUseConsumable(const Validation<UseConsumableParam>& answer);
    void handleUseSelectRewardConsumable(const Validation<UseRewardSelectableConsumableParam>& answer);
    void finishUse();

    ButtonElement& closeButton = add<ButtonElement>("closeButton");
    UIElement& emptyText = add<UIElement>("emptyText");
    UISequence<ItemElement>& itemList = add<UISequence<ItemElement>>("");
    ScrollRectElement& scrollRect = add<ScrollRectElement>("");
    SelectionToggler<ItemElement> itemSelector{true};
    GroupPtr<ConsumableCategory, ConsumablePtr> sortedConsumableItemGroup;
    SeqPtr<std::shared_ptr<ItemElement>> shownItems;
    Registration emptyReg;
    Action backButtonCallback;
    ConsumableCategory category_ = ConsumableCategory::Potion;
};

/// Asks how many of a consumable to use.
class InventoryConsumeUI final : public AsyncRequestAnimatedPopupPanelElement<UseConsumableParam> {
public:
    static InventoryConsumeUI& instance();
    static bool hasInstance();
    InventoryConsumeUI(const InventoryConsumeUI&) = delete;
    InventoryConsumeUI& operator=(const InventoryConsumeUI&) = delete;

    InventoryConsumeUI();

    /// Starts at `useAmount`, or at the most that can be used when that is 0.
    Future<UseConsumableParam> inquire(const ConsumableItem& consumableItem, int useAmount);
    void setDetailButton(const ConsumableInfo& info);
    static bool isRollDropPoolAction(const std::string& action);

    int amount() const { return selection.amount(); }

private:
    void _hidePanel() override;

    StateControl<ConsumableCategory>& state = add<StateControl<ConsumableCategory>>("");
    ConsumableItemElement& item = add<ConsumableItemElement>("item");
    AddMinusMinMaxButtonSelectionElement& selection = add<AddMinusMinMaxButtonSelectionElement>("selection");
    SliderElement& slider = add<SliderElement>("selection");
    ButtonElement& closeButton = add<ButtonElement>("closeButton", [this] { hidePanel(); });
    ButtonElement& confirmButton = add<ButtonElement>("confirmButton");
    ScopeRequestElement& confirmScope = confirmButton.add<ScopeRequestElement>("");
    ButtonElement& detailButton = add<ButtonElement>("detailButton");
    TextElement& cooldown = add<TextElement>("cooldown");
    TextElement& duration = add<TextElement>("duration");
};

/// Asks which of a consumable's rewards to take, and how many of the consumable to open for it.
class InventoryConsumeSelectRewardUI final
    : public AsyncRequestAnimatedPopupPanelElement<UseRewardSelectableConsumableParam> {
public:
    static InventoryConsumeSelectRewardUI& instance();
    static bool hasInstance();
    InventoryConsumeSelectRewardUI(const InventoryConsumeSelectRewardUI&) = delete;
    InventoryConsumeSelectRewardUI& operator=(const InventoryConsumeSelectRewardUI&) = delete;

    InventoryConsumeSelectRewardUI();

    Future<UseRewardSelectableConsumableParam> inquire(const ConsumableItem& consumableItem,
                                                       const std::vector<std::string>& selectionStrings, int useAmount);
    void onAmountUpdated();
    void onDeselected();
    void onItemClicked(int index, const std::string& consumableTemplateId);

    int amount() const { return selection.amount(); }
    std::optional<int> selectedIndex() const { return selected; }
    /// The reward tiles, in the order of the choices.
    const std::vector<std::shared_ptr<ButtonElement>>& rewardElements() const { return elements; }

private:
    void onPanelShown(const StateParamPtr& param, int prevState) override;
    void onAnimFinish(const std::string& animationName) override;
    void emptyLists();
    bool canStep(int to) const { return to >= 1 && to <= maxAmount && slider.interactable(); }

    ConsumableItemElement& item = add<ConsumableItemElement>("item");
    AddMinusMinMaxButtonSelectionElement& selection = add<AddMinusMinMaxButtonSelectionElement>("selection");
    SliderElement& slider = add<SliderElement>("selection");
    ButtonElement& closeButton = add<ButtonElement>("closeButton", [this] { hidePanel(); });
    ButtonElement& confirmButton = add<ButtonElement>("confirmButton");
    ScrollRectElement& scrollRect = add<ScrollRectElement>("");
    UIKeyValueSequence<ButtonElement>& list = add<UIKeyValueSequence<ButtonElement>>("");
    MutableSeqPtr<std::pair<std::string, std::shared_ptr<ButtonElement>>> elementSeq;
    GameItemList baseSelectionList;
    GameItemList selectionItemList;
    std::vector<std::shared_ptr<ButtonElement>> elements;
    std::optional<int> selected;
    int maxAmount = 1;
};

/// The three tabs of the inventory share one screen, which stays up while the player switches between them. Back
/// goes home.
template <GameStateID Id, ConsumableCategory Category>
class InventoryState final : public ScreenState<Id, InventoryUI> {
protected:
    OverlayOption overlay() const override { return OverlayOption::HalfScreen; }
    void physicalBackButton() override { this->goHome(); }
    void showPanel(const StateParamPtr&, GameStateID prevState) override {
        ScreenState<Id, InventoryUI>::showPanel(
            std::make_shared<InventoryUI::Param>(Category, [this] { physicalBackButton(); }), prevState);
    }
    Future<> onHidePanel(GameStateID nextState) override;
    void onExit(GameStateID nextState) override;
};

using PotionState = InventoryState<GameStateID::UI_Potion, ConsumableCategory::Potion>;
using DishState = InventoryState<GameStateID::UI_Dish, ConsumableCategory::Dish>;
using GeneralGoodState = InventoryState<GameStateID::UI_GeneralGood, ConsumableCategory::GeneralGood>;

} // namespace Kelvo::Marchfall::UI
