#include "platform/consent/consent.h"

#include "core/futures/aggregate.h"

#include <algorithm>

namespace Kelvo::Platform {

namespace {

ConsentStatus combine(const std::vector<ConsentStatus>& answers) {
    const auto anyIs = [&](ConsentStatus status) { return std::ranges::find(answers, status) != answers.end(); };
    if (anyIs(ConsentStatus::Denied))
        return ConsentStatus::Denied;
    return answers.empty() || anyIs(ConsentStatus::NotDetermined) ? ConsentStatus::NotDetermined
                                                                  : ConsentStatus::HasConsent;
}

} // namespace

Future<KelvoConsent::Status> KelvoConsent::ensureConsentFlow() {
    std::vector<Future<ConsentStatus>> answers;
    for (const auto& bridge : cmpBridges)
        answers.push_back(bridge->ensureConsentFlow());
    return futures::reduce(answers, [](const std::vector<ConsentStatus>& all) { return Status{combine(all)}; });
}

bool KelvoConsent::isConsentFlowRequired() const {
    return std::ranges::any_of(cmpBridges, [](const auto& bridge) { return bridge->isConsentFlowRequired(); });
}

void KelvoConsent::restartConsentFlow() {
    for (const auto& bridge : cmpBridges)
        bridge->restartConsentFlow();
}

} // namespace Kelvo::Platform
