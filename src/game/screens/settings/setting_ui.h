#pragma once

#include "core/events/registration.h"
#include "game/screens/widgets/dropdowns.h"
#include "game/screens/widgets/option_elements.h"
#include "game/screens/widgets/states.h"
#include "ui/elements/interactive.h"
#include "ui/elements/selection.h"
#include "ui/elements/state.h"
#include "ui/panels/animated_popup.h"

namespace ZuRuntime {
struct ZuLanguage;
}

namespace Kelvo::Marchfall::UI {

class AccountSettingElement;

/// The player's settings on this device: the five volumes with their mutes, the power-saving, combat-text,
/// combat-effect and reminder switches, the language, the privacy policy and the community page, and a second tab
/// for the account. It only reads and writes preferences; the audio, the battle and the reminders follow those.
class SettingUI final : public AnimatedPopupPanelElement {
public:
    static SettingUI& instance();
    static bool hasInstance();
    SettingUI(const SettingUI&) = delete;
    SettingUI& operator=(const SettingUI&) = delete;

    enum class State { setting, account };
    BOOST_DESCRIBE_NESTED_ENUM(State, setting, account)

    static constexpr const char* linkAccountLinkedFeatureId = "linkAccountLinked";
    static constexpr const char* linkAccountRewardClaimedFeatureId = "linkAccountRewardClaimed";
    static constexpr const char* gameSettingKey_linkAccountReward = "linkAccountReward";
    static constexpr const char* gameSettingKey_privacyPolicyLink = "PrivacyPolicyLink";
    static constexpr const char* gameSettingKey_discordLink = "DiscordLink";
    static constexpr std::size_t shortDeviceIdLength = 8;

    /// A tab: gold while it is the chosen one.
    class SettingUITabButtonElement final : public ButtonElement, public ISelectableElement {
    public:
        SettingUITabButtonElement();
        bool isSelected() const override { return selected; }
        void setSelected(bool value) override;

    private:
        StateControl<ActiveInactiveState>& stateControl = add<StateControl<ActiveInactiveState>>("");
        bool selected = false;
    };

    /// One language of the dropdown, under its own name.
    class LanguageButtonElement final : public ButtonElement, public ISelectableElement {
    public:
        explicit LanguageButtonElement(const ZuLanguage& language);
        bool isSelected() const override { return selected; }
        void setSelected(bool value) override;
        const std::string& languageKey() const { return key; }

    private:
        UIElement& selectionIndicator = add<UIElement>("selectionIndicator");
        std::string key;
        bool selected = false;
    };

    using LanguageSelectionElement = AnimatedDropdownSelectionElement<LanguageButtonElement>;

    SettingUI();
    ~SettingUI() override;

    void hidePanel() override;
    /// Shows a tab; a state without one is ignored.
    void changeState(State newState);
    State currentState() const { return state.currentState(); }
    void onLanguageClick(LanguageButtonElement& button);

    /// Hands an address to the platform, unless it is blank.
    static void openUrl(const std::string& url);
    /// The value of a game setting, or empty.
    static std::string gameSetting(const std::string& key);
    /// The account counts as linked once the link counter is above 0.
    static bool isAccountLinked();
    static bool isAccountRewardClaimed();

    LanguageSelectionElement& languages() { return languageSelection; }
    AccountSettingElement& account() { return accountSetting; }

private:
    void onPanelShown(const StateParamPtr& stateParam, int prevState) override;
    void addToggle(OptionToggleButtonElement& toggle, const char* optionKey);
    void buildLanguages();
    void showLanguage(const ZuLanguage& language);
    void showLinks();

    ButtonElement& closeButton = add<ButtonElement>("closeButton", [this] { hidePanel(); });
    OptionVolumeElement& masterVolume;
    OptionVolumeElement& bgmVolume;
    OptionVolumeElement& sfxVolume;
    OptionVolumeElement& uiVolume;
    OptionVolumeElement& voVolume;
    OptionToggleButtonElement& powerSaving = add<OptionToggleButtonElement>("powerSaving");
    OptionToggleButtonElement& combatText = add<OptionToggleButtonElement>("combatText");
    OptionToggleButtonElement& combatEffect = add<OptionToggleButtonElement>("combatEffect");
    OptionToggleButtonElement& notification = add<OptionToggleButtonElement>("notification");
    LanguageSelectionElement& languageSelection = add<LanguageSelectionElement>("languageSelection", false);
    ButtonElement& raycastBlocker = add<ButtonElement>("raycastBlocker");
    StateControl<State>& state = add<StateControl<State>>("");
    SelectionToggler<SettingUITabButtonElement> tabs{false};
    std::vector<std::pair<State, SettingUITabButtonElement*>> state_tabButton_Dict;
    AccountSettingElement& accountSetting;
    ButtonElement& privacyPolicyButton;
    ButtonElement& discordButton;
    Registration languageReg;
};

} // namespace Kelvo::Marchfall::UI
