/*
 * Exercises signing in to a platform and linking that identity to the player's account, from the
 * single bridge up to the result dialog. Most link tests first put a local account, cloud save and
 * two platform bridges in place, then set a bridge's user id to choose who signs in. They await
 * the link through the service and check its outcome three ways: the result or exception it
 * returns, the dialogs and errors the fixture has recorded, and the counters the local objects
 * keep. The remaining tests cover the registry's default bridges, keeping tokens out of texts, and
 * the button labels.
 */
#include "core/errors.h"
#include "core/events/registration.h"
#include "core/events/smart_event.h"
#include "core/futures/future.h"
#include "core/text/localization_key.h"
#include "core/variable.h"
#include "engine/device/device.h"
#include "framework/errors/service_exception.h"
#include "framework/panels/local_confirmation_ui.h"
#include "framework/player_data/local_user_data_bridge.h"
#include "framework/player_data/player_save_service.h"
#include "framework/support/error_dialog.h"
#include "platform/login/back_end_login_result.h"
#include "platform/login/online_platform_service.h"
#include "platform/support/local_sign_in.h"
#include "runtime/support/runtime_test.h"

#include <gmock/gmock.h>

namespace Kelvo::Platform {
namespace {

using testing::HasSubstr;
using testing::Not;
using ConnectionState = OnlinePlatformService::ConnectionState;

// Holds the local objects and records what the player would have been shown. The callbacks set in
// the constructor capture the fixture and write into its vectors, so they may run only while it
// lives.
class SignInTest : public RuntimeTest {
protected:
    // Reachability is forced on because a connection state cannot be had offline. Errors are
    // answered with Ignore at once, so no flow stops to wait for a player's choice.
    SignInTest() {
        Engine::Device::instance().overrideReachability(true);
        answerErrorsAtOnce([this](const ErrorPtr& error, ErrorResolution) {
            shown.push_back(error);
            return ErrorResolution::Ignore;
        });
        // Only the second dialog is supplied. It answers with a future that is already completed,
        // so a link that tells its result can finish without a button being pressed.
        PlayerSaveService::instance().setDialogs({{}, [this](const LocalConfirmationData& dialog) {
                                                      told.push_back(dialog.title + ": " + dialog.message);
                                                      return futures::success(0);
                                                  }});
    }

    /// The account and the platforms of this machine in place of those the build has.
    void useLocalPlatforms(bool signedIn = true) {
        // The cloud save is built on this same account object, so both see one sign-in and the
        // same identities.
        account = std::make_shared<LocalCloudAccount>("player-0123456789", signedIn);
        cloud = std::make_shared<LocalCloudSave>(account);
        KelvoService::instance().setAuth(account);
        KelvoService::instance().setCloud(cloud);
        // Loading and then saving are each awaited, so the local player data is in place before a
        // test starts its first link.
        LocalUserDataController::instance().initialize(std::make_unique<LocalUserDataBridge>());
        await(LocalUserDataController::instance().loadLocalUserData());
        await(LocalUserDataController::instance().saveLocalUserData());
        KelvoOnlinePlatform& registry = KelvoOnlinePlatform::instance();
        // Registering the build's own bridges comes first; the setters then replace two of them.
        // The two Apple platforms keep the build's bridges, which never sign in.
        registry.initialize({});
        registry.setFacebook(facebook);
        registry.setGooglePlayGames(googlePlayGames);
    }

    // Suits the online case, where a state comes back. The offline check takes the future itself,
    // since it has to look at the exception.
    ConnectionState stateOf(OnlinePlatformType type) {
        return await(OnlinePlatformService::instance().getConnectionState(type));
    }

