/*
 * Declares the widgets and popups of the player's profile: a widget with name, portrait and level,
 * a popup that shows it beside a filterable list of stat bonuses, and two popups that edit the
 * name and the portrait. Their children are reference members bound by `add` in default
 * initialisers, so the layout is wired before a constructor's body runs. Many buttons reach their
 * panel through lambdas that capture `this`, and the popups cannot be copied, which keeps that
 * pointer right. The profile popup keeps its filter in `_filterType`, the portrait popup its
 * choice in `selectedIcon`.
 */
#pragma once

#include "core/events/registration.h"
#include "core/numbers/big_int_float.h"
#include "core/observable/fwd.h"
#include "core/variable.h"
#include "framework/levels/level_record.h"
#include "game/info/namespaces.h"
#include "game/screens/widgets/cell.h"
#include "game/screens/widgets/cost_buttons.h"
#include "game/screens/widgets/states.h"
#include "ui/core/sequence.h"
#include "ui/elements/bars.h"
#include "ui/elements/display.h"
#include "ui/elements/interactive.h"
#include "ui/elements/selection.h"
#include "ui/elements/state.h"
#include "ui/elements/value_input.h"
#include "ui/panels/animated_popup.h"

namespace Kelvo::Marchfall::Info {
// A forward declaration is enough, as this header takes it by reference and looks into none of its
// fields.
struct CharacterInfo;
}

namespace Kelvo::Marchfall::UI {

/// The player's name, account level and experience, portrait and account id. It follows the profile for its life.
class UserInfoElement : public UIElement {
public:
    // These are property names rather than words to show, so whoever writes or reads such a
    // property must spell it the same way.
    static constexpr std::string_view nameLabel = "name";
    static constexpr std::string_view levelLabel = "level";
    static constexpr std::string_view accountIdLabel = "accountId";

    /// `portraitShowsWidget`: the portrait's "enable" is the widget's own, so an invalid portrait hides the widget.
    /// Inside a popup that is the popup's root, and there it must stay false.
    explicit UserInfoElement(bool portraitShowsWidget = true);

    void setPlayerName(const std::string& name);
    void setPlayerIcon(const std::string& lobbyPortrait);
    void setPlayerLevel(const LevelRecord& levelRecord);

private:
    SpriteElement& icon = add<SpriteElement>("");
    /// Its "enable" is its own: a game without account levels shows no level.
    SimpleBar& expBar = add<SimpleBar>("expBar");
    // Fields are initialised in the order of declaration, so the two children above are made
    // before this is set, and their initialisers must not read it.
    bool portraitShowsWidget;
    // As the last field it is destroyed first, so what it follows is let go while the references
    // above are still valid.
    Registration reg;
};

/// The player's profile with the account-wide stat bonuses.
class UserInfoUI final : public AnimatedPopupPanelElement {
public:
    static UserInfoUI& instance();
    static bool hasInstance();
    UserInfoUI(const UserInfoUI&) = delete;
    UserInfoUI& operator=(const UserInfoUI&) = delete;

    enum class GlobalModifierFilterType { All, Influence };
    // Boost.Describe knows only the enumerators listed here: one added to the enum must be added
    // to this list too, or code that walks the description passes it over.
    BOOST_DESCRIBE_NESTED_ENUM(GlobalModifierFilterType, All, Influence)
    enum class ModifyStatType { None, Attack, Defense, Health };
    BOOST_DESCRIBE_NESTED_ENUM(ModifyStatType, None, Attack, Defense, Health)

    class FilterButtonElement final : public Selectable<ButtonElement> {
    public:
        explicit FilterButtonElement(GlobalModifierFilterType type);
        GlobalModifierFilterType type() const { return filter; }

    private:
        // Set by the constructor and without a setter, so another filter type needs another
        // button.
        GlobalModifierFilterType filter;
    };

    // Declares no field for the type or the value: they come in through the constructor, and a
    // changed bonus takes a new element.
    class GlobalModifierStatElement final : public UIElement {
    public:
        static constexpr std::string_view nameLabel = "name";
        static constexpr std::string_view valueLabel = "value";
        GlobalModifierStatElement(ModifyStatType type, const BigIntFloat& value);
    };

    UserInfoUI();

    void onEditNameClick();
    void onEditPortraitClick();
    void onFilterButtonClick();
    void endFilterSelection();
    void setGlobalModifierList();
    GlobalModifierFilterType filterType() const { return _filterType; }
    // Hands out a reference, not a copy, so a caller that needs the bonuses as they are now must
    // copy them before the list is set again.
    const Map<ModifyStatType, BigIntFloat>& modifierMap() const;

private:
    void onPanelShown(const StateParamPtr& stateParam, int prevState) override;
    void addInfluenceModifier();
    void addModifier(ModifyStatType type, const BigIntFloat& value);
    void setFilterButtonLabel(GlobalModifierFilterType type);

