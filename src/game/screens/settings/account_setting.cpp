/*
 * Runs the account part of the settings: linking a platform, showing the ids, paying the reward
 * for a link and writing the mail that asks for deletion. The link buttons and the reward meet in
 * the statistics: a successful link records a use of the linked feature, and the account element,
 * which monitors that entry, redraws the ids and the claim button. The session is read anew at
 * each use instead of being kept, so the display and the actions follow the present sign-in.
 */
#include "game/screens/settings/account_setting.h"

#include "core/events/smart_event.h"
#include "core/futures/future.h"
#include "core/log.h"
#include "core/observable/collections.h"
#include "core/text/format.h"
#include "core/text/localization_key.h"
#include "core/text/strings.h"
#include "core/time/date_time.h"
#include "framework/economy/currency_item.h"
#include "framework/economy/game_item_factory.h"
#include "framework/economy/reward_data.h"
#include "framework/economy/reward_dispatcher.h"
#include "framework/errors/error_handler.h"
#include "framework/errors/service_exception.h"
#include "framework/panels/loading_ui.h"
#include "framework/player_data/local_user_data.h"
#include "framework/player_data/local_user_data_controller.h"
#include "framework/player_data/player_save_service.h"
#include "framework/profile/user_profile_controller.h"
#include "framework/statistics/statistics_controller.h"
#include "framework/tables/records/game_setting_info.h"
#include "game/features/display/system_message.h"
#include "game/screens/settings/setting_ui.h"
#include "platform/login/back_end_login_result.h"
#include "platform/login/cloud_account.h"
#include "platform/platform_controller.h"
#include "ui/core/property_value_enum.h"

#include <algorithm>
#include <cmath>

namespace Kelvo::Marchfall::UI {

using Platform::BackEndLoginResult;
using Platform::OnlinePlatformService;
using Platform::OnlinePlatformType;
using ConnectionState = OnlinePlatformService::ConnectionState;

namespace {

// Keys into the game settings. A blank address hides the delete button and makes
// deletionRequestUrl() answer an empty string.
constexpr const char* supportMailAddressKey = "supportMailAddress";
constexpr const char* supportTeamNameKey = "supportTeamName";

/// RFC 3986 leaves these alone; everything else of a mail address's header values is written as %XX.
std::string percentEncode(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : text) {
        // A plain char may be signed: a byte such as 0xC3 would turn negative, and the shift below
        // would give a negative index into `hex`.
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                                (byte >= '0' && byte <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            encoded += c;
        } else {
            encoded += '%';
            // The high four bits come first: a space, 0x20, becomes %20 and a line break, 0x0A,
            // becomes %0A.
            encoded += hex[byte >> 4];
            encoded += hex[byte & 15];
        }
    }
    return encoded;
}

void toast(const char* key) {
    SystemMessage::trigger(SystemMessage::Type::Toast, LocalizationKey(key).localized());
}

Platform::UserSessionInfo session() {
    return Platform::KelvoService::instance().auth()->getCurrentUserSession();
}

} // namespace

LinkAccountButtonElement::LinkAccountButtonElement(OnlinePlatformType type, bool show) : type(type) {
    std::shared_ptr<Platform::IOnlinePlatformBridge> bridge;
    Platform::KelvoOnlinePlatform::instance().tryGetOnlinePlatformBride(type, bridge);
    // A platform that this build cannot reach would give a button that can only fail.
    offered = show && bridge && bridge->canSignIn();
    setEnabled(offered);
    // The label reads as not connected until the first status answer arrives.
    setProperty(valueLable, OnlinePlatformService::getPlatformConnectStateLocalization(type, ConnectionState::None));
    // A platform that is not offered gets neither a subscription nor a status request; the group
    // asks isOffered() before it uses a button for the same reason.
    if (!offered)
        return;
    // The event's content is ignored: any status change makes the button ask for the state of its
    // own platform again.
    reg = OnlinePlatformService::instance().platformStatusProperty().explicitHandle(
        [this](const OnlinePlatformService::PlatformStatusChangedEvent&) { refreshStatus(this->type); });
    refreshStatus(type);
}

