/*
 * Checks how the rewarded video bridge turns a provider's callbacks into answers, errors and
 * retries. A scripted provider counts the calls it gets, and the tests fire its events by hand to
 * play the part of the ad service. The usual path is to initialize, load, deliver, show and hide,
 * after which the next load begins; failures lead to an error on the future or to another attempt
 * after a wait.
 */
#include "core/error_ptr.h"
#include "platform/advertisement/ad_mediation_bridge.h"
#include "platform/advertisement/advertisement_exception.h"
#include "platform/advertisement/dummy_advertisement_bridge.h"

#include "core/futures/future.h"
#include "runtime/support/runtime_test.h"

#include <algorithm>

namespace Kelvo::Platform {
namespace {

using Error = ZuAdvertisementException::Error;

// Does nothing by itself: no event comes unless a test fires it, so a test decides when loading
// succeeds or fails.
struct ScriptedProvider final : RewardedVideoProvider {
    void initialize(const AdServiceInitParam&) override { ++initializations; }
    void load() override { ++loads; }
    bool isReady() const override { return ready; }
    void show() override {
        // A video can be shown once; the next needs another delivery.
        ready = false;
        ++shows;
    }

    void deliver() {
        // Set before the event, so a listener that asks isReady at once gets true.
        ready = true;
        onLoaded.fire();
    }

    int initializations = 0, loads = 0, shows = 0;
    bool ready = false;
};

class AdMediationBridgeTest : public RuntimeTest {
protected:
    void start() {
        bridge.initialize({.adUnitId = "unit"});
        provider.onInitialized.fire(true);
    }
    Future<bool> show() { return bridge.showRewardedAdvertisement(""); }
    // Waits for the future and expects it to have failed with an advertisement exception; the
    // error is read without a check.
    Error errorOf(const Future<bool>& future) {
        runUntil([&] { return future.isCompleted(); });
        return future.exception().as<ZuAdvertisementException>()->error;
    }

    // The bridge takes ownership on the next line, and the reference stays for the tests to use.
    // It has to be declared first, because the bridge is built from it.
    ScriptedProvider& provider = *new ScriptedProvider;
    ZuAdMediationBridge bridge{std::unique_ptr<RewardedVideoProvider>(&provider)};
};

TEST_F(AdMediationBridgeTest, PaysOnlyAViewerWhoStaysAndThenLoadsTheNextVideo) {
    start();
    for (const bool stays : {true, false}) {
        EXPECT_FALSE(bridge.loadRewardedAdvertisementFuture().isCompleted());
        provider.deliver();
        EXPECT_TRUE(await(bridge.loadRewardedAdvertisementFuture()));
        const Future<bool> answer = show();
        runSeconds(0.6);
        if (stays)
            provider.onRewardReceived.fire();
        // Hiding settles the answer: true if the reward came before it, false if not.
        provider.onHidden.fire();
        EXPECT_EQ(await(answer), stays);
    }
    // One load after the start and one after each of the two videos.
    EXPECT_EQ(provider.loads, 3);
    EXPECT_EQ(std::ranges::count(log.messages, "[ZuAdMediation]Rewarded ad reward received: adUnitId=unit, reward=[]"),
              1);
}

TEST_F(AdMediationBridgeTest, SaysWhyAVideoIsNotShown) {
    EXPECT_EQ(errorOf(show()), Error::ServiceNotInitialized);
    start();
    EXPECT_EQ(errorOf(show()), Error::NoLoadedAdvertisement);
    provider.deliver();
    // The newer request replaces the older one, which fails as expired, and the provider shows
    // only one video.
    const Future<bool> first = show(), second = show();
    EXPECT_EQ(errorOf(first), Error::AdvertisementRequestExpired);
    runSeconds(1);
    EXPECT_EQ(provider.shows, 1);
    provider.onDisplayFailed.fire();
    EXPECT_EQ(errorOf(second), Error::DisplayRewardedAdvertisementFailed);
}

// A build without videos says so on every call, in words that name the reason.
TEST_F(AdMediationBridgeTest, TheBridgeOfABuildWithoutVideosRefusesEveryCall) {
    DummyAdvertisementBridge none;
    for (const Future<bool>& answer : {none.loadRewardedAdvertisementFuture(), none.initialize({.adUnitId = "unit"}),
                                       none.showRewardedAdvertisement("")}) {
        EXPECT_EQ(errorOf(answer), Error::ServiceNotInitialized);
        EXPECT_EQ(answer.exception()->message(),
                  "ServiceNotInitialized thrown in advertisement with error: Advertisement not supported");
    }
}

TEST_F(AdMediationBridgeTest, TriesAgainEverMoreSlowlyUntilALoadSucceeds) {
    // Checks a window of 0.2 seconds on either side of the expected moment. The counter is taken
    // by reference because it has to be seen changing while time runs.
    const auto expectRetryAfter = [&](double seconds, const int& attempts) {
        const int before = attempts;
        runSeconds(seconds - 0.2);
        EXPECT_EQ(attempts, before);
        runSeconds(0.4);
        EXPECT_EQ(attempts, before + 1);
    };
    const Future<bool> started = bridge.initialize({});
    provider.onInitialized.fire(false);
    // A failed initialization is tried again after 10 seconds, and the first future stays open
    // until that succeeds.
    expectRetryAfter(10, provider.initializations);
    provider.onInitialized.fire(true);
    EXPECT_TRUE(await(started));

    // The wait doubles with each failure in a row and stops growing at 64 seconds.
    for (const double seconds : {2, 4, 8, 16, 32, 64, 64}) {
        provider.onLoadFailed.fire("no fill");
        expectRetryAfter(seconds, provider.loads);
    }
    // A successful load resets the wait, so the next failure is back at 2 seconds.
    provider.deliver();
    provider.onLoadFailed.fire("no fill");
    expectRetryAfter(2, provider.loads);
    // One failed initialization, seven failed loads and the one after the reset make nine. Entry 0
    // is the initialization, so entry 7 is the seventh failed load.
    EXPECT_EQ(log.errors.size(), 9u);
    EXPECT_NE(log.errors.at(7).find("adUnitId=, retryAttempt=6, errorInfo=no fill"), std::string::npos)
        << log.errors.at(7);
    log.clear();
}

} // namespace
} // namespace Kelvo::Platform
