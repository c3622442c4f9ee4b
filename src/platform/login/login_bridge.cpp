/*
 * Brings together the player's data at login and keeps the back-end session that proves who the
 * player is. LoginBridge joins the server's reply with the save on the device, and
 * AndroidLoginBridge supplies the server half, choosing between a known and a new player by what
 * BackEndSession holds. DummyLoginBridge needs neither and builds the data from the id alone.
 * BackEndSession stores a single token with its owner's id in the preference store, and both that
 * choice and the authorization text rest on this pair.
 */
#include "platform/login/login_bridge.h"

#include "core/futures/future.h"
#include "core/log.h"
#include "engine/device/preference_store.h"
#include "framework/backend/server_request_client.h"
#include "framework/services/deployment_stage.h"
#include "framework/services/service_manager.h"
#include "platform/platform_controller.h"

#include <utility>

namespace Kelvo::Platform {

Future<UserData> LoginBridge::login(const LoginParam& param) {
    // The location is read as a set of bits, so one value can ask for both parts.
    const auto has = [&](UserDataLocation part) {
        return (static_cast<int>(param.userDataLocation) & static_cast<int>(part)) != 0;
    };
    // A part that was not asked for becomes a finished future with an empty value, so the join
    // below has two futures in every case. Both are started before the join and neither waits for
    // the other.
    const Future<AuthenticationResultData> server =
        has(UserDataLocation::Server) ? serverAuth(param) : futures::success(AuthenticationResultData());
    const Future<LocalUserDataPtr> local = has(UserDataLocation::Local)
                                               ? LocalUserDataController::instance().loadLocalUserData()
                                               : futures::success(LocalUserDataPtr());
    // The document is made apart from the meeting of the two parts: a reply whose members are not of their kinds
    // fails the login as an unreadable reply does, where a throw in the meeting would leave it unanswered.
    return server
        .combine(local, [](const AuthenticationResultData& auth,
                           const LocalUserDataPtr& localData) { return std::pair(auth.profileData, localData); })
        .tryMap([](const std::pair<Json, LocalUserDataPtr>& parts) { return UserData(parts.first, parts.second); });
}

Future<AuthenticationResultData> AndroidLoginBridge::serverAuth(const LoginParam& param) {
    IAuthenticationService& service = *ServiceManager::getService<IAuthenticationService>();
    // A player whose session this machine does not keep has nothing to prove the id with.
    if (param.userId.empty() || BackEndSession::keptSession(param.userId).empty())
        return service.androidNewUserAuth();
    return service.androidUserAuth(param.userId);
}

Future<UserData> DummyLoginBridge::login(const LoginParam& param) {
    if (!param.userId.empty())
        return futures::success(UserData(param.userId));
    constexpr const char* message = "User ID is null.";
    LogUtil::logError(message);
    return futures::failure<UserData>(std::string(message));
}

std::string BackEndSession::keptSession(const std::string& userId) {
    const Engine::PreferenceStore& store = Engine::PreferenceStore::instance();
    // There is one slot for all players: with a token kept for "A", asking for "B" gives an empty
    // string. The empty id is refused first, so that it cannot match an empty stored owner.
    if (userId.empty() || store.getString(PlayerPrefKeys::localSessionUserKey()) != userId)
        return {};
    return store.getString(PlayerPrefKeys::localSessionKey());
}

// Replaces whatever was kept, for any player. The id and the token must be written together, since
// keptSession trusts the token only by the id beside it.
void BackEndSession::keep(const std::string& userId, const std::string& sessionToken) {
    Engine::PreferenceStore& store = Engine::PreferenceStore::instance();
    store.setString(PlayerPrefKeys::localSessionUserKey(), userId);
    store.setString(PlayerPrefKeys::localSessionKey(), sessionToken);
    store.save();
}

void BackEndSession::forget(const std::string& userId) {
    // Clears the token only if the slot is this player's; another player's session stays
    // untouched.
    if (!keptSession(userId).empty())
        keep(userId, {});
}

std::string BackEndSession::authorization(const std::string& userId) {
    const std::string session = keptSession(userId);
    if (session.empty())
        return DeploymentStage::settings().publicClientToken;
    return UserServerRequestClient::timedAuthorization(userId + "&" + session);
}

} // namespace Kelvo::Platform
