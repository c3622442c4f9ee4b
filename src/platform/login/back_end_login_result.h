#pragma once

#include "core/error_ptr.h"
#include "platform/login/back_end_login.h"

#include <string>

namespace Kelvo::Platform {

/// The answer to a sign-in or a link. The future that carries it always succeeds; a failure is `exception`.
struct BackEndLoginResult {
    bool requestPlatformLinked = false;
    BackEndLoginRequest originalLoginRequest;
    ErrorPtr exception;
    UserSessionInfo sessionInfo;

    bool isLinkedAndNoException() const { return requestPlatformLinked && !exception; }
    bool hasException() const { return static_cast<bool>(exception); }
    std::string dump(bool showAccessToken) const;
};

} // namespace Kelvo::Platform
