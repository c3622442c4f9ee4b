#pragma once

#include "framework/backend/web_request_client.h"

namespace ZuGameEngine {

/// A client of the game's back end: every request carries the "Authorization" header, and an error status becomes a
/// `ZuServerException` with the error key of the reply's "message".
class ZuServerRequestClient : public QueuableJsonWebRequestClient {
public:
    static constexpr const char* noAuthorizationToken = "NO_AUTHORIZATION_TOKEN";

    /// Owned by a shared pointer, as every client is.
    static std::shared_ptr<ZuServerRequestClient> create(std::string authorizationToken);

    void setAuthorizationToken(std::string token) { authorizationToken = std::move(token); }
    /// The header's value, made anew for each request.
    virtual std::string getAuthorizationToken() const { return authorizationToken; }

    /// The back end's refusal, from its reply.
    static ErrorPtr createServerException(const Engine::HttpResponse& response);

protected:
    explicit ZuServerRequestClient(std::string token = {}) : authorizationToken(std::move(token)) {}

    /// Throws "NO_AUTHORIZATION_TOKEN" while the token is blank, and nothing is sent.
    Engine::HttpRequest createHttpRequest(HTTPRequest method, const std::string& endpoint,
                                          const std::optional<Bytes>& payload) override;
    ErrorPtr createException(const Engine::HttpResponse& response) override;

    std::string authorizationToken;
};

/// The client of the calls made before login. Its token is the deployment's public client token.
class PublicServerRequestClient final : public ZuServerRequestClient {
public:
    static PublicServerRequestClient& instance();

private:
    using ZuServerRequestClient::ZuServerRequestClient;
};

/// The client of the calls made with the player's session, which the back-end login gives it as "<user id>&<session
/// token>". Until then every call fails before it is sent.
class UserServerRequestClient final : public ZuServerRequestClient {
public:
    static UserServerRequestClient& instance();

    /// The session, "&", and the synchronised Unix milliseconds mixed with the deployment's time mask.
    std::string getAuthorizationToken() const override { return timedAuthorization(authorizationToken); }
    static std::string timedAuthorization(const std::string& session);

private:
    using ZuServerRequestClient::ZuServerRequestClient;
};

} // namespace ZuGameEngine
