// The settings popup and its account tab on their real view. With WIDGET_SHOTS set to a folder, it leaves pictures
// of the account tab there.
#include "core/text/localization_key.h"
#include "engine/device/device.h"
#include "engine/host.h"
#include "framework/economy/inventory_controller.h"
#include "framework/errors/service_exception.h"
#include "framework/options/options_controller.h"
#include "framework/panels/local_confirmation_ui.h"
#include "framework/player_data/user_data.h"
#include "framework/profile/user_profile_controller.h"
#include "framework/statistics/statistics_controller.h"
#include "framework/support/error_dialog.h"
#include "framework/support/tables.h"
#include "game/features/display/system_message.h"
#include "game/screens/settings/account_setting.h"
#include "game/screens/settings/setting_ui.h"
#include "game/screens/support/popup_test.h"
#include "game/screens/support/view_keys.h"
#include "platform/support/local_sign_in.h"
#include "runtime/language/language_manager.h"

#include <gmock/gmock.h>

namespace Kelvo::Marchfall::UI {
namespace {

// Each test calls open() itself, so that it can put in settings with addSettings first and have
// them there when the popup is attached.
class SettingsTest : public PopupTest {
protected:
    // The login and the volume options come before the view is attached and shown, so the popup's
    // first reading already finds the player's preferences. The returned popup is the shared
    // instance, not a fresh one per call.
    SettingUI& open() {
        logIn();
        OptionsController::instance().initializeVolumeOptions();
        SettingUI& settings = SettingUI::instance();
        attach("UI/SettingUI", settings);
        settings.showPanel();
        return settings;
    }
    static OptionsController& options() { return OptionsController::instance(); }
    // Reaches a button below the account tab through the popup's own path, so a test can read or
    // press it without opening that tab.
    static UIElement& link(SettingUI& settings, std::string_view name) {
        return settings.add("accountSetting").add(name);
    }
};

TEST_F(SettingsTest, EachSwitchFlipsItsPreferenceAndFollowsChangesMadeElsewhere) {
    SettingUI& settings = open();
    const struct {
        const char* path;
        const char* key;
        bool initial;
    } switches[] = {{"powerSaving", OptionTypes::POWER_SAVING, false},
                    {"combatText", OptionTypes::SHOW_COMBAT_TEXT, true},
                    {"combatEffect", OptionTypes::SHOW_COMBAT_EFFECT, true},
                    {"notification", OptionTypes::MOBILE_NOTIFICATION, true}};
    // The row for powerSaving runs so: false at first, a click makes it true and the state
    // "active", and writing false back from outside makes it "inactive". The other three rows go
    // the opposite way.
    for (const auto& row : switches) {
        EXPECT_EQ(options().getPreferenceBool(row.key), row.initial) << row.path;
        click(settings, row.path);
        EXPECT_EQ(options().getPreferenceBool(row.key), !row.initial) << row.path;
        EXPECT_EQ(text(settings, row.path, "state"), row.initial ? "inactive" : "active") << row.path;
        // Written straight to the options, past the popup: the switch has to follow without a
        // click. It also puts the preference back to its starting value.
        options().setPreference(row.key, row.initial);
        EXPECT_EQ(text(settings, row.path, "state"), row.initial ? "active" : "inactive") << row.path;
    }
}

TEST_F(SettingsTest, MutingShowsNothingAndDraggingAMutedChannelUnmutesIt) {
    SettingUI& settings = open();
    EXPECT_EQ(text(settings, "bgmVolume", "volume"), "50") << "music starts at half";
    // A click on a volume row toggles its mute. The shown number drops to 0, but the stored volume
    // must stay, since the second click has to bring 50 back.
    click(settings, "bgmVolume");
    EXPECT_TRUE(options().getPreferenceBool(OptionTypes::BGMVMUTE));
    EXPECT_EQ(text(settings, "bgmVolume", "volume"), "0");
    EXPECT_EQ(text(settings, "bgmVolume", "state"), "inactive");
    click(settings, "bgmVolume");
    EXPECT_EQ(text(settings, "bgmVolume", "volume"), "50") << "the stored volume comes back, not 0";

    // Mutes the channel first, so that the drag below has a mute to undo.
    click(settings, "sfxVolume");
    // The slider reports on a scale of 0 to 100 while the preference holds a fraction: 30 is
    // stored as 0.3 and shown as "30".
    invoke(settings.add("sfxVolume"), BinderProperty::sliderCallback, {30.0f});
    EXPECT_FALSE(options().getPreferenceBool(OptionTypes::SFXMUTE));
    EXPECT_FLOAT_EQ(options().getPreferenceFloat(OptionTypes::SFXVOLUME), 0.3f);
    EXPECT_EQ(text(settings, "sfxVolume", "volume"), "30");
    EXPECT_EQ(text(settings, "sfxVolume", "state"), "active");
}

TEST_F(SettingsTest, TheLanguageListClosesWithoutAChangeWhenTheCurrentOneOrTheBackdropIsTapped) {
    SettingUI& settings = open();
    const ZuLanguage& current = LanguageManager::instance().currentLanguage();
    EXPECT_EQ(text(settings, "languageSelection", "text"), current.localizedName);
    int changes = 0;
    // Declared after the counter it writes to by reference, so at the end of the test the
    // registration is destroyed before the counter is.
    const Registration watch = LanguageManager::instance().registerOnLanguageChange([&] { ++changes; });

    click(settings, "languageSelection");
    // The backdrop is enabled while the language list is open, so its flag serves here as the sign
    // of an open or closed list.
    EXPECT_EQ(text(settings, "raycastBlocker", "enable"), "True");
    click(settings, "raycastBlocker");
    EXPECT_EQ(text(settings, "raycastBlocker", "enable"), "False");

    click(settings, "languageSelection");
    // Asserted rather than expected, because the first entry is dereferenced on the next line.
    ASSERT_EQ(settings.languages().count(), ZuLanguageSettings::getLanguage().size());
    SettingUI::LanguageButtonElement& chosen = *settings.languages().at(0);
    // The test relies on the first entry being the language in use. Were another one selected, the
    // click below would be a real change of language.
    EXPECT_TRUE(chosen.isSelected());
    click(chosen);
    EXPECT_EQ(text(settings, "raycastBlocker", "enable"), "False");
    // Leaves time for a change that is not made at once, which would otherwise be missed by the
    // count.
    runSeconds(1);
    EXPECT_EQ(changes, 0);
}

TEST_F(SettingsTest, EveryShowStartsOnTheGameTab) {
    SettingUI& settings = open();
    runSeconds(0.5);
    // The keys expected to be unbound while the game tab shows. An element or key renamed on the
    // view has to be renamed here too.
    const std::vector<std::string> settingKeys = {
        "SettingUI: accountSetting.playerId",
        "SettingUI: accountSetting.userId",
        "SettingUI: accountSetting/cloudIdRow.playerId",
        "SettingUI: accountSetting/currencyElement.value",
        "SettingUI: accountSetting/linkAppleButton.value",
        "SettingUI: accountSetting/linkFacebookButton.value",
        "SettingUI: accountSetting/linkGoogleButton.value",
        "SettingUI: bgmVolume.fillPercent",
        "SettingUI: masterVolume.fillPercent",
        "SettingUI: sfxVolume.fillPercent",
        "SettingUI: uiVolume.fillPercent",
        "SettingUI: voVolume.fillPercent",
    };
    EXPECT_TRUE(unboundKeysAre("UI/SettingUI", settingKeys));
    click(settings, "accountTabButton");
    EXPECT_EQ(settings.currentState(), SettingUI::State::account);
    runSeconds(0.5);
    // The account tab, once shown, watches the player's id as well.
    std::vector<std::string> accountTabKeys = settingKeys;
    // Removes by value, so the text must match the entry above exactly. A mismatch would remove
    // nothing and leave the same list for both tabs.
    std::erase(accountTabKeys, "SettingUI: accountSetting.userId");
    EXPECT_TRUE(unboundKeysAre("UI/SettingUI", accountTabKeys));
    EXPECT_EQ(text(settings, "accountTabButton", "state"), "active");
    EXPECT_EQ(text(settings, "settingTabButton", "state"), "inactive");
    // Hidden while the account tab is active: the popup is one shared instance, so the next show
    // has to reset the tab rather than find it as it was left.
    settings.hidePanel();
    runSeconds(1);
    settings.showPanel();
    EXPECT_EQ(settings.currentState(), SettingUI::State::setting);
    EXPECT_EQ(text(settings, "", "state"), "setting");
}

TEST_F(SettingsTest, ALinkLeftBlankHasNoButtonAndAFilledOneOpensItsAddress) {
    // Two spaces stand for a link left blank: a value without visible characters must count as no
    // link at all. Both settings go in before the popup opens.
    addSettings({{"PrivacyPolicyLink", "https://example.org/privacy"}, {"DiscordLink", "  "}});
    SettingUI& settings = open();
    EXPECT_EQ(text(link(settings, "privacyPolicyButton"), "", "enable"), "True");
    EXPECT_EQ(text(link(settings, "discordButton"), "", "enable"), "False");
    click(link(settings, "privacyPolicyButton"));
    // Pressed although it is disabled. The list of opened addresses must then hold the privacy
    // link alone, which shows that the blank link opens nothing.
    click(link(settings, "discordButton"));
    EXPECT_THAT(host().openedUrls(), testing::ElementsAre("https://example.org/privacy"));
    EXPECT_EQ(text(settings, "", "shortDeviceId").size(), SettingUI::shortDeviceIdLength);
}

} // namespace
} // namespace Kelvo::Marchfall::UI

