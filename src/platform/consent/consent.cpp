/*
 * Runs the consent flow of all bridges, folds their answers into one status and then settles the
 * tracking permission. `ensureConsentFlow` passes the answers through `combine`, and its
 * continuation decides whether the system should be asked before `resolveAppTrackingPermission`
 * reads the permission. The tracking functions give constant answers here, so that their part of
 * the flow leaves only log lines.
 */
#include "platform/consent/consent.h"

#include "core/enum_names.h"
#include "core/futures/aggregate.h"
#include "core/log.h"
#include "core/singleton.h"

#include <algorithm>

namespace Kelvo::Platform {

namespace {

// Denied outweighs all else, and one open answer outweighs consent: HasConsent with NotDetermined
// gives NotDetermined, and a Denied added to these gives Denied.
ConsentStatus combine(const std::vector<ConsentStatus>& answers) {
    const auto anyIs = [&](ConsentStatus status) { return std::ranges::find(answers, status) != answers.end(); };
    if (anyIs(ConsentStatus::Denied))
        return ConsentStatus::Denied;
    // An empty list needs its own test, as the searches find nothing in it and it would pass for
    // consent.
    return answers.empty() || anyIs(ConsentStatus::NotDetermined) ? ConsentStatus::NotDetermined
                                                                  : ConsentStatus::HasConsent;
}

const char* truthText(bool value) {
    return value ? "True" : "False";
}

} // namespace

bool KvAppTracking::isAppTrackingPlatForm() {
    return false;
}

// What the tracking consent finds is a running note: on this platform there is nothing to ask, which is no fault.

bool KvAppTracking::isVersionAppTrackingSuitable() {
    LogUtil::log("isVersionAppTrackingSuitable() - AppTracking not supported on this version");
    return false;
}

bool KvAppTracking::canAskForAppTracking() {
    // Both checks run before they are joined, so that the log shows each result even when one
    // alone settles the answer.
    const bool isSuitable = isVersionAppTrackingSuitable();
    const bool isPlatform = isAppTrackingPlatForm();
    LogUtil::log(std::string("canAskForAppTracking() - isAppTrackingPlatForm: ") + truthText(isPlatform));
    LogUtil::log(std::string("canAskForAppTracking() - isVersionAppTrackingSuitable: ") + truthText(isSuitable));
    return isPlatform && isSuitable;
}

AppTrackingAuthorizeStatus KvAppTracking::getAuthorizeStatus() {
    return AppTrackingAuthorizeStatus::NotDetermined;
}

void KvAppTracking::requestAppTrackingDialog() {
    canAskForAppTracking();
    LogUtil::log("tryShowAppTrackingDialog() - App Tracking Authorization not needed");
}

Future<KelvoConsent::Status> KelvoConsent::ensureConsentFlow() {
    std::vector<Future<ConsentStatus>> answers;
    for (const auto& bridge : cmpBridges)
        answers.push_back(bridge->ensureConsentFlow());
    // Without bridges there is nothing to reduce, so a finished future takes its place.
    const Future<ConsentStatus> consent =
        answers.empty() ? futures::success(ConsentStatus::NotDetermined)
                        : futures::reduce(answers, [](const std::vector<ConsentStatus>& all) { return combine(all); });
    // Runs once the bridges have answered, so `isConsentFlowRequired` is asked about the state
    // after their flows. It holds `this`, which has to outlive the flow.
    return consent.map([this](ConsentStatus cmpConsent) {
        const bool askSystem = isATTDialogNeededAfterCMPConsent(cmpConsent);
        return Status{cmpConsent, resolveAppTrackingPermission(askSystem)};
    });
}

AppTrackingAuthorizeStatus KelvoConsent::resolveAppTrackingPermission(bool requestATTDialogIfNeeded) const {
    if (requestATTDialogIfNeeded)
        KvAppTracking::requestAppTrackingDialog();
    const AppTrackingAuthorizeStatus status = KvAppTracking::getAuthorizeStatus();
    LogUtil::log("resolveAppTrackingPermission() - AppTrackingAuthorized: " + std::string(enumName(status)));
    return status;
}

// False without bridges, which makes `isATTDialogNeededAfterCMPConsent` true.
bool KelvoConsent::isConsentFlowRequired() const {
    return std::ranges::any_of(cmpBridges, [](const auto& bridge) { return bridge->isConsentFlowRequired(); });
}

void KelvoConsent::restartConsentFlow() {
    for (const auto& bridge : cmpBridges)
        bridge->restartConsentFlow();
}

ZU_SINGLETON_ACCESSORS(KelvoConsent)

} // namespace Kelvo::Platform
