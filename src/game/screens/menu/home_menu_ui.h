#pragma once

#include "framework/formation/formation_record.h"
#include "framework/game_states/game_state_id.h"
#include "game/features/display/system_message.h"
#include "game/features/heroes/fwd.h"
#include "game/screens/states/overlay_option.h"
#include "game/screens/widgets/currency_elements.h"
#include "game/screens/widgets/notification_elements.h"
#include "game/screens/widgets/states.h"
#include "game/screens/widgets/tabs.h"
#include "game/screens/widgets/view_elements.h"
#include "ui/anim/animation_elements.h"
#include "ui/core/refresh_in_layout.h"
#include "ui/panels/panel.h"

#include <map>
#include <set>

namespace ZuEngine {
class BigIntFloat;
}

namespace Kelvo::Marchfall::UI {

template <class T>
class SelectionBarElement;

/// The frame's message area: one queue of toasts for each kind of message.
class SystemMessageElement final : public UIElement, public SystemMessage::IElement {
public:
    SystemMessageElement();
    ~SystemMessageElement() override;

    /// Makes this the area that receives the messages.
    void activate() { SystemMessage::setActiveElement(*this); }
    void trigger(SystemMessage::Type type, const std::string& message);
    /// Empties that queue and hides it.
    void disable(SystemMessage::Type type);
    void deactivate();

private:
    void showMessage(SystemMessage::Type type, const std::string& message) override { trigger(type, message); }
    void deactivateMessages() override { deactivate(); }

    std::map<SystemMessage::Type, UIElement*> dictionary;
};

/// The frame over every screen of play: the currencies and the combat power on top, the feature tabs and the back
/// button at the bottom, the menu of the screen's group, and the message area. It owns no game state: each screen says
/// which parts it shows.
class HomeMenuUI final : public UIPanelElement {
public:
    static HomeMenuUI& instance();
    static bool hasInstance();
    HomeMenuUI(const HomeMenuUI&) = delete;
    HomeMenuUI& operator=(const HomeMenuUI&) = delete;

    enum class BackButtonState : std::uint8_t { close, back, inactive };
    BOOST_DESCRIBE_NESTED_ENUM(BackButtonState, close, back, inactive)

    /// Leaves to the home screen, steps back while a screen lies open over another, and does nothing at home.
    class BackButtonElement final : public StateButtonElement<BackButtonState> {
    public:
        BackButtonElement() { updateState(); }

        void setCallback(Action closeCB, Action backCB) {
            _closeCallback = std::move(closeCB);
            _backCallback = std::move(backCB);
            updateState();
        }
        void registerPanel(UIPanelElement& panel);
        void unregisterPanel(UIPanelElement& panel);
        void setPreferredState(BackButtonState state) {
            _preferredState = state;
            updateState();
        }
        void updateState();

    private:
        std::set<UIPanelElement*> backingPanels;
        BackButtonState _preferredState = BackButtonState::inactive;
        Action _closeCallback;
        Action _backCallback;
    };

    /// A feature tab: named like the game state it leads to, and locked until the feature is unlocked.
    class TabElement final : public StateButtonElement<ActiveInactiveLockState>, public ISelectableElement {
    public:
        TabElement(std::string tabName, GameStateID state, std::function<void(GameStateID)> onClick);

        const std::string& tabName() const { return tabName_; }
        GameStateID state() const { return state_; }
        bool isSelected() const override { return selected; }
        void setSelected(bool value) override;
        /// Reads the unlock conditions again, and whether the tab's screen exists.
        void updateUnlock();

    private:
        void applyUnlock(bool isUnlocked);

        NotificationElement& notification = add<NotificationElement>("notification");
        RegistrationGroup conditionReg;
        std::string tabName_;
        GameStateID state_;
        bool isAvailable = false;
        bool selected = false;
        bool unlocked = false;
    };

    class NavigationBarElement final : public TabButtonSequence<TabElement> {
    public:
        NavigationBarElement() : TabButtonSequence([](const TabElement& tab) { return tab.tabName(); }) {}

        void setOnTabButtonClick(std::function<void(GameStateID)> cb) { onTabButtonClick = std::move(cb); }
        void forEachTab(const std::function<void(TabElement&)>& fn) const {
            for (const Ptr& tab : *seq)
                fn(*tab);
        }

    private:
        Ptr createTabElement(const std::string& tabName) override;

