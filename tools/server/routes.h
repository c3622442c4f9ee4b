#pragma once

#include "core/json/json.h"
#include "server/content_folder.h"
#include "server/http.h"
#include "server/server.h"
#include "server/store.h"

#include <optional>

namespace DevServer {

/// What every route reaches.
struct Context {
    Settings settings;
    Store store;
    ContentFolder content;
};

void addContentRoutes(httplib::Server& http, Context& context);
void addBackEndRoutes(httplib::Server& http, Context& context);
void addAccountRoutes(httplib::Server& http, Context& context);

namespace Replies {

void json(httplib::Response& response, int status, const ZuEngine::Json& body);
/// An error of the back end: {"message": KEY}.
void backEndError(httplib::Response& response, int status, std::string_view key);
/// An error of the account service or an identity platform: {"error": {"code": N, "message": TEXT}}.
void serviceError(httplib::Response& response, int status, int code, std::string_view text);

/// The body as a JSON object; an empty body is an empty object. Nothing for anything else.
std::optional<ZuEngine::Json> objectBody(const httplib::Request& request);

} // namespace Replies

} // namespace DevServer
