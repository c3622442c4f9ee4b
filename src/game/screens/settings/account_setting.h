#pragma once

#include "core/events/fwd.h"
#include "core/events/registration.h"
#include "core/lifetime.h"
#include "game/screens/widgets/currency_elements.h"
#include "game/screens/widgets/states.h"
#include "platform/login/online_platform_service.h"
#include "ui/elements/interactive.h"
#include "ui/elements/state.h"

namespace Kelvo::Marchfall::UI {

/// A button that links the account to one identity platform. Its text says whether the platform is linked, and it
/// follows the platform status for its life. It is shown only for a platform that this build can reach.
class LinkAccountButtonElement final : public ButtonElement {
public:
    static constexpr const char* valueLable = "value";

    LinkAccountButtonElement(Platform::OnlinePlatformType type, bool show);

    void refreshStatus(Platform::OnlinePlatformType onlinePlatformType);
    Platform::OnlinePlatformType platformType() const { return type; }
    bool isOffered() const { return offered; }

private:
    Platform::OnlinePlatformType type;
    bool offered;
    Registration reg;
    Lifetime lifetime;
};

/// The link buttons of the account tab.
class LinkAccountButtonGroupElement final : public UIElement {
public:
    static constexpr bool showLinkFacebookAccount = true;
    static constexpr bool showLinkGoogleAccount = true;
    static constexpr bool showLinkAppleAccount = false;

    LinkAccountButtonGroupElement();

    void refreshButtonStatus();
    /// Whether any button is there to be pressed.
    bool isAnyOffered() const;
    void onLinkComplete(const Validation<Platform::BackEndLoginResult>& result);
    static bool isNetworkOnline();

    LinkAccountButtonElement& linkFacebookButton;
    LinkAccountButtonElement& linkGoogleButton;
    LinkAccountButtonElement& linkAppleButton;

private:
    void link(Future<Platform::BackEndLoginResult> (*linkAccount)());

    Lifetime lifetime;
};

/// The account tab of the settings: the player's ids, the copy of the online account's id, the links to identity
/// platforms with their one-time reward, and the request to delete the account. Without an online account it tells
/// that the progress is kept on the device, and offers nothing that needs one.
class AccountSettingElement final : public UIElement {
public:
    static constexpr const char* playerIdLabel = "playerId";
    static constexpr const char* userIdLabel = "userId";
    static constexpr std::size_t shortPlayerIdLength = 8;

    AccountSettingElement();

    /// Refreshes the whole tab; the settings popup calls it on every show.
    void onShown();
    /// Ends the watch of the link counter; the popup calls it when it hides.
    void unregister() { reg.unregister(); }

    void setLinkAccountAchievement();
    static void ensureLinkAccountReward();
    static void copyToClipboard();
    static void sendMail();
    /// The address that `sendMail` opens; empty where no support address is set.
    static std::string deletionRequestUrl();
    static bool isSignedIn();
    /// The player's id as the tab shows it: the same number in letters and digits that cannot be mistaken for one
    /// another, in groups of nine, and of the same length for every id of one length.
    static std::string readableUserId(std::string_view userId);

    ClaimState claimState() const { return claimButton.currentState(); }

private:
    /// The ids, and what needs an online account.
    void showAccount();
    void takeReward();

    ButtonElement& copyButton = add<ButtonElement>("copyButton", [] { copyToClipboard(); });
    ButtonElement& deleteAcButton = add<ButtonElement>("deleteAcButton", [] { sendMail(); });
    LinkAccountButtonGroupElement& accountButtonGroup = add<LinkAccountButtonGroupElement>("");
    StateButtonElement<ClaimState>& claimButton = add<StateButtonElement<ClaimState>>("claimButton");
    CurrencyElement& currencyElement = add<CurrencyElement>("currencyElement");
    /// The online account's id in full length, shown while there is one.
    UIElement& cloudIdRow = add<UIElement>("cloudIdRow");
    /// Says that the progress is kept on the device, while there is no online account.
    UIElement& localNote = add<UIElement>("localNote");
    /// Heads the reward, shown while there is a link to make or one has been made.
    UIElement& rewardCaption = add<UIElement>("rewardCaption");
    Registration reg;
};

} // namespace Kelvo::Marchfall::UI
