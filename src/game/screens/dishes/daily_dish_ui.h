#pragma once

#include "game/features/dishes/daily_dish_controller.h"
#include "game/screens/states/screen_state.h"
#include "game/screens/widgets/advertisement_buttons.h"
#include "game/screens/widgets/item_lists.h"
#include "game/screens/widgets/notification_elements.h"
#include "game/screens/widgets/states.h"
#include "ui/core/sequence.h"
#include "ui/elements/countdown_timer.h"
#include "ui/elements/display.h"
#include "ui/elements/selection.h"
#include "ui/panels/panel.h"

namespace Kelvo::Marchfall::UI {

/// The camp kitchen: every dish, the one picked with its bonus and how long it still runs, and one button that cooks
/// all that can be cooked, for their price or after a video.
class DailyDishUI final : public UIPanelElement {
public:
    static DailyDishUI& instance();
    static bool hasInstance();
    DailyDishUI(const DailyDishUI&) = delete;
    DailyDishUI& operator=(const DailyDishUI&) = delete;

    /// A dish of the list, lit while its bonus runs.
    class ItemElement final : public StateButtonElement<ActiveInactiveState>, public ISelectableElement {
    public:
        explicit ItemElement(const DailyDishRecord& record);

        bool isSelected() const override { return selectionIndicator.enabled(); }
        void setSelected(bool value) override { selectionIndicator.setEnabled(value); }

        const std::string dishId;

    private:
        SpriteElement& icon = add<SpriteElement>("");
        UIElement& selectionIndicator = add<UIElement>("selectionIndicator");
        NotificationElement& notification = add<NotificationElement>("notification");
    };

    DailyDishUI();

    void setDish(const DailyDishRecord& record);
    void togglerSelect(const std::string& dishName);
    static void useDailyDish();
    static void useDailyDish(const std::string& dishId);
    static void watchAdvertisementAndUseDailyDish(const std::string& advertisementId, const std::string& dishId);
    static std::optional<DailyDishRecord> getFirstDish();
    void hidePanel() override;

    std::vector<std::shared_ptr<ItemElement>> items() const { return itemList.items(); }
    const ItemElement* selected() const { return selectionToggler.getCurrent(); }
    AdvertisementState buttonState() const { return advertisementButton.currentState(); }

private:
    void onPanelShown(const StateParamPtr& param, int prevState) override;
    void _setDish(const DailyDishRecord& record);
    void lockButton();
    /// How many dishes a tap serves and what it takes from the player.
    void showServing(std::size_t dishes, const StackableList& spent);
    static void showServed(const Validation<RewardData>& used);

    SpriteElement& icon = add<SpriteElement>("");
    CountdownTimer& timer = add<CountdownTimer>("timer");
    SelectionToggler<ItemElement> selectionToggler{false};
    UIKeyedSequence<ItemElement>& itemList = add<UIKeyedSequence<ItemElement>>("", &ItemElement::dishId);
    GameItemUISequence& costList = add<GameItemUISequence>("costs");
    AdvertisementButtonElement& advertisementButton = add<AdvertisementButtonElement>("advertisementButton");
    ButtonElement& monthCardButton = advertisementButton.add<ButtonElement>("monthCardButton");
    NotificationElement& notification = advertisementButton.add<NotificationElement>("notification");
    Registration reg;
    std::string followedDish; ///< the dish that `reg` and `purseReg` follow
    Registration purseReg;
    Registration togglerReg;
    Registration languageReg;
};

using DailyDishState = ScreenState<GameStateID::UI_DailyDish, DailyDishUI>;

} // namespace Kelvo::Marchfall::UI
