#pragma once

#include "core/futures/fwd.h"
#include "platform/namespaces.h"

#include <boost/describe/enum.hpp>
#include <memory>
#include <vector>

namespace Kelvo::Platform {

enum class ConsentStatus { NotDetermined, HasConsent, Denied };
BOOST_DESCRIBE_ENUM(ConsentStatus, NotDetermined, HasConsent, Denied)
enum class AppTrackingAuthorizeStatus { NotDetermined, Restricted, Denied, Authorized };
BOOST_DESCRIBE_ENUM(AppTrackingAuthorizeStatus, NotDetermined, Restricted, Denied, Authorized)

/// A service that asks for, and remembers, the player's consent.
class IConsentManagementPlatformBridge {
public:
    virtual ~IConsentManagementPlatformBridge() = default;

    virtual Future<ConsentStatus> ensureConsentFlow() = 0;
    virtual bool isConsentFlowRequired() const = 0;
    virtual void restartConsentFlow() = 0;
};

/// The operating system's permission to track the player across apps. A desktop has none: nothing is ever asked, and
/// the answer stays undetermined.
namespace KvAppTracking {
bool isAppTrackingPlatForm();
bool isVersionAppTrackingSuitable();
bool canAskForAppTracking();
AppTrackingAuthorizeStatus getAuthorizeStatus();
/// Shows the system's question where it can be asked.
void requestAppTrackingDialog();
} // namespace KvAppTracking

/// What the player has agreed to. The game starts once this is known, which is at once in a build without bridges.
class KelvoConsent {
public:
    /// Made on first use, and ended with the other singletons (core/singleton.h). Defined out of line, so that
    /// this header, which many include, can do without that one.
    static KelvoConsent& instance();
    static bool hasInstance();

    KelvoConsent() = default;
    KelvoConsent(const KelvoConsent&) = delete;
    KelvoConsent& operator=(const KelvoConsent&) = delete;

    struct Status {
        ConsentStatus cmpConsent = ConsentStatus::NotDetermined;
        /// A desktop has no such permission.
        AppTrackingAuthorizeStatus appTrackingAuthorize = AppTrackingAuthorizeStatus::NotDetermined;
    };

    void addBridge(std::unique_ptr<IConsentManagementPlatformBridge> bridge) {
        cmpBridges.push_back(std::move(bridge));
    }

    /// Asks all bridges at once, then settles the tracking permission. One refusal refuses, and consent takes every
    /// answer. A bridge that fails fails the flow.
    Future<Status> ensureConsentFlow();
    bool isConsentFlowRequired() const;
    /// The system's own question is only asked when no consent platform asks.
    bool isATTDialogNeededAfterCMPConsent(ConsentStatus /*cmpConsent*/) const { return !isConsentFlowRequired(); }
    AppTrackingAuthorizeStatus resolveAppTrackingPermission(bool requestATTDialogIfNeeded) const;
    void restartConsentFlow();

    static bool isAuthorized(AppTrackingAuthorizeStatus status) {
        return status == AppTrackingAuthorizeStatus::Authorized;
    }
    static bool notDenied(AppTrackingAuthorizeStatus status) { return status != AppTrackingAuthorizeStatus::Denied; }

private:
    std::vector<std::unique_ptr<IConsentManagementPlatformBridge>> cmpBridges;
};

} // namespace Kelvo::Platform
