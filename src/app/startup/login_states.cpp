/*
 * Brings the player from a cached platform sign-in through the back-end login to a game that is
 * set up, and clears a running game for a soft restart. The states hand their results on in the
 * shared StartUpParam: the login stores the user id and the profile there, and the initialization
 * fills the controllers from that profile. Once a first initialization has gone through,
 * hasInitialized makes a later pass compare table versions instead of setting them, and skip the
 * analytics start, the battle scene and the connecting. A failed login or initialization goes to
 * ErrorHandler.
 */
#include "app/startup/start_up_param.h"
#include "app/startup/states.h"
#include "core/error_ptr.h"
#include "platform/login/cloud_account.h"
#include "platform/login/login_bridge.h"

#include "app/wiring.h"
#include "core/containers/ordered_map.h"
#include "core/log.h"
#include "core/text/strings.h"
#include "core/throw_error.h"
#include "core/time/date_time.h"
#include "engine/device/preference_store.h"
#include "framework/backend/server_request_client.h"
#include "framework/errors/error_handler.h"
#include "framework/panels/error_confirmation_ui.h"
#include "framework/player_data/persisted_records.h"
#include "framework/tables/config_data_loader.h"
#include "framework/tables/records/game_setting_info.h"
#include "framework/tutorial/tutorial_controller.h"
#include "game/battle/world/dungeon_gameplay_util.h"
#include "game/features/features.h"
#include "game/models/animated_model_studio.h"
#include "game/screens/states/screen_state.h"
#include "platform/analytics/analytics_controller.h"
#include "platform/crash/crash_reporter.h"
#include "platform/login/online_platform_service.h"
#include "platform/platform_controller.h"
#include "runtime/asset/asset_manager.h"
#include "runtime/scheduler/schedulers.h"
#include "runtime/time/synchronized_time.h"

#include <algorithm>