void LinkAccountButtonElement::refreshStatus(OnlinePlatformType onlinePlatformType) {
    LogUtil::log("refreshButtonStatus: Type:" + std::string(enumName(onlinePlatformType)));
    // The answer may come after this element is gone, hence the lifetime guard. A failed request
    // counts as not connected, which leaves the button open for a try; only a platform known to be
    // linked closes it.
    OnlinePlatformService::instance()
        .getConnectionState(onlinePlatformType)
        .onComplete(lifetime.guard([this, onlinePlatformType](const Validation<ConnectionState>& outcome) {
            const ConnectionState state = outcome.hasException() ? ConnectionState::None : outcome.value();
            LogUtil::log("refreshStatus: Type:" + std::string(enumName(onlinePlatformType)) +
                         ", connectState: " + std::string(enumName(state)));
            setProperty(valueLable,
                        OnlinePlatformService::getPlatformConnectStateLocalization(onlinePlatformType, state));
            setInteractable(state != ConnectionState::Linked);
        }));
}

LinkAccountButtonGroupElement::LinkAccountButtonGroupElement()
    : linkFacebookButton(
          add<LinkAccountButtonElement>("linkFacebookButton", OnlinePlatformType::Facebook, showLinkFacebookAccount)),
      linkGoogleButton(add<LinkAccountButtonElement>("linkGoogleButton", OnlinePlatformType::GooglePlayGames,
                                                     showLinkGoogleAccount)),
      linkAppleButton(
          add<LinkAccountButtonElement>("linkAppleButton", OnlinePlatformType::Apple, showLinkAppleAccount)) {
    // The platform's link function is handed over uncalled, so that link() can test the network
    // before anything starts.
    if (linkFacebookButton.isOffered())
        linkFacebookButton.setLeftClick([this] { link(&OnlinePlatformService::Facebook::linkAccount); });
    if (linkGoogleButton.isOffered())
        linkGoogleButton.setLeftClick([this] { link(&OnlinePlatformService::GooglePlayGames::linkAccount); });
}

void LinkAccountButtonGroupElement::refreshButtonStatus() {
    for (LinkAccountButtonElement* button : {&linkFacebookButton, &linkGoogleButton, &linkAppleButton}) {
        if (button->isOffered())
            button->refreshStatus(button->platformType());
    }
}

bool LinkAccountButtonGroupElement::isAnyOffered() const {
    return linkFacebookButton.isOffered() || linkGoogleButton.isOffered() || linkAppleButton.isOffered();
}

bool LinkAccountButtonGroupElement::isNetworkOnline() {
    return Platform::PlatformController::isNetworkOnline();
}

void LinkAccountButtonGroupElement::link(Future<BackEndLoginResult> (*linkAccount)()) {
    // Without a network the error handler is told and no link request is made.
    if (!isNetworkOnline()) {
        ErrorHandler::handleError(KelvoServiceException::CMN_INTERNET_NOT_REACHED(), ErrorResolution::Ignore);
        return;
    }
    showMiniLoadingWhileWaiting(linkAccount())
        .onComplete(lifetime.guard([this](const Validation<BackEndLoginResult>& result) { onLinkComplete(result); }));
}

void LinkAccountButtonGroupElement::onLinkComplete(const Validation<BackEndLoginResult>& result) {
    // The value is read only when there is no exception. A request can also succeed without a
    // link, which ends here in the same way as a failure.
    const bool linked = !result.hasException() && result.value().isLinkedAndNoException();
    LogUtil::log(formatText("onLinkComplete: result.hasException: {0},  result.value.isLinkedAndNoException: {1}",
                            result.hasException() ? "True" : "False", linked ? "True" : "False"));
    if (result.hasException() || !linked)
        return;
    // This record is what the account element monitors, so it refreshes the ids and the reward. A
    // failure to record is logged and does not keep the save below from being sent.
    LogUtil::logFailures(
        [] { StatisticsController::instance().useFeature(SettingUI::linkAccountLinkedFeatureId).value(); });
    PlayerSaveService::forceSaveToCloud(true);
}

AccountSettingElement::AccountSettingElement() {
    // Locked until onShown() has worked out the real state, so that a tap before then cannot
    // claim.
    claimButton.setCurrentState(ClaimState::locked);
    claimButton.setInteractable(false);
}

bool AccountSettingElement::isSignedIn() {
    return session().signedIn;
}