    // `false` because this widget shares the popup's root: with `true`, a player without a valid
    // portrait would lose the whole popup rather than the picture.
    UserInfoElement& info = add<UserInfoElement>("", false);
    ButtonElement& editNameButton = add<ButtonElement>("editNameButton", [this] { onEditNameClick(); });
    ButtonElement& editPortraitButton = add<ButtonElement>("editPortraitButton", [this] { onEditPortraitClick(); });
    ButtonElement& closeButton = add<ButtonElement>("closeButton", [this] { hidePanel(); });
    ButtonElement& raycastBlocker = add<ButtonElement>("raycastBlocker");
    ButtonElement& filterButton = add<ButtonElement>("filterButton", [this] { onFilterButtonClick(); });
    UISequence<FilterButtonElement>& filterSelectionList = add<UISequence<FilterButtonElement>>("filterSelectionList");
    UISequence<GlobalModifierStatElement>& list = add<UISequence<GlobalModifierStatElement>>("");
    MutableMapPtr<GlobalModifierFilterType, std::shared_ptr<FilterButtonElement>> modifierTypeButtons;
    SelectionToggler<FilterButtonElement> filterSelectionToggler{false};
    // Starts at `All`, so `filterType()` has a valid answer before any filter button was clicked.
    GlobalModifierFilterType _filterType = GlobalModifierFilterType::All;
    MutableMapPtr<ModifyStatType, BigIntFloat> modifiers;
};

/// Renames the player. Digits cannot be typed. The first change is free; a later one shows its price on the button,
/// which turns grey while the player cannot pay it.
class EditUserNameUI final : public PopupPanelElement {
public:
    static EditUserNameUI& instance();
    static bool hasInstance();
    EditUserNameUI(const EditUserNameUI&) = delete;
    EditUserNameUI& operator=(const EditUserNameUI&) = delete;

    // The scoped enum keeps `free` apart from the C library's function of that name; in a plain
    // enum the two could clash.
    enum class PriceState : std::uint8_t { free, paid };
    BOOST_DESCRIBE_NESTED_ENUM(PriceState, free, paid)

    EditUserNameUI();

    void onInputValueChange(const std::string& value);
    void onConfirmClick();
    // Read from the input field itself, with no second copy in this class that could fall behind
    // the typing.
    const std::string& inputValue() const { return input.currentValue(); }

private:
    void onPanelShown(const StateParamPtr& stateParam, int prevState) override;

    void showPrice();

    ValueInputElement& input = add<ValueInputElement>("");
    CurrencyCostButtonElement& confirmButton = add<CurrencyCostButtonElement>("confirmButton");
    ButtonElement& closeButton = add<ButtonElement>("closeButton", [this] { hidePanel(); });
    StateControl<PriceState>& price = add<StateControl<PriceState>>("price");
    Registration inputReg;
};

/// Chooses the portrait among the heroes' icons.
class EditUserIconUI final : public AnimatedPopupPanelElement {
public:
    static EditUserIconUI& instance();
    static bool hasInstance();
    EditUserIconUI(const EditUserIconUI&) = delete;
    EditUserIconUI& operator=(const EditUserIconUI&) = delete;
    // Nothing is left for a body to do: the default initialisers below create the children and
    // bind both buttons.
    EditUserIconUI() = default;

    static constexpr std::string_view nameLabel = "name";
    static constexpr std::string_view descriptionLabel = "description";

    // Two things are shown independently: the button's state (active, inactive or locked) and the
    // `selected` child, so being chosen need not replace the state.
    class IconElement final : public Selectable<StateButtonElement<ActiveInactiveLockState>> {
    public:
        IconElement(const std::string& characterId, const std::string& iconName);
        void setSelected(bool value) override;
        const std::string& characterId() const { return id; }

    private:
        SpriteElement& icon = add<SpriteElement>("");
        UIElement& selected = add<UIElement>("selected");
        std::string id;
    };

    // The close button's lambda calls this virtual method, so closing by the button runs this
    // override and not just the base's.
    void hidePanel() override;
    void onSelectClick(IconElement& element, const std::string& name, const std::string& description);
    void onConfirmClick();
    // Tells what is chosen inside the popup; taking it over is the separate step of
    // `onConfirmClick`.
    const std::string& selectedIconId() const { return selectedIcon.getValue(); }
    const std::vector<std::shared_ptr<IconElement>>& icons() const { return iconElements; }

private:
    void onPanelShown(const StateParamPtr& stateParam, int prevState) override;
    void setIconList();
    std::shared_ptr<IconElement> createIconElement(const CharacterInfo& info, const std::string& currentUserPortraitId);
    void setPreviewInfo(const std::string& name, const std::string& description);

    ButtonElement& closeButton = add<ButtonElement>("closeButton", [this] { hidePanel(); });
    ButtonElement& confirmButton = add<ButtonElement>("confirmButton", [this] { onConfirmClick(); });
    // The popup's own sprite, a different child from the `icon` inside each `IconElement`.
    SpriteElement& icon = add<SpriteElement>("icon");
    UISequence<IconElement>& list = add<UISequence<IconElement>>("");
    ScrollRectElement& rect = add<ScrollRectElement>("");
    RegistrationGroup registrationGroup;
    SelectionToggler<IconElement> currentSelectedItem{false};
    Variable<std::string> selectedIcon;
    // Shares ownership of the elements, so they stay alive through this vector even if the visible
    // list lets go of them.
    std::vector<std::shared_ptr<IconElement>> iconElements;
};

} // namespace Kelvo::Marchfall::UI
