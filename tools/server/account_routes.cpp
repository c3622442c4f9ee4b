/*
 * Registers the POST routes for accounts, their cloud data and the identity platforms. Each route
 * is wrapped by publicCall or sessionCall, which check the request before the handler sees it; the
 * handler then checks the members, asks the store and replies. A platform token from
 * /identity/signIn is exchanged at /account/signIn for a session, or at /account/link for a link
 * to the current account. The session token from a sign-in then opens the session calls as a
 * bearer token. Lasting state is in the context's store, and the handlers hold the context by
 * reference, so it must outlive the server.
 */
#include "server/routes.h"

namespace DevServer {

namespace {

using ZuEngine::Json;

// Counted in bytes, not letters, so a key in a non-Latin script reaches it sooner. It holds for
// cloud keys and platform accounts, and 256 itself still passes.
constexpr std::size_t maxKeyLength = 256;
// Holds for the keys of a load and the items of a save alike: 64 pass and 65 are refused.
constexpr std::size_t maxItemsPerCall = 64;

/// The refusal of a text above `maxKeyLength`, such as "A key is longer than 256 bytes".
std::string tooLong(std::string_view what) {
    return std::string(what) + " is longer than " + std::to_string(maxKeyLength) + " bytes";
}

/// The refusal of a call with more than `maxItemsPerCall` of them, such as "Too many keys: at most 64".
std::string tooMany(std::string_view what) {
    return "Too many " + std::string(what) + ": at most " + std::to_string(maxItemsPerCall);
}

// The codes of a refused link, which the game tells apart.
constexpr int linkedElsewhereCode = 1;
constexpr int linkLimitCode = 2;

using Handler = std::function<void(const Json& body, httplib::Response& response)>;
using PlayerHandler =
    std::function<void(const std::string& playerId, const std::string& token, const Json& body, httplib::Response&)>;

// Here and in unauthorized the service code repeats the HTTP status. Only the link refusals carry
// codes of their own.
void badRequest(httplib::Response& response, std::string_view text) {
    Replies::serviceError(response, 400, 400, text);
}

void unauthorized(httplib::Response& response, std::string_view text) {
    Replies::serviceError(response, 401, 401, text);
}

/// The identity platform whose tokens an account provider takes; nothing for one without a stand-in platform.
std::optional<std::string_view> platformOfProvider(std::string_view provider) {
    if (provider == "facebook.com")
        return "facebook";
    if (provider == "google-play-games")
        return "google-play-games";
    // "apple.com" ends here too, although isProvider knows it, so platformIdentity refuses it with
    // 401 as an invalid token and not with 400 as an unknown provider.
    return std::nullopt;
}

bool isProvider(std::string_view provider) {
    return provider == "facebook.com" || provider == "google-play-games" || provider == "apple.com";
}

// Platforms and account providers have separate names: "facebook" is the platform behind the
// provider "facebook.com", while "google-play-games" serves as both.
bool isPlatform(std::string_view platform) {
    return platform == "facebook" || platform == "google-play-games";
}

// Null if the member is absent, not a text or empty, so callers need no separate check for an
// empty one. The pointer leads into `body` and is good only as long as that lives.
const std::string* stringMember(const Json& body, std::string_view key) {
    const Json* member = body.find(key);
    return member && member->isString() && !member->asString().empty() ? &member->asString() : nullptr;
}

// "Bearer abc" gives "abc". A missing header or another scheme gives an empty text, which
// sessionCall takes as no session. The scheme is matched with its exact case and one space.
std::string bearerToken(const httplib::Request& request) {
    const std::string header = request.get_header_value("Authorization");
    constexpr std::string_view scheme = "Bearer ";
    return header.starts_with(scheme) ? header.substr(scheme.size()) : std::string();
}

// Handlers get a body that is known to be an object, which is why they look up members without
// checking that first.
httplib::Server::Handler publicCall(Handler handler) {
    return [handler = std::move(handler)](const httplib::Request& request, httplib::Response& response) {
        const std::optional<Json> body = Replies::objectBody(request);
        if (!body)
            return badRequest(response, "The body is not a JSON object");
        handler(*body, response);
    };
}

/// A call that needs the session of an account.
httplib::Server::Handler sessionCall(Context& context, PlayerHandler handler) {
    return [&context, handler = std::move(handler)](const httplib::Request& request, httplib::Response& response) {
        const std::string token = bearerToken(request);
        // The session is checked before the body, so a call that has neither in order gets 401,
        // not 400. An empty token is not looked up in the store.
        const std::optional<std::string> playerId = token.empty() ? std::nullopt : context.store.playerOfSession(token);
        if (!playerId)
            return unauthorized(response, "No valid session");
        const std::optional<Json> body = Replies::objectBody(request);
        if (!body)
            return badRequest(response, "The body is not a JSON object");
        // The token goes along with the player because signing out has to end the very session
        // that made the call.
        handler(*playerId, token, *body, response);
    };
}

// Shared by the anonymous and the platform sign-in, so a client reads one shape of reply from
// both.
Json sessionReply(const Store::Session& session) {
    return Json::object(
        {{"playerId", session.playerId}, {"sessionToken", session.token}, {"expiresAt", session.expiresAt}});
}

// The store's `provider` goes out as "providerKey". An account without identities gives an empty
// list, not a missing member.
Json identitiesOf(Context& context, const std::string& playerId) {
    Json identities = Json::array();
    for (const Store::Identity& identity : context.store.identities(playerId))
        identities.push(Json::object({{"providerKey", identity.provider}, {"userId", identity.userId}}));
    return identities;
}

/// The platform user of `{"provider", "token"}`, or the reply that refuses it.
std::optional<std::pair<std::string, std::string>> platformIdentity(Context& context, const Json& body,
                                                                    httplib::Response& response) {
    const std::string* provider = stringMember(body, "provider");
    const std::string* token = stringMember(body, "token");
    if (!provider || !token) {
        badRequest(response, "A provider and a token are needed");
        return std::nullopt;
    }
    if (!isProvider(*provider)) {
        badRequest(response, "The provider is unknown");
        return std::nullopt;
    }
    const std::optional<std::string_view> platform = platformOfProvider(*provider);
    const std::optional<std::string> userId =
        platform ? context.store.platformUserOfToken(*platform, *token) : std::nullopt;
    // One refusal covers both a provider without a platform and a token that the store does not
    // match to a user.
    if (!userId) {
        unauthorized(response, "The platform token is not valid");
        return std::nullopt;
    }
    // Pairs the user with the provider's name, not the platform's: a token of "facebook" sent for
    // "facebook.com" comes back under "facebook.com". Both texts are copied, so the pair does not
    // depend on the body.
    return std::pair(*provider, *userId);
}

void addIdentityRoutes(httplib::Server& http, Context& context) {
    http.Post(
        "/identity/signIn", publicCall([&context](const Json& body, httplib::Response& out) {
            const std::string* platform = stringMember(body, "platform");
            const std::string* account = stringMember(body, "account");
            if (!platform || !account)
                return badRequest(out, "A platform and an account are needed");
            if (!isPlatform(*platform))
                return badRequest(out, "The platform is unknown");
            if (account->size() > maxKeyLength)
                return badRequest(out, tooLong("An account"));
            // The token is issued under the platform's name, the same one platformIdentity looks
            // it up by after translating the provider.
            const Store::PlatformToken issued = context.store.issuePlatformToken(*platform, *account);
            Replies::json(
                out, 200,
                Json::object({{"token", issued.token}, {"userId", issued.userId}, {"expiresAt", issued.expiresAt}}));
        }));
}

void addCloudRoutes(httplib::Server& http, Context& context) {
    http.Post("/cloud/load", sessionCall(context, [&context](const std::string& playerId, const std::string&,
                                                             const Json& body, httplib::Response& out) {
                  // An absent member and one that is not a list are refused alike. An empty list
                  // passes, unlike in a save, and asks the store for no names.
                  const Json::Array* keys = body.isObject() && body.find("keys") && body.at("keys").isArray()
                                                ? &body.at("keys").asArray()
                                                : nullptr;
                  if (!keys)
                      return badRequest(out, "A list of keys is needed");
                  if (keys->size() > maxItemsPerCall)
                      return badRequest(out, tooMany("keys"));
                  // The names are collected and checked before the store is asked, so one bad key
                  // refuses the whole call.
                  std::vector<std::string> names;
                  for (const Json& key : *keys) {
                      if (!key.isString())
                          return badRequest(out, "A key is not a text");
                      if (key.asString().empty())
                          return badRequest(out, "A key is empty");
                      if (key.asString().size() > maxKeyLength)
                          return badRequest(out, tooLong("A key"));
                      names.push_back(key.asString());
                  }
                  Json items = Json::array();
                  // Values are kept as JSON text and parsed again here, so the client gets back
                  // the object or number it saved and not a quoted string.
                  for (const Store::CloudItem& item : context.store.loadItems(playerId, names))
                      items.push(Json::object({{"key", item.key},
                                               {"value", Json::parse(item.value)},
                                               {"created", item.created},
                                               {"modified", item.modified}}));
                  Replies::json(out, 200, Json::object({{"items", std::move(items)}}));
              }));

    http.Post("/cloud/save", sessionCall(context, [&context](const std::string& playerId, const std::string&,
                                                             const Json& body, httplib::Response& out) {
                  const Json* items = body.find("items");
                  if (!items || !items->isArray() || items->empty())
                      return badRequest(out, "A list of items is needed");
                  if (items->size() > maxItemsPerCall)
                      return badRequest(out, tooMany("items"));
                  // Nothing is written until the whole list has passed: a bad third item leaves
                  // the first two unsaved as well.
                  std::vector<std::pair<std::string, std::string>> entries;
                  for (const Json& item : items->asArray()) {
                      // The list may hold anything, so an item is checked to be an object before
                      // its members are looked up.
                      const std::string* key = item.isObject() ? stringMember(item, "key") : nullptr;
                      const Json* value = item.isObject() ? item.find("value") : nullptr;
                      // The value only has to be present. A JSON null, an empty text or a zero is
                      // saved like any other value, while an empty key is refused.
                      if (!key || !value)
                          return badRequest(out, "An item needs a key and a value");
                      if (key->size() > maxKeyLength)
                          return badRequest(out, tooLong("A key"));
                      entries.emplace_back(*key, value->dump());
                  }
                  // The entries go to the store in one call, and the reply has a single "modified"
                  // for all of them.
                  Replies::json(out, 200, Json::object({{"modified", context.store.saveItems(playerId, entries)}}));
              }));
}

} // namespace

void addAccountRoutes(httplib::Server& http, Context& context) {
    http.Post("/account/signInAnonymously", publicCall([&context](const Json& body, httplib::Response& out) {
                  const Json* kept = body.find("sessionToken");
                  // A client that has kept no session, or sends null, gets a new player. One that
                  // sends a valid session gets another session for the same player.
                  if (!kept || kept->isNull())
                      return Replies::json(out, 200, sessionReply(context.store.createPlayer()));
                  if (!kept->isString())
                      return badRequest(out, "The kept session is not a text");
                  const std::optional<std::string> playerId = context.store.playerOfSession(kept->asString());
                  // An expired session is refused and not answered with a new player, so the
                  // client learns that it has lost its account instead of silently going on with
                  // an empty one.
                  if (!playerId)
                      return unauthorized(out, "The kept session is unknown or expired");
                  Replies::json(out, 200, sessionReply(context.store.startSession(*playerId)));
              }));

    http.Post("/account/signIn", publicCall([&context](const Json& body, httplib::Response& out) {
                  const auto identity = platformIdentity(context, body, out);
                  // The refusal has already been written by platformIdentity, so returning is all
                  // that is left; a second reply would replace it.
                  if (!identity)
                      return;
                  Replies::json(out, 200,
                                sessionReply(context.store.signInWithIdentity(identity->first, identity->second)));
              }));

    http.Post("/account/link", sessionCall(context, [&context](const std::string& playerId, const std::string&,
                                                               const Json& body, httplib::Response& out) {
                  const auto identity = platformIdentity(context, body, out);
                  if (!identity)
                      return;
                  // Both refusals have status 409, so the client has to go by the code: 1 if
                  // another account holds the identity, 2 if this account already has one of that
                  // provider.
                  switch (context.store.link(playerId, identity->first, identity->second)) {
                  case Store::LinkOutcome::LinkedElsewhere:
                      return Replies::serviceError(out, 409, linkedElsewhereCode,
                                                   "The identity is linked to another account");
                  case Store::LinkOutcome::LimitReached:
                      return Replies::serviceError(out, 409, linkLimitCode,
                                                   "The account has an identity of this provider already");
                  case Store::LinkOutcome::Linked: break;
                  }
                  // Read after the link is made, so the list includes the new identity.
                  Replies::json(out, 200, Json::object({{"identities", identitiesOf(context, playerId)}}));
              }));

    // The body is not used, but sessionCall still wants a JSON object, so a client sends at least
    // {}.
    http.Post("/account/playerInfo", sessionCall(context, [&context](const std::string& playerId, const std::string&,
                                                                     const Json&, httplib::Response& out) {
                  Replies::json(
                      out, 200,
                      Json::object({{"playerId", playerId}, {"identities", identitiesOf(context, playerId)}}));
              }));

    http.Post("/account/signOut", sessionCall(context, [&context](const std::string&, const std::string& token,
                                                                  const Json&, httplib::Response& out) {
                  // Works on the token and not on the player, whose id is left unnamed here.
                  context.store.endSession(token);
                  Replies::json(out, 200, Json::object());
              }));

    addCloudRoutes(http, context);
    addIdentityRoutes(http, context);
}

} // namespace DevServer
