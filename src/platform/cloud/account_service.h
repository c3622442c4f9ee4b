#pragma once

#include "core/futures/fwd.h"
#include "platform/cloud/session_file.h"
#include "platform/namespaces.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Kelvo::Platform {

struct AccountIdentity {
    std::string providerKey;
    std::string userId; ///< The identity's user id with its provider.
};

struct AccountPlayerInfo {
    std::string playerId;
    std::vector<AccountIdentity> identities;
};

/// One entry of the player's cloud store.
struct AccountCloudItem {
    std::string key;
    std::string value;
    std::optional<std::int64_t> created;  ///< Unix milliseconds.
    std::optional<std::int64_t> modified; ///< Unix milliseconds.
};

/// The client of the online account service: a player's account, signed in anonymously or with an identity
/// platform's token, the identities linked to it, and the player's own key/value store. The session is kept in a file
/// of the data folder, which only this user may read, so that the next start signs the same player in again. Neither
/// the session nor any identity token is ever logged.
///
/// Every call completes on the main thread. A call that the service refuses fails with an `AccountServiceException`;
/// one refused for the session (401) also ends the session in memory.
class AccountService {
public:
    AccountService(std::string root, const std::string& sessionFile);

    bool isSignedIn() const { return signedIn; }
    const std::string& playerId() const { return kept.playerId; }
    /// The session's secret.
    const std::string& accessToken() const { return kept.sessionToken; }
    /// Whether a session is kept on the machine, to sign in again with.
    bool sessionTokenExists() const { return !kept.sessionToken.empty(); }

    /// With the kept session, the same player; without, a new one. A kept session that the service refuses is
    /// forgotten.
    Future<Nothing> signInAnonymously();
    /// The account linked to the identity, or a new one linked to it.
    Future<Nothing> signInWithProvider(const std::string& providerKey, const std::string& token);
    /// Links the identity to the signed-in account.
    Future<Nothing> linkWithProvider(const std::string& providerKey, const std::string& token);
    Future<AccountPlayerInfo> getPlayerInfo();
    /// Ends the session at once; with `clearCredentials`, the kept session is forgotten too.
    void signOut(bool clearCredentials);

    /// Stores each value under its key; answers the store's time of the save, in Unix milliseconds.
    Future<std::int64_t> saveItems(const std::vector<std::pair<std::string, std::string>>& items);
    /// The entries of those keys that hold data.
    Future<std::map<std::string, AccountCloudItem>> loadItems(const std::vector<std::string>& keys);

private:
    struct Session {
        std::string playerId;
        std::string sessionToken;
        std::int64_t expiresAt = 0;
    };

    Future<std::string> call(const std::string& path, const std::string& body, bool withSession);
    Future<Nothing> signIn(const std::string& path, const std::string& body, bool forgetRefused);
    void keep(Session session);
    void forget();
    void readKeptSession();

    std::string root;
    SessionFile sessionFile; ///< Written away from the frame; read from memory while a write is pending.
    Session kept;
    bool signedIn = false;
    /// Ends with the service, so that an answer that comes later changes nothing.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

} // namespace Kelvo::Platform
