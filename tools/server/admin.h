#pragma once

#include <string>

namespace DevServer::Admin {

/// What a running server answers from its next request on, since it reads the database on every request. Each
/// answers the text to print and throws SetupError for what it cannot do.
std::string setGameStatus(const std::string& dataFolder, const std::string& status);
std::string ban(const std::string& dataFolder, const std::string& userId);
std::string unban(const std::string& dataFolder, const std::string& userId);

} // namespace DevServer::Admin