void AccountSettingElement::onShown() {
    showAccount();
    setProperty(userIdLabel, readableUserId(UserProfileController::instance().userId()));
    // This also renews the monitor on the link statistic, so it may run at each showing without
    // adding a second one.
    setLinkAccountAchievement();
    accountButtonGroup.refreshButtonStatus();

    const GameItemPtr reward =
        GameItemFactory::decode(SettingUI::gameSetting(SettingUI::gameSettingKey_linkAccountReward));
    // A reward that is no currency leaves this element as it was; takeReward() grants whatever
    // item the setting decodes to.
    if (const auto currency = tryItemAs<ICurrencyItem>(reward))
        currencyElement.setCurrency(*currency);
}

void AccountSettingElement::showAccount() {
    const Platform::UserSessionInfo current = session();
    std::string playerId = current.signedIn ? current.userId : std::string();
    // Shortened for display alone: copyToClipboard() and the deletion mail take the full id from
    // the session.
    if (playerId.size() > shortPlayerIdLength)
        playerId.resize(shortPlayerIdLength);
    setProperty(playerIdLabel, playerId);
    cloudIdRow.setProperty(playerIdLabel, playerId);
    cloudIdRow.setEnabled(current.signedIn);
    localNote.setEnabled(!current.signedIn);
    // Copying nothing would be a button that does nothing; so would a request with no address to go to.
    copyButton.setEnabled(current.signedIn);
    deleteAcButton.setEnabled(current.signedIn && !isBlank(SettingUI::gameSetting(supportMailAddressKey)));
}

void AccountSettingElement::ensureLinkAccountReward() {
    // Being signed in is taken as proof of a link, so a player whose link was never recorded still
    // gets to the reward.
    if (isSignedIn())
        LogUtil::logFailures(
            [] { StatisticsController::instance().useFeature(SettingUI::linkAccountLinkedFeatureId).value(); });
}

void AccountSettingElement::setLinkAccountAchievement() {
    // The monitor goes first, because ensureLinkAccountReward() may change the very statistic it
    // watches, and that change would call back into this method. The new one is made at the end,
    // so there is one at a time.
    reg.unregister();
    ensureLinkAccountReward();
    // Claimed is tested before linked: an account that has claimed is normally linked as well, and
    // would otherwise be offered the reward again.
    if (SettingUI::isAccountRewardClaimed()) {
        claimButton.setCurrentState(ClaimState::claimed);
        claimButton.setInteractable(false);
        claimButton.setLeftClick(nullptr);
    } else if (SettingUI::isAccountLinked()) {
        claimButton.setCurrentState(ClaimState::canClaim);
        claimButton.setInteractable(true);
        claimButton.setLeftClick([this] { takeReward(); });
    } else {
        claimButton.setCurrentState(ClaimState::locked);
        claimButton.setInteractable(false);
        claimButton.setLeftClick(nullptr);
    }
    // The reward is only of use where a link can be made or has been.
    const bool showReward = accountButtonGroup.isAnyOffered() || SettingUI::isAccountLinked();
    rewardCaption.setEnabled(showReward);
    claimButton.setEnabled(showReward);
    currencyElement.setEnabled(showReward);
    reg = StatisticsController::instance()
              .getStatisticsMap(StatisticsType::Statistics_UseFeature)
              ->monitor(SettingUI::linkAccountLinkedFeatureId, [this] {
                  // A link counts once it has signed the player in, so the ids change with it.
                  showAccount();
                  setLinkAccountAchievement();
              });
}

void AccountSettingElement::takeReward() {
    // The recorded claim decides, not the look of the button, so a late tap grants nothing.
    if (SettingUI::isAccountRewardClaimed())
        return;
    LogUtil::logFailures([] {
        const RewardData rewards(
            GameItemList{GameItemFactory::decode(SettingUI::gameSetting(SettingUI::gameSettingKey_linkAccountReward))});
        // The claim is recorded after the grant: if decoding or granting throws, nothing is marked
        // and the reward can still be claimed. The redraw below runs either way and shows what was
        // recorded.
        RewardDispatcher::dispatch(rewards);
        RewardDispatcher::showNotice(rewards);
        StatisticsController::instance().useFeature(SettingUI::linkAccountRewardClaimedFeatureId).value();
    });
    setLinkAccountAchievement();
}

