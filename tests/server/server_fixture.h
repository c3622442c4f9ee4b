#pragma once

#include "core/json/json.h"
#include "core/support/temporary_folder.h"
#include "server/server.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>

namespace DevServer {

/// A server in this process on a free loopback port, with a data folder and a content folder of its own.
class ServerTest : public ::testing::Test {
public:
    struct Reply {
        int status = 0;
        std::string body;
        /// The body read as JSON; null when it is none.
        ZuEngine::Json json() const;
        std::string message() const { return json().getString("message"); }
        int errorCode() const;
    };

protected:
    ~ServerTest() override;

    void start(Settings settings = {});
    void stop();
    void restart();

    Reply postText(const std::string& path, const std::string& body, const std::string& authorization = {});
    Reply post(const std::string& path, const ZuEngine::Json& body, const std::string& authorization = {});
    Reply get(const std::string& path, const std::string& range = {});
    Reply head(const std::string& path);
    /// The status line's code for a request whose target goes on the wire exactly as given.
    int rawGet(const std::string& target);

    /// Writes a file into the content folder, whose path starts with "content/".
    void publish(const std::string& path, const std::string& text);

    /// The header of a call with the player's session, stamped now.
    std::string userAuthorization(const std::string& userId, const std::string& sessionToken) const;
    std::string clientToken() const { return settings.clientToken; }

    /// A request that must be refused: with `status`, and with `message` from the back end, or the status as the
    /// error's code from the account service.
    struct Refusal {
        std::string name;
        std::string path;
        std::string body;
        std::string authorization;
        int status = 0;
        std::string message;
    };
    void expectRefused(const std::vector<Refusal>& refusals);

    /// A new back-end user: its login reply.
    ZuEngine::Json newUser();
    /// The login of a known user with the session of its last login.
    Reply logInReply(const std::string& userId, const std::string& sessionToken);
    ZuEngine::Json logIn(const std::string& userId, const std::string& sessionToken);
    /// A new anonymous account: its session token.
    std::string newPlayer();
    /// A token of a stand-in identity platform.
    std::string platformToken(const std::string& platform, const std::string& account);

    /// Holds the data folder "data" and the content folder "content".
    ZuEngine::TemporaryFolder folders;
    std::string data = folders / "data";
    std::string content = folders / "content";
    Settings settings;
    int port = 0;

private:
    std::unique_ptr<Server> server;
    std::thread thread;
};

} // namespace DevServer
