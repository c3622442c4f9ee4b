#pragma once

#include "core/futures/future.h"
#include "core/singleton.h"
#include "platform/namespaces.h"

#include <memory>
#include <vector>

namespace Kelvo::Platform {

enum class ConsentStatus { NotDetermined, HasConsent, Denied };
enum class AppTrackingAuthorizeStatus { NotDetermined, Restricted, Denied, Authorized };

/// A service that asks for, and remembers, the player's consent.
class IConsentManagementPlatformBridge {
public:
    virtual ~IConsentManagementPlatformBridge() = default;

    virtual Future<ConsentStatus> ensureConsentFlow() = 0;
    virtual bool isConsentFlowRequired() const = 0;
    virtual void restartConsentFlow() = 0;
};

/// What the player has agreed to. The game starts once this is known, which is at once in a build without bridges.
class KelvoConsent : public Singleton<KelvoConsent> {
public:
    struct Status {
        ConsentStatus cmpConsent = ConsentStatus::NotDetermined;
        /// A desktop has no such permission.
        AppTrackingAuthorizeStatus appTrackingAuthorize = AppTrackingAuthorizeStatus::NotDetermined;
    };

    void addBridge(std::unique_ptr<IConsentManagementPlatformBridge> bridge) {
        cmpBridges.push_back(std::move(bridge));
    }

    /// Asks all bridges at once. One refusal refuses, and consent takes every answer.
    Future<Status> ensureConsentFlow();
    bool isConsentFlowRequired() const;
    void restartConsentFlow();

private:
    std::vector<std::unique_ptr<IConsentManagementPlatformBridge>> cmpBridges;
};

} // namespace Kelvo::Platform
