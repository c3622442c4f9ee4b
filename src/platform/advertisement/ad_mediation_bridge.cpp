#include "platform/advertisement/ad_mediation_bridge.h"

#include "core/enum_names.h"
#include "core/log.h"
#include "runtime/scheduler/date_time_schedulers.h"
#include "runtime/scheduler/schedulers.h"
#include "runtime/threading/thread_futures.h"

#include <fmt/core.h>

namespace Kelvo::Platform {

using Error = ZuAdvertisementException::Error;

namespace {

constexpr double initRetrySeconds = 10;
constexpr double showDelaySeconds = 0.5;
constexpr int maxBackOffExponent = 6;

} // namespace

ZuAdvertisementException::ZuAdvertisementException(Error error)
    : ZuException(fmt::format("Exception thrown in advertisement with error: {}", enumName(error))), error(error) {}

ZuAdvertisementException::ZuAdvertisementException(Error error, const std::string& text)
    : ZuException(fmt::format("{} thrown in advertisement with error: {}", enumName(error), text)), error(error) {}

std::string ZuAdvertisementException::localized() const {
    return getLocalized(ErrorMessage::ADVERTISEMENT_NOT_AVAILABLE);
}

ZuAdMediationBridge::ZuAdMediationBridge(std::unique_ptr<RewardedVideoProvider> videos) : provider(std::move(videos)) {
    expectVideo();
    providerWatches += provider->onInitialized.subscribe([this](bool succeeded) { onSdkInitialized(succeeded); });
    providerWatches += provider->onLoaded.subscribe([this] { onLoaded(); });
    providerWatches += provider->onLoadFailed.subscribe([this](const std::string& info) { onLoadFailed(info); });
    providerWatches += provider->onRewardReceived.subscribe([this] { rewardReceived = true; });
    providerWatches += provider->onHidden.subscribe([this] { endShow(Validation<bool>::success(rewardReceived)); });
    providerWatches += provider->onDisplayFailed.subscribe([this] {
        endShow(Validation<bool>::failure(ZuAdvertisementException(Error::DisplayRewardedAdvertisementFailed)));
    });
}

Future<bool> ZuAdMediationBridge::initialize(const AdServiceInitParam& initParam) {
    if (!initFuture) {
        param = initParam;
        initFuture = ThreadUtil::currentThreadResolve(initPromise.future());
        provider->initialize(param);
    }
    return initFuture;
}

void ZuAdMediationBridge::onSdkInitialized(bool succeeded) {
    if (initPromise.isCompleted())
        return LogUtil::logError("[ZuAdMediation] Init promise already resolved");
    if (succeeded) {
        provider->load();
        return initPromise.resolve(true);
    }
    LogUtil::logError("[ZuAdMediation] Initialize SDK failed, retry in 10 seconds");
    reloadAdCancelAction = cancelWhenDropped(
        DateTimeScheduler::Shared().addTask(initRetrySeconds, [this] { provider->initialize(param); }));
}

void ZuAdMediationBridge::expectVideo() {
    loadRewardedAdvertisementPromise = {};
    loadFuture = ThreadUtil::currentThreadResolve(loadRewardedAdvertisementPromise.future());
}

void ZuAdMediationBridge::loadNextRewardedAdvertisement() {
    if (provider->isReady())
        return onLoaded();
    if (loadRewardedAdvertisementPromise.isCompleted()) {
        expectVideo();
        provider->load();
    }
}

void ZuAdMediationBridge::onLoaded() {
    rewardedAdvertisementsRetryAttempt = 0;
    reloadAdCancelAction = {};
    loadRewardedAdvertisementPromise.resolve(true);
}

void ZuAdMediationBridge::onLoadFailed(const std::string& errorInfo) {
    LogUtil::logError(fmt::format("[ZuAdMediation]Load rewarded ad failed: adUnitId={}, retryAttempt={}, errorInfo={}",
                                  param.adUnitId, rewardedAdvertisementsRetryAttempt, errorInfo));
    const double delay = 1 << std::min(++rewardedAdvertisementsRetryAttempt, maxBackOffExponent);
    reloadAdCancelAction = cancelWhenDropped(DateTimeScheduler::Shared().addTask(delay, [this] { provider->load(); }));
}

Future<bool> ZuAdMediationBridge::showRewardedAdvertisement(const std::string&) {
    if (!initPromise.isResolved())
        return futures::failure<bool>(ZuAdvertisementException(Error::ServiceNotInitialized));
    if (!provider->isReady()) {
        loadNextRewardedAdvertisement();
        return futures::failure<bool>(ZuAdvertisementException(Error::NoLoadedAdvertisement));
    }
    if (showRewardedAdvertisementPromise)
        showRewardedAdvertisementPromise->reject(ZuAdvertisementException(Error::AdvertisementRequestExpired));
    rewardReceived = false;
    showTask = cancelWhenDropped(FrameTimeScheduler::Shared().addTask(showDelaySeconds, [this] { provider->show(); }));
    return ThreadUtil::currentThreadResolve(showRewardedAdvertisementPromise.emplace().future());
}

void ZuAdMediationBridge::endShow(const Validation<bool>& outcome) {
    if (const auto show = std::exchange(showRewardedAdvertisementPromise, std::nullopt))
        show->completeWith(outcome);
    loadNextRewardedAdvertisement();
}

} // namespace Kelvo::Platform
