#include "app/startup/states.h"

#include "app/wiring.h"
#include "core/log.h"
#include "core/text/strings.h"
#include "engine/device/preference_store.h"
#include "framework/errors/error_handler.h"
#include "framework/panels/error_confirmation_ui.h"
#include "framework/tables/records/game_setting_info.h"
#include "framework/tutorial/tutorial_controller.h"
#include "game/battle/world/dungeon_gameplay_util.h"
#include "game/features/features.h"
#include "game/models/animated_model_studio.h"
#include "game/screens/states/screen_state.h"
#include "platform/analytics/analytics_controller.h"
#include "platform/login/online_platform_service.h"
#include "platform/platform_controller.h"
#include "runtime/asset/asset_manager.h"
#include "runtime/time/synchronized_time.h"

namespace Kelvo::Marchfall {

using namespace Platform;

namespace {

void saveUserId(const std::string& userId) {
    Engine::PreferenceStore::instance().setString(PlayerPrefKeys::localUserIdKey(), userId);
    Engine::PreferenceStore::instance().save();
}

void startAnalytics(const UserData& userData) {
    const bool isProduction = DeploymentStage::type() == DeploymentStageType::Production;
    const std::string prefix = isProduction ? "" : DeploymentStage::stageName() + "_";
    AnalyticsController::instance().start({prefix + userData.userId(), userData.isNewData()});
}

} // namespace

void ExternalLoginState::_onEnter() {
    const std::shared_ptr<ICloudAccount> account = KelvoService::instance().auth();
    if (!account->isCachedSignInAvailable())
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

void BackEndLoginState::login() {
    ErrorConfirmationUI::instance().setUserId(shared().userId);
    PlatformController::getLoginBridge(settings().authMethod)
        ->login({shared().userId, settings().userDataLocation})
        .onSuccess(visit.guard([this](const UserData& userData) { onLoginResult(userData); }))
        .onFailure(visit.guard([](const ErrorPtr& error) {
            ErrorHandler::handleError(error, ErrorResolution::SoftRestart).onFailure([] {});
        }));
}

void BackEndLoginState::onLoginResult(const UserData& userData) {
    try {
        accept(userData);
    } catch (...) {
        LogUtil::logError("Error occurred after login success: loginResult=" + userData.toString());
        ErrorHandler::handleError(currentError(), ErrorResolution::Retry).onSuccess(visit.guard([this] { login(); }));
        return;
    }
    goToNextState();
}

void BackEndLoginState::accept(const UserData& userData) {
    SynchronizedTime::synchronize(userData.timestamp());
    if (!userData.userId().empty()) {
        shared().userId = userData.userId();
        saveUserId(userData.userId());
    }
    if (!shared().hasInitialized)
        startAnalytics(userData);
    shared().profile = userData;
}

void InitializationState::_onEnter() {
    after(showLoading("Loading_Initialization_LoadGameScene", loadBattleScene()), [this] {
        showLoading("Loading_Initialization_InitializeUser");
        try {
            initializeGame();
        } catch (...) {
            // A record that no controller can take: the player hears of it, rather than wait on the loading screen.
            LogUtil::logException(currentError());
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
    LocalUserDataController::instance().stopAutoSaveLocalUserData();
    Dungeon::DungeonGameplayUtil::cleanUp();
    PopupPanelElement::clearPopupStacks();
    TutorialController::instance().clearTutorials();
    UIPanelController::instance().clearUIStacks();
    OnlinePlatformService::instance().clear();
    goToNextState();
}

} // namespace Kelvo::Marchfall
