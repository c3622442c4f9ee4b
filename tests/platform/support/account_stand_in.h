#pragma once

#include "engine/support/loopback_server.h"

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

namespace Kelvo::Platform {

/// The online account service as the game's client expects to find it, in memory on a loopback port: accounts with
/// their sessions, linked identities and cloud entries. An identity token "secret-<id>" stands for the user <id> of
/// its platform, and the identity platforms sign the machine's account <id> in with such a token. Its calls answer on
/// the server's threads.
class AccountStandIn {
public:
    AccountStandIn();

    std::string root() const { return server.url(); }
    /// The cloud entry of a player; empty for none.
    std::string stored(const std::string& playerId, const std::string& key = "playerData_main") const;
    void store(const std::string& playerId, const std::string& value, const std::string& key = "playerData_main");
    /// Every session from now on is unknown, as after it expired.
    void expireSessions();
    /// The cloud store answers every call with this status; 0 for a working store.
    void failCloudWith(int status);
    /// How often each path was called.
    int calls(const std::string& path) const;
    /// Every request body and header that reached it, to look for what must never travel or be seen.
    std::string everythingReceived() const;

private:
    struct Account {
        std::map<std::string, std::string> identities; // provider key → user id
        std::map<std::string, std::string> items;
    };
    using Reply = Engine::LoopbackServer::Reply;
    using Request = Engine::LoopbackServer::Request;

    Reply answer(const Request& request);
    Reply signIn(const std::string& playerId);
    std::string sessionOf(const Request& request) const;

    mutable std::mutex mutex;
    std::map<std::string, Account> accounts;
    std::map<std::string, std::string> sessions; // token → player id
    int cloudFailure = 0;
    int nextId = 1;
    Engine::LoopbackServer server;
};

} // namespace Kelvo::Platform
