/*
 * Converts between platforms and identity providers by their shared numbers, turns requests,
 * sessions and results into text, and tells which identities are linked. The text of a result is
 * built from those of its session and request, with one flag handed down to decide whether tokens
 * appear. The link queries read a map that may be absent and count only valid entries.
 */
#include "platform/login/back_end_login.h"

#include "core/enum_names.h"

#include "core/exception.h"
#include "platform/login/back_end_login_result.h"

namespace Kelvo::Platform {

// The range is tested before the cast, so that no number without a counterpart gets through: 5
// becomes Apple, 6 becomes Unknown.
BackEndIdentityProvider KvCloudAuthenticationUtil::toIdProvider(OnlinePlatformType platform) {
    const int value = static_cast<int>(platform);
    return value >= 1 && value <= 5 ? static_cast<BackEndIdentityProvider>(value) : BackEndIdentityProvider::Unknown;
}

// Anonymous has the value 6 and belongs to no platform, so it becomes Unknown.
OnlinePlatformType KvCloudAuthenticationUtil::toOnlinePlatFromType(BackEndIdentityProvider provider) {
    const int value = static_cast<int>(provider);
    return value >= 1 && value <= 5 ? static_cast<OnlinePlatformType>(value) : OnlinePlatformType::Unknown;
}

std::string BackEndLoginRequest::dump(bool showAccessToken) const {
    std::string text =
        "idProvider: " + std::string(enumName(identityProvider)) + ", userId: " + accessToken.platformUserId;
    if (showAccessToken)
        text += ", accessToken: " + accessToken.toString();
    return text;
}

std::string UserSessionInfo::dump(bool showAccessToken) const {
    std::string text = std::string("signedIn: ") + (signedIn ? "True" : "False") + ", userId: " + userId;
    if (showAccessToken)
        text += ", accessToken: " + accessToken;
    return text;
}

// The flag reaches both nested texts, so that false leaves out the session's token and the
// request's alike.
std::string BackEndLoginResult::dump(bool showAccessToken) const {
    return std::string("Linked: ") + (requestPlatformLinked ? "True" : "False") +
           "\nSessionInfo: " + sessionInfo.dump(showAccessToken) +
           "\n LoginRequest: " + originalLoginRequest.dump(showAccessToken) +
           "\n Error: " + (exception ? exception->message() : std::string("null"));
}

// False also while `entries` is absent, so a false answer does not tell an unlinked identity from
// one not yet known.
bool ExternalIdentityStatus::isLinked(BackEndIdentityProvider provider) const {
    if (!entries)
        return false;
    const auto found = entries->find(provider);
    return found != entries->end() && found->second.isValid();
}

// An empty `userId` never matches, as a valid entry has a non-empty one.
bool ExternalIdentityStatus::isLinkedBy(BackEndIdentityProvider provider, const std::string& userId) const {
    if (!entries)
        return false;
    const auto found = entries->find(provider);
    return found != entries->end() && found->second.isValid() && found->second.userId == userId;
}

bool ExternalIdentityStatus::isAnyPlatformLinked() const {
    if (!entries)
        return false;
    for (const auto& [provider, entry] : *entries) {
        if (entry.isValid())
            return true;
    }
    return false;
}

} // namespace Kelvo::Platform
