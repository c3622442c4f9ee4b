/*
 * Keeps users, accounts, sessions, cloud entries and platform tokens in one SQLite file. Public
 * methods that touch the database take the mutex once; the private helpers take no lock and rely
 * on their caller to hold it. A token leaves in the clear only in a returned struct, while the
 * tables hold its digest, so a lookup first hashes the token it is given. Calls that write several
 * dependent rows do so in one transaction.
 */
#include "server/store.h"

#include "core/io/files.h"
#include "server/database.h"
#include "server/secrets.h"

namespace DevServer {

namespace {

using Statement = Database::Statement;

// Runs on each start. IF NOT EXISTS leaves present tables as they are, so a column changed here
// does not reach an existing database. The UNIQUE on identities backs the rule that link reports
// as LimitReached.
constexpr const char* schema = R"(
CREATE TABLE IF NOT EXISTS settings (name TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS users (user_id TEXT PRIMARY KEY, created INTEGER NOT NULL, last_login INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS bans (user_id TEXT PRIMARY KEY REFERENCES users);
CREATE TABLE IF NOT EXISTS user_sessions (
    token_hash TEXT PRIMARY KEY, user_id TEXT NOT NULL REFERENCES users, expires INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS players (player_id TEXT PRIMARY KEY, created INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS player_sessions (
    token_hash TEXT PRIMARY KEY, player_id TEXT NOT NULL REFERENCES players, expires INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS identities (
    provider TEXT NOT NULL, user_id TEXT NOT NULL, player_id TEXT NOT NULL REFERENCES players,
    PRIMARY KEY (provider, user_id), UNIQUE (player_id, provider));
CREATE TABLE IF NOT EXISTS cloud_items (
    player_id TEXT NOT NULL REFERENCES players, key TEXT NOT NULL, value TEXT NOT NULL,
    created INTEGER NOT NULL, modified INTEGER NOT NULL, PRIMARY KEY (player_id, key));
CREATE TABLE IF NOT EXISTS platform_accounts (
    platform TEXT NOT NULL, account TEXT NOT NULL, user_id TEXT NOT NULL UNIQUE, PRIMARY KEY (platform, account));
CREATE TABLE IF NOT EXISTS platform_tokens (
    token_hash TEXT PRIMARY KEY, platform TEXT NOT NULL, user_id TEXT NOT NULL, expires INTEGER NOT NULL);
)";

} // namespace

// The order matters: the folder must exist before the file in it is opened, and the tables before
// the clean-up deletes from them.
Store::Store(const std::string& dataFolder, std::chrono::milliseconds sessionLifetime)
    : sessionLifetime(sessionLifetime.count()) {
    ZuEngine::Files::createDirectories(dataFolder);
    database = std::make_unique<Database>(ZuEngine::Paths::join(dataFolder, "server.sqlite3"));
    database->execute(schema);
    // Dead sessions and tokens would only pile up. A user's latest session stays: it logs the user in again.
    const std::int64_t time = now();
    // A table name cannot be a bound parameter, so it is joined into the text. A row whose expiry
    // equals the time goes too, matching the `expires > ?` of the lookups.
    for (const char* table : {"player_sessions", "platform_tokens"})
        Statement(*database, std::string("DELETE FROM ") + table + " WHERE expires <= ?").bind(1, time).run();
}

// Defined here because the header only declares Database, and the unique_ptr needs the whole type
// to destroy it.
Store::~Store() = default;

std::int64_t Store::now() {
    using namespace std::chrono;
    // The wall clock rather than a steady one: expiries are saved and must still mean the same
    // after a restart.
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string Store::gameStatus() {
    const std::scoped_lock lock(mutex);
    Statement select(*database, "SELECT value FROM settings WHERE name = 'gameStatus'");
    return select.step() ? select.text(0) : "OK";
}

void Store::setGameStatus(std::string_view status) {
    const std::scoped_lock lock(mutex);
    Statement(*database, "INSERT INTO settings (name, value) VALUES ('gameStatus', ?1) "
                         "ON CONFLICT (name) DO UPDATE SET value = ?1")
        .bind(1, status)
        .run();
}

// Needs the mutex held and a transaction open, since the delete and the insert belong together. At
// most two sessions remain. With A kept and B the latest, a login with B drops A, keeps B and adds
// C; a login with A drops B instead.
void Store::replaceUserSession(UserLogin& login, std::int64_t time, std::string_view keptHash) {
    login.sessionToken = Secrets::newToken();
    login.expiresAt = time + sessionLifetime;
    // The session that this login was given stays until the fresh one is first used: a reply lost on the way, to a
    // client that gave up waiting or was ended, must not leave the user with no session that logs in.
    Statement(*database, "DELETE FROM user_sessions WHERE user_id = ? AND token_hash != ?")
        .bind(1, login.userId)
        .bind(2, keptHash)
        .run();
    Statement(*database, "INSERT INTO user_sessions (token_hash, user_id, expires) VALUES (?, ?, ?)")
        .bind(1, Secrets::digest(login.sessionToken))
        .bind(2, login.userId)
        .bind(3, login.expiresAt)
        .run();
}

Store::UserLogin Store::createUser() {
    const std::scoped_lock lock(mutex);
    const std::int64_t time = now();
    UserLogin login{.userId = Secrets::randomHex(16), .createdAt = time, .isNewUser = true};
    database->transaction([&] {
        Statement(*database, "INSERT INTO users (user_id, created, last_login) VALUES (?, ?, ?)")
            .bind(1, login.userId)
            .bind(2, time)
            .bind(3, time)
            .run();
        // A user just made has no sessions, so there is none to keep and the delete finds no rows.
        replaceUserSession(login, time, {});
    });
    return login;
}

std::optional<Store::UserLogin> Store::signInUser(std::string_view userId, std::string_view sessionToken) {
    const std::scoped_lock lock(mutex);
    std::optional<UserLogin> login;
    const std::int64_t time = now();
    database->transaction([&] {
        Statement select(*database, "SELECT users.created FROM users JOIN user_sessions USING (user_id) "
                                    "WHERE users.user_id = ? AND user_sessions.token_hash = ?");
        // Expiry is not part of the condition: an old session still logs its user in. Without a
        // match the lambda returns early, `login` stays empty and nothing is written.
        if (!select.bind(1, userId).bind(2, Secrets::digest(sessionToken)).step())
            return;
        login = UserLogin{.userId = std::string(userId), .createdAt = select.integer(0)};
        Statement(*database, "UPDATE users SET last_login = ? WHERE user_id = ?").bind(1, time).bind(2, userId).run();
        replaceUserSession(*login, time, Secrets::digest(sessionToken));
    });
    return login;
}

// Relies on the table's implicit rowid: SQLite normally gives a new row one above the largest
// present, so a fresh session ranks over the one kept beside it. A WITHOUT ROWID table would break
// this.
bool Store::isUserSession(std::string_view userId, std::string_view sessionToken) {
    const std::scoped_lock lock(mutex);
    const std::string hash = Secrets::digest(sessionToken);
    // The latest is the one inserted last. A login may have kept the one before it.
    Statement select(*database, "SELECT expires > ?1 FROM user_sessions WHERE user_id = ?2 AND token_hash = ?3 AND "
                                "rowid = (SELECT MAX(rowid) FROM user_sessions WHERE user_id = ?2)");
    // No row means an unknown token, another user's or one that is not the latest; a 0 means that
    // the latest has expired. Either way nothing is deleted.
    if (!select.bind(1, now()).bind(2, userId).bind(3, hash).step() || select.integer(0) == 0)
        return false;
    // The fresh session has come to the client, so the one that its login kept is done with.
    Statement(*database, "DELETE FROM user_sessions WHERE user_id = ? AND token_hash != ?")
        .bind(1, userId)
        .bind(2, hash)
        .run();
    return true;
}

bool Store::isKeptUserSession(std::string_view userId, std::string_view sessionToken) {
    const std::scoped_lock lock(mutex);
    Statement select(*database, "SELECT 1 FROM user_sessions WHERE token_hash = ? AND user_id = ?");
    return select.bind(1, Secrets::digest(sessionToken)).bind(2, userId).step();
}

bool Store::userExists(std::string_view userId) {
    const std::scoped_lock lock(mutex);
    return Statement(*database, "SELECT 1 FROM users WHERE user_id = ?").bind(1, userId).step();
}

bool Store::isBanned(std::string_view userId) {
    const std::scoped_lock lock(mutex);
    return Statement(*database, "SELECT 1 FROM bans WHERE user_id = ?").bind(1, userId).step();
}

bool Store::setBanned(std::string_view userId, bool banned) {
    const std::scoped_lock lock(mutex);
    // The query is repeated here instead of calling userExists, which would lock the mutex again
    // in the same thread; std::mutex does not allow that.
    if (!Statement(*database, "SELECT 1 FROM users WHERE user_id = ?").bind(1, userId).step())
        return false;
    if (banned)
        Statement(*database, "INSERT OR IGNORE INTO bans (user_id) VALUES (?)").bind(1, userId).run();
    else
        Statement(*database, "DELETE FROM bans WHERE user_id = ?").bind(1, userId).run();
    return true;
}

// Expects the caller to hold the mutex. `time` is passed in so that an account and its first
// session share one moment.
std::string Store::newPlayer(std::int64_t time) {
    std::string playerId = Secrets::randomHex(16);
    Statement(*database, "INSERT INTO players (player_id, created) VALUES (?, ?)")
        .bind(1, playerId)
        .bind(2, time)
        .run();
    return playerId;
}

// Adds a session without ending others, so one player can hold several at once. Also expects the
// mutex to be held.
Store::Session Store::newSession(std::string_view playerId, std::int64_t time) {
    Session session{
        .playerId = std::string(playerId), .token = Secrets::newToken(), .expiresAt = time + sessionLifetime};
    Statement(*database, "INSERT INTO player_sessions (token_hash, player_id, expires) VALUES (?, ?, ?)")
        .bind(1, Secrets::digest(session.token))
        .bind(2, playerId)
        .bind(3, session.expiresAt)
        .run();
    return session;
}

Store::Session Store::createPlayer() {
    const std::scoped_lock lock(mutex);
    Session session;
    const std::int64_t time = now();
    database->transaction([&] { session = newSession(newPlayer(time), time); });
    return session;
}

Store::Session Store::startSession(std::string_view playerId) {
    const std::scoped_lock lock(mutex);
    return newSession(playerId, now());
}

std::optional<std::string> Store::playerOfSession(std::string_view token) {
    const std::scoped_lock lock(mutex);
    Statement select(*database, "SELECT player_id FROM player_sessions WHERE token_hash = ? AND expires > ?");
    // An expired row gives the same empty answer as an unknown token; it stays in the table until
    // the next start or a sign-out removes it.
    if (!select.bind(1, Secrets::digest(token)).bind(2, now()).step())
        return std::nullopt;
    return select.text(0);
}

void Store::endSession(std::string_view token) {
    const std::scoped_lock lock(mutex);
    Statement(*database, "DELETE FROM player_sessions WHERE token_hash = ?").bind(1, Secrets::digest(token)).run();
}

Store::Session Store::signInWithIdentity(std::string_view provider, std::string_view userId) {
    const std::scoped_lock lock(mutex);
    Session session;
    const std::int64_t time = now();
    // The lookup and the inserts share a transaction, so a new account is not stored without its
    // identity; the next sign-in would then make yet another account.
    database->transaction([&] {
        Statement select(*database, "SELECT player_id FROM identities WHERE provider = ? AND user_id = ?");
        std::string playerId;
        if (select.bind(1, provider).bind(2, userId).step()) {
            playerId = select.text(0);
        } else {
            playerId = newPlayer(time);
            Statement(*database, "INSERT INTO identities (provider, user_id, player_id) VALUES (?, ?, ?)")
                .bind(1, provider)
                .bind(2, userId)
                .bind(3, playerId)
                .run();
        }
        session = newSession(playerId, time);
    });
    return session;
}

// Take player A, who holds identity X of a provider. Linking X to A again answers Linked and
// writes nothing, linking X to B answers LinkedElsewhere, and linking Y of that provider to A
// answers LimitReached. The owner is checked first, so LinkedElsewhere wins when both refusals
// apply.
Store::LinkOutcome Store::link(std::string_view playerId, std::string_view provider, std::string_view userId) {
    const std::scoped_lock lock(mutex);
    LinkOutcome outcome = LinkOutcome::Linked;
    database->transaction([&] {
        Statement owner(*database, "SELECT player_id FROM identities WHERE provider = ? AND user_id = ?");
        if (owner.bind(1, provider).bind(2, userId).step()) {
            if (owner.text(0) != playerId)
                outcome = LinkOutcome::LinkedElsewhere;
            return;
        }
        if (Statement(*database, "SELECT 1 FROM identities WHERE player_id = ? AND provider = ?")
                .bind(1, playerId)
                .bind(2, provider)
                .step()) {
            outcome = LinkOutcome::LimitReached;
            return;
        }
        Statement(*database, "INSERT INTO identities (provider, user_id, player_id) VALUES (?, ?, ?)")
            .bind(1, provider)
            .bind(2, userId)
            .bind(3, playerId)
            .run();
    });
    return outcome;
}

std::vector<Store::Identity> Store::identities(std::string_view playerId) {
    const std::scoped_lock lock(mutex);
    std::vector<Identity> identities;
    Statement select(*database,
                     "SELECT provider, user_id FROM identities WHERE player_id = ? ORDER BY provider, user_id");
    select.bind(1, playerId);
    while (select.step())
        identities.push_back({select.text(0), select.text(1)});
    return identities;
}

std::vector<Store::CloudItem> Store::loadItems(std::string_view playerId, const std::vector<std::string>& keys) {
    const std::scoped_lock lock(mutex);
    std::vector<CloudItem> items;
    // Items come in the order of the keys, and a key given twice is answered twice. The lock
    // covers the whole loop, so no save through this store falls between two reads.
    for (const std::string& key : keys) {
        Statement select(*database, "SELECT value, created, modified FROM cloud_items WHERE player_id = ? AND key = ?");
        if (select.bind(1, playerId).bind(2, key).step())
            items.push_back({key, select.text(0), select.integer(1), select.integer(2)});
    }
    return items;
}

std::int64_t Store::saveItems(std::string_view playerId,
                              const std::vector<std::pair<std::string, std::string>>& items) {
    const std::scoped_lock lock(mutex);
    // One time serves the whole batch: a new entry gets it as created and modified, an existing
    // one keeps its created. A key given twice ends with the later value.
    const std::int64_t time = now();
    database->transaction([&] {
        for (const auto& [key, value] : items)
            Statement(*database, "INSERT INTO cloud_items (player_id, key, value, created, modified) "
                                 "VALUES (?1, ?2, ?3, ?4, ?4) "
                                 "ON CONFLICT (player_id, key) DO UPDATE SET value = ?3, modified = ?4")
                .bind(1, playerId)
                .bind(2, key)
                .bind(3, value)
                .bind(4, time)
                .run();
    });
    return time;
}

Store::PlatformToken Store::issuePlatformToken(std::string_view platform, std::string_view account) {
    const std::scoped_lock lock(mutex);
    PlatformToken issued{.token = Secrets::newToken()};
    const std::int64_t time = now();
    // The constant is in seconds, hence the 1000: 3600 s become 3600000 ms. That is less than the
    // default session of 30 days, but with sessions of 60000 ms the token lives only a minute.
    issued.expiresAt = time + std::min<std::int64_t>(sessionLifetime, platformTokenLifetime.count() * 1000);
    database->transaction([&] {
        Statement select(*database, "SELECT user_id FROM platform_accounts WHERE platform = ? AND account = ?");
        // The first sign-in of an account fixes its user id and later ones read it back, so
        // identities linked under that id still match.
        if (select.bind(1, platform).bind(2, account).step()) {
            issued.userId = select.text(0);
        } else {
            issued.userId = Secrets::randomHex(12);
            Statement(*database, "INSERT INTO platform_accounts (platform, account, user_id) VALUES (?, ?, ?)")
                .bind(1, platform)
                .bind(2, account)
                .bind(3, issued.userId)
                .run();
        }
        Statement(*database, "INSERT INTO platform_tokens (token_hash, platform, user_id, expires) VALUES (?, ?, ?, ?)")
            .bind(1, Secrets::digest(issued.token))
            .bind(2, platform)
            .bind(3, issued.userId)
            .bind(4, issued.expiresAt)
            .run();
    });
    return issued;
}

std::optional<std::string> Store::platformUserOfToken(std::string_view platform, std::string_view token) {
    const std::scoped_lock lock(mutex);
    Statement select(*database,
                     "SELECT user_id FROM platform_tokens WHERE token_hash = ? AND platform = ? AND expires > ?");
    // The platform is part of the condition, so a token issued by one platform finds nothing when
    // offered for another.
    if (!select.bind(1, Secrets::digest(token)).bind(2, platform).bind(3, now()).step())
        return std::nullopt;
    return select.text(0);
}

} // namespace DevServer