namespace Kelvo::Marchfall::UI {
namespace {

using Platform::KelvoOnlinePlatform;
using Platform::KelvoService;
using Platform::LocalCloudAccount;
using Platform::LocalCloudSave;
using Platform::LocalFacebookBridge;
using Platform::LocalGooglePlayGamesBridge;
using Platform::OnlinePlatformType;

// Keeps the text of each message in the order shown and ignores requests to take messages down, so
// a test can still read them afterwards.
struct Toasts final : SystemMessage::IElement {
    void showMessage(SystemMessage::Type, const std::string& message) override { shown.push_back(message); }
    void deactivateMessages() override {}
    std::vector<std::string> shown;
};

class AccountTest : public PopupTest {
protected:
    AccountTest() {
        // Fixes the device as online, so the outcome does not depend on the network of the machine
        // that runs the tests.
        Engine::Device::instance().overrideReachability(true);
        SystemMessage::setActiveElement(toasts);
        // Errors are collected and answered with Ignore straight away, so none waits for a
        // player's choice and a test can look at them in `errors`.
        answerErrorsAtOnce([this](const ErrorPtr& error, ErrorResolution) {
            errors.push_back(error);
            return ErrorResolution::Ignore;
        });
    }
    // Runs before the members are destroyed, so the message system lets go of `toasts` while it
    // still exists.
    ~AccountTest() override { SystemMessage::clear(); }

