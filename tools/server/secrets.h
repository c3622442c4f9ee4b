#pragma once

#include <string>
#include <string_view>

namespace DevServer::Secrets {

/// `byteCount` bytes from the operating system's random source, as lower-case hexadecimal digits.
std::string randomHex(std::size_t byteCount);
/// A new session or platform token: 256 random bits.
std::string newToken();
/// What the database keeps in place of a token: its SHA-256, in hexadecimal.
std::string digest(std::string_view token);
/// Compares in a time that does not depend on where the texts differ.
bool equalSecrets(std::string_view a, std::string_view b);

} // namespace DevServer::Secrets