    // Errors that reached the error dialog. A refused link is told through the result dialog
    // instead, so a test can expect this to stay empty while the other list grows.
    std::vector<ErrorPtr> shown;
    std::vector<std::string> told; ///< The link result dialogs, as title and message.
    // Null until the local platforms are put to use; a test that skips that step must not touch
    // the account or the cloud save.
    std::shared_ptr<LocalCloudAccount> account;
    std::shared_ptr<LocalCloudSave> cloud;
    // Shared with the registry, so a test can change the user or read the counters after handing
    // the bridge over. With no user id set, a Facebook sign-in is turned down.
    std::shared_ptr<LocalFacebookBridge> facebook = std::make_shared<LocalFacebookBridge>(OnlinePlatformType::Facebook);
    std::shared_ptr<LocalGooglePlayGamesBridge> googlePlayGames = std::make_shared<LocalGooglePlayGamesBridge>();
};

TEST_F(SignInTest, ThisBuildsBridgesNeverSignInAndGoogleSharesOneBridge) {
    KelvoOnlinePlatform& registry = KelvoOnlinePlatform::instance();
    registry.initialize({});
    registry.initialize({});
    EXPECT_EQ(registry.registeredPlatforms().size(), 4u) << "made once";

    // Google has no entry of its own among the four: looking it up yields the Google Play Games
    // bridge. An unknown type gives false, and so does asking whether a value outside the known
    // types is logged in.
    std::shared_ptr<IOnlinePlatformBridge> google, googlePlay, none;
    EXPECT_TRUE(registry.tryGetOnlinePlatformBride(OnlinePlatformType::Google, google));
    EXPECT_TRUE(registry.tryGetOnlinePlatformBride(OnlinePlatformType::GooglePlayGames, googlePlay));
    EXPECT_EQ(google, googlePlay);
    EXPECT_FALSE(registry.tryGetOnlinePlatformBride(OnlinePlatformType::Unknown, none));
    EXPECT_FALSE(registry.isLoggedIn(static_cast<OnlinePlatformType>(9)));

    const struct {
        OnlinePlatformType type;
        const char* name;
    } platforms[] = {{OnlinePlatformType::Facebook, "KvFacebook"},
                     {OnlinePlatformType::GooglePlayGames, "KvGooglePlayGames"},
                     {OnlinePlatformType::AppleGameCenter, "KvAppleGameCenter"},
                     {OnlinePlatformType::Apple, "KvApple"}};
    for (const auto& platform : platforms) {
        std::shared_ptr<IOnlinePlatformBridge> bridge;
        ASSERT_TRUE(registry.tryGetOnlinePlatformBride(platform.type, bridge));
        // One expectation covers three questions: it fails as soon as any of them is answered with
        // true.
        EXPECT_FALSE(bridge->canSignIn() || bridge->isInitialized() || bridge->isLoggedIn()) << platform.name;
        // The login completes with a value rather than an exception: a logged-out status that
        // carries the bridge's own platform type.
        const OnlinePlatformLoginStatus answer = await(bridge->logIn({}));
        EXPECT_EQ(answer, OnlinePlatformLoginStatus::logout(platform.type)) << platform.name;
        EXPECT_THAT(log.messages,
                    testing::Contains(std::string(platform.name) + ": login not supported in dummy implementation"));
    }
    EXPECT_EQ(registry.facebook(), KvFacebook::createInstance()) << "the holder hands out the one it made";
}

TEST_F(SignInTest, AStatusNeverShowsItsTokenAndTokensDifferingOnlyInTheUserAreEqual) {
    PlatformAccessToken token{OnlinePlatformType::Facebook, "very-secret", "fb-1", {}, "graph"};
    PlatformAccessToken sameButUser = token;
    // The user id takes no part in equality, so it must stay out of the hash too, or equal tokens
    // could land in different buckets. The custom domain does count, as the change below shows.
    sameButUser.platformUserId = "fb-2";
    EXPECT_EQ(token, sameButUser);
    EXPECT_EQ(token.hash(), sameButUser.hash());
    sameButUser.customDomain = "other";
    EXPECT_NE(token, sameButUser);

    OnlinePlatformLoginStatus status{OnlinePlatformType::Facebook, true, "fb-1", token, nullptr};
    const BackEndLoginRequest request(BackEndIdentityProvider::Facebook, token);
    // Both forms of the request's dump are checked, along with the token's and the status's own
    // text, as each of them could end up in a log.
    for (const std::string& text : {token.toString(), status.toString(), request.dump(true), request.dump(false)})
        EXPECT_THAT(text, Not(HasSubstr("very-secret"))) << text;
    // The flag picks the log level: false writes a warning, true an error. While the permissions
    // pointer is null, their section is left out altogether.
    status.printStatus(false);
    EXPECT_THAT(log.warnings.back(), Not(HasSubstr("permissions:")));
    status.permissions = std::make_shared<const std::vector<std::string>>(std::vector<std::string>{"public_profile"});
    status.printStatus(true);
    EXPECT_THAT(log.errors.back(), HasSubstr("permissions:\npublic_profile"));
    EXPECT_THAT(log.errors.back(), Not(HasSubstr("very-secret")));
    log.clear();
}

TEST_F(SignInTest, TheConnectionStateFollowsTheSignInAndTheLink) {
    useLocalPlatforms();
    EXPECT_EQ(stateOf(OnlinePlatformType::Facebook), ConnectionState::CanConnect);
    googlePlayGames->userId = "gp-7";
    // Signing in to the platform alone gives Connected; it takes the link below to reach Linked.
    // Facebook, with nobody signed in, stays at CanConnect.
    await(googlePlayGames->logIn({}));
    EXPECT_EQ(stateOf(OnlinePlatformType::GooglePlayGames), ConnectionState::Connected);

    // The exact count of 1 after the link also shows that registering the handler did not call it.
    int announced = 0;
    const Registration watch =
        OnlinePlatformService::instance().platformStatusProperty().explicitHandle([&](const auto&) { ++announced; });
    const BackEndLoginResult result = await(OnlinePlatformService::GooglePlayGames::linkAccount());
    EXPECT_TRUE(result.isLinkedAndNoException());
    EXPECT_EQ(announced, 1) << "the new identity is published";
    EXPECT_EQ(cloud->fetches, 1) << "the save is brought in line after the link";
    EXPECT_EQ(stateOf(OnlinePlatformType::GooglePlayGames), ConnectionState::Linked);

    Engine::Device::instance().overrideReachability(false);
    // The future has to be completed already, as its exception is read without waiting. The
    // message names the platform that was asked about.
    const Future<ConnectionState> offline =
        OnlinePlatformService::instance().getConnectionState(OnlinePlatformType::Facebook);
    ASSERT_TRUE(offline.isCompleted() && offline.exception());
    EXPECT_EQ(offline.exception()->message(), "getConnectionState failed: Facebook");
    log.clear(); // the fetch of a cloud copy that the new account does not have yet
}

TEST_F(SignInTest, AfterARestartTheStatusStillFollowsTheAccountsIdentities) {
    useLocalPlatforms();
    int announced = 0;
    const Registration watch =
        OnlinePlatformService::instance().platformStatusProperty().explicitHandle([&](const auto&) { ++announced; });
    // Clearing happens after the handler is registered and before the link, so the count below can
    // only grow if the registration survives it. The Facebook bridge set earlier is still the one
    // that signs in.
    OnlinePlatformService::instance().clear();
    facebook->userId = "fb-1";
    EXPECT_TRUE(await(OnlinePlatformService::Facebook::linkAccount()).isLinkedAndNoException());
    EXPECT_GE(announced, 1) << "the screens that show it live on through a restart";
    EXPECT_EQ(stateOf(OnlinePlatformType::Facebook), ConnectionState::Linked);
    log.clear(); // the fetch of a cloud copy that the new account does not have yet
}

TEST_F(SignInTest, AFacebookSignInThatIsTurnedDownIsToldAndLinksNothing) {
    useLocalPlatforms();
    // No user id is set, so the sign-in itself fails. Here the link's future carries the
    // exception, whereas a refusal by the account completes normally with the exception inside the
    // result.
    const Future<BackEndLoginResult> link = OnlinePlatformService::Facebook::linkAccount();
    runFrames(1);
    ASSERT_TRUE(link.isCompleted());
    EXPECT_TRUE(link.exception());
    // The account was never asked to link, because the flow ended at the platform's sign-in.
    EXPECT_EQ(account->links, 0);
    EXPECT_THAT(told, testing::ElementsAre(HasSubstr("(50010): Facebook")));
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(log.errors.size(), 2u) << "by the link step and by the outcome";
    EXPECT_EQ(facebook->logOuts, 0) << "a bridge that is not signed in has nothing to sign out of";
    log.clear();
}

TEST_F(SignInTest, LinkingAnIdentityTheAccountHoldsWarnsAndKeepsTheSignIn) {
    useLocalPlatforms();
    facebook->userId = "fb-1";
    EXPECT_TRUE(await(OnlinePlatformService::Facebook::linkAccount()).isLinkedAndNoException());
    // The same fb-1 again is refused as already linked by this user, error 50013. That is
    // harmless, so it is only a warning: no second dialog appears and the platform stays signed
    // in.
    const BackEndLoginResult again = await(OnlinePlatformService::Facebook::linkAccount());
    EXPECT_TRUE(isKelvoErrorDef(again.exception, KelvoServiceException::auth_id_provider_already_linked_by_user));
    EXPECT_EQ(facebook->logOuts, 0);
    EXPECT_THAT(told, testing::ElementsAre(HasSubstr("ui_cloud_save_cloudSyncSuccess_content")))
        << "the first link is told; an identity the account holds already is not";
    EXPECT_THAT(log.warnings, testing::Contains(HasSubstr("(50013)")));

    // A different user on the same bridge is refused as linked by another, error 50012. This one
    // does get a dialog, and the sign-out counter goes from 0 to 1.
    facebook->userId = "fb-2";
    const BackEndLoginResult other = await(OnlinePlatformService::Facebook::linkAccount());
    EXPECT_TRUE(isKelvoErrorDef(other.exception, KelvoServiceException::auth_id_provider_already_linked_by_other));
    EXPECT_EQ(facebook->logOuts, 1) << "another person's account is signed out of again";
    EXPECT_THAT(told.back(), HasSubstr("(50012)"));
    log.clear();
}

TEST_F(SignInTest, WithoutAnAccountServiceALinkIsRefusedWithTheReason) {
    // Only the registry and the Facebook bridge are set up. The platform sign-in can succeed, so
    // the refusal comes from the absent account service.
    KelvoOnlinePlatform::instance().initialize({});
    KelvoOnlinePlatform::instance().setFacebook(facebook);
    facebook->userId = "fb-1";
    const BackEndLoginResult result = await(OnlinePlatformService::Facebook::linkAccount());
    EXPECT_FALSE(result.isLinkedAndNoException());
    EXPECT_TRUE(isKelvoErrorDef(result.exception, KelvoServiceException::auth_cloud_backend_uninitialized));
    EXPECT_THAT(log.errors.front(), Not(HasSubstr("secret-fb-1")));
    log.clear();
}

TEST_F(SignInTest, ButtonLabelsNameThePlatform) {
    EXPECT_EQ(
        OnlinePlatformService::getPlatformConnectStateLocalization(OnlinePlatformType::Google, ConnectionState::Linked),
        "ui_platform_connected_fmt")
        << "without texts a key stands for itself";
    // Keys other than the connect format come back in angle brackets, so the label shows which
    // were looked up. Connected still offers linking: it takes "Link {0}" and fills in the
    // platform's key, giving "Link <ui_platform_facebook>". Linked uses the connected format
    // checked above.
    LocalizationKey::setGetFunction([](const std::string& key) {
        return key == "ui_platform_connect_fmt" ? std::string("Link {0}") : "<" + key + ">";
    });
    EXPECT_EQ(OnlinePlatformService::getPlatformConnectStateLocalization(OnlinePlatformType::Facebook,
                                                                         ConnectionState::Connected),
              "Link <ui_platform_facebook>");
    // A type without a label throws even for the state None, unlike the registry, which answers
    // false for a type it does not know.
    EXPECT_THROW(OnlinePlatformService::getPlatformConnectStateLocalization(static_cast<OnlinePlatformType>(6),
                                                                            ConnectionState::None),
                 ArgumentOutOfRangeException);
}

} // namespace
} // namespace Kelvo::Platform
