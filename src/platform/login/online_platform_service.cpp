/*
 * Joins three sources into one picture: the account's external identities, the platform bridges
 * and the network check. Changes of the identities flow through subscribe() into platformStatus,
 * which getConnectionState() later reads to tell Linked from Connected. A link attempt starts in a
 * nested kind's linkAccount(), runs through linkWith() (sign in, then link and sync) and ends in
 * finalizeLinkResult(), which shows the outcome. The nested kinds are stateless and reach the
 * shared state through instance().
 */
#include "platform/login/online_platform_service.h"

#include "core/enum_names.h"
#include "core/events/registration.h"
#include "core/events/smart_event.h"
#include "core/futures/future.h"
#include "core/log.h"
#include "core/singleton.h"
#include "core/text/format.h"
#include "core/text/localization_key.h"
#include "core/throw_error.h"
#include "core/variable.h"
#include "framework/errors/service_exception.h"
#include "framework/services/network_connection_checker.h"
#include "platform/login/back_end_login_result.h"
#include "platform/login/cloud_account.h"
#include "platform/login/link_handler.h"
#include "platform/platform_controller.h"

#include <array>

namespace Kelvo::Platform {

using KvCloudAuthenticationUtil::toIdProvider;

namespace {

// Indexed by the numeric value of OnlinePlatformType, so the order here must follow that enum:
// index 1 yields "ui_platform_facebook". A platform added to the enum needs its label at the
// matching position, or getPlatformConnectStateLocalization() throws for it.
constexpr std::array<const char*, 6> platformLabelKeys{
    "ui_platform_unknown",           "ui_platform_facebook",          "ui_platform_google",
    "ui_platform_google_play_games", "ui_platform_apple_game_center", "ui_platform_apple"};
constexpr const char* connectedFormatKey = "ui_platform_connected_fmt";
constexpr const char* connectFormatKey = "ui_platform_connect_fmt";

std::string failureText(OnlinePlatformType type) {
    return "getConnectionState failed: " + std::string(enumName(type));
}

/// Links the platform's sign-in to the account, and then brings the save in line.
Future<LinkHandler::LinkOutcome> linkAndSync(const OnlinePlatformLoginStatus& status) {
    const BackEndIdentityProvider provider = toIdProvider(status.onlinePlatformType);
    // A sign-in can complete normally and still report that nobody is logged in. Such a status is
    // turned into a failed future here, so its access token never reaches LinkHandler.
    if (!status.isLoggedIn) {
        const std::string providerName(enumName(provider));
        LogUtil::logError(KelvoServiceException::auth_id_provider_not_logged_in.ToMessageWithCode(providerName));
        return futures::failure<LinkHandler::LinkOutcome>(
            KelvoServiceException::AUTH_ID_PROVIDER_NOT_LOGGED_IN(providerName));
    }
    return LinkHandler::linkAndSync(provider, status.accessToken);
}

} // namespace

// The table has to be in place before subscribe(), because subscribe() publishes a first status at
// once and that status carries the table's pointer.
OnlinePlatformService::OnlinePlatformService() : mainBaseRegs(std::make_unique<RegistrationGroup>()) {
    auto platforms = std::make_shared<PlatformMap>();
    platforms->emplace(OnlinePlatformType::Facebook, std::make_shared<Facebook>());
    platforms->emplace(OnlinePlatformType::GooglePlayGames, std::make_shared<GooglePlayGames>());
    platforms->emplace(OnlinePlatformType::Apple, std::make_shared<Apple>());
    platforms->emplace(OnlinePlatformType::AppleGameCenter, std::make_shared<AppleGameCenter>());
    registeredPlatform = std::move(platforms);
    subscribe();
}

// The registered handler captures `this`, so it must be removed before the members it writes to
// are destroyed.
OnlinePlatformService::~OnlinePlatformService() {
    unregister();
}

void OnlinePlatformService::unregister() {
    mainBaseRegs->unregister();
}

// Each call adds another handler to mainBaseRegs, so a repeated call needs unregister() first;
// otherwise one identity change would be forwarded twice.
void OnlinePlatformService::subscribe() {
    const auto& identities = KelvoService::instance().auth()->externalIdentityStatus();
    *mainBaseRegs +=
        identities.explicitHandle([this](const ExternalIdentityStatus& status) { forwardPlatformStatusEvent(status); });
    // Publishes the identities known now, so platformStatus is filled right away instead of
    // staying empty until the next change.
    forwardPlatformStatusEvent(identities.getValue());
}

// Events share the table through its pointer rather than copying it. The table is const, so
// listeners cannot alter it.
void OnlinePlatformService::forwardPlatformStatusEvent(const ExternalIdentityStatus& identities) {
    platformStatus.setValue({registeredPlatform, identities});
}

void OnlinePlatformService::clear() {
    // The screens that follow the status live as long as the process, so their listeners stay; only the account's
    // listeners are dropped, and this service listens again.
    KelvoService::instance().auth()->clearCache();
    // The old handler has to go before subscribe() adds the new one. That call also republishes
    // the identities as they stand after clearCache().
    unregister();
    subscribe();
}

// For a status the caller has already obtained. Nothing here calls finalizeLinkResult(), and a
// sync exception in the outcome is dropped: the caller gets only the link's own result.
Future<BackEndLoginResult> OnlinePlatformService::linkToCloud(const OnlinePlatformLoginStatus& status) {
    return linkAndSync(status).map([](const LinkHandler::LinkOutcome& outcome) { return outcome.result; });
}

// One shared future, `linked`, feeds both the reporting callback and the returned future, so the
// link is made once however many listeners it has.
Future<BackEndLoginResult> OnlinePlatformService::linkWith(OnlinePlatformType type,
                                                           std::function<void(const ErrorPtr&)> onFailed) {
    std::shared_ptr<IOnlinePlatformBridge> bridge;
    KelvoOnlinePlatform::instance().tryGetOnlinePlatformBride(type, bridge);
    // Without a bridge a failure status stands in for the sign-in, so that case also passes
    // through the callback below and is reported like other outcomes.
    const Future<OnlinePlatformLoginStatus> signIn =
        bridge ? bridge->logIn({}) : OnlinePlatformLoginStatus::failure(type).toFuture();
    const Future<LinkHandler::LinkOutcome> linked = signIn.flatmap(linkAndSync);
    linked.onComplete([onFailed = std::move(onFailed)](const Validation<LinkHandler::LinkOutcome>& outcome) {
        // Failure comes in two forms: the future itself fails, or it succeeds with a result that
        // is not linked or carries an exception. Both run `onFailed`, and each path calls
        // finalizeLinkResult() exactly once, after `onFailed`, so a platform logout is requested
        // before the player is told.
        if (outcome.hasException()) {
            onFailed(outcome.exception());
            return OnlinePlatformService::instance().finalizeLinkResult(
                Validation<BackEndLoginResult>::failure(outcome.exception()));
        }
        const LinkHandler::LinkOutcome& link = outcome.value();
        if (!link.result.isLinkedAndNoException())
            onFailed(link.result.exception);
        else
            handleLinkSuccess(link.result);
        // A link that worked but whose sync failed takes the success branch, so `onFailed` does
        // not run and the platform stays signed in, while the player is shown the sync error.
        OnlinePlatformService::instance().finalizeLinkResult(link.result, link.syncException);
    });
    return linked.map([](const LinkHandler::LinkOutcome& outcome) { return outcome.result; });
}

// `shouldLogout` is an output: the value passed in is overwritten. It ends up false in one case
// only, when this user already linked the identity, since the sign-in is then still of use. That
// case is logged as a warning, the others as errors.
void OnlinePlatformService::handleLinkFailed(const ErrorPtr& exception, bool& shouldLogout) {
    shouldLogout = true;
    const KelvoServiceException* serviceError = isKelvoServiceException(exception);
    if (!serviceError) {
        // An unlinked result may come without an exception. There is then nothing to log, and
        // `shouldLogout` stays true.
        if (exception)
            LogUtil::logError("Unhandled Auth Exception: " + exception->message());
        return;
    }
    const ErrorDefinition& definition = serviceError->errorCode();
    if (definition == KelvoServiceException::auth_id_provider_already_linked_by_user) {
        LogUtil::logWarning(definition.ToMessageWithCode());
        shouldLogout = false;
    } else {
        LogUtil::logError(definition.ToMessageWithCode());
    }
}

void OnlinePlatformService::finalizeLinkResult(const Validation<BackEndLoginResult>& validation) {
    finalizeLinkResult(validation, ErrorPtr());
}

// Merges the two places an exception can sit: the validation itself, or the result inside a
// successful validation. A failed validation has no value to read, so a default result is shown
// with it. With both exceptions present, `syncException` is the one displayed.
void OnlinePlatformService::finalizeLinkResult(const Validation<BackEndLoginResult>& validation,
                                               const ErrorPtr& syncException) {
    const ErrorPtr exception = validation.hasException() ? validation.exception() : validation.value().exception;
    const BackEndLoginResult result = validation.hasException() ? BackEndLoginResult() : validation.value();
    PlayerSaveUI::showLinkResult(result, syncException ? syncException : exception);
}

// A failed link also ends the Facebook session, without a question, unless handleLinkFailed()
// finds the identity already linked by this user.
Future<BackEndLoginResult> OnlinePlatformService::Facebook::linkAccount() {
    return instance().linkWith(PLATFORM_TYPE, [](const ErrorPtr& exception) {
        bool shouldLogout = true;
        handleLinkFailed(exception, shouldLogout);
        if (shouldLogout)
            logOut(false);
    });
}

const IVariable<OnlinePlatformLoginStatus>* OnlinePlatformService::Facebook::loginStatusProperty() {
    return KvFacebook::loginStatusProperty();
}

void OnlinePlatformService::Facebook::logOut(bool askForLogout) {
    const std::shared_ptr<IKvFacebookBridge> bridge = KelvoOnlinePlatform::instance().facebook();
    if (!bridge || !bridge->isLoggedIn())
        return;
    // With no question set, a logout that was meant to be confirmed goes ahead unasked.
    const Question& ask = instance().question;
    if (!askForLogout || !ask)
        return bridge->logOut();
    // The callback holds its own reference to the bridge, which keeps it alive until the player
    // answers. A question that fails, or is answered with no, leaves the session open.
    ask(LocalizationKey("ui_facebook_logout_confirm_title").localized(),
        LocalizationKey("ui_facebook_logout_confirm_msg").localized())
        .onSuccess([bridge](bool yes) {
            if (yes)
                bridge->logOut();
        });
}

// handleLinkFailed() is called for its logging; the Google Play Games session is left as it is
// after a failed link.
Future<BackEndLoginResult> OnlinePlatformService::GooglePlayGames::linkAccount() {
    return instance().linkWith(PLATFORM_TYPE, [](const ErrorPtr& exception) {
        bool shouldLogout = true;
        handleLinkFailed(exception, shouldLogout);
    });
}

void OnlinePlatformService::GooglePlayGames::logOut() {
    if (const auto bridge = KelvoOnlinePlatform::instance().googlePlayGames())
        bridge->logOut();
}

Future<BackEndLoginResult> OnlinePlatformService::Apple::linkAccount() {
    return instance().linkWith(PLATFORM_TYPE, [](const ErrorPtr& exception) {
        bool shouldLogout = true;
        handleLinkFailed(exception, shouldLogout);
    });
}

// Goes straight to reporting with the "not logged in" error; no bridge is looked up and no sign-in
// is tried.
void OnlinePlatformService::AppleGameCenter::linkAccount() {
    instance().finalizeLinkResult(Validation<BackEndLoginResult>::failure(
        KelvoServiceException::AUTH_ID_PROVIDER_NOT_LOGGED_IN(enumName(PLATFORM_TYPE))));
}

// The account's sign-out comes first, then the platform's session. Only Google Play Games and
// Facebook have a logout here; for other types just the account is signed out. Facebook is told
// not to ask for confirmation.
void OnlinePlatformService::unlinkAccount(OnlinePlatformType platformType) {
    KelvoService::instance().auth()->signOut(true);
    if (platformType == OnlinePlatformType::GooglePlayGames)
        GooglePlayGames::logOut();
    else if (platformType == OnlinePlatformType::Facebook)
        Facebook::logOut(false);
}

// Problems surface in two ways. Being offline or having no bridge fails the future, while a
// connectivity check that fails later is turned into a successful NetworkError, so callers must
// handle both.
Future<OnlinePlatformService::ConnectionState>
OnlinePlatformService::getConnectionState(OnlinePlatformType platformType) {
    if (!PlatformController::isNetworkOnline())
        return futures::failure<ConnectionState>(failureText(platformType));
    // Read before the connectivity check and carried along, so the answer reflects the link as it
    // was at the call. The platform's login, by contrast, is read once the check has finished.
    const bool linked = platformStatus.getValue().identityStatus.isLinked(toIdProvider(platformType));
    std::shared_ptr<IOnlinePlatformBridge> bridge;
    if (!KelvoOnlinePlatform::instance().tryGetOnlinePlatformBride(platformType, bridge)) {
        LogUtil::logError(failureText(platformType));
        return futures::failure<ConnectionState>(failureText(platformType));
    }
    return NetworkConnectionChecker::checkConnectivity(ErrorResolution::Ignore)
        .map([this, bridge, linked](bool) { return getConnectState(bridge, linked); })
        .recoverWith([](const ErrorPtr&) { return futures::success(ConnectionState::NetworkError); });
}

// The order of the tests matters: an account that is linked but whose platform session has ended
// yields CanConnect, not Linked.
OnlinePlatformService::ConnectionState
OnlinePlatformService::getConnectState(const std::shared_ptr<IOnlinePlatformBridge>& bridge, bool linked) const {
    if (!bridge)
        return ConnectionState::None;
    if (!bridge->isLoggedIn())
        return ConnectionState::CanConnect;
    return linked ? ConnectionState::Linked : ConnectionState::Connected;
}

// Only Linked selects the "connected" wording. Connected means signed in but not yet linked, so it
// still gets the "connect" wording, as do the remaining states.
std::string OnlinePlatformService::getPlatformConnectStateLocalization(OnlinePlatformType platformType,
                                                                       ConnectionState state) {
    // The cast to an unsigned type lets one comparison cover both ends: a negative value would
    // become a huge index and be refused too.
    const auto index = static_cast<std::size_t>(platformType);
    if (index >= platformLabelKeys.size())
        throwError<ArgumentOutOfRangeException>("platformType");
    const std::string label = LocalizationKey(platformLabelKeys[index]).toStringOrEmpty();
    const std::string format =
        LocalizationKey(state == ConnectionState::Linked ? connectedFormatKey : connectFormatKey).toStringOrEmpty();
    return formatText(format, label);
}

ZU_SINGLETON_ACCESSORS(OnlinePlatformService)

} // namespace Kelvo::Platform
