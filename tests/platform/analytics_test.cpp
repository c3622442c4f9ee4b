/*
 * Checks which events the analytics bridges record, with which parameters, and in which states
 * they refuse to work. The controller must be initialized and then started before events reach the
 * journal, a file with one JSON object per line that the recorded helper reads back. Clearing
 * stops the collection again. The remaining tests drive single bridges and the cloud service
 * directly, to check starts that come too early, twice or without a user. Controller and cloud
 * service are shared instances.
 */
#include "core/io/files.h"
#include "core/json/json.h"
#include "core/text/strings.h"
#include "engine/device/device.h"
#include "platform/analytics/analytics_bridges.h"
#include "platform/cloud/engine_service.h"
#include "runtime/bundles/asset_manifest.h"
#include "runtime/support/runtime_test.h"
#include "runtime/threading/thread_util.h"

#include <gmock/gmock.h>

namespace Kelvo::Platform {
namespace {

using testing::ElementsAre;

class AnalyticsTest : public RuntimeTest {
protected:
    /// The events recorded so far, each as its name and its parameters.
    std::vector<Json> recorded() const {
        ThreadUtil::waitForWorkers(); // the journal is written on a worker
        const std::string path = Paths::join(Engine::Device::instance().dataFolder(), "analytics.jsonl");
        std::vector<Json> events;
        // Without a file nothing has been recorded, which is a valid answer and not an error.
        if (!Files::exists(path))
            return events;
        for (const std::string& line : split(Files::readText(path), '\n'))
            if (!line.empty())
                events.push_back(Json::parse(line));
        return events;
    }

    // Keeps the order in which the object lists its parameters, and the tests compare that order
    // too.
    static std::vector<std::string> keysOf(const Json& event) {
        std::vector<std::string> keys;
        for (const auto& [key, value] : event.at("parameters").asObject())
            keys.push_back(key);
        return keys;
    }

    AnalyticsController& analytics = AnalyticsController::instance();
};

TEST_F(AnalyticsTest, EventsAreRecordedOnlyAfterTheStartAndOnlyOnce) {
    // The answer false means there was nothing to clear; after a start the same call gives true.
    EXPECT_FALSE(analytics.clear().value()); // nothing to clear before the bridges exist
    analytics.sendBootstrapEvent({GameStateID::InfoLoad, TimeSpan::fromMilliseconds(250)});
    EXPECT_TRUE(log.warnings.empty()); // without bridges a report goes nowhere, silently

    AttributionInitParam param;
    param.appId = "app";
    param.attributionDevKey = "key";
    analytics.initialize(param);
    // The second call only warns and changes nothing.
    analytics.initialize(param);
    EXPECT_THAT(log.warnings, ElementsAre("Analytics controller already initialized"));
    log.clear();

    // Initialized but not started: the event is dropped with a warning and is not kept for later,
    // as the single event after the start shows.
    analytics.sendBootstrapEvent({GameStateID::InfoLoad, TimeSpan::fromMilliseconds(250)});
    EXPECT_THAT(log.warnings, ElementsAre("[EngineAnalytics] init future is null"));
    EXPECT_TRUE(recorded().empty());
    log.clear();

    analytics.start({"player", true});
    EXPECT_TRUE(ZuEngineService::instance().isInitialized());
    EXPECT_EQ(ZuEngineService::instance().externalUserId(), "player");
    analytics.sendBootstrapEvent({GameStateID::InfoLoad, TimeSpan::fromMilliseconds(250)});
    const std::vector<Json> events = recorded();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].getString("event"), "bootstrap");
    EXPECT_EQ(events[0].getString("user"), "player");
    EXPECT_THAT(keysOf(events[0]), ElementsAre("app_version", "game_state", "timespan"));
    EXPECT_EQ(events[0].at("parameters").getString("game_state"), "InfoLoad");
    EXPECT_EQ(events[0].at("parameters").getDouble("timespan"), 250);

    // The attribution service has nothing to stop here, and says so; the others clear at once.
    EXPECT_TRUE(analytics.clear().value());
    // It names the platform as the bundles do, such as "StandaloneLinux64".
    EXPECT_THAT(log.warnings,
                ElementsAre("[Attribution]Not available on current platform: " + AssetPlatform::currentPlatform()));
    log.clear();
    analytics.sendBootstrapEvent({GameStateID::InfoLoad, TimeSpan::fromMilliseconds(250)});
    EXPECT_EQ(recorded().size(), 1u); // collection has stopped
}

