#pragma once

#include "core/futures/future.h"
#include "core/json/json.h"
#include "core/lifetime.h"
#include "platform/analytics/analytics_controller.h"
#include "platform/journal.h"

#include <functional>
#include <optional>

namespace Kelvo::Platform {

/// What most events say of the moment of their report: the device, the days on which the player has logged in, and
/// the whole days since the account was made, by the server's clock.
struct EventDefaults {
    /// As they are now.
    static EventDefaults now();

    std::string playerId;
    int totalLoginDays = 0;
    int daysOfPlay = 0;
};

/// An event of the engine's analytics: a name and its parameters, in the order in which they were set.
class CustomEventBuilder {
public:
    explicit CustomEventBuilder(std::string eventName) : eventName(std::move(eventName)) {}

    CustomEventBuilder& setParam(const std::string& key, Json value);
    CustomEventBuilder& setAppVersion(const std::string& version) { return setParam("app_version", version); }
    CustomEventBuilder& setStageAndWorld(const std::string& worldId, int stage);
    /// The version, the device and the two counts of days, which most events begin with.
    CustomEventBuilder& setDefault() { return setDefault(EventDefaults::now()); }
    /// The same, as they were at the moment of the report.
    CustomEventBuilder& setDefault(const EventDefaults& defaults);

    const std::string& name() const { return eventName; }
    const JsonObject& parameters() const { return params; }

private:
    std::string eventName;
    JsonObject params;
};

/// The engine's own analytics, the one bridge that makes something of the reports. It records each event as a line
/// of "analytics.jsonl" in the data folder, once the engine's cloud services have started with the player's id.
class ZuEngineAnalyticsBridge final : public IAnalyticsBridge {
public:
    /// The version that the reports name, whichever build sends them.
    static constexpr const char* reportedVersion = "1.6.1";

    void initialize(const AnalyticsInitParam& param) override;
    void start(const AnalyticsStartParam& param) override;
    Future<bool> clear() override;

    void sendBootstrapEvent(const AnalyticsBootstrapEventParam& param) override;
    void sendMainTutorialEvent(const AnalyticsMainTutorialEventParam& param) override;
    void sendQuestClearEvent(const AnalyticsQuestEventParam& param) override;
    void sendQuestCompleteEvent(const AnalyticsQuestEventParam& param) override;
    void sendStartArenaBattleEvent(const AnalyticsStartArenaBattleEventParam& param) override;
    void sendCompleteArenaBattleEvent(const AnalyticsCompleteArenaBattleEventParam& param) override;
    void sendCharacterAddedEvent(const AnalyticsCharacterAddedEventParam& param) override;
    void sendCharacterLevelMaxedEvent(const AnalyticsCharacterLevelMaxedEventParam& param) override;
    void sendPetLevelMaxedEvent(const AnalyticsPetLevelMaxedEventParam& param) override;
    void sendInfluenceTierUpgradedEvent(const AnalyticsInfluenceTierUpgradedEventParam& param) override;
    void sendGachaEvent(const AnalyticsGachaEventParam& param) override;
    void sendAccountLinkedEvent(const AnalyticsAccountLinkedEventParam& param) override;
    void sendAccountLinkFailedEvent(const AnalyticsAccountLinkFailedEventParam& param) override;
    void sendAccountSyncConflictedEvent(const AnalyticsAccountSyncConflictedEventParam& param) override;
    void sendAccountSyncedEvent(const AnalyticsAccountSyncedEventParam& param) override;
    void sendAccountSyncFailedEvent(const AnalyticsAccountSyncFailedEventParam& param) override;

private:
    /// Makes an event from what its report held, off the frame: it holds only values.
    using EventMaker = std::function<CustomEventBuilder()>;

    /// Waits for a start that is still running; dropped before `start`, after a failed one, or while collection is off.
    /// The event is made and written on the journal's worker, in the order of the reports, with the time of the moment
    /// it is recorded.
    void fireEvent(EventMaker make);

    Journal journal{"analytics.jsonl"};
    bool initialized = false;
    bool started = false;
    bool collecting = false;
    std::string userId;
    Future<bool> initFuture;
    Lifetime lifetime; // the start may complete after the bridge is gone
};

/// A mobile analytics service. This platform has none, so it keeps only its state, and each report does nothing.
class ZuMobileAnalyticsBridge final : public IAnalyticsBridge {
public:
    void initialize(const AnalyticsInitParam& param) override;
    void start(const AnalyticsStartParam& param) override;
    Future<bool> clear() override { return futures::sTrue(); }

    const std::string& userId() const { return userId_; }

private:
    bool initialized = false;
    bool started = false;
    std::string userId_;
};

/// A social network's app events. This platform has none, so it keeps only its state.
class ZuSocialEventsBridge final : public IAnalyticsBridge {
public:
    void initialize(const AnalyticsInitParam& param) override;
    void start(const AnalyticsStartParam& param) override;
    Future<bool> clear() override { return futures::sTrue(); }

private:
    bool initialized = false;
    bool started = false;
};

/// Install attribution, which needs its developer key. This platform has no such service: it keeps its state, and
/// clearing it has nothing to stop.
class ZuAttributionBridge final : public IAnalyticsBridge {
public:
    void initialize(const AnalyticsInitParam& param) override;
    void start(const AnalyticsStartParam& param) override;
    Future<bool> clear() override;

private:
    bool initialized = false;
    bool started = false;
    bool isDebug = false;
    std::string appId;
    std::string attributionDevKey;
    std::string customerUserId;
};

} // namespace Kelvo::Platform