namespace Kelvo::Marchfall {

using namespace Platform;

namespace {

void saveUserId(const std::string& userId) {
    Engine::PreferenceStore::instance().setString(PlayerPrefKeys::localUserIdKey(), userId);
    Engine::PreferenceStore::instance().save();
}

// The type comes by name or as a number in text, so "cms" and "1" give the same kind of item. Any
// other type throws, and the catch in onLoginResult() turns that into a retry.
std::shared_ptr<GameDataVersionItem> versionItemOf(const Json& record) {
    const std::string type = record.getString("gameDataType");
    if (type == "cms" || type == "1")
        return std::make_shared<CMSGameDataVersionItem>(record.getLong("updatedAt"));
    if (type == "local" || type == "0") {
        const std::string experimentId = record.getString("experimentId");
        return std::make_shared<LocalGameDataVersionItem>(experimentId.empty() ? "normal" : experimentId,
                                                          record.getString("bytes"));
    }
    throwError<ArgumentException>("Unknown game data type: " + type);
}

/// The first login makes the back end's table versions the current ones.
void setGameDataVersions(const JsonArray& records) {
    std::map<std::string, const Json*> byType;
    for (const Json& record : records) {
        // emplace() refuses a second record of the same type. This loop ends before the first
        // version is added, so a duplicate leaves the loader as it was.
        if (!byType.emplace(record.getString("type"), &record).second)
            throwError<ArgumentException>("Duplicate game data type: " + record.getString("type"));
    }
    ConfigDataLoader& loader = ConfigDataLoader::instance();
    // Goes by the tables of this build, not by the records: a record for an unknown table is
    // passed over, and a table without a record gets no version here.
    for (const std::string& prefix : loader.configDataPrefixes()) {
        if (const auto found = byType.find(prefix); found != byType.end())
            loader.addGameDataVersion(prefix, versionItemOf(*found->second));
    }
}

/// A later login finds whether the tables that the game holds are still current; relaunches and answers false when not.
/// A record of a table that this build does not have is passed over, as the first login did: a relaunch would not
/// make it one that the game reads, and every soft restart would relaunch.
bool areGameDataVersionsCurrent(const JsonArray& records) {
    const ConfigDataLoader& loader = ConfigDataLoader::instance();
    const std::vector<std::string> prefixes = loader.configDataPrefixes();
    const ConfigDataLoader::VersionItems& items = loader.gameDataVersionItems();
    for (const Json& record : records) {
        const std::string type = record.getString("type");
        if (std::ranges::find(prefixes, type) == prefixes.end())
            continue;
        const auto* item = items.find(type);
        // A table that has a record now but got no version at the first login counts as out of
        // date too, and one such table is enough for the relaunch.
        if (!item || (*item)->isUpdated(record)) {
            LogUtil::logWarning("Restarting for game data update");
            PlatformController::hardRestartGame();
            return false;
        }
    }
    return true;
}

void startAnalytics(const UserData& userData) {
    const bool isProduction = DeploymentStage::type() == DeploymentStageType::Production;
    // Keeps users of different stages apart: user 42 is reported as "42" in production and as
    // "beta_42" on a stage named "beta".
    const std::string prefix = isProduction ? "" : DeploymentStage::stageName() + "_";
    AnalyticsController::instance().start({prefix + userData.userId(), userData.isNewData()});
}

} // namespace

void ExternalLoginState::_onEnter() {
    const std::shared_ptr<IBackEndLoginBridge> account = KelvoService::instance().auth();
    if (!account->isCachedLoginFlowAvailable())
        return goToNextState();
    showLoading("Loading_BackEndLogin");
    goToNextStateAfter(CloudSaveSync::syncCachedSignIn(account));
}

void BackEndLoginState::_onEnter() {
    showLoading("Loading_BackEndLogin");
    if (settings().authMethod.empty())
        return LogUtil::logError("Authentication method not defined");
    login();
}

// Runs on entry and again for each retry. It reads the shared user id afresh, so a retry after
// accept() has stored a new id logs in with that one.
void BackEndLoginState::login() {
    ErrorConfirmationUI::instance().setUserId(shared().userId);
    PlatformController::getLoginBridge(settings().authMethod)
        ->login({shared().userId, settings().userDataLocation})
        .onSuccess(visit.guard([this](const UserData& userData) { onLoginResult(userData); }))
        .onFailure(visit.guard([](const ErrorPtr& error) {
            ErrorHandler::handleError(error, ErrorResolution::SoftRestart).onFailure([] {});
        }));
}

// There are two ways not to move on: false from accept() means that a relaunch was asked for, and
// an exception offers a new login. goToNextState() stands outside the try, so that nothing it
// throws is taken for a failed login.
void BackEndLoginState::onLoginResult(const UserData& userData) {
    try {
        if (!accept(userData))
            return;
    } catch (...) {
        LogUtil::logError("Error occurred after login success: loginResult=" + userData.toString());
        ErrorHandler::handleError(currentError(), ErrorResolution::Retry).onSuccess(visit.guard([this] { login(); }));
        return;
    }
    goToNextState();
}

// The order matters, as the version check can stop the login halfway. The clock, the user id and
// the session are taken over even then, while the analytics start and the new profile wait until
// the check has passed; until then the profile of an earlier login stays.
bool BackEndLoginState::accept(const UserData& userData) {
    SynchronizedTime::synchronize(userData.timestamp());
    if (const std::string userId = userData.userId(); !userId.empty()) {
        shared().userId = userId;
        saveUserId(userId);
        if (const std::string& session = userData.sessionToken(); !session.empty()) {
            // The token joins both parts with "&": user 42 with session abc gives "42&abc". A
            // login without a user id or a session leaves the earlier token in place.
            UserServerRequestClient::instance().setAuthorizationToken(userId + "&" + session);
            BackEndSession::keep(userId, session);
        }
    }
    if (!trySetGameDataVersion(userData))
        return false;
    if (const std::string userId = userData.userId(); !userId.empty())
        CrashReporter::instance().setUserMetadata("Game User ID", userId);
    if (!shared().hasInitialized)
        startAnalytics(userData);
    shared().profile = userData;
    return true;
}

bool BackEndLoginState::trySetGameDataVersion(const UserData& userData) const {
    const auto location = static_cast<int>(settings().byteDataLocation);
    // Tests bits rather than equality, so a location that combines ServerOnly with other flags
    // also takes its versions from the server.
    if ((location & static_cast<int>(ByteConfigDataLocation::ServerOnly)) == 0)
        return true;
    const JsonArray records = userData.getRecordCollection("gameDataRecords");
    if (records.empty())
        return true;
    if (shared().hasInitialized) // the tables were loaded at the first login, and stay
        return areGameDataVersionsCurrent(records);
    setGameDataVersions(records);
    return true;
}

void InitializationState::_onEnter() {
    after(showLoading("Loading_Initialization_LoadGameScene", loadBattleScene()), [this] {
        showLoading("Loading_Initialization_InitializeUser");
        // after() only logs what its follow-up step throws, so this catch is what brings a failed
        // set-up before the player. A scene that fails to load never gets here: after() handles
        // that itself.
        try {
            initializeGame();
        } catch (...) {
            // A record that no controller can take: the player hears of it, rather than wait on the loading screen.
            LogUtil::logException(currentError());
            // The profile can be absent here, as its absence is one of the things that make
            // initializeGame() throw.
            const ErrorPtr error = LocalUserDataController::damagedSaveError(
                shared().profile ? shared().profile->localData() : nullptr, currentError());
            ErrorHandler::handleError(error, ErrorResolution::SoftRestart).onFailure([] {});
            return;
        }
        goToNextState();
    });
}

Future<> InitializationState::loadBattleScene() const {
    if (shared().hasInitialized || isBlank(settings().battleSceneName))
        return futures::success();
    return AssetManager::instance().loadSceneAsync(settings().battleSceneName, LoadSceneMode::Additive);
}

// hasInitialized is set only after the controllers are filled and the login is processed. If one
// of these throws on the first start, the flag stays false, and RestartGameState then relaunches
// the whole game instead of running the shorter chain.
void InitializationState::initializeGame() {
    const UserData& userData = shared().profile.value();
    if (!shared().hasInitialized)
        connectGame(settings());
    initializeControllers(userData);
    processLogin(userData);
    shared().hasInitialized = true;
    if (userData.isLocalUserDataExist())
        saveAndKeepSaving();
}

// The state is left right after this call, which resets its visit, so the callback is guarded by
// run instead and outlives the state. The restart watch resets run, so that a save still under way
// cannot switch auto-save on again during a restart. Auto-save starts even when this first save
// failed.
void InitializationState::saveAndKeepSaving() {
    restartWatch = GameStateMachine::instance().onBeforeRestart([this] { run.reset(); });
    LocalUserDataController::instance().saveLocalUserData().onComplete(run.guard([](const Validation<bool>& outcome) {
        if (outcome.hasException())
            LogUtil::logException(outcome.exception());
        LocalUserDataController& save = LocalUserDataController::instance();
        save.registerStopAutoSaveLocalUserDataOnException();
        save.startAutoSaveLocalUserData(GameSettingInfo::manager().getAsFloat("localUserDataAutoSaveIntervalSeconds"));
    }));
}

void RestartGameState::_onEnter() {
    if (!shared().hasInitialized) // the restart chain would skip the tables and the battle scene
        return PlatformController::hardRestartGame();
    if (AnimatedModelStudio* studio = AnimatedModelStudio::instance())
        studio->setAllowRender(false);
    // Stopped before the clearing below, so that no timed save meets a half-cleared game.
    LocalUserDataController::instance().stopAutoSaveLocalUserData();
    Dungeon::DungeonGameplayUtil::cleanUp();
    PopupPanelElement::clearPopupStacks();
    TutorialController::instance().clearTutorials();
    UIPanelController::instance().clearUIStacks();
    UserServerRequestClient::instance().clearQueuedRequests();
    OnlinePlatformService::instance().clear();
    // The rest of the chain reads the save again and fills every controller from it, which costs a frame as much
    // again as emptying them did: it starts in the next one.
    NextFrame::execute(visit.guard([this] { goToNextState(); }));
}

} // namespace Kelvo::Marchfall