TEST_F(AnalyticsTest, AStageIsReportedWithItsWorldAndFormationWhetherWonOrLost) {
    analytics.initialize(AttributionInitParam());
    analytics.start({"player", false});
    analytics.sendStartArenaBattleEvent({"world_1", 3});
    analytics.sendCompleteArenaBattleEvent({"world_1", 3, true, {"hero_a", "hero_b"}});
    analytics.sendCompleteArenaBattleEvent({"world_1", 3, false, {"hero_a"}});
    analytics.sendCharacterAddedEvent({"hero_c", {{3, 2}, {1, 1}}, {}});
    // Five events are sent and four recorded.
    analytics.sendWatchAdvertisementEvent({"ad"}); // not the engine's business

    const std::vector<Json> events = recorded();
    ASSERT_EQ(events.size(), 4u);
    const std::vector<std::string> defaults = {"app_version", "player_id", "total_login_days", "days_of_play"};
    // The parameters common to these events come first and the event's own follow, so the
    // comparison also fixes their order.
    const auto withDefaults = [&](std::initializer_list<std::string> own) {
        std::vector<std::string> all = defaults;
        all.insert(all.end(), own);
        return all;
    };
    EXPECT_EQ(events[0].getString("event"), "main_stage_enter");
    EXPECT_EQ(keysOf(events[0]), withDefaults({"stage_number", "world_id"}));
    EXPECT_EQ(events[1].getString("event"), "main_stage_boss_clear");
    // The same call reports a win or a loss; the flag after the stage number picks the event name.
    EXPECT_EQ(events[2].getString("event"), "main_stage_boss_fail");
    EXPECT_EQ(keysOf(events[2]), withDefaults({"stage_number", "world_id", "formation_info"}));
    // Lists are written as JSON text inside a string parameter, so they are read with getString
    // and compared as text. An empty list is written as a pair of brackets and not left out.
    EXPECT_EQ(events[1].at("parameters").getString("formation_info"), R"(["hero_a","hero_b"])");
    EXPECT_EQ(events[1].at("parameters").getString("app_version"), "1.6.1");
    EXPECT_EQ(events[3].at("parameters").getString("total_hero_obtain_count_by_rarity"),
              R"([{"rarity":3,"count":2},{"rarity":1,"count":1}])");
    EXPECT_EQ(events[3].at("parameters").getString("total_squad_obtain_count_by_rarity"), "[]");
}

TEST_F(AnalyticsTest, TheSocialAndAttributionBridgesRefuseToStartTwiceOrUninitialized) {
    ZuSocialEventsBridge social;
    social.start({});
    EXPECT_THAT(log.errors, ElementsAre("[Facebook]Not initialized"));
    ZuAttributionBridge attribution;
    // Takes the general parameters instead of AttributionInitParam. The bridge logs an exception
    // and stays uninitialized, so the start after it is refused and clear answers false.
    attribution.initialize(AnalyticsInitParam()); // without its key
    EXPECT_THAT(log.exceptions, ElementsAre(testing::HasSubstr("Attribution bridge init param not implemented")));
    attribution.start({});
    EXPECT_THAT(log.errors, ElementsAre("[Facebook]Not initialized", "[Attribution]Not initialized"));
    EXPECT_FALSE(attribution.clear().value());
    log.clear();

    ZuMobileAnalyticsBridge mobile;
    mobile.initialize(AnalyticsInitParam());
    // A blank user still counts as a start and is kept as an empty id. The second start is
    // therefore refused, and its player is not taken over.
    mobile.start({"  ", false});
    mobile.start({"player", false});
    EXPECT_EQ(mobile.userId(), "");
    EXPECT_THAT(log.warnings, ElementsAre("[MobileAnalyticsAnalytics]Already started"));
    log.clear();
}

TEST_F(AnalyticsTest, TheCloudServicesStartOnceAndKeepTheLastKnownUser) {
    ZuEngineService& service = ZuEngineService::instance();
    EXPECT_FALSE(service.initStarted());
    const Future<bool> first = service.initialize();
    // Already complete when initialize returns, so the value can be read without letting time run.
    EXPECT_TRUE(first.value());
    service.initialize("player");
    // An empty id does not overwrite the known one.
    service.initialize("");
    EXPECT_EQ(service.externalUserId(), "player");
    service.setAnalyticsContainerActive(false); // there is none, and nothing happens
}

} // namespace
} // namespace Kelvo::Platform
