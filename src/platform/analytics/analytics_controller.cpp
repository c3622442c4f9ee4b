/*
 * Owns the four analytics bridges and passes every call on to them, in the order in which they
 * were added. Initialize has to come first, since it fills the list: before that, start does
 * nothing and clear answers false. Reports go through each, which is given the matching method of
 * the bridge interface; only clear has answers to join.
 */
#include "platform/analytics/analytics_controller.h"

#include "core/futures/aggregate.h"
#include "core/log.h"
#include "core/singleton.h"
#include "platform/analytics/analytics_bridges.h"

#include <algorithm>

namespace Kelvo::Platform {

void AnalyticsController::initialize(const AnalyticsInitParam& param) {
    // The filled list itself marks the controller as initialized. Without this check a second call
    // would add another engine bridge, and events would be recorded twice.
    if (!bridges.empty())
        return LogUtil::logWarning("Analytics controller already initialized");
    bridges.push_back(std::make_unique<ZuEngineAnalyticsBridge>());
    bridges.push_back(std::make_unique<ZuMobileAnalyticsBridge>());
    bridges.push_back(std::make_unique<ZuSocialEventsBridge>());
    bridges.push_back(std::make_unique<ZuAttributionBridge>());
    // All bridges get the same object, so it has to be of the attribution type for the last of
    // them to accept it.
    for (const auto& bridge : bridges)
        bridge->initialize(param);
}

void AnalyticsController::start(const AnalyticsStartParam& param) {
    for (const auto& bridge : bridges)
        bridge->start(param);
}

// True only when every bridge answers true. Before start, for example, the engine and attribution
// bridges answer false and the other two true, which makes false.
Future<bool> AnalyticsController::clear() {
    if (bridges.empty())
        return futures::sFalse();
    if (bridges.size() == 1)
        return bridges.front()->clear();
    // Every bridge is asked before the answers are joined, so a false from the first does not keep
    // the later ones from being cleared.
    std::vector<Future<bool>> clears;
    for (const auto& bridge : bridges)
        clears.push_back(bridge->clear());
    return futures::reduce(clears,
                           [](const std::vector<bool>& all) { return std::ranges::all_of(all, std::identity()); });
}

// clang-format off
void AnalyticsController::sendBootstrapEvent(const AnalyticsBootstrapEventParam& param) { each(&IAnalyticsBridge::sendBootstrapEvent, param); }
// The member pointer is called virtually, so a bridge that overrides the method gets its own
// version, and one that does not falls back on the interface's.
void AnalyticsController::sendMainTutorialEvent(const AnalyticsMainTutorialEventParam& param) { each(&IAnalyticsBridge::sendMainTutorialEvent, param); }
void AnalyticsController::sendQuestClearEvent(const AnalyticsQuestEventParam& param) { each(&IAnalyticsBridge::sendQuestClearEvent, param); }
// Takes the same parameter type as the line above, so the compiler would not notice if the two
// member pointers were swapped.
void AnalyticsController::sendQuestCompleteEvent(const AnalyticsQuestEventParam& param) { each(&IAnalyticsBridge::sendQuestCompleteEvent, param); }
void AnalyticsController::sendStartArenaBattleEvent(const AnalyticsStartArenaBattleEventParam& param) { each(&IAnalyticsBridge::sendStartArenaBattleEvent, param); }
void AnalyticsController::sendCompleteArenaBattleEvent(const AnalyticsCompleteArenaBattleEventParam& param) { each(&IAnalyticsBridge::sendCompleteArenaBattleEvent, param); }
// None of the four bridges overrides this report or the next, so both end in the interface's own
// version.
void AnalyticsController::sendWatchAdvertisementEvent(const AnalyticsWatchAdvertisementEventParam& param) { each(&IAnalyticsBridge::sendWatchAdvertisementEvent, param); }
void AnalyticsController::sendVirtualCurrencyBuyEvent(const AnalyticsVirtualCurrencyBuyEventParam& param) { each(&IAnalyticsBridge::sendVirtualCurrencyBuyEvent, param); }
void AnalyticsController::sendCharacterAddedEvent(const AnalyticsCharacterAddedEventParam& param) { each(&IAnalyticsBridge::sendCharacterAddedEvent, param); }
void AnalyticsController::sendCharacterLevelMaxedEvent(const AnalyticsCharacterLevelMaxedEventParam& param) { each(&IAnalyticsBridge::sendCharacterLevelMaxedEvent, param); }
void AnalyticsController::sendPetLevelMaxedEvent(const AnalyticsPetLevelMaxedEventParam& param) { each(&IAnalyticsBridge::sendPetLevelMaxedEvent, param); }
void AnalyticsController::sendInfluenceTierUpgradedEvent(const AnalyticsInfluenceTierUpgradedEventParam& param) { each(&IAnalyticsBridge::sendInfluenceTierUpgradedEvent, param); }
void AnalyticsController::sendGachaEvent(const AnalyticsGachaEventParam& param) { each(&IAnalyticsBridge::sendGachaEvent, param); }
void AnalyticsController::sendAccountLinkedEvent(const AnalyticsAccountLinkedEventParam& param) { each(&IAnalyticsBridge::sendAccountLinkedEvent, param); }
void AnalyticsController::sendAccountLinkFailedEvent(const AnalyticsAccountLinkFailedEventParam& param) { each(&IAnalyticsBridge::sendAccountLinkFailedEvent, param); }
void AnalyticsController::sendAccountSyncConflictedEvent(const AnalyticsAccountSyncConflictedEventParam& param) { each(&IAnalyticsBridge::sendAccountSyncConflictedEvent, param); }
void AnalyticsController::sendAccountSyncedEvent(const AnalyticsAccountSyncedEventParam& param) { each(&IAnalyticsBridge::sendAccountSyncedEvent, param); }
void AnalyticsController::sendAccountSyncFailedEvent(const AnalyticsAccountSyncFailedEventParam& param) { each(&IAnalyticsBridge::sendAccountSyncFailedEvent, param); }
// clang-format on

ZU_SINGLETON_ACCESSORS(AnalyticsController)

} // namespace Kelvo::Platform
