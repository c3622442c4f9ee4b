#pragma once

#include "core/futures/fwd.h"
#include "platform/analytics/analytics_params.h"

#include <memory>
#include <vector>

namespace Kelvo::Platform {

/// One receiver of analytics. It never fails its caller: what it cannot do, it logs and drops. A report that a bridge
/// has no use for does nothing.
class IAnalyticsBridge {
public:
    virtual ~IAnalyticsBridge() = default;

    virtual void initialize(const AnalyticsInitParam& param) = 0;
    virtual void start(const AnalyticsStartParam& param) = 0;
    /// Stops collecting. Answers whether it did.
    virtual Future<bool> clear() = 0;

    virtual void sendBootstrapEvent(const AnalyticsBootstrapEventParam&) {}
    virtual void sendMainTutorialEvent(const AnalyticsMainTutorialEventParam&) {}
    virtual void sendQuestClearEvent(const AnalyticsQuestEventParam&) {}
    virtual void sendQuestCompleteEvent(const AnalyticsQuestEventParam&) {}
    virtual void sendStartArenaBattleEvent(const AnalyticsStartArenaBattleEventParam&) {}
    virtual void sendCompleteArenaBattleEvent(const AnalyticsCompleteArenaBattleEventParam&) {}
    virtual void sendWatchAdvertisementEvent(const AnalyticsWatchAdvertisementEventParam&) {}
    virtual void sendVirtualCurrencyBuyEvent(const AnalyticsVirtualCurrencyBuyEventParam&) {}
    virtual void sendCharacterAddedEvent(const AnalyticsCharacterAddedEventParam&) {}
    virtual void sendCharacterLevelMaxedEvent(const AnalyticsCharacterLevelMaxedEventParam&) {}
    virtual void sendPetLevelMaxedEvent(const AnalyticsPetLevelMaxedEventParam&) {}
    virtual void sendInfluenceTierUpgradedEvent(const AnalyticsInfluenceTierUpgradedEventParam&) {}
    virtual void sendGachaEvent(const AnalyticsGachaEventParam&) {}
    virtual void sendAccountLinkedEvent(const AnalyticsAccountLinkedEventParam&) {}
    virtual void sendAccountLinkFailedEvent(const AnalyticsAccountLinkFailedEventParam&) {}
    virtual void sendAccountSyncConflictedEvent(const AnalyticsAccountSyncConflictedEventParam&) {}
    virtual void sendAccountSyncedEvent(const AnalyticsAccountSyncedEventParam&) {}
    virtual void sendAccountSyncFailedEvent(const AnalyticsAccountSyncFailedEventParam&) {}
};

/// Hands each report to every bridge, in a fixed order: the engine's own analytics, which records the events in
/// "analytics.jsonl" in the data folder, then the mobile analytics, the social events and the install attribution,
/// which have no service on this platform and only keep their state. Nothing is sent anywhere. Before `initialize`
/// every report is dropped.
class AnalyticsController {
public:
    static AnalyticsController& instance();
    static bool hasInstance();
    AnalyticsController(const AnalyticsController&) = delete;
    AnalyticsController& operator=(const AnalyticsController&) = delete;
    AnalyticsController() = default;

    /// Once; a second call is refused with a warning.
    void initialize(const AnalyticsInitParam& param);
    /// After the login.
    void start(const AnalyticsStartParam& param);
    /// False at once without bridges; with several, true when every one cleared.
    Future<bool> clear();

    void sendBootstrapEvent(const AnalyticsBootstrapEventParam& param);
    void sendMainTutorialEvent(const AnalyticsMainTutorialEventParam& param);
    void sendQuestClearEvent(const AnalyticsQuestEventParam& param);
    void sendQuestCompleteEvent(const AnalyticsQuestEventParam& param);
    void sendStartArenaBattleEvent(const AnalyticsStartArenaBattleEventParam& param);
    void sendCompleteArenaBattleEvent(const AnalyticsCompleteArenaBattleEventParam& param);
    void sendWatchAdvertisementEvent(const AnalyticsWatchAdvertisementEventParam& param);
    void sendVirtualCurrencyBuyEvent(const AnalyticsVirtualCurrencyBuyEventParam& param);
    void sendCharacterAddedEvent(const AnalyticsCharacterAddedEventParam& param);
    void sendCharacterLevelMaxedEvent(const AnalyticsCharacterLevelMaxedEventParam& param);
    void sendPetLevelMaxedEvent(const AnalyticsPetLevelMaxedEventParam& param);
    void sendInfluenceTierUpgradedEvent(const AnalyticsInfluenceTierUpgradedEventParam& param);
    void sendGachaEvent(const AnalyticsGachaEventParam& param);
    void sendAccountLinkedEvent(const AnalyticsAccountLinkedEventParam& param);
    void sendAccountLinkFailedEvent(const AnalyticsAccountLinkFailedEventParam& param);
    void sendAccountSyncConflictedEvent(const AnalyticsAccountSyncConflictedEventParam& param);
    void sendAccountSyncedEvent(const AnalyticsAccountSyncedEventParam& param);
    void sendAccountSyncFailedEvent(const AnalyticsAccountSyncFailedEventParam& param);

private:
    template <class Param>
    void each(void (IAnalyticsBridge::*send)(const Param&), const Param& param) {
        for (const auto& bridge : bridges)
            (*bridge.*send)(param);
    }

    std::vector<std::unique_ptr<IAnalyticsBridge>> bridges;
};

} // namespace Kelvo::Platform
