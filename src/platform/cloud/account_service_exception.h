#pragma once

#include "core/exception.h"
#include "platform/namespaces.h"

#include <string>

namespace Kelvo::Platform {

/// A failure that the online account service answered with, or a call that never got an answer (status 0).
class AccountServiceException : public Exception {
public:
    AccountServiceException(int status, int code, std::string message);

    /// The service's codes for a link that it refused (status 409).
    static constexpr int identityLinkedElsewhere = 1;
    static constexpr int linkLimitReached = 2;

    bool isSessionRefused() const { return status == 401; }
    bool isIdentityLinkedElsewhere() const { return status == 409 && code == identityLinkedElsewhere; }
    bool isLinkLimitReached() const { return status == 409 && code == linkLimitReached; }

    int status; ///< The HTTP status; 0 when no answer came.
    int code;   ///< The service's own code; the status when it gave none.
};

} // namespace Kelvo::Platform