        std::function<void(GameStateID)> onTabButtonClick;
    };

    /// The combat power of the selected formation, under "power". A change of what it depends on is shown in the
    /// frame's layout step, once however many the frame brought: an advance of every hero or pet at once changes it
    /// dozens of times, and each sum walks every bonus of the team.
    class CombatPowerElement final : public UIElement {
    public:
        static constexpr std::string_view powerLabel = "power";

        /// Null shows zero.
        void setFormation(const FormationRecord* record);
        void setCombatPowerText(const Seq<CharacterItemPtr>& values);
        void setCombatPowerText(const BigIntFloat& value);

    private:
        RegistrationGroup registrationGroup;
        SeqPtr<CharacterItemPtr> shownHeroes;
        RefreshInLayout refresh{[this] {
            if (shownHeroes)
                setCombatPowerText(*shownHeroes);
        }};
    };

    /// Every currency, popped out from the gold display.
    class CurrencyListElement final : public UISequence<CurrencyElement> {
    public:
        static constexpr std::string_view ANIM_SHOW = "show";
        static constexpr std::string_view ANIM_HIDE = "hide";

        CurrencyListElement();
        /// Enabling plays "show"; the list disables itself at the end of "hide".
        void setEnabled(bool value) override;

    private:
        ButtonElement& button = add<ButtonElement>("");
        AnimationElement& animation = add<AnimationElement>("");
    };

    /// A further currency that a screen asks for: its icon and the amount owned.
    class CustomCurrencyElement final : public LabelElement {
    public:
        CustomCurrencyElement(const std::string& templateId, int maxLength);

    private:
        Registration reg;
    };

    HomeMenuUI();

    void initializeCallback(std::function<void(GameStateID)> onGameStateButtonClick,
                            std::function<void(GameStateID)> onMenuBarClick, Action onCloseButtonClick,
                            Action onBackButtonClick);
    void setOverlayOptions(OverlayOption options);
    /// An empty group hides the menu bar, whatever the overlay says.
    void setMenuBar(GameStateID current, const std::vector<GameStateID>& group);
    /// While a panel is registered, the button steps back instead of closing.
    void registerBackButton(UIPanelElement& panel) { backButton.registerPanel(panel); }
    void unregisterBackButton(UIPanelElement& panel) { backButton.unregisterPanel(panel); }
    void forceSelectNavigationBar(const std::string& stateId) { navigationBar.selectTab(stateId); }
    /// Whether the tab of that state is the one lit for the current screen.
    bool isTabSelected(GameStateID state) const { return navigationBar.selectedTabName() == toStr(state); }
    void setCustomCurrencyList(const std::vector<std::string>& currencyIds);

    BackButtonState backButtonState() const { return backButton.currentState(); }

private:
    void onPanelShown(const StateParamPtr& stateParam, int prevState) override;
    void showSelectedFormation();
    void onStateChanged(GameStateID from, GameStateID to);

    UIElement& mainBackground = add<UIElement>("mainBackground");
    StateControl<OverlayOption::TopBarPosition>& topBar = add<StateControl<OverlayOption::TopBarPosition>>("topBar");
    SystemMessageElement& message = add<SystemMessageElement>("message");
    NavigationBarElement& navigationBar = add<NavigationBarElement>("navigationBar");
    BackButtonElement& backButton = navigationBar.add<BackButtonElement>("backButton");
    CombatPowerElement& combatPower = topBar.add<CombatPowerElement>("combatPower");
    UserCurrencyElement& hardCurrency = topBar.add<UserCurrencyElement>("hardCurrency");
    UserCurrencyElement& softCurrency = topBar.add<UserCurrencyElement>("softCurrency");
    CurrencyListElement& currencyList = topBar.add<CurrencyListElement>("currencyList");
    SelectionBarElement<GameStateID>& menuBar;
    AnimatedItemSequence<CustomCurrencyElement>& customCurrencyList =
        topBar.add<AnimatedItemSequence<CustomCurrencyElement>>("customCurrencyList");
    std::map<OverlayOption::Flag, UIElement*> elements;
    RegistrationGroup regs;
    RegistrationGroup stateConditionRegs;
    std::function<void(GameStateID)> _onMenuBarClick;
    GameStateID menuBarCurrent = GameStateID::None; ///< the menu bar's entry of the screen shown
};

} // namespace Kelvo::Marchfall::UI