std::string AccountSettingElement::readableUserId(std::string_view userId) {
    // A generated id takes its characters from the space to '|', which reads as a line of punctuation; any other id
    // is taken byte by byte. Either way it is a number, written again in base 32 without I, L, O and U.
    static constexpr std::string_view digits = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
    constexpr unsigned char first = ' ';
    constexpr unsigned char last = '|';
    // One character outside the range switches the whole id to bytes. An empty id passes this
    // test, gets a width of 0 and comes out empty.
    const bool generated = std::ranges::all_of(userId, [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= first && byte <= last;
    });
    // From the space, 32, to '|', 124, there are 93 characters, so a generated id is a number in
    // base 93. The first of them is subtracted below, which makes a space the digit 0 and '!' the
    // digit 1.
    const unsigned radix = generated ? last - first + 1 : 256;
    std::vector<unsigned> number; // most significant first, each below `radix`
    for (const char c : userId)
        number.push_back(static_cast<unsigned char>(c) - (generated ? first : 0));

    // The width follows from the length alone, so leading zeros are kept and ids of one length and
    // kind give texts of one length. A base 93 digit carries about 6.54 bits and a base 32 digit
    // 5: 28 characters need 183.1 / 5, rounded up to 37.
    const auto width = static_cast<std::size_t>(std::ceil(double(number.size()) * std::log2(double(radix)) / 5));
    std::string encoded; // least significant first
    // Each pass is a long division of the whole number by 32, whose remainder is the next digit
    // from the right. For "!!" the number is 1 * 93 + 1 = 94: the first pass leaves 2 and the
    // remainder 30, 'Y', the second gives '2' and the third pads with '0', so the text is "02Y".
    while (encoded.size() < width) {
        unsigned remainder = 0;
        for (unsigned& digit : number) {
            // The remainder is at most 31, so the value stays below 32 * radix and the new digit
            // below the radix. In base 256 the largest value is 31 * 256 + 255 = 8191, far from an
            // overflow.
            const unsigned value = remainder * radix + digit;
            digit = value / 32;
            remainder = value % 32;
        }
        encoded.push_back(digits[remainder]);
    }
    std::string grouped;
    // Reads the digits backwards, since they were made from the right, and sets a dash before
    // every ninth one but the first: 20 digits come out in groups of 9, 9 and 2.
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        if (i > 0 && i % 9 == 0)
            grouped.push_back('-');
        grouped.push_back(encoded[encoded.size() - 1 - i]);
    }
    return grouped;
}

void AccountSettingElement::copyToClipboard() {
    const Platform::UserSessionInfo current = session();
    // The session may have ended since the button was enabled, so it is asked again at the tap.
    if (!current.signedIn)
        return;
    Platform::PlatformController::copyToClipboard(current.userId);
    toast("ui_cloud_save_data_copy_player_id");
}

std::string AccountSettingElement::deletionRequestUrl() {
    const std::string address = SettingUI::gameSetting(supportMailAddressKey);
    if (isBlank(address))
        return {};
    // May be null, in which case the line for the last save stays without a time.
    const LocalUserDataPtr saved = LocalUserDataController::instance().getLocalUserData();
    const std::string lines[] = {
        "> --------DO NOT DELETE!--------",
        "> ",
        "> ",
        "> UTC Time: " + DateTime::utcNow().toString("yyyy-MM-dd HH:mm:ss"),
        "> ",
        "> App: " + Platform::PlatformController::productName(),
        "> ",
        "> Cloud ID: " + session().userId,
        "> ",
        "> Last Save Time: " + (saved ? saved->timestamp().toString() : std::string()),
        "> ",
        "> --------DO NOT DELETE!--------",
        "> ",
        "> Dear " + SettingUI::gameSetting(supportTeamNameKey) + ",",
        "> ",
        "> I would like to request for account deletion.",
        ">",
    };
    std::string body;
    // The body is empty just before the first line, so the breaks stand between the lines and none
    // at the start.
    for (const std::string& line : lines)
        body += (body.empty() ? "" : "\n") + line;
    // The subject and the body are written percent-encoded: an address with spaces and line breaks in it is no
    // address, and the device refuses to open it.
    return "mailto:" + address + "?subject=" + percentEncode("Account Deletion Request") +
           "&body=" + percentEncode(body);
}

void AccountSettingElement::sendMail() {
    // A signed-out player is told why nothing opens, whereas a blank support address ends without
    // a word.
    if (!isSignedIn())
        return toast("SettingUI_CannotDelete");
    const std::string url = deletionRequestUrl();
    if (!url.empty())
        Platform::PlatformController::openUrl(url);
}

} // namespace Kelvo::Marchfall::UI
