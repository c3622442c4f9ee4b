#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace DevServer {

class Database;

/// Everything the server remembers, in one database file of its data folder: the game status, the back end's users
/// and bans, the accounts with their sessions and linked identities, each player's cloud entries, and the tokens of
/// the stand-in identity platforms. Only digests of tokens are kept, so the file gives none away.
///
/// Any thread may call it; one call runs at a time. Times are Unix milliseconds.
class Store {
public:
    static constexpr std::chrono::seconds defaultSessionLifetime = std::chrono::hours(24 * 30);
    /// A platform token lives at most this long, and never longer than a session.
    static constexpr std::chrono::seconds platformTokenLifetime = std::chrono::hours(1);

    /// Creates the folder and the database when they are missing. Throws DatabaseError.
    explicit Store(const std::string& dataFolder, std::chrono::milliseconds sessionLifetime = defaultSessionLifetime);
    ~Store();

    static std::int64_t now();

    /// "OK" until an administrator says otherwise.
    std::string gameStatus();
    void setGameStatus(std::string_view status);

    /// A back-end user, with the session of its latest login. Each login ends the sessions before the one that it was
    /// given, and that one ends once the fresh one is used.
    struct UserLogin {
        std::string userId;
        std::string sessionToken;
        std::int64_t expiresAt = 0;
        std::int64_t createdAt = 0;
        bool isNewUser = false;
    };
    UserLogin createUser();
    /// A new session for the user who holds `sessionToken`, expired or not; nothing for any other.
    std::optional<UserLogin> signInUser(std::string_view userId, std::string_view sessionToken);
    /// Whether the session is the user's latest and unexpired; if so, the session that its login kept ends.
    bool isUserSession(std::string_view userId, std::string_view sessionToken);
    /// Whether the user holds the session, expired or not: the latest, or the one that a login kept.
    bool isKeptUserSession(std::string_view userId, std::string_view sessionToken);
    bool userExists(std::string_view userId);
    bool isBanned(std::string_view userId);
    /// False, and nothing changes, for a user that the server does not know.
    bool setBanned(std::string_view userId, bool banned);

    /// A session of an account of the account service.
    struct Session {
        std::string playerId;
        std::string token;
        std::int64_t expiresAt = 0;
    };
    /// A new anonymous account.
    Session createPlayer();
    Session startSession(std::string_view playerId);
    /// The player of a session that is known, unexpired and not signed out.
    std::optional<std::string> playerOfSession(std::string_view token);
    void endSession(std::string_view token);
    /// The account linked to the identity, or a new one linked to it.
    Session signInWithIdentity(std::string_view provider, std::string_view userId);

    struct Identity {
        std::string provider;
        std::string userId;
    };
    enum class LinkOutcome { Linked, LinkedElsewhere, LimitReached };
    LinkOutcome link(std::string_view playerId, std::string_view provider, std::string_view userId);
    std::vector<Identity> identities(std::string_view playerId);

    struct CloudItem {
        std::string key;
        std::string value; ///< JSON text.
        std::int64_t created = 0;
        std::int64_t modified = 0;
    };
    /// The player's entries among the keys; keys without data are left out.
    std::vector<CloudItem> loadItems(std::string_view playerId, const std::vector<std::string>& keys);
    /// Writes all or nothing and answers the modification time.
    std::int64_t saveItems(std::string_view playerId, const std::vector<std::pair<std::string, std::string>>& items);

    /// What a stand-in identity platform hands out when its user signs in.
    struct PlatformToken {
        std::string token;
        std::string userId; ///< The same for every sign-in of one account of one platform.
        std::int64_t expiresAt = 0;
    };
    PlatformToken issuePlatformToken(std::string_view platform, std::string_view account);
    /// The platform's user that the token was issued to, while it is unexpired.
    std::optional<std::string> platformUserOfToken(std::string_view platform, std::string_view token);

private:
    /// Ends the user's sessions but the one of `keptHash`, and starts a fresh one.
    void replaceUserSession(UserLogin& login, std::int64_t time, std::string_view keptHash);
    std::string newPlayer(std::int64_t time);
    Session newSession(std::string_view playerId, std::int64_t time);

    std::mutex mutex;
    std::unique_ptr<Database> database;
    std::int64_t sessionLifetime; // milliseconds
};

} // namespace DevServer