    /// Opens the account tab. With `local`, over an online account and identity platforms of this machine.
    AccountSettingElement& open(bool signedIn, bool local = true) {
        if (local) {
            // The same account object goes to the sign-in service and to the cloud save, so both
            // see one player and one sign-in state.
            account = std::make_shared<LocalCloudAccount>("player-0123456789", signedIn);
            KelvoService::instance().setAuth(account);
            KelvoService::instance().setCloud(std::make_shared<LocalCloudSave>(account));
            KelvoOnlinePlatform::instance().initialize({});
            // The fixture keeps its own pointer to the bridge, so a test can still change the
            // identity it reports after the tab is open.
            KelvoOnlinePlatform::instance().setFacebook(facebook);
            KelvoOnlinePlatform::instance().setGooglePlayGames(googlePlayGames);
        } else {
            // No account and no bridges are set on this path: `account` stays null and `signedIn`
            // has no effect.
            KelvoOnlinePlatform::instance().initialize({});
        }
        // Comes after the services are in place, so the login and the first refresh of the tab
        // already meet them.
        logIn();
        save(); // as the start-up does, so that a link has a local save to bring in line
        attach("LocalUI/LocalConfirmationUI", LocalConfirmationUI::instance()); // tells how a link went
        SettingUI& settings = SettingUI::instance();
        attach("UI/SettingUI", settings);
        settings.showPanel();
        // The popup starts on its game tab at every show, so the account tab has to be chosen
        // before it is handed to the test.
        click(settings, "accountTabButton");
        runFrames(2);
        return settings.account();
    }
    static int gems() {
        return InventoryController::instance().getStackableItemAmount<int>("currency", "hardCurrency");
    }
    // A feature that has no statistic yet reads as 0, so a test can compare counts before the
    // first use.
    static double used(const char* featureId) {
        return StatisticsController::instance()
            .tryGetStatisticsValue(StatisticsType::Statistics_UseFeature, featureId)
            .value_or(0);
    }

