/*
 * Turns the callbacks of a rewarded video provider into futures for initialization, loading and
 * showing. A successful initialization starts the first load, and the end of a show prepares the
 * next video. Failed initializations and loads are retried on a timer while their futures stay
 * pending, whereas a show that cannot go ahead fails at once. At most one show request waits at a
 * time, and a newer one expires it.
 */
#include "platform/advertisement/ad_mediation_bridge.h"

#include "core/enum_names.h"
#include "core/events/registration.h"
#include "core/log.h"
#include "platform/advertisement/advertisement_exception.h"
#include "runtime/scheduler/date_time_schedulers.h"
#include "runtime/scheduler/schedulers.h"
#include "runtime/threading/thread_futures.h"

#include <fmt/core.h>
#include <optional>

namespace Kelvo::Platform {

using Error = ZuAdvertisementException::Error;

namespace {

constexpr double initRetrySeconds = 10;
constexpr double showDelaySeconds = 0.5;
// Caps the wait between failed loads at 2^6 = 64 seconds.
constexpr int maxBackOffExponent = 6;

} // namespace

ZuAdvertisementException::ZuAdvertisementException(Error error)
    : ZuException(fmt::format("Exception thrown in advertisement with error: {}", enumName(error))), error(error) {}

ZuAdvertisementException::ZuAdvertisementException(Error error, const std::string& text)
    : ZuException(fmt::format("{} thrown in advertisement with error: {}", enumName(error), text)), error(error) {}

std::string ZuAdvertisementException::localized() const {
    return getLocalized(ErrorMessage::ADVERTISEMENT_NOT_AVAILABLE);
}

// The show promise is present only while a request awaits its outcome, so its presence also serves
// as the "show in progress" flag.
struct ZuAdMediationBridge::Requests {
    Promise<bool> initPromise;
    Future<bool> initFuture; // empty until `initialize`
    Promise<bool> loadRewardedAdvertisementPromise;
    Future<bool> loadFuture;
    std::optional<Promise<bool>> showRewardedAdvertisementPromise;
};

ZuAdMediationBridge::ZuAdMediationBridge(std::unique_ptr<RewardedVideoProvider> videos)
    : provider(std::move(videos)), requests(std::make_unique<Requests>()),
      reloadAdCancelAction(std::make_unique<Registration>()), showTask(std::make_unique<Registration>()),
      providerWatches(std::make_unique<RegistrationGroup>()) {
    // Comes first so that loadFuture is already valid for callers who ask before `initialize`.
    expectVideo();
    *providerWatches += provider->onInitialized.subscribe([this](bool succeeded) { onSdkInitialized(succeeded); });
    *providerWatches += provider->onLoaded.subscribe([this] { onLoaded(); });
    *providerWatches += provider->onLoadFailed.subscribe([this](const std::string& info) { onLoadFailed(info); });
    *providerWatches += provider->onRewardReceived.subscribe([this] { onRewardReceived(); });
    *providerWatches += provider->onHidden.subscribe([this] { endShow(Validation<bool>::success(rewardReceived)); });
    *providerWatches += provider->onDisplayFailed.subscribe([this] {
        endShow(Validation<bool>::failure(ZuAdvertisementException(Error::DisplayRewardedAdvertisementFailed)));
    });
}

ZuAdMediationBridge::~ZuAdMediationBridge() = default;

Future<bool> ZuAdMediationBridge::loadRewardedAdvertisementFuture() const {
    return requests->loadFuture;
}

// Only the first call counts: later ones get the same future and their parameters are ignored. The
// parameters are stored because a retry needs them again.
Future<bool> ZuAdMediationBridge::initialize(const AdServiceInitParam& initParam) {
    if (!requests->initFuture) {
        param = initParam;
        requests->initFuture = ThreadUtil::currentThreadResolve(requests->initPromise.future());
        provider->initialize(param);
    }
    return requests->initFuture;
}

// A failure does not reject the future; it stays pending while a new attempt follows every 10
// seconds, without limit. A report after success is only logged.
void ZuAdMediationBridge::onSdkInitialized(bool succeeded) {
    if (requests->initPromise.isCompleted())
        return LogUtil::logError("[ZuAdMediation] Init promise already resolved");
    if (succeeded) {
        provider->load();
        return requests->initPromise.resolve(true);
    }
    LogUtil::logError("[ZuAdMediation] Initialize SDK failed, retry in 10 seconds");
    *reloadAdCancelAction = cancelWhenDropped(
        DateTimeScheduler::Shared().addTask(initRetrySeconds, [this] { provider->initialize(param); }));
}

void ZuAdMediationBridge::expectVideo() {
    requests->loadRewardedAdvertisementPromise = {};
    requests->loadFuture = ThreadUtil::currentThreadResolve(requests->loadRewardedAdvertisementPromise.future());
}

void ZuAdMediationBridge::loadNextRewardedAdvertisement() {
    if (provider->isReady())
        return onLoaded();
    // A promise still pending means a video is already awaited, so no second load is started and
    // its holders keep a future that can still complete.
    if (requests->loadRewardedAdvertisementPromise.isCompleted()) {
        expectVideo();
        provider->load();
    }
}

void ZuAdMediationBridge::onLoaded() {
    rewardedAdvertisementsRetryAttempt = 0;
    *reloadAdCancelAction = {};
    requests->loadRewardedAdvertisementPromise.resolve(true);
}

void ZuAdMediationBridge::onLoadFailed(const std::string& errorInfo) {
    LogUtil::logError(fmt::format("[ZuAdMediation]Load rewarded ad failed: adUnitId={}, retryAttempt={}, errorInfo={}",
                                  param.adUnitId, rewardedAdvertisementsRetryAttempt, errorInfo));
    // The attempt is counted before the shift, so the waits run 2, 4, 8 seconds and so on,
    // reaching 64 at the sixth failure and staying there. A successful load sets the count back to
    // zero.
    const double delay = 1 << std::min(++rewardedAdvertisementsRetryAttempt, maxBackOffExponent);
    *reloadAdCancelAction = cancelWhenDropped(DateTimeScheduler::Shared().addTask(delay, [this] { provider->load(); }));
}

void ZuAdMediationBridge::onRewardReceived() {
    // The provider names no reward of its own: the offer's rewards are the game's to give.
    LogUtil::log(fmt::format("[ZuAdMediation]Rewarded ad reward received: adUnitId={}, reward=[]", param.adUnitId));
    // The reward is only noted here; the show completes when the video is hidden, with true if
    // this flag was set by then and false otherwise. A reward that arrives with no request waiting
    // is ignored.
    if (requests->showRewardedAdvertisementPromise)
        rewardReceived = true;
}

Future<bool> ZuAdMediationBridge::showRewardedAdvertisement(const std::string&) {
    if (!requests->initPromise.isResolved())
        return futures::failure<bool>(ZuAdvertisementException(Error::ServiceNotInitialized));
    // Without a video the caller is refused at once instead of being kept waiting, but the call
    // still sees to it that one gets loaded.
    if (!provider->isReady()) {
        loadNextRewardedAdvertisement();
        return futures::failure<bool>(ZuAdvertisementException(Error::NoLoadedAdvertisement));
    }
    // Without this rejection, replacing the promise below would leave the earlier caller without
    // an answer.
    if (requests->showRewardedAdvertisementPromise)
        requests->showRewardedAdvertisementPromise->reject(
            ZuAdvertisementException(Error::AdvertisementRequestExpired));
    // Cleared for each show, so that a reward from the previous one cannot count for this one.
    rewardReceived = false;
    *showTask = cancelWhenDropped(FrameTimeScheduler::Shared().addTask(showDelaySeconds, [this] { provider->show(); }));
    return ThreadUtil::currentThreadResolve(requests->showRewardedAdvertisementPromise.emplace().future());
}

void ZuAdMediationBridge::endShow(const Validation<bool>& outcome) {
    // The slot is emptied before the promise completes, so a new show requested in response finds
    // no old request to expire. With no request waiting, only the next load is arranged.
    if (const auto show = std::exchange(requests->showRewardedAdvertisementPromise, std::nullopt))
        show->completeWith(outcome);
    loadNextRewardedAdvertisement();
}

} // namespace Kelvo::Platform
