/*
 * Shows rewarded videos through a platform bridge, pays for them, and lights the notices of side
 * dungeons that have a video to offer. Each load rebuilds the show and skip conditions from the
 * table, and showAdvertisement checks them before it plays or skips the video and goes on to
 * claimRewards. The Monitor follows two events, one fired after the conditions are rebuilt and one
 * after a video is counted, and works out its notices anew on both. A bridge has to be set before
 * load for the service to be started there.
 */
#include "game/features/advertisement/advertisement_controller.h"

#include "core/error_ptr.h"
#include "core/events/registration.h"
#include "core/events/smart_event.h"
#include "core/futures/future.h"
#include "core/lifetime.h"
#include "core/log.h"
#include "core/numbers/math.h"
#include "core/singleton.h"
#include "core/text/strings.h"
#include "framework/conditions/condition_factory.h"
#include "framework/daily_login/promotion_service.h"
#include "framework/economy/claims.h"
#include "framework/errors/error_handler.h"
#include "framework/profile/user_profile_controller.h"
#include "framework/services/deployment_stage.h"
#include "framework/services/service_manager.h"
#include "framework/statistics/statistic_keys.h"
#include "framework/statistics/statistics_controller.h"
#include "game/features/advertisement/advertisement_abort_exception.h"
#include "game/features/dungeons/side_dungeon_unlocks.h"
#include "game/features/notifications/notification_path.h"
#include "game/info/advertisement_info.h"
#include "game/info/side_dungeon_info.h"

#include <map>
#include <memory>

