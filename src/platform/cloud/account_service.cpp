/*
 * Speaks JSON over HTTP POST to the account service and holds the session that authorizes those
 * calls. Public methods build a body and go through `call`, which adds the bearer token when asked
 * and turns an error response into an `AccountServiceException`; both sign-ins pass through
 * `signIn`, which stores the new session with `keep`. `kept` and `signedIn` are separate states: a
 * token can be on hand while nobody is signed in, as after construction or a 401. Continuations
 * check `alive` before they touch the object.
 */
#include "platform/cloud/account_service.h"

#include "core/error_ptr.h"
#include "core/json/json.h"
#include "core/log.h"
#include "core/throw_error.h"
#include "engine/net/http_operation.h"
#include "platform/cloud/account_service_exception.h"

namespace Kelvo::Platform {
namespace {

/// A call that takes longer has lost its server.
constexpr double callTimeoutSeconds = 20;

// Code and message start as fallbacks, and the body's `error` object replaces them where it has
// its own. Status 409 with {"error":{"code":1}} gives code 1, so `isIdentityLinkedElsewhere`
// holds; a 401 with an unreadable body keeps code 401.
AccountServiceException refusal(const Engine::HttpResponse& response) {
    if (response.result == Engine::HttpResponse::Result::ConnectionError || response.responseCode == 0)
        return AccountServiceException(0, 0, "The account service could not be reached: " + response.error);
    int code = response.responseCode;
    std::string message = "The account service refused the call (" + std::to_string(response.responseCode) + ")";
    try {
        const Json body = Json::parse(response.text());
        if (const Json* error = body.find("error"); error && error->isObject()) {
            code = error->getInt("code", code);
            message = error->getString("message", message);
        }
    } catch (const Exception&) {
        // A body that is not ours still tells its status.
    }
    return AccountServiceException(response.responseCode, code, message);
}

Json parseReply(const std::string& text) {
    Json reply = Json::parse(text);
    if (!reply.isObject())
        throwError<FormatException>("The account service answered something other than an object");
    return reply;
}

// An absent or non-numeric field stays empty instead of becoming 0, which would read as a date in
// 1970.
std::optional<std::int64_t> optionalLong(const Json& item, std::string_view key) {
    const Json* value = item.find(key);
    return value && value->isNumber() ? std::optional(value->asLong()) : std::nullopt;
}

} // namespace

AccountServiceException::AccountServiceException(int status, int code, std::string message)
    : Exception(std::move(message)), status(status), code(code) {}

AccountService::AccountService(std::string root, const std::string& sessionFile)
    : root(std::move(root)), sessionFile(sessionFile) {
    readKeptSession();
}

void AccountService::readKeptSession() {
    try {
        const std::optional<std::string> text = sessionFile.read();
        if (!text)
            return;
        const Json saved = Json::parse(*text);
        // This fills `kept` only; `signedIn` stays false until the service accepts the token in a
        // sign-in.
        kept = {saved.getString("playerId"), saved.getString("sessionToken"), saved.getLong("expiresAt")};
    } catch (const Exception& error) {
        // Without it the player signs in afresh; the account itself is kept by the service.
        LogUtil::logWarning("The kept account session could not be read: " + error.message());
        kept = {};
    }
}

Future<std::string> AccountService::call(const std::string& path, const std::string& body, bool withSession) {
    Engine::HttpRequest request{.url = root + path, .method = "POST", .body = toBytes(body)};
    request.headers.emplace_back("Content-Type", "application/json");
    // The token is copied into the request here, so a later `forget` does not change a call
    // already on its way.
    if (withSession)
        request.headers.emplace_back("Authorization", "Bearer " + kept.sessionToken);
    request.timeoutSeconds = callTimeoutSeconds;
    return Engine::Http::instance()
        .send(std::move(request))
        .future.tryMap([this, alive = std::weak_ptr<bool>(alive), withSession](const Engine::HttpResponse& response) {
            if (!response.hasError())
                return std::string(response.text());
            AccountServiceException error = refusal(response);
            // Only the refusal of a call that carried the session ends it, and only in memory:
            // `kept` survives, so `signInAnonymously` can still offer the token. The caller gets
            // the error even when the service object is gone.
            if (error.isSessionRefused() && withSession && !alive.expired())
                signedIn = false;
            throw error;
        });
}

Future<Nothing> AccountService::signIn(const std::string& path, const std::string& body, bool forgetRefused) {
    return call(path, body, false)
        .tryMap([this, alive = std::weak_ptr<bool>(alive)](const std::string& text) {
            const Json reply = parseReply(text);
            Session session{reply.getString("playerId"), reply.getString("sessionToken"), reply.getLong("expiresAt")};
            // Checked before `keep`, so an incomplete reply leaves the previous session as it was.
            if (session.playerId.empty() || session.sessionToken.empty())
                throwError<FormatException>("The account service answered a sign-in without a session");
            if (!alive.expired())
                keep(std::move(session));
            return Nothing();
        })
        .onFailure([this, alive = std::weak_ptr<bool>(alive), forgetRefused](const ErrorPtr& error) {
            // Failures of the call and of the reply both arrive here. Only a 401 counts as a
            // refusal, so a lost connection or a malformed reply does not cost the player the kept
            // session.
            const auto* refused = error.as<AccountServiceException>();
            if (forgetRefused && refused && refused->isSessionRefused() && !alive.expired())
                forget();
        });
}

Future<Nothing> AccountService::signInAnonymously() {
    // The token travels in the body, as this call goes out without the session header; an empty
    // object asks for a new player.
    const Json body = sessionTokenExists() ? Json::object({{"sessionToken", kept.sessionToken}}) : Json::object();
    return signIn("/account/signInAnonymously", body.dump(), true);
}

Future<Nothing> AccountService::signInWithProvider(const std::string& providerKey, const std::string& token) {
    // `forgetRefused` is false because a refusal here concerns the identity's token, not the kept
    // session.
    return signIn("/account/signIn", Json::object({{"provider", providerKey}, {"token", token}}).dump(), false);
}

Future<Nothing> AccountService::linkWithProvider(const std::string& providerKey, const std::string& token) {
    return call("/account/link", Json::object({{"provider", providerKey}, {"token", token}}).dump(), true)
        .map([](auto) { return Nothing(); });
}

Future<AccountPlayerInfo> AccountService::getPlayerInfo() {
    return call("/account/playerInfo", "{}", true).tryMap([](const std::string& text) {
        const Json reply = parseReply(text);
        AccountPlayerInfo info{reply.getString("playerId"), {}};
        if (const JsonArray* identities = reply.getList("identities")) {
            for (const Json& identity : *identities)
                info.identities.push_back({identity.getString("providerKey"), identity.getString("userId")});
        }
        return info;
    });
}

// The call goes out before the state is cleared, because `call` reads the token from `kept` while
// building the header. The local session then ends without waiting for the answer.
void AccountService::signOut(bool clearCredentials) {
    if (signedIn)
        call("/account/signOut", "{}", true).onFailure([](const ErrorPtr& error) {
            LogUtil::logWarning("The account service did not take the sign-out: " + error->message());
        });
    signedIn = false;
    if (clearCredentials)
        forget();
}

Future<std::int64_t> AccountService::saveItems(const std::vector<std::pair<std::string, std::string>>& items) {
    Json list = Json::array();
    for (const auto& [key, value] : items)
        list.push(Json::object({{"key", key}, {"value", value}}));
    return call("/cloud/save", Json::object({{"items", std::move(list)}}).dump(), true)
        .tryMap([](const std::string& text) { return parseReply(text).getLong("modified"); });
}

Future<std::map<std::string, AccountCloudItem>> AccountService::loadItems(const std::vector<std::string>& keys) {
    Json list = Json::array();
    for (const std::string& key : keys)
        list.push(key);
    return call("/cloud/load", Json::object({{"keys", std::move(list)}}).dump(), true)
        .tryMap([](const std::string& text) {
            std::map<std::string, AccountCloudItem> found;
            const Json reply = parseReply(text);
            if (const JsonArray* items = reply.getList("items")) {
                for (const Json& item : *items) {
                    AccountCloudItem entry{item.getString("key"), item.getString("value"),
                                           optionalLong(item, "created"), optionalLong(item, "modified")};
                    // If a key comes twice, `emplace` keeps the first entry.
                    found.emplace(entry.key, std::move(entry));
                }
            }
            return found;
        });
}

void AccountService::keep(Session session) {
    // Memory is updated first, as the text for the file is built from `kept`.
    kept = std::move(session);
    signedIn = true;
    // Making the file last waits for the disk, so it is written on a worker; a failure is logged there.
    sessionFile.write(
        Json::object({{"playerId", kept.playerId}, {"sessionToken", kept.sessionToken}, {"expiresAt", kept.expiresAt}})
            .dump());
}

// Memory and file are cleared together; otherwise the next start would read the token back.
void AccountService::forget() {
    kept = {};
    signedIn = false;
    sessionFile.remove();
}

} // namespace Kelvo::Platform
