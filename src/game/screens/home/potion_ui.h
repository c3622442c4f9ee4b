#pragma once

#include "game/battle/world/auto_use_potion_system.h"
#include "game/features/consumables/consumable_controller.h"
#include "game/info/consumable_info.h"
#include "game/screens/home/home_ui.h"
#include "game/screens/widgets/item_elements.h"
#include "game/screens/widgets/option_elements.h"
#include "game/screens/widgets/quantity_picker.h"
#include "game/screens/widgets/states.h"
#include "game/screens/widgets/view_elements.h"
#include "ui/elements/countdown_timer.h"
#include "ui/elements/selection.h"
#include "ui/panels/animated_popup.h"

namespace Kelvo::Marchfall::UI {

/// The potion chosen for the battle: how many are owned, whether they are drunk by themselves, and the cooldown that
/// all potions share. A tap drinks one. It can be tapped exactly while the potion is owned and no cooldown runs.
class HomeUI::PotionElement final : public StateButtonElement<ActiveInactiveState> {
public:
    PotionElement();

    void set(const std::string& templateId);
    /// `active` while automatic use is on and the chosen potion is owned.
    void updateState();
    /// Null, or a record that has run out, ends the cooldown.
    void setCooldown(const ConsumableRecord* record);
    static void usePotion(const std::string& id);

private:
    void updateInteractable();

    CountdownTimer& timer = add<CountdownTimer>("timer");
    SpriteElement& icon = add<SpriteElement>("icon");
    LabelElement& amount = add<LabelElement>("amount", "value");
    Registration potionReg;
    RegistrationGroup regs;
    std::string templateId;
    bool inStock = false;
    bool inCooldown = false;
};

/// Where the player sets up the automatic use of potions: on or off, only in boss fights, the health share below
/// which one is drunk, which potion, and which replaces it when it runs out.
class PotionSettingUI final : public AnimatedPopupPanelElement {
public:
    static PotionSettingUI& instance();
    static bool hasInstance();
    PotionSettingUI(const PotionSettingUI&) = delete;
    PotionSettingUI& operator=(const PotionSettingUI&) = delete;

    /// A potion of the list: selectable while owned, masked otherwise. A pick drinks nothing, so no cooldown shows.
    class ItemElement final : public ConsumableItemElement {
    public:
        explicit ItemElement(std::string templateId)
            : ConsumableItemElement(Cooldown::hidden), templateId(std::move(templateId)) {}

        const std::string templateId;
        UIElement& mask = add<UIElement>("mask");
    };

    class RefillTypeButtonElement final : public StateButtonElement<Dungeon::RefillType>, public ISelectableElement {
    public:
        RefillTypeButtonElement() { selectionState.setCurrentState(SelectedState::deselected); }

        bool isSelected() const override { return selectionState.currentState() == SelectedState::selected; }
        void setSelected(bool value) override {
            selectionState.setCurrentState(value ? SelectedState::selected : SelectedState::deselected);
        }

    private:
        StateControl<SelectedState>& selectionState = add<StateControl<SelectedState>>("selectionState");
    };

    PotionSettingUI();

    void hidePanel() override;
    static void onAutoPotionClicked();
    static void onOnlyUsePotionInBossClicked();

private:
    void onPanelShown(const StateParamPtr& stateParam, int prevState) override;
    std::shared_ptr<ItemElement> createElement(const ConsumableItem& item);
    std::shared_ptr<ItemElement> createElement(const ConsumableInfo& info);
    void showThreshold(float fraction);
    void showPercentage(float fraction);

    ButtonElement& closeButton = add<ButtonElement>("closeButton", [this] { hidePanel(); });
    AnimatedItemSequence<ItemElement>& potionList = add<AnimatedItemSequence<ItemElement>>("potionList");
    OptionToggleButtonElement& autoUsePotionButton = add<OptionToggleButtonElement>("autoUsePotionButton");
    OptionToggleButtonElement& onlyUseInBossBattleButton = add<OptionToggleButtonElement>("onlyUseInBossBattleButton");
    AddMinusMinMaxButtonSelectionElement& thresholdSelection = add<AddMinusMinMaxButtonSelectionElement>("threshold");
    SliderElement& thresholdSlider = add<SliderElement>("threshold");
    UISequence<RefillTypeButtonElement>& refillTypeList = add<UISequence<RefillTypeButtonElement>>("refillTypeList");
    SelectionToggler<ItemElement> potionSelector{true};
    SelectionToggler<RefillTypeButtonElement> refillTypeSelector{false};
    MapPtr<std::string, std::shared_ptr<ItemElement>> potionElementMap;
    std::map<Dungeon::RefillType, std::shared_ptr<RefillTypeButtonElement>> refillTypeButtonDictionary;
    Registration keepList;
};

} // namespace Kelvo::Marchfall::UI