namespace Kelvo::Marchfall {

namespace {

using Conditions = std::map<std::string, ConditionPtr>;

std::string claimKey(const std::string& id) {
    return StatisticKeys::claimAdvertisementRewards(id);
}

// An id without a condition gets an empty registration, and its callback is never called.
Registration watchCondition(const Conditions& conditions, const std::string& id, std::function<void()> onCompletion) {
    return conditions.contains(id) ? conditions.at(id)->onCompletionChanged().subscribe(std::move(onCompletion))
                                   : Registration();
}

// Reported through the future, so that callers meet a missing bridge in the same way as a failed
// video.
Future<bool> notSupported() {
    return futures::failure<bool>(NotSupportedException("Advertisement not supported"));
}

} // namespace

AdvertisementController::AdvertisementController()
    : watched(std::make_unique<SmartEvent<std::string>>()), conditionsRebuilt(std::make_unique<SmartEvent<>>()) {
    PromiseLogging::mute(typeid(AdvertisementAbortException));
    ErrorHandler::addHandler<AdvertisementAbortException>(
        [](const ErrorPtr&, ErrorResolution) { return futures::success(ErrorResolution::NoHandle); });
}

AdvertisementController::~AdvertisementController() = default;

// Forgets the start of the earlier bridge but starts nothing itself; the next load does that.
void AdvertisementController::setBridge(std::shared_ptr<Platform::IAdvertisementBridge> newBridge, std::string unitId) {
    bridge = std::move(newBridge);
    adUnitId = std::move(unitId);
    adServiceInitFuture.reset();
}

void AdvertisementController::load(const UserData&) {
    // The service is started once per bridge. A later load leaves a running or finished start
    // alone and repeats only a failed one.
    if (bridge && (!adServiceInitFuture || adServiceInitFuture->isFailure()))
        startService();
    for (const AdvertisementInfo& info : AdvertisementInfo::manager().values()) {
        // A blank condition gets no entry, and the two maps read that in opposite ways: without a
        // condition a video can be shown, but it cannot be skipped.
        if (!isBlank(info.condition))
            conditionDic[info.advertisementId] = ConditionFactory::makeCondition(info.condition);
        if (!isBlank(info.skipCondition))
            skipConditionDic[info.advertisementId] = ConditionFactory::makeCondition(info.skipCondition);
    }
    // Fired last, when both maps are filled, because the listeners look up the new conditions at
    // once.
    conditionsRebuilt->fire();
}

void AdvertisementController::clear() {
    conditionDic.clear();
    skipConditionDic.clear();
}

// Outside production the user id carries the stage's name: user 42 on a stage named qa becomes
// qa_42. The bridge must be set, which load checks.
void AdvertisementController::startService() {
    const bool isDebug = DeploymentStage::type() != DeploymentStageType::Production;
    const std::string prefix = isDebug ? DeploymentStage::stageName() + "_" : "";
    adServiceInitFuture = std::make_unique<Future<bool>>(
        bridge->initialize({prefix + UserProfileController::instance().userId(), isDebug, adUnitId}));
}

Future<bool> AdvertisementController::loadAdvertisementFuture() const {
    return bridge ? bridge->loadRewardedAdvertisementFuture() : notSupported();
}

bool AdvertisementController::canShowAdvertisement(const std::string& id) const {
    return !conditionDic.contains(id) || conditionDic.at(id)->isCompleted();
}

bool AdvertisementController::canSkipAdvertisement(const std::string& id) const {
    return skipConditionDic.contains(id) && skipConditionDic.at(id)->isCompleted();
}

Registration AdvertisementController::registerConditionComplete(const std::string& id,
                                                                std::function<void()> onCompletion) const {
    return watchCondition(conditionDic, id, std::move(onCompletion));
}

Registration AdvertisementController::registerSkipConditionComplete(const std::string& id,
                                                                    std::function<void()> onCompletion) const {
    return watchCondition(skipConditionDic, id, std::move(onCompletion));
}

Future<RewardData> AdvertisementController::showAdvertisement(const std::string& id) {
    if (!AdvertisementInfo::manager().tryGetValue(id))
        return SanityCheckException::reject<RewardData>(ErrorMessage::NOT_FOUND);
    if (!canShowAdvertisement(id))
        return SanityCheckException::reject<RewardData>(ErrorMessage::ADVERTISEMENT_NOT_AVAILABLE);

    // Skipping is asked first, so a player who may skip is paid even without a bridge. It yields
    // true like a video watched to its end, and both take the same way to the reward.
    const Future<bool> viewing = canSkipAdvertisement(id) ? futures::sTrue()
                                 : bridge                 ? bridge->showRewardedAdvertisement(id)
                                                          : notSupported();
    // A video that outlasts a soft restart belongs to a save that is no longer loaded.
    return viewing.flatmap([this, id, token = lifetime().token()](bool rewardReceived) {
        // Both cases end in the exception that the constructor has muted, so the player sees no
        // error. The token is taken when the video is requested, not when it ends.
        if (!rewardReceived || !token.isAlive())
            return futures::failure<RewardData>(AdvertisementAbortException());
        return Future(Validation<RewardData>::of([&] { return claimRewards(id); }));
    });
}

// The count has to rise before the event fires, because the Monitor answers it by reading today's
// count. If the promotion service throws, nothing is counted and nothing is given.
RewardData AdvertisementController::claimRewards(const std::string& id) {
    ServiceManager::getService<IPromotionService>()->claimAdvertisementRewards(id);
    StatisticsController::instance().useFeature(claimKey(id));
    watched->fire(id);
    return Claims::give(AdvertisementInfo::manager().at(id).rewards);
}

int AdvertisementController::getClaimCountToday(const std::string& id) {
    return MathExtension::floorToInt(
        StatisticsController::instance().getStatisticsValue(StatisticsType::Statistics_UseFeature, claimKey(id), true));
}

// With a limit of 3, one claim today leaves 2, and four claims leave 0 rather than -1. With none
// left the refusal is set without asking the condition.
DungeonVideoQuote AdvertisementController::quoteDungeonVideo(const SideDungeonInfo& dungeon) const {
    DungeonVideoQuote quote;
    quote.limit = dungeon.advertisementLimit;
    const std::string& id = dungeon.advertisementId;
    if (!isBlank(id)) {
        // A count below 0 is a broken statistic, which opens nothing.
        const int claims = getClaimCountToday(id);
        quote.remaining = claims < 0 ? 0 : std::max(quote.limit - claims, 0);
    }
    if (quote.remaining == 0 || !canShowAdvertisement(id))
        quote.refusal = ErrorMessage::ADVERTISEMENT_NOT_AVAILABLE;
    return quote;
}

// The daily limit is checked only here, and the overload that takes an id does not know it. A
// dungeon's video therefore has to be requested with its dungeon.
Future<RewardData> AdvertisementController::showAdvertisement(const SideDungeonInfo& dungeon) {
    if (const DungeonVideoQuote quote = quoteDungeonVideo(dungeon); !quote.isAllowed())
        return futures::failure<RewardData>(quote.error());
    return showAdvertisement(dungeon.advertisementId);
}

/// A dungeon's watches: its video's condition, and its lock while it has one.
struct DungeonVideoWatch {
    // Held by pointer, so that the lock keeps its address for the callback that reads it.
    std::unique_ptr<Dungeon::SideDungeonUnlocks::Lock> lock;
    // Declared after the lock, and so destroyed before it.
    Registration lockWatch;
    Registration condition; // goes before the lock that it reads
};

// The state group is part of the key, so one dungeon can be watched under several notice paths.
// References to a map's entries stay valid while others are added, which watch relies on.
struct AdvertisementController::Monitor::ConditionWatches
    : std::map<std::pair<std::string, const SideDungeonInfo*>, DungeonVideoWatch> {};

AdvertisementController::Monitor::Monitor() : conditionWatches(std::make_unique<ConditionWatches>()) {
    for (const SideDungeonInfo& dungeon : SideDungeonInfo::manager().values())
        watch(NotificationPath::DungeonTemp, dungeon);
    registrations() += DungeonNotificationHelper::registerOnDungeonGroupPathChanged(
        [this](const std::string& stateGroup, const std::string& dungeonGroup) {
            const auto* dungeons = SideDungeonInfo::manager().tryGetInfosByGroup(dungeonGroup);
            if (!dungeons)
                return LogUtil::log("Dungeon group " + dungeonGroup + " not found in SideDungeonInfo");
            for (const SideDungeonInfo* dungeon : *dungeons)
                watch(stateGroup, *dungeon);
        });
    // A load replaces the condition objects, so the watches have to be moved from the old ones to
    // the new.
    registrations() += instance().conditionsRebuilt->subscribe([this] { rewatch(); });
    // A video watched counts towards its dungeon's daily limit.
    registrations() += instance().watched->subscribe([this](const std::string&) { rewatch(); });
}

// Can run many times for the same place: the lock is made on the first run only, while the
// condition's watch is renewed each time.
void AdvertisementController::Monitor::watch(const std::string& stateGroup, const SideDungeonInfo& dungeon) {
    const std::string& id = dungeon.advertisementId;
    const NoticePath path =
        NotificationPath::getSideDungeonAdNotificationPath(stateGroup, dungeon.dungeonGroup, dungeon.dungeonId, id);
    DungeonVideoWatch& watches = (*conditionWatches)[{stateGroup, &dungeon}];
    // A locked dungeon cannot be entered, so its videos light nothing until it opens; one without a condition is open
    // from the start.
    if (!watches.lock && !isBlank(dungeon.unlockCondition)) {
        watches.lock = std::make_unique<Dungeon::SideDungeonUnlocks::Lock>(dungeon);
        // A change of the lock comes back into watch, which finds the lock in place and so does
        // not replace it in the middle of its own event.
        watches.lockWatch =
            watches.lock->onChanged().subscribe([this, stateGroup, &dungeon] { watch(stateGroup, dungeon); });
    }
    const Dungeon::SideDungeonUnlocks::Lock* lock = watches.lock.get();
    // Outlives this call, so it holds the path by value; the dungeon is a reference to its table
    // row, and the lock belongs to the map's entry.
    const auto update = [path, &dungeon, lock] {
        setNotice(path, (!lock || lock->isOpen()) && instance().quoteDungeonVideo(dungeon).isAllowed());
    };
    // Sets the notice for the present state, as the watch below reports only later changes.
    update();
    watches.condition = instance().registerConditionComplete(id, update);
}

void AdvertisementController::Monitor::rewatch() {
    // watch finds an entry for each of these keys, so it adds none to the map while the loop runs.
    for (const auto& [place, staleWatches] : *conditionWatches)
        watch(place.first, *place.second);
}

// Defaulted here because ConditionWatches, which the unique_ptr has to delete, is defined only in
// this source.
AdvertisementController::Monitor::~Monitor() = default;

ZU_SINGLETON_ACCESSORS(AdvertisementController)

const Event<std::string>& AdvertisementController::onAdvertisementWatched() const {
    return *watched;
}

const Event<>& AdvertisementController::onConditionsRebuilt() const {
    return *conditionsRebuilt;
}

} // namespace Kelvo::Marchfall
