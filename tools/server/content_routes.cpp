#include "core/errors.h"
#include "core/io/files.h"
#include "server/routes.h"

namespace DevServer {

namespace {

std::string contentType(std::string_view path) {
    if (path.ends_with(".json"))
        return "application/json";
    if (path.ends_with(".png"))
        return "image/png";
    return "application/octet-stream";
}

} // namespace

/// The published files, by the URL paths that the content folder mirrors. A client always takes a whole file.
void addContentRoutes(httplib::Server& http, Context& context) {
    const auto serve = [&context](const httplib::Request& request, httplib::Response& response) {
        const std::optional<std::string> file = context.content.find(request.path);
        if (!file) {
            response.status = 404;
            return;
        }
        std::string bytes;
        try {
            bytes = ZuEngine::Files::readText(*file);
        } catch (const ZuEngine::IOException&) {
            response.status = 404;
            return;
        }
        response.status = 200;
        response.set_header("Accept-Ranges", "none");
        response.set_content(std::move(bytes), contentType(*file));
    };
    // The library answers HEAD through these too, without the body.
    http.Get(R"(/(bytes|assetManifest|assetbundles|images)/.*)", serve);
}

} // namespace DevServer
