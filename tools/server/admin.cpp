/*
 * Carries out the administrative commands, each opening the store in the data folder for one call
 * and returning the line to print. A ban or unban that the store answers with false ends in
 * SetupError.
 */
#include "server/admin.h"

#include "server/errors.h"
#include "server/store.h"

#include <fmt/core.h>

namespace DevServer {

std::string Admin::setGameStatus(const std::string& dataFolder, const std::string& status) {
    // Matched exactly, so "ok" is refused before the store is opened; the routes compare the
    // stored status with "MAINTENANCE" letter for letter.
    if (status != "MAINTENANCE" && status != "OK")
        throw SetupError(fmt::format("The game status is MAINTENANCE or OK, not {}", status));
    Store(dataFolder).setGameStatus(status);
    return fmt::format("game status {}", status);
}

std::string Admin::ban(const std::string& dataFolder, const std::string& userId) {
    if (!Store(dataFolder).setBanned(userId, true))
        throw SetupError(fmt::format("No user {}", userId));
    return fmt::format("banned {}", userId);
}

std::string Admin::unban(const std::string& dataFolder, const std::string& userId) {
    if (!Store(dataFolder).setBanned(userId, false))
        throw SetupError(fmt::format("No user {}", userId));
    return fmt::format("unbanned {}", userId);
}

} // namespace DevServer
