#include "core/errors.h"
#include "core/text/parse.h"
#include "core/text/strings.h"
#include "server/routes.h"
#include "server/secrets.h"

namespace DevServer {

namespace {

using ZuEngine::Json;

using Handler = std::function<void(const Json& body, httplib::Response& response)>;
using UserHandler = std::function<void(const std::string& userId, const Json& body, httplib::Response& response)>;

bool isTablePrefix(std::string_view text) {
    return !text.empty() && text.size() <= 128 &&
           std::ranges::all_of(text, [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

struct UserAuthorization {
    std::string userId;
    std::string sessionToken;
};

/// What a request carries as "ID&SESSION&STAMP", the stamp being the client's time in Unix milliseconds, XORed with the
/// mask. The stamp is not held against the server's clock: a login comes before the client has set its clock by the
/// server's, and a scripted game runs on a clock of its own. Whether the session is the user's is for the caller.
std::optional<UserAuthorization> userAuthorization(const httplib::Request& request) {
    const std::vector<std::string> parts = ZuEngine::split(request.get_header_value("Authorization"), '&');
    if (parts.size() != 3 || parts[0].empty() || parts[1].empty() || parts[2].empty() ||
        !std::ranges::all_of(parts[2], [](char c) { return c >= '0' && c <= '9'; }) ||
        !ZuEngine::tryParseLong(parts[2]))
        return std::nullopt;
    return UserAuthorization{parts[0], parts[1]};
}

/// The user of a request whose session is that user's latest and unexpired.
std::optional<std::string> authorizedUser(Context& context, const httplib::Request& request) {
    const std::optional<UserAuthorization> authorization = userAuthorization(request);
    if (!authorization || !context.store.isUserSession(authorization->userId, authorization->sessionToken))
        return std::nullopt;
    return authorization->userId;
}

bool hasClientToken(Context& context, const httplib::Request& request) {
    return Secrets::equalSecrets(request.get_header_value("Authorization"), context.settings.clientToken);
}

/// The checks of a call before login: the deployment's client token, the game status, a JSON object as the body.
httplib::Server::Handler publicCall(Context& context, Handler handler) {
    return [&context, handler = std::move(handler)](const httplib::Request& request, httplib::Response& response) {
        if (!hasClientToken(context, request))
            return Replies::backEndError(response, 401, "Unauthorized");
        if (context.store.gameStatus() == "MAINTENANCE")
            return Replies::backEndError(response, 503, "MAINTENANCE");
        const std::optional<Json> body = Replies::objectBody(request);
        if (!body)
            return Replies::backEndError(response, 400, "PROTOCOL_ERROR");
        handler(*body, response);
    };
}

/// The checks of a call with a player's session, which a ban ends.
httplib::Server::Handler userCall(Context& context, UserHandler handler) {
    return [&context, handler = std::move(handler)](const httplib::Request& request, httplib::Response& response) {
        const std::optional<std::string> userId = authorizedUser(context, request);
        if (!userId)
            return Replies::backEndError(response, 401, "Unauthorized");
        if (context.store.isBanned(*userId))
            return Replies::backEndError(response, 403, "BANNED");
        if (context.store.gameStatus() == "MAINTENANCE")
            return Replies::backEndError(response, 503, "MAINTENANCE");
        const std::optional<Json> body = Replies::objectBody(request);
        if (!body)
            return Replies::backEndError(response, 400, "PROTOCOL_ERROR");
        handler(*userId, *body, response);
    };
}

/// A published reply body, read as JSON so that a damaged file is an error and never a half reply.
std::optional<Json> published(Context& context, std::string_view path) {
    const std::optional<std::string> text = context.content.read(path);
    if (!text)
        return std::nullopt;
    try {
        return Json::parse(*text);
    } catch (const ZuEngine::Exception&) {
        return std::nullopt;
    }
}

void sendPublished(httplib::Response& response, const std::string& text) {
    response.status = 200;
    response.set_content(text, "application/json; charset=UTF-8");
}

/// The server part of the player's document that a login answers.
Json loginReply(Context& context, const Store::UserLogin& login) {
    // The server keeps no name of its own: a user is named by the id, as a game that plays alone names it.
    const Json profile =
        Json::object({{"userId", login.userId}, {"username", login.userId}, {"createdAt", login.createdAt}});
    Json reply = Json::object({{"profile", profile},
                               {"sessionToken", login.sessionToken},
                               {"timestamp", Store::now()},
                               {"isNewUser", login.isNewUser}});
    // The published table versions, for the login to take.
    if (const std::optional<Json> status = published(context, "systemService/checkGameStatus.json"))
        if (const Json* records = status->find("gameDataRecords"); records && records->isArray())
            reply.set("gameDataRecords", *records);
    return reply;
}

Json featureRecords(Context& context) {
    std::optional<Json> records = published(context, "systemService/getSystemFeatureRecords.json");
    return records && records->isArray() ? std::move(*records) : Json::array();
}

} // namespace

void addBackEndRoutes(httplib::Server& http, Context& context) {
    http.Post("/systemService/checkGameStatus", publicCall(context, [&context](const Json&, httplib::Response& out) {
                  const std::optional<std::string> text = context.content.read("systemService/checkGameStatus.json");
                  if (!text)
                      return Replies::backEndError(out, 500, "SERVER_UNKNOWN_ERROR");
                  sendPublished(out, *text);
              }));

    http.Post("/systemService/getInfo", publicCall(context, [&context](const Json& body, httplib::Response& out) {
                  const Json* type = body.find("type");
                  if (!type || !type->isString() || !isTablePrefix(type->asString()))
                      return Replies::backEndError(out, 400, "PROTOCOL_ERROR");
                  const std::optional<std::string> text =
                      context.content.read("systemService/getInfo/" + type->asString() + ".json");
                  if (!text)
                      return Replies::backEndError(out, 404, "NOT_FOUND");
                  sendPublished(out, *text);
              }));

    http.Post("/authenticationService/androidNewUserAuth",
              publicCall(context, [&context](const Json&, httplib::Response& out) {
                  Replies::json(out, 200, loginReply(context, context.store.createUser()));
              }));

    // The session of the user's last login proves the id, even once it has expired. The login keeps it until the fresh
    // session is used, so a login whose reply was lost can be made again.
    http.Post("/authenticationService/androidUserAuth", [&context](const httplib::Request& in, httplib::Response& out) {
        const std::optional<UserAuthorization> authorization = userAuthorization(in);
        if (!authorization)
            return Replies::backEndError(out, 401, "Unauthorized");
        const std::optional<Json> body = Replies::objectBody(in);
        if (!body)
            return Replies::backEndError(out, 400, "PROTOCOL_ERROR");
        const Json* userId = body->find("userId");
        if (!userId || !userId->isString())
            return Replies::backEndError(out, 400, "PROTOCOL_ERROR");
        if (authorization->userId != userId->asString() ||
            !context.store.isKeptUserSession(authorization->userId, authorization->sessionToken))
            return Replies::backEndError(out, 401, "Unauthorized");
        if (context.store.isBanned(authorization->userId))
            return Replies::backEndError(out, 403, "BANNED");
        if (context.store.gameStatus() == "MAINTENANCE")
            return Replies::backEndError(out, 503, "MAINTENANCE");
        const std::optional<Store::UserLogin> login =
            context.store.signInUser(authorization->userId, authorization->sessionToken);
        if (!login)
            return Replies::backEndError(out, 401, "Unauthorized");
        Replies::json(out, 200, loginReply(context, *login));
    });

    http.Post("/systemService/checkConnectivity",
              userCall(context, [](const std::string&, const Json&, httplib::Response& out) {
                  Replies::json(out, 200, Json::object());
              }));

    http.Post("/systemService/getSystemFeatureRecords",
              userCall(context, [&context](const std::string&, const Json&, httplib::Response& out) {
                  Replies::json(out, 200, featureRecords(context));
              }));

    http.Post("/systemService/getSystemFeatureRecord",
              userCall(context, [&context](const std::string&, const Json& body, httplib::Response& out) {
                  const Json* featureId = body.find("featureId");
                  if (!featureId || !featureId->isString())
                      return Replies::backEndError(out, 400, "PROTOCOL_ERROR");
                  const Json records = featureRecords(context);
                  for (const Json& record : records.asArray())
                      if (record.isObject() && record.getString("featureId") == featureId->asString())
                          return Replies::json(out, 200, record);
                  Replies::backEndError(out, 404, "NOT_FOUND");
              }));
}

} // namespace DevServer
