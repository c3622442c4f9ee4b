/*
 * Draws random bytes and computes SHA-256 digests, both turned into text by hexOf, and compares
 * secrets; when the random source or the digest fails, SetupError is thrown.
 */
#include "server/secrets.h"

#include "server/errors.h"

#include <fmt/core.h>
#include <openssl/evp.h>
#include <sys/random.h>
#include <vector>

namespace DevServer {

namespace {

std::string hexOf(const unsigned char* bytes, std::size_t count) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text(count * 2, '0');
    for (std::size_t i = 0; i < count; ++i) {
        // The high half comes first: byte 0x3f gives '3' and then 'f'.
        text[2 * i] = digits[bytes[i] >> 4];
        text[2 * i + 1] = digits[bytes[i] & 15];
    }
    return text;
}

} // namespace

std::string Secrets::randomHex(std::size_t byteCount) {
    std::vector<unsigned char> bytes(byteCount);
    std::size_t filled = 0;
    while (filled < byteCount) {
        // One call may give fewer bytes than asked or be interrupted by a signal, so the loop goes
        // on from `filled`.
        const ssize_t got = getrandom(bytes.data() + filled, byteCount - filled, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw SetupError("The system's random source failed");
        }
        filled += static_cast<std::size_t>(got);
    }
    return hexOf(bytes.data(), bytes.size());
}

std::string Secrets::newToken() {
    return randomHex(32);
}

std::string Secrets::digest(std::string_view token) {
    unsigned char hash[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(token.data(), token.size(), hash, &length, EVP_sha256(), nullptr) != 1)
        throw SetupError("SHA-256 is not available");
    return hexOf(hash, length);
}

bool Secrets::equalSecrets(std::string_view a, std::string_view b) {
    unsigned char difference = a.size() == b.size() ? 0 : 1;
    // Differences are gathered without an early exit; unequal lengths have already set the flag.
    for (std::size_t i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ (i < b.size() ? b[i] : 0));
    return difference == 0;
}

} // namespace DevServer
