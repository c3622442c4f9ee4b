/*
 * Answers sign-in, link and cloud calls over a loopback server from two maps, one of accounts by
 * player id and one that leads from session token to player id. Every registered path ends in
 * answer(), which holds the mutex for the whole call, so calls from several server threads change
 * the maps one after another. The sign-in paths hand out a session token, and the account and
 * cloud paths after them find their player through that token. Tests reach the same maps through
 * store(), stored() and expireSessions(), under the same mutex.
 */
#include "platform/support/account_stand_in.h"

#include "core/errors.h"
#include "core/json/json.h"
#include "platform/namespaces.h"

namespace Kelvo::Platform {
namespace {

// The code in the body is separate from the HTTP status because a refused link answers 409 for two
// different reasons, told apart as code 1 and code 2.
Engine::LoopbackServer::Reply failure(int status, int code, const std::string& message) {
    return {Json::object({{"error", Json::object({{"code", code}, {"message", message}})}}).dump(), status};
}

Engine::LoopbackServer::Reply ok(const Json& body) {
    return {body.dump(), 200};
}

// Undoes the token made by /identity/signIn: "secret-alex" gives "alex". A token without the
// prefix and a bare "secret-" both give an empty string, which callers treat as not issued.
std::string userOf(const std::string& token) {
    constexpr std::string_view prefix = "secret-";
    return token.starts_with(prefix) ? token.substr(prefix.size()) : std::string();
}

} // namespace

AccountStandIn::AccountStandIn() {
    // The handlers keep a pointer to this object. The server is its last member, so it is
    // destroyed before the maps and the mutex that they use.
    for (const char* path : {"/account/signInAnonymously", "/account/signIn", "/account/link", "/account/playerInfo",
                             "/account/signOut", "/cloud/load", "/cloud/save", "/identity/signIn"})
        server.handle(path, [this](const Request& request) { return answer(request); });
}

std::string AccountStandIn::stored(const std::string& playerId, const std::string& key) const {
    const std::scoped_lock lock(mutex);
    const auto account = accounts.find(playerId);
    if (account == accounts.end())
        return "";
    const auto item = account->second.items.find(key);
    return item == account->second.items.end() ? "" : item->second;
}

// Creates the account if the player id is new, so a test can place a cloud entry before that
// player has ever called.
void AccountStandIn::store(const std::string& playerId, const std::string& value, const std::string& key) {
    const std::scoped_lock lock(mutex);
    accounts[playerId].items[key] = value;
}

// Only the tokens go; accounts keep their identities and items, so a later sign-in with a linked
// identity finds the same player again.
void AccountStandIn::expireSessions() {
    const std::scoped_lock lock(mutex);
    sessions.clear();
}

void AccountStandIn::failCloudWith(int status) {
    const std::scoped_lock lock(mutex);
    cloudFailure = status;
}

// Counts from the server's own record of requests, so refused calls count too and the mutex is not
// needed here.
int AccountStandIn::calls(const std::string& path) const {
    int count = 0;
    for (const Request& request : server.requests())
        count += request.path == path ? 1 : 0;
    return count;
}

std::string AccountStandIn::everythingReceived() const {
    std::string all;
    for (const Request& request : server.requests()) {
        for (const auto& [name, value] : request.headers)
            all += name + ": " + value + "\n";
        all += request.body + "\n";
    }
    return all;
}

// Expects the mutex to be held by answer(), and must not lock it again because std::mutex is not
// recursive. A missing header, another scheme and an unknown token all give an empty string.
std::string AccountStandIn::sessionOf(const Request& request) const {
    const auto header = request.headers.find("Authorization");
    if (header == request.headers.end() || !header->second.starts_with("Bearer "))
        return "";
    // Skips the seven characters of "Bearer ".
    const auto session = sessions.find(header->second.substr(7));
    return session == sessions.end() ? "" : session->second;
}

// Also runs under the lock of answer(). Players and sessions share one counter, so on a fresh
// object the first anonymous sign-in makes player-1 with session-2, and the next new one player-3
// with session-4.
AccountStandIn::Reply AccountStandIn::signIn(const std::string& playerId) {
    const std::string token = "session-" + std::to_string(nextId++);
    sessions[token] = playerId;
    return ok(Json::object({{"playerId", playerId}, {"sessionToken", token}, {"expiresAt", 4102444800000}}));
}

AccountStandIn::Reply AccountStandIn::answer(const Request& request) {
    const std::scoped_lock lock(mutex);
    Json body;
    try {
        body = Json::parse(request.body);
    } catch (const Exception&) {
        return failure(400, 400, "malformed JSON");
    }
    const std::string& path = request.path;
    if (path == "/identity/signIn") {
        const std::string account = body.getString("account");
        if (account.empty())
            return failure(400, 400, "no account");
        return ok(Json::object({{"token", "secret-" + account}, {"userId", account}, {"expiresAt", 4102444800000}}));
    }
    if (path == "/account/signInAnonymously") {
        const std::string kept = body.getString("sessionToken");
        if (kept.empty()) {
            const std::string playerId = "player-" + std::to_string(nextId++);
            accounts[playerId];
            return signIn(playerId);
        }
        // A kept token is good for one renewal: it is replaced by a new one for the same player.
        // The player id is copied first, since erasing the entry invalidates the iterator.
        const auto session = sessions.find(kept);
        if (session == sessions.end())
            return failure(401, 401, "unknown session");
        const std::string playerId = session->second;
        sessions.erase(session);
        return signIn(playerId);
    }
    if (path == "/account/signIn") {
        const std::string provider = body.getString("provider");
        const std::string user = userOf(body.getString("token"));
        if (user.empty())
            return failure(401, 401, "token not issued");
        // An identity belongs to at most one account through these calls, so the first match is
        // the player; an identity nobody holds gets a new account.
        for (const auto& [playerId, account] : accounts) {
            const auto identity = account.identities.find(provider);
            if (identity != account.identities.end() && identity->second == user)
                return signIn(playerId);
        }
        const std::string playerId = "player-" + std::to_string(nextId++);
        accounts[playerId].identities[provider] = user;
        return signIn(playerId);
    }

    // From here on, each path needs a session. This check comes before the cloud failure, so a
    // call without a session gets 401 even while the store is set to fail.
    const std::string playerId = sessionOf(request);
    if (playerId.empty())
        return failure(401, 401, "no session");
    Account& account = accounts[playerId];
    if (path == "/account/link") {
        const std::string provider = body.getString("provider");
        const std::string user = userOf(body.getString("token"));
        if (user.empty())
            return failure(401, 401, "token not issued");
        // Another account's claim is looked for first, so it answers code 1 even if this account
        // already has an identity of that provider. Code 2 follows for any second link of a
        // provider, the same user included.
        for (const auto& [otherId, other] : accounts) {
            const auto identity = other.identities.find(provider);
            if (otherId != playerId && identity != other.identities.end() && identity->second == user)
                return failure(409, 1, "linked to another account");
        }
        if (account.identities.contains(provider))
            return failure(409, 2, "link limit");
        account.identities[provider] = user;
        return ok(Json::object());
    }
    if (path == "/account/playerInfo") {
        Json identities = Json::array();
        for (const auto& [provider, user] : account.identities)
            identities.push(Json::object({{"providerKey", provider}, {"userId", user}}));
        return ok(Json::object({{"playerId", playerId}, {"identities", std::move(identities)}}));
    }
    if (path == "/account/signOut") {
        // Ends all sessions of the player, not just the one that made the call.
        std::erase_if(sessions, [&](const auto& session) { return session.second == playerId; });
        return ok(Json::object());
    }
    if (cloudFailure != 0)
        return failure(cloudFailure, cloudFailure, "the store is down");
    if (path == "/cloud/save") {
        // Merges by key: entries that the request does not name stay as they were.
        for (const Json& item : body.at("items").asArray())
            account.items[item.getString("key")] = item.getString("value");
        return ok(Json::object({{"modified", 1798761600000}}));
    }
    // What remains is /cloud/load. Keys without an entry are left out of the reply, so a player
    // who never saved gets an empty list and not an error.
    Json items = Json::array();
    for (const Json& key : body.at("keys").asArray()) {
        const auto item = account.items.find(key.asString());
        if (item != account.items.end())
            items.push(Json::object({{"key", item->first}, {"value", item->second}, {"created", 1}, {"modified", 2}}));
    }
    return ok(Json::object({{"items", std::move(items)}}));
}

} // namespace Kelvo::Platform
