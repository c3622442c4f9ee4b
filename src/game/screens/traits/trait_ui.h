#pragma once

#include "core/events/fwd.h"
#include "core/events/registration.h"
#include "core/observable/fwd.h"
#include "game/features/items/enough_watch.h"
#include "game/features/traits/trait_controller.h"
#include "game/info/trait_info.h"
#include "game/screens/states/screen_state.h"
#include "game/screens/widgets/cost_buttons.h"
#include "game/screens/widgets/states.h"
#include "ui/core/sequence.h"
#include "ui/core/sub_element.h"
#include "ui/elements/interactive.h"
#include "ui/elements/selection.h"
#include "ui/elements/state.h"
#include "ui/layout/rect_following.h"
#include "ui/panels/panel.h"

#include <boost/describe/enum.hpp>

namespace Kelvo::Marchfall::UI {

/// The trait tree: a column per trait, a node per level that the trait's table places on a row, and the node's detail
/// with the price of reaching it. A node far above the trait's level is reached in one purchase of every level between,
/// after a question; a reset takes every trait back to its start and returns what they cost.
///
/// Columns and nodes are made once and follow their trait's record for the life of the game, so their red dots are
/// right also while the screen is hidden.
class TraitUI final : public UIPanelElement {
public:
    static TraitUI& instance();
    static bool hasInstance();
    TraitUI(const TraitUI&) = delete;
    TraitUI& operator=(const TraitUI&) = delete;

    /// One node: locked, unlocked, or an empty place in the column. A locked node shows a red dot while the player can
    /// pay for every level up to it.
    class TraitSkillElement final : public ButtonElement, public ISelectableElement {
    public:
        enum class State : std::uint8_t { empty, inactive, active };
        BOOST_DESCRIBE_NESTED_ENUM(State, empty, inactive, active)

        /// An empty place.
        TraitSkillElement();
        /// The node of a level.
        TraitSkillElement(const std::string& traitId, const TraitLevelInfo& levelInfo);

        bool isSelected() const override { return detail.enabled(); }
        void setSelected(bool value) override { detail.setEnabled(value); }
        State currentState() const { return state.currentState(); }

        void setInfo(const TraitLevelInfo& levelInfo);
        void setRecord(int skillLevel, const TraitRecord& record);
        void setDetail();
        void onTraitUpdate(int skillLevel, const TraitRecord& newRecord) { setRecord(skillLevel, newRecord); }
        void hide();

    private:
        StateControl<State>& state = add<StateControl<State>>("");
        SpriteElement& icon = add<SpriteElement>("");
        UIElement& notification = add<UIElement>("notification");
        SubUIElement<UIElement>& detail = add<SubUIElement<UIElement>>("detail");
        Registration registration;
        EnoughWatch costWatch; // kept over a change of level, as the levels mostly cost the same stacks
    };

    /// A trait's column: its name, its nodes from the bottom row up, and how far it has grown.
    class TraitButtonElement final : public StateButtonElement<ActiveInactiveState>, public ISelectableElement {
    public:
        static constexpr std::string_view displayNameLabel = "displayName";

        explicit TraitButtonElement(const TraitInfo& info);

        bool isSelected() const override { return currentState() == ActiveInactiveState::active; }
        void setSelected(bool value) override { setCurrentState(activeIf(value)); }
        void setFill(float fill) { fillPercent.setFill(fill); }
        /// From the bottom row up.
        const std::vector<std::shared_ptr<TraitSkillElement>>& nodes() const { return nodes_; }

        std::function<void(const std::string& traitId, int level, TraitSkillElement& node)> onSkillClickCallback;

    private:
        UISequence<TraitSkillElement>& skillList = add<UISequence<TraitSkillElement>>("");
        SpriteElement& fillPercent = add<SpriteElement>("");
        std::vector<std::shared_ptr<TraitSkillElement>> nodes_;
        Registration languageReg;
    };

    /// What a tapped node does and costs. Active for an unlocked node, inactive for a locked one.
    class SkillDetailElement final : public StateControl<ActiveInactiveState> {
    public:
        static constexpr std::string_view titleLabel = "title";
        static constexpr std::string_view descriptionLabel = "description";

        void set(const std::string& traitId, const TraitLevelInfo& traitLevelInfo);
        void show(const std::string& traitId, const TraitLevelInfo& traitLevelInfo);
        void hide();
        /// The costs of the one step into `level`: those of the row one below it, or none.
        static StackableList getDisplayCosts(const LevelTableInfo& levelTableInfo, int level);
        void setOnConfirmCallback(Action callback) { upgradeButton.setLeftClick(std::move(callback)); }

    private:
        /// Under a key of its own, as the detail's state and the price's would share one.
        CurrencyCostButtonElement& upgradeButton = add<CurrencyCostButtonElement>("upgradeButton");
        Registration costReg;
    };

    TraitUI();

    void hidePanel() override;

    void selectTree(const std::string& traitId);
    void setTraitTreeBar(const std::string& traitId, int level);
    void showTraitSkillDetail(const std::string& traitId, int level, TraitSkillElement& element);
    void hideTraitSkillDetail();
    void onUpgradeTraitLevelClick(const std::string& traitId, int level);
    void upgradeTraitOnce(const std::string& traitId);
    void upgradeTraitMultiple(const std::string& traitId, int increaseLevel);
    static void resetAllTrait();

    /// The bar of a trait at that level, and the scroll position that shows its row; both 0 before the first row.
    static float barFill(const std::string& traitId, int level);
    static float scrollPosition(const std::string& traitId, int level);

    std::shared_ptr<TraitButtonElement> column(const std::string& traitId) const;
    /// The node on that row of the trait's column.
    std::shared_ptr<TraitSkillElement> node(const std::string& traitId, int row) const;

private:
    void onPanelShown(const StateParamPtr& stateParam, int prevState) override;
    std::shared_ptr<TraitButtonElement> createTraitTreeElement(const TraitInfo& traitInfo);

    MutableMapPtr<std::string, std::shared_ptr<TraitButtonElement>> traitElementMap;
    UISequence<TraitButtonElement>& traitList = add<UISequence<TraitButtonElement>>("");
    ButtonElement& resetAllButton = add<ButtonElement>("resetAllButton");
    ButtonElement& raycastBlocker = add<ButtonElement>("raycastBlocker");
    SkillDetailElement& traitSkillDetailUI = add<SkillDetailElement>("traitSkillDetailUI");
    ScrollRectElement& scrollRectElement = add<ScrollRectElement>("");
    SelectionToggler<TraitButtonElement> traitSelectionToggler{false};
    SelectionToggler<TraitSkillElement> traitSkillSelectionToggler{false};
    std::string defaultSelectTraitId;
    std::string defaultCurrencyId;
    Registration resetAllReg;
    Registration openDetail; // the back key closes the node's detail first
    RegistrationGroup registrationGroup;
};

/// The trait tree. It goes home on the back key, whatever came before.
class TraitState final : public ScreenState<GameStateID::UI_Traits, TraitUI> {
public:
    void physicalBackButton() override { goHome(); }

protected:
    OverlayOption overlay() const override { return {OverlayOption::TopBarPosition::Top, 255}; }
};

} // namespace Kelvo::Marchfall::UI
