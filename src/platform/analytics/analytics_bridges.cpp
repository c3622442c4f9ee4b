/*
 * Turns the game's reports into named events with parameters and writes them to a journal; the
 * bridges other than the engine's only keep their state and ids. A report takes its values and an
 * EventDefaults on the spot, waits for the future that start creates, and is built and written on
 * the journal's worker. So start has to come before the first report, or that report is dropped
 * with a warning. The simpler bridges expect initialize and then start, and log a call that comes
 * too early or, in most cases, twice.
 */
#include "platform/analytics/analytics_bridges.h"

#include "core/enum_names.h"
#include "core/error_ptr.h"
#include "core/log.h"
#include "core/numbers/math.h"
#include "core/observable/seq.h"
#include "core/text/strings.h"
#include "core/throw_error.h"
#include "core/time/date_time.h"
#include "engine/device/device.h"
#include "framework/daily_login/daily_login_controller.h"
#include "framework/profile/user_profile_controller.h"
#include "platform/cloud/engine_service.h"
#include "runtime/bundles/asset_manifest.h"
#include "runtime/time/synchronized_time.h"

namespace Kelvo::Platform {

namespace {

// Gives the list as text, so the parameter is one string that holds a JSON array and not a nested
// array. An empty list still gives the text of an empty array, so the parameter is never left out.
Json toJson(const std::vector<CharacterObtainData>& groups) {
    JsonArray array;
    for (const CharacterObtainData& group : groups)
        array.push_back(Json::object({{"rarity", group.rarity}, {"count", group.count}}));
    return Json(std::move(array)).dump();
}

Json toJson(const std::vector<std::string>& texts) {
    JsonArray array;
    for (const std::string& text : texts)
        array.push_back(text);
    return Json(std::move(array)).dump();
}

} // namespace

// The other setters all end here, and returning the builder itself is what lets the calls be
// chained.
CustomEventBuilder& CustomEventBuilder::setParam(const std::string& key, Json value) {
    params.set(key, std::move(value));
    return *this;
}

// The stage is set before the world, the reverse of the arguments, and parameters keep the order
// in which they were set.
CustomEventBuilder& CustomEventBuilder::setStageAndWorld(const std::string& worldId, int stage) {
    return setParam("stage_number", stage).setParam("world_id", worldId);
}

// Reads the live controllers, so it belongs in the report's own call and not in the maker, which
// runs on the journal's worker.
EventDefaults EventDefaults::now() {
    const TimeSpan accountAge = SynchronizedTime::timeSince(UserProfileController::instance().createdAt());
    // A login count without content is reported as 0, so a 0 in the journal does not prove that
    // the player never logged in.
    return {Engine::Device::instance().uniqueId(), DailyLoginController::instance().loginCount()->contentOr(0),
            roundToInt(accountAge.totalDays())};
}

// The version is a constant, so it needs no place among the values captured with each report.
CustomEventBuilder& CustomEventBuilder::setDefault(const EventDefaults& defaults) {
    return setAppVersion(ZuEngineAnalyticsBridge::reportedVersion)
        .setParam("player_id", defaults.playerId)
        .setParam("total_login_days", defaults.totalLoginDays)
        .setParam("days_of_play", defaults.daysOfPlay);
}

void ZuEngineAnalyticsBridge::initialize(const AnalyticsInitParam&) {
    if (initialized)
        return LogUtil::logWarning("[EngineAnalytics] Already initialized");
    initialized = true;
}

void ZuEngineAnalyticsBridge::start(const AnalyticsStartParam& param) {
    userId = param.userId;
    // The player has already been asked at start-up, so the service's own request is granted.
    initFuture = ZuEngineService::instance().initialize(param.userId).flatmap([](bool) { return futures::sTrue(); });
    // Waiting reports read collecting in their own callbacks, so this one has to be registered
    // before theirs. After a failed start it does not run, collecting stays false and nothing is
    // recorded. The guard covers a start that completes when the bridge is already gone.
    initFuture.onSuccess(lifetime.guard([this](bool consented) { collecting = consented; }));
    started = true;
}

// Answers false before start, when there is nothing to switch off. Afterwards it only stops the
// collecting: lines already in the journal stay there, and started remains true.
Future<bool> ZuEngineAnalyticsBridge::clear() {
    if (!started) {
        LogUtil::logError("[EngineAnalytics] Not started");
        return futures::sFalse();
    }
    collecting = false;
    return futures::sTrue();
}

void ZuEngineAnalyticsBridge::fireEvent(EventMaker make) {
    // Without a start there is no future to wait on, so the report is lost here and not kept for
    // later.
    if (!initFuture)
        return LogUtil::logWarning("[EngineAnalytics] init future is null");
    initFuture.onSuccess(lifetime.guard([this, make = std::move(make)](bool ready) {
        // Checked when the callback runs and not when the report comes in: collecting is still
        // false while the start is under way, so an earlier check would lose the reports made
        // meanwhile.
        if (!ready || !collecting)
            return;
        // The worker gets its own copies of the maker and the user id and does not capture the
        // bridge, so it reads no member that the caller's thread may change or destroy.
        journal.append([make, user = userId] {
            const CustomEventBuilder event = make();
            return JsonObject{{"event", event.name()}, {"user", user}, {"parameters", event.parameters()}};
        });
    }));
}

// Goes without the defaults, so reporting a start-up step reads neither the profile nor the login
// count. The time span is given in milliseconds.
void ZuEngineAnalyticsBridge::sendBootstrapEvent(const AnalyticsBootstrapEventParam& param) {
    fireEvent([param] {
        return CustomEventBuilder("bootstrap")
            .setAppVersion(reportedVersion)
            .setParam("game_state", toStr(param.stateId))
            .setParam("timespan", param.timeSpan.totalMilliseconds());
    });
}

void ZuEngineAnalyticsBridge::sendMainTutorialEvent(const AnalyticsMainTutorialEventParam& param) {
    // The capture list runs within the report's call, so the defaults are those of that moment.
    // Calling now() in the body would read the controllers on the worker, and later. The reports
    // below follow the same pattern.
    fireEvent([param, defaults = EventDefaults::now()] {
        return CustomEventBuilder("tutorial_guide_claim")
            .setDefault(defaults)
            .setParam("tutorial_guide_number", static_cast<int>(param.tutorialState))
            .setParam("tutorial_guide_name", std::string(enumName(param.tutorialState)));
    });
}

// Has the same parameters as the claim event below; only the event's name tells a cleared quest
// from a claimed one.
void ZuEngineAnalyticsBridge::sendQuestClearEvent(const AnalyticsQuestEventParam& param) {
    fireEvent([param, defaults = EventDefaults::now()] {
        return CustomEventBuilder("tutorial_guide_clear")
            .setDefault(defaults)
            .setParam("tutorial_guide_number", param.questIndex)
            .setParam("tutorial_guide_name", param.questId);
    });
}

// Shares the event name tutorial_guide_claim with sendMainTutorialEvent. There the number and name
// come from the tutorial state's enumerator, here from the quest's index and id, so readers of the
// journal must not take the numbers for one series.
void ZuEngineAnalyticsBridge::sendQuestCompleteEvent(const AnalyticsQuestEventParam& param) {
    fireEvent([param, defaults = EventDefaults::now()] {
        return CustomEventBuilder("tutorial_guide_claim")
            .setDefault(defaults)
            .setParam("tutorial_guide_number", param.questIndex)
            .setParam("tutorial_guide_name", param.questId);
    });
}

// The arena's id is what goes out as world_id, here and in the event for the battle's end.
void ZuEngineAnalyticsBridge::sendStartArenaBattleEvent(const AnalyticsStartArenaBattleEventParam& param) {
    fireEvent([param, defaults = EventDefaults::now()] {
        return CustomEventBuilder("main_stage_enter").setDefault(defaults).setStageAndWorld(param.arenaId, param.stage);
    });
}

// The outcome lies in the event's name and not in a parameter: a win gives main_stage_boss_clear,
// anything else main_stage_boss_fail, with the same parameters in both cases.
void ZuEngineAnalyticsBridge::sendCompleteArenaBattleEvent(const AnalyticsCompleteArenaBattleEventParam& param) {
    fireEvent([param, defaults = EventDefaults::now()] {
        return CustomEventBuilder(param.isWin ? "main_stage_boss_clear" : "main_stage_boss_fail")
            .setDefault(defaults)
            .setStageAndWorld(param.arenaId, param.stage)
            .setParam("formation_info", toJson(param.teamFormation));
    });
}

// Heroes and squads are counted apart, each as one string of rarity and count pairs.
void ZuEngineAnalyticsBridge::sendCharacterAddedEvent(const AnalyticsCharacterAddedEventParam& param) {
    fireEvent([param, defaults = EventDefaults::now()] {
        return CustomEventBuilder("new_character_obtained")
            .setDefault(defaults)
            .setParam("character_id", param.characterId)
            .setParam("total_hero_obtain_count_by_rarity", toJson(param.heroCountsByRarity))
            .setParam("total_squad_obtain_count_by_rarity", toJson(param.squadCountsByRarity));
    });
}

void ZuEngineAnalyticsBridge::sendCharacterLevelMaxedEvent(const AnalyticsCharacterLevelMaxedEventParam& param) {
    fireEvent([param, defaults = EventDefaults::now()] {
        return CustomEventBuilder("character_level_max")
            .setDefault(defaults)
            .setParam("character_id", param.characterId)
            .setParam("character_level", param.level)
            .setParam("character_star", param.star);
    });
}

void ZuEngineAnalyticsBridge::sendPetLevelMaxedEvent(const AnalyticsPetLevelMaxedEventParam& param) {
    fireEvent([param, defaults = EventDefaults::now()] {
        return CustomEventBuilder("pet_level_max")
            .setDefault(defaults)
            .setParam("pet_id", param.petId)
            .setParam("pet_level", param.level)
            .setParam("pet_star", param.star);
    });
}

// Filters nothing: each call makes one event, so the caller decides which tiers are worth a
// report.
void ZuEngineAnalyticsBridge::sendInfluenceTierUpgradedEvent(const AnalyticsInfluenceTierUpgradedEventParam& param) {
    fireEvent([param, defaults = EventDefaults::now()] {
        return CustomEventBuilder("influence_tier_achievement_interval")
            .setDefault(defaults)
            .setParam("influence_tier_number", param.tier);
    });
}

// One event stands for the whole draw: a report with a count of 10 gives a single event whose
// gacha_draw_count is 10, not ten events.
void ZuEngineAnalyticsBridge::sendGachaEvent(const AnalyticsGachaEventParam& param) {
    fireEvent([param, defaults = EventDefaults::now()] {
        return CustomEventBuilder("gacha_performed")
            .setDefault(defaults)
            .setParam("gacha_pool_id", param.gachaPageId)
            .setParam("gacha_draw_count", param.count)
            .setParam("gacha_recruit_level", param.level)
            .setParam("gacha_currency", param.costTemplateId);
    });
}

void ZuEngineAnalyticsBridge::sendAccountLinkedEvent(const AnalyticsAccountLinkedEventParam& param) {
    fireEvent([param, defaults = EventDefaults::now()] {
        return CustomEventBuilder("account_linked")
            .setDefault(defaults)
            .setParam("backend_identity_provider", param.backendIdentityProvider);
    });
}

void ZuEngineAnalyticsBridge::sendAccountLinkFailedEvent(const AnalyticsAccountLinkFailedEventParam& param) {
    fireEvent([param, defaults = EventDefaults::now()] {
        return CustomEventBuilder("account_link_failed")
            .setDefault(defaults)
            .setParam("account_link_failed_reason", param.accountLinkFailedReason);
    });
}

// Reason and resolution travel in one event, so nobody has to match two lines of the journal.
void ZuEngineAnalyticsBridge::sendAccountSyncConflictedEvent(const AnalyticsAccountSyncConflictedEventParam& param) {
    fireEvent([param, defaults = EventDefaults::now()] {
        return CustomEventBuilder("account_sync_conflicted")
            .setDefault(defaults)
            .setParam("account_conflict_reason", param.accountConflictReason)
            .setParam("account_conflict_resolution", param.accountConflictResolution);
    });
}

void ZuEngineAnalyticsBridge::sendAccountSyncedEvent(const AnalyticsAccountSyncedEventParam&) {
    fireEvent([defaults = EventDefaults::now()] { return CustomEventBuilder("account_synced").setDefault(defaults); });
}

void ZuEngineAnalyticsBridge::sendAccountSyncFailedEvent(const AnalyticsAccountSyncFailedEventParam& param) {
    fireEvent([param, defaults = EventDefaults::now()] {
        return CustomEventBuilder("account_sync_failed")
            .setDefault(defaults)
            .setParam("account_sync_failed_error", param.accountSyncFailedError);
    });
}

// A repeated call changes nothing, so unlike in the other bridges it passes without a warning.
void ZuMobileAnalyticsBridge::initialize(const AnalyticsInitParam&) {
    // The service has nothing on this platform that it would depend on, so it is always available.
    initialized = true;
}

// The first successful start decides the id: a later one with another id ends at the warning and
// leaves userId_ as it was.
void ZuMobileAnalyticsBridge::start(const AnalyticsStartParam& param) {
    if (!initialized)
        return LogUtil::logError("[MobileAnalyticsApp]Not initialized");
    if (started)
        return LogUtil::logWarning("[MobileAnalyticsAnalytics]Already started");
    // A blank id is not stored, yet the bridge still counts as started.
    if (!isBlank(param.userId))
        userId_ = param.userId;
    started = true;
}

void ZuSocialEventsBridge::initialize(const AnalyticsInitParam&) {
    if (initialized)
        return LogUtil::logWarning("[Facebook]Already initialized");
    initialized = true;
}

// A start that comes too early leaves started false, so it can be repeated after initialize.
void ZuSocialEventsBridge::start(const AnalyticsStartParam&) {
    if (!initialized)
        return LogUtil::logError("[Facebook]Not initialized");
    if (started)
        return LogUtil::logWarning("[Facebook]Already started");
    started = true;
}

void ZuAttributionBridge::initialize(const AnalyticsInitParam& param) {
    if (initialized)
        return LogUtil::logWarning("[Attribution]Already initialized");
    // The controller hands every bridge the same parameter by its base type, and only the
    // attribution type carries the app id and the key. With any other type the bridge stays
    // uninitialized, and a later start only logs an error.
    const auto* attribution = dynamic_cast<const AttributionInitParam*>(&param);
    if (!attribution)
        return LogUtil::logException(
            newError<ArgumentException>("Attribution bridge init param not implemented (param)"));
    isDebug = attribution->isDebug;
    appId = attribution->appId;
    attributionDevKey = attribution->attributionDevKey;
    // Set after the fields have been copied, so an initialized bridge has been given its settings.
    initialized = true;
}

void ZuAttributionBridge::start(const AnalyticsStartParam& param) {
    if (!initialized)
        return LogUtil::logError("[Attribution]Not initialized");
    if (started)
        return LogUtil::logWarning("[Attribution]Already started");
    if (!param.userId.empty())
        customerUserId = param.userId;
    started = true;
}

// Nothing is stopped here, but the answer counts: the controller joins the answers of all bridges,
// and a false from this one makes the whole clear false.
Future<bool> ZuAttributionBridge::clear() {
    if (!started) {
        LogUtil::logWarning("[Attribution]Not started");
        return futures::sFalse();
    }
    LogUtil::logWarning("[Attribution]Not available on current platform: " + AssetPlatform::currentPlatform());
    return futures::sTrue();
}

} // namespace Kelvo::Platform