    Toasts toasts;
    std::vector<ErrorPtr> errors;
    std::shared_ptr<LocalCloudAccount> account;
    std::shared_ptr<LocalFacebookBridge> facebook = std::make_shared<LocalFacebookBridge>(OnlinePlatformType::Facebook);
    std::shared_ptr<LocalGooglePlayGamesBridge> googlePlayGames = std::make_shared<LocalGooglePlayGamesBridge>();
};

TEST_F(AccountTest, ASignedInPlayerCanTakeTheLinkRewardOnceAndCopyTheWholeId) {
    AccountSettingElement& tab = open(true);
    EXPECT_EQ(tab.claimState(), ClaimState::canClaim) << "signed in counts as linked from the first refresh";
    // The label shows the first eight characters of "player-0123456789", while the copy button
    // further down must give the whole id.
    EXPECT_EQ(text(tab, "", AccountSettingElement::playerIdLabel), "player-0");
    EXPECT_EQ(text(tab, "", AccountSettingElement::userIdLabel),
              AccountSettingElement::readableUserId(UserProfileController::instance().userId()));
    shootScreen("WIDGET_SHOTS", "settings-account-signed-in");

    // The reward is measured as a difference, so it does not matter what the player held before.
    const int before = gems();
    click(tab, "claimButton");
    // The second press must pay nothing: the balance rises by 300, not 600, and the claim is
    // counted once.
    click(tab, "claimButton");
    EXPECT_EQ(gems(), before + 300);
    EXPECT_EQ(tab.claimState(), ClaimState::claimed);
    EXPECT_EQ(used(SettingUI::linkAccountRewardClaimedFeatureId), 1);
    SettingUI::instance().hidePanel();
    runSeconds(1);
    // The popup comes back on its game tab. The claim state is read from the same element without
    // opening the account tab again.
    SettingUI::instance().showPanel();
    EXPECT_EQ(tab.claimState(), ClaimState::claimed) << "for good";

    click(tab, "copyButton");
    EXPECT_EQ(host().clipboardText(), "player-0123456789");
    // Looks at the latest message only, so messages from the earlier steps do not matter.
    EXPECT_EQ(toasts.shown.back(), LocalizationKey("ui_cloud_save_data_copy_player_id").localized());
}

TEST_F(AccountTest, ALinkButtonNamesItsStateAndALinkCountsAndSaves) {
    AccountSettingElement& tab = open(false);
    // The typed button is needed for refreshStatus() below. The labels themselves are read through
    // the tab's paths.
    LinkAccountButtonElement& button = tab.add<LinkAccountButtonGroupElement>("").linkFacebookButton;
    EXPECT_EQ(text(tab, "linkFacebookButton", "value"), "Link Facebook");
    EXPECT_EQ(text(tab, "linkAppleButton", "enable"), "False") << "this platform is not offered";
    EXPECT_EQ(tab.claimState(), ClaimState::locked);

    Engine::Device::instance().overrideReachability(false);
    click(tab, "linkFacebookButton");
    // Asserted, since the error is read by index next. The offline press must report one error and
    // not start a link.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(isKelvoErrorDef(errors[0], KelvoServiceException::cmn_internet_not_reached));
    // Refreshed while the device is still offline, to show that the button keeps its offer and
    // stays pressable instead of getting stuck.
    button.refreshStatus(OnlinePlatformType::Facebook);
    EXPECT_EQ(text(tab, "linkFacebookButton", "value"), "Link Facebook") << "offline reads as not connected";
    EXPECT_EQ(text(tab, "linkFacebookButton", "interactable"), "True");

    Engine::Device::instance().overrideReachability(true);
    // Gives the bridge an identity to report before the press, so that this attempt can succeed
    // where the offline one failed.
    facebook->userId = "fb-1";
    click(tab, "linkFacebookButton");
    runFrames(3);
    EXPECT_GT(used(SettingUI::linkAccountLinkedFeatureId), 0);
    EXPECT_EQ(tab.claimState(), ClaimState::canClaim) << "the count reaches the shown tab";
    EXPECT_EQ(text(tab, "linkFacebookButton", "value"), "Facebook linked");
    // A finished link takes no second press.
    EXPECT_EQ(text(tab, "linkFacebookButton", "interactable"), "False");
    shootScreen("WIDGET_SHOTS", "settings-account-linked");
    log.clear(); // the new account's cloud copy was looked for, and is not there yet
}

TEST_F(AccountTest, TheDeletionRequestIsAnAddressTheDeviceCanOpen) {
    addSettings({{"supportMailAddress", "help@example.org"}, {"supportTeamName", "Support Team"}});
    AccountSettingElement& tab = open(true);
    EXPECT_EQ(text(tab, "deleteAcButton", "enable"), "True");
    click(tab, "deleteAcButton");
    ASSERT_EQ(host().openedUrls().size(), 1u);
    const std::string& url = host().openedUrls()[0];
    // Spaces in the subject are written as %20, while the "&" that parts subject from body stays
    // bare. Encoded, it would become part of the subject.
    EXPECT_THAT(url, testing::StartsWith("mailto:help@example.org?subject=Account%20Deletion%20Request&body="));
    // Decoded, this is the line "> Cloud ID: player-0123456789" with its line break: %3E is ">",
    // %3A is ":" and %0A ends the line. The id is the whole one, not the eight characters of the
    // label.
    EXPECT_THAT(url, testing::HasSubstr("%3E%20Cloud%20ID%3A%20player-0123456789%0A"));
    EXPECT_THAT(url, testing::HasSubstr("%3E%20Dear%20Support%20Team%2C%0A"));
    // The body ends with a line break and a lone ">", so the quote mark is there even on the empty
    // last line.
    EXPECT_THAT(url, testing::EndsWith("account%20deletion.%0A%3E"));
}

TEST_F(AccountTest, WithoutAnOnlineAccountNothingIsOfferedThatNeedsOne) {
    // The support address is filled in, so a missing address cannot be the reason that the
    // deletion button is absent.
    addSettings({{"supportMailAddress", "help@example.org"}});
    AccountSettingElement& tab = open(false, false);
    for (const char* path : {"copyButton", "deleteAcButton", "cloudIdRow", "linkFacebookButton", "linkGoogleButton",
                             "linkAppleButton", "claimButton", "rewardCaption"})
        EXPECT_EQ(text(tab, path, "enable"), "False") << path;
    EXPECT_EQ(text(tab, "localNote", "enable"), "True");
    EXPECT_EQ(text(tab, "", AccountSettingElement::playerIdLabel), "");
    // Called directly, as the buttons are disabled: the actions themselves must also cope with
    // having no account.
    AccountSettingElement::sendMail();
    AccountSettingElement::copyToClipboard();
    // The comparison is with the whole list, so the two calls together show one message, the
    // refusal of the deletion, and copying stays silent.
    EXPECT_EQ(toasts.shown, std::vector<std::string>{LocalizationKey("SettingUI_CannotDelete").localized()});
    EXPECT_THAT(host().openedUrls(), testing::IsEmpty());
    EXPECT_EQ(used(SettingUI::linkAccountLinkedFeatureId), 0);
}

/// Reads a shown id back, as support would, into the characters of the generated id.
std::string decodeGeneratedId(std::string_view shown, std::size_t length) {
    // The 32 digits leave out I, L, O and U. A character's place in this string is its value, so
    // the order matters.
    static constexpr std::string_view digits = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
    // The length has to be given, because leading spaces of an id are leading zeros of the number
    // and could not be told from the number alone.
    std::vector<unsigned> number(length, 0); // base 93, most significant first
    for (const char c : shown) {
        if (c == '-')
            continue;
        unsigned carry = static_cast<unsigned>(digits.find(c));
        // Multiplies the whole number by 32 and adds the new digit, from the least significant
        // place up. With two places, "3Y" first gives 3, then 3 * 32 + 30 = 126, which is stored
        // as 1 and 33.
        for (auto digit = number.rbegin(); digit != number.rend(); ++digit) {
            // At most 92 * 32 + 31 = 2975, which leaves 92 and carries 31, so the carry stays
            // below 32 and nothing overflows.
            const unsigned value = *digit * 32 + carry;
            *digit = value % 93;
            carry = value / 93;
        }
        // A carry left after the top place means that the shown number is too large for an id of
        // this length.
        EXPECT_EQ(carry, 0u) << shown;
    }
    std::string id;
    // Digit 0 is a space and digit 92 is "|", so the 93 values cover the printable characters from
    // one to the other.
    for (const unsigned digit : number)
        id.push_back(static_cast<char>(' ' + digit));
    return id;
}

TEST(ReadableUserIdTest, AGeneratedIdIsShownInPlainLettersAndReadsBackWhole) {
    // Besides a mixed id, these are the smallest number of twenty places (all spaces), the largest
    // (all bars) and a shorter id with a space inside.
    for (const std::string id : {"af],%]&p]:M/ L'/=-.h", "                    ", "||||||||||||||||||||", "a|b c"}) {
        const std::string shown = AccountSettingElement::readableUserId(id);
        EXPECT_EQ(shown.find_first_not_of("0123456789ABCDEFGHJKMNPQRSTVWXYZ-"), std::string::npos) << shown;
        EXPECT_EQ(decodeGeneratedId(shown, id.size()), id) << shown;
    }
    // Every twenty-character id takes the same room: 27 digits in three groups.
    EXPECT_EQ(AccountSettingElement::readableUserId("                    "), "000000000-000000000-000000000");
    // The largest id needs no more room than the smallest: 27 digits and two hyphens make 29. With
    // 5 bits a digit, 26 digits hold 130 bits, just short of the nearly 131 that twenty places of
    // base 93 need.
    EXPECT_EQ(AccountSettingElement::readableUserId("||||||||||||||||||||").size(), 29u);
    // Another kind of id is taken byte by byte.
    EXPECT_EQ(AccountSettingElement::readableUserId("~"), "3Y");
    EXPECT_EQ(AccountSettingElement::readableUserId(""), "");
}

} // namespace
} // namespace Kelvo::Marchfall::UI
