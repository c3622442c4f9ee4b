/*
 * Fills the settings popup and connects its controls to the stored options. The constructor
 * creates the volumes, tabs, switches, language list and links once. Each showing then returns to
 * the settings tab, reads the link addresses again and refreshes the account tab; hiding closes
 * the language list and ends what the account tab watches. Clicks on switches and languages write
 * to OptionsController, so the preference and not the button holds the truth. The static helpers
 * at the end read the game settings table and the feature counters, and need no panel.
 */
#include "game/screens/settings/setting_ui.h"

#include "core/enum_names.h"
#include "core/singleton.h"
#include "core/text/strings.h"
#include "engine/device/device.h"
#include "framework/options/options_controller.h"
#include "framework/statistics/statistics_controller.h"
#include "framework/tables/records/game_setting_info.h"
#include "game/screens/settings/account_setting.h"
#include "platform/platform_controller.h"
#include "runtime/language/language_manager.h"
#include "ui/core/property_value_enum.h"

namespace Kelvo::Marchfall::UI {

namespace {
constexpr const char* shortDeviceIdLabel = "shortDeviceId";
constexpr const char* versionLabel = "version";
} // namespace

// The look is set here because `selected` starts as false without passing through `setSelected`;
// the two must agree from the start.
SettingUI::SettingUITabButtonElement::SettingUITabButtonElement() {
    stateControl.setCurrentState(ActiveInactiveState::inactive);
}

void SettingUI::SettingUITabButtonElement::setSelected(bool value) {
    selected = value;
    stateControl.setCurrentState(activeIf(value));
}

// Only the key is copied, so the button does not depend on the language record afterwards.
// `setSelected(false)` puts the indicator and the bound property in step with the flag.
SettingUI::LanguageButtonElement::LanguageButtonElement(const ZuLanguage& language) : key(language.key) {
    setProperty(BinderProperty::value, language.localizedName);
    setSelected(false);
}

void SettingUI::LanguageButtonElement::setSelected(bool value) {
    selected = value;
    selectionIndicator.setEnabled(value);
    setProperty(BinderProperty::selectElement, value);
}

SettingUI::SettingUI()
    : masterVolume(add<OptionVolumeElement>("masterVolume", OptionTypes::MASTERVOLUME, OptionTypes::MASTERMUTE)),
      bgmVolume(add<OptionVolumeElement>("bgmVolume", OptionTypes::BGMVOLUME, OptionTypes::BGMVMUTE)),
      sfxVolume(add<OptionVolumeElement>("sfxVolume", OptionTypes::SFXVOLUME, OptionTypes::SFXMUTE)),
      uiVolume(add<OptionVolumeElement>("uiVolume", OptionTypes::UIVOLUME, OptionTypes::UIMUTE)),
      voVolume(add<OptionVolumeElement>("voVolume", OptionTypes::VOVOLUME, OptionTypes::VOMUTE)),
      accountSetting(add<AccountSettingElement>("accountSetting")),
      privacyPolicyButton(accountSetting.add<ButtonElement>("privacyPolicyButton")),
      discordButton(accountSetting.add<ButtonElement>("discordButton")) {
    // The element name is built from the enumerator: `State::account` gives "accountTabButton".
    // Renaming an enumerator therefore also renames the element.
    for (const State tab : {State::setting, State::account}) {
        auto& button = add<SettingUITabButtonElement>(std::string(enumName(tab)) + "TabButton");
        button.setLeftClick([this, tab] { changeState(tab); });
        state_tabButton_Dict.emplace_back(tab, &button);
    }
    addToggle(powerSaving, OptionTypes::POWER_SAVING);
    addToggle(combatText, OptionTypes::SHOW_COMBAT_TEXT);
    addToggle(combatEffect, OptionTypes::SHOW_COMBAT_EFFECT);
    addToggle(notification, OptionTypes::MOBILE_NOTIFICATION);
    buildLanguages();
    privacyPolicyButton.setLeftClick([] { openUrl(gameSetting(gameSettingKey_privacyPolicyLink)); });
    discordButton.setLeftClick([] { openUrl(gameSetting(gameSettingKey_discordLink)); });

    std::string deviceId = Platform::PlatformController::deviceUniqueIdentifier();
    // Only the first 8 characters are shown: "a1b2c3d4e5f6" becomes "a1b2c3d4". A shorter id stays
    // whole, and an empty one leaves the property unset.
    if (deviceId.size() > shortDeviceIdLength)
        deviceId.resize(shortDeviceIdLength);
    if (!deviceId.empty())
        setProperty(shortDeviceIdLabel, deviceId);
    setProperty(versionLabel, std::string(Engine::Device::applicationVersion));
    // Must come after the loop above, since `changeState` ignores a state that has no entry in
    // `state_tabButton_Dict`.
    changeState(State::setting);
}

SettingUI::~SettingUI() = default;

void SettingUI::addToggle(OptionToggleButtonElement& toggle, const char* optionKey) {
    toggle.setOption(optionKey);
    // The key is copied into the handler, which outlives this call. Each click reads the
    // preference anew and stores its opposite, so a change made elsewhere is respected.
    toggle.setLeftClick([key = std::string(optionKey)] {
        OptionsController& options = OptionsController::instance();
        options.setPreference(key, !options.getPreferenceBool(key));
    });
}

// Builds one button per language and pairs the list with the blocker: the blocker is on only while
// the list is open, and a tap on it ends the selection.
void SettingUI::buildLanguages() {
    languageSelection.setOnStartSelection([this] { raycastBlocker.setEnabled(true); });
    languageSelection.setOnEndSelection([this] { raycastBlocker.setEnabled(false); });
    raycastBlocker.setLeftClick([this] { languageSelection.endSelection(); });
    raycastBlocker.setEnabled(false);

    const ZuLanguage& current = LanguageManager::instance().currentLanguage();
    std::vector<std::shared_ptr<LanguageButtonElement>> buttons;
    for (const ZuLanguage& language : ZuLanguageSettings::getLanguage()) {
        auto button = std::make_shared<LanguageButtonElement>(language);
        // The handler holds a plain pointer; a shared one would make the button own itself through
        // its own handler and never be freed.
        button->setLeftClick([this, raw = button.get()] { onLanguageClick(*raw); });
        buttons.push_back(std::move(button));
    }
    languageSelection.setSequence(buttons);
    for (const auto& button : buttons) {
        // Marks the current language directly and not through `onLanguageClick`, so building the
        // list writes no option.
        if (button->languageKey() == current.key)
            languageSelection.select(button.get());
    }
    showLanguage(current);
    // The caption follows the language manager, so it is also right when the language changes
    // outside this popup. `languageReg` holds the registration.
    languageReg = LanguageManager::instance().registerOnLanguageChange(
        [this](const ZuLanguage& language) { showLanguage(language); });
}

void SettingUI::showLanguage(const ZuLanguage& language) {
    languageSelection.setProperty(BinderProperty::text, language.localizedName);
}

void SettingUI::onLanguageClick(LanguageButtonElement& button) {
    // The option and the running language are set together, and only if `select` accepts the
    // button. The list closes in either case, so a tap on a language never leaves it open.
    if (languageSelection.select(&button)) {
        OptionsController::instance().setLanguage(button.languageKey());
        LanguageManager::instance().setLanguage(button.languageKey());
    }
    languageSelection.endSelection();
}

// The tab is reset on each showing, so the popup never reopens on the account tab.
// `accountSetting.onShown` has its counterpart in `hidePanel`, which unregisters.
void SettingUI::onPanelShown(const StateParamPtr& stateParam, int prevState) {
    AnimatedPopupPanelElement::onPanelShown(stateParam, prevState);
    changeState(State::setting);
    showLinks();
    accountSetting.onShown();
}

void SettingUI::hidePanel() {
    AnimatedPopupPanelElement::hidePanel();
    languageSelection.endSelection(); // an open list would otherwise take the next tap on it as a close
    languageSelection.setEnabled(false);
    raycastBlocker.setEnabled(false);
    accountSetting.unregister();
}

void SettingUI::showLinks() {
    // An address left blank in the settings table would make a button that does nothing.
    privacyPolicyButton.setEnabled(!isBlank(gameSetting(gameSettingKey_privacyPolicyLink)));
    discordButton.setEnabled(!isBlank(gameSetting(gameSettingKey_discordLink)));
}

// Moves the shown page and the highlighted tab together. The state is changed only once its button
// is found, so an unknown state leaves both as they were.
void SettingUI::changeState(State newState) {
    for (const auto& [tab, button] : state_tabButton_Dict) {
        if (tab != newState)
            continue;
        state.setCurrentState(newState);
        tabs.select(button);
        return;
    }
}

void SettingUI::openUrl(const std::string& url) {
    if (!isBlank(url))
        Platform::PlatformController::openUrl(url);
}

namespace {

// A feature never recorded counts as 0, so a missing statistic and a zero one both give false; 1
// or more gives true.
bool isCounted(const char* featureId) {
    return StatisticsController::instance()
               .tryGetStatisticsValue(StatisticsType::Statistics_UseFeature, featureId)
               .value_or(0) > 0;
}

} // namespace

bool SettingUI::isAccountLinked() {
    return isCounted(linkAccountLinkedFeatureId);
}

bool SettingUI::isAccountRewardClaimed() {
    return isCounted(linkAccountRewardClaimedFeatureId);
}

// A missing key and a value of blanks both come back empty, so callers need only one check. The
// text is copied, so the result does not depend on the table record.
std::string SettingUI::gameSetting(const std::string& key) {
    const GameSettingInfo* setting = GameSettingInfo::manager().tryGetValue(key);
    return setting ? std::string(trim(setting->text())) : std::string();
}

ZU_SINGLETON_ACCESSORS(SettingUI)

} // namespace Kelvo::Marchfall::UI
