/*
 * Brings the client up from the launch settings and ties it to the engine's component callbacks.
 * onCreated readies services, display, texts and the game states; onStarted opens the local save,
 * waits for the consent flow and only then starts the state machine, with a parameter built from
 * the settings, the stored user id and the chosen language. Later frames forward the back key to
 * that machine, and onDestroyed closes the save. The helpers meet in singletons such as
 * DeploymentStage and LanguageManager rather than passing results along, so the order in which
 * they run matters.
 */
#include "app/client_main.h"

#include "app/launch.h"
#include "app/wiring.h"
#include "core/singleton.h"
#include "core/text/localization_key.h"
#include "engine/scene/component_class.h"
#include "runtime/asset/asset_manager_impl.h"

#include "app/game.h"
#include "app/screens.h"
#include "app/startup/start_up_param.h"
#include "app/startup/start_up_state.h"
#include "core/io/files.h"
#include "core/text/strings.h"
#include "devtools/debug_controller.h"
#include "engine/application.h"
#include "engine/device/device.h"
#include "engine/device/preference_store.h"
#include "engine/input/event_system.h"
#include "engine/input/input.h"
#include "engine/scene/scene_object.h"
#include "framework/options/options_controller.h"
#include "framework/player_data/local_user_data_bridge.h"
#include "framework/tables/config_data_loader.h"
#include "game/info/client_tables.h"
#include "game/screens/states/safe_frame_ui.h"
#include "platform/analytics/analytics_controller.h"
#include "platform/cloud/engine_service.h"
#include "platform/consent/consent.h"
#include "platform/crash/crash_reporter.h"
#include "platform/login/desktop_identity.h"
#include "platform/login/online_platform.h"
#include "platform/platform_controller.h"
#include "platform/store/store_manager.h"
#include "runtime/bundles/asset_bundle_loader.h"
#include "ui/binders/image_binder.h"
#include "ui/layout/screen_fitting.h"
#include "ui/text/fonts.h"
#include "ui/text/timer_formatter.h"

namespace Kelvo::Marchfall {

using namespace Platform;

namespace {

// The key depends on the deployment stage, so setDeploymentStage has to run first.
// describeCrashReports takes an empty result as no stored id.
std::string getUserId() {
    return Engine::PreferenceStore::instance().getString(PlayerPrefKeys::localUserIdKey());
}

std::string startUpLanguage(const StartupLanguageSetting& setting) {
    OptionsController& options = OptionsController::instance();
    // An override is written into the options and then read back just as the player's own choice
    // would be. With no choice there, the device's language tag decides, converted to a language
    // the game supports.
    if (setting.isOverride)
        options.setLanguage(setting.startupLanguage);
    const std::string chosen = options.language();
    return isBlank(chosen) ? ZuLanguageSettings::convertToSupportedLanguage(Engine::Device::languageTag()).key : chosen;
}

/// What a report of a failure tells of the game that met it. The user id is the one stored by the stage's last login,
/// which the stage's key finds.
void describeCrashReports() {
    CrashReporter& reports = CrashReporter::instance();
    reports.setUserMetadata("Deployment Stage", DeploymentStage::stageName());
    if (const std::string userId = getUserId(); !userId.empty())
        reports.setUserMetadata("Game User ID", userId);
    if (const std::string deviceId = Engine::Device::instance().uniqueId(); !deviceId.empty())
        reports.setUserMetadata("Short Device ID", CrashReporter::shortDeviceId(deviceId));
}

void setUpServices(const ClientSettings& settings) {
    // The stage comes first: the crash metadata, the user id's key and the check for production
    // below all read it.
    DeploymentStage::setDeploymentStage(settings.deploymentStage);
    describeCrashReports();
    ZuEngineService::instance().setDeploymentStage(settings.deploymentStage.engineServiceEnvironmentId);
    connectBackEnd(settings);
    // Before the consent step makes the platforms' bridges, which sign this account in.
    DesktopIdentity::setPlatformAccount(settings.platformAccount);
    if (settings.has(BootstrapOption::EnableAnalytics)) {
        AttributionInitParam analytics;
        analytics.appId = Engine::Device::applicationId;
        // Every stage but production counts as debug for attribution.
        analytics.isDebug = DeploymentStage::type() != DeploymentStageType::Production;
        analytics.attributionDevKey = settings.attributionDevKey;
        AnalyticsController::instance().initialize(analytics);
    }
    ZuStoreManager::instance().init(Engine::Device::applicationId);
    ZuEngineService::instance().initialize();
    ConfigDataLoader::instance().addClientInfoManagers(clientTables());
}

void setUpProcess() {
    Engine::Host& host = Engine::Application::instance().host();
    host.setTargetFrameRate(60);
    host.setKeepScreenAwake(true);
}

void setUpDisplay(const ClientSettings& settings) {
    ImageLoader::initialize(settings.imageNotFoundPlaceholderPath, settings.has(BootstrapOption::UseLocalImages));
    // Bundles that no screen waits for come down in the background, and only from a content server.
    AssetBundlePrefetchManager::instance().setAllowPrefetch(settings.has(BootstrapOption::LoadBundle) &&
                                                            hasServer(settings.bundleLocation));
    ScreenAspectFitter::setSafeFrame(UI::SafeFrameUI::instance());
}

void setUpTexts(const ClientSettings& settings) {
    // Called for its effect alone, so that the instance exists before a font or language is asked
    // for below.
    ZuRichTextFontSettings::instance();
    LocalizationFontChanger::setLoader([](const std::string& fontPath) {
        return AssetManager::instance().loadAssetAsync<Engine::FontPtr::element_type>(
            fontPath, AssetLoadOption::TrackAssetExist | AssetLoadOption::CacheBundle);
    });
    // Languages load through the font changer, whose own loader is set just above. Both loaders
    // are in place before the start-up language is set, so that a load it may set off finds them.
    LanguageManager::setLanguageLoader(
        [](const ZuLanguage& language) { return LocalizationFontChanger::instance().loadLanguage(language); });
    LanguageManager::instance().setStartUpLanguage(startUpLanguage(settings.startupLanguageSetting));
    // The keys go by position, from days down to milliseconds, so their order must stay.
    TimeUnitFormatter::setLocalizationKeys({"timeFormatter_daySeparator", "timeFormatter_hourSeparator",
                                            "timeFormatter_minuteSeparator", "timeFormatter_secondSeparator",
                                            "timeFormatter_millisecondSeparator"});
}

/// Builds for production never carry the debug menu.
void addDeveloperMenu(Engine::SceneObject& object) {
    if (DeploymentStage::type() != DeploymentStageType::Production && !object.getComponent<DebugController>())
        object.addComponent<DebugController>();
}

/// The combat test scene starts from the player's save, but what its fights change goes to a file of its own, so the
/// player's save stays as it was.
std::unique_ptr<LocalUserDataBridge> createLocalUserDataBridge() {
    if (!Launch::instance().combatTest)
        return std::make_unique<LocalUserDataBridge>();
    // The first path is read, and the list names the files written; leaving the player's own file
    // out of that list is what keeps it unchanged.
    return std::make_unique<LocalUserDataBridge>(
        LocalUserDataHelper::localUserDataLoadFilePath(),
        std::vector{Paths::join(Engine::Device::instance().dataFolder(), combatTestUserDataFileName)});
}

StateParamPtr createStartUpParam(const ClientSettings& settings) {
    auto param = std::make_shared<StartUpParam>();
    param->settings = settings;
    param->userId = getUserId();
    param->language = LanguageManager::instance().currentLanguage().key;
    param->showTutorials = settings.has(BootstrapOption::ShowTutorials);
    return param;
}

} // namespace

void ClientMain::onCreated() {
    // The order below carries dependencies: setUpServices sets the deployment stage that
    // addDeveloperMenu checks, and the states are registered here so that they are known when
    // onStarted starts the machine.
    const ClientSettings& settings = Launch::instance().settings;
    ZuResolutionManager::instance().setPreferredResolution(1080, 1920);
    setUpProcess();
    setUpServices(settings);
    setUpDisplay(settings);
    setUpTexts(settings);
    addDeveloperMenu(sceneObject());
    registerStartUpStates();
    registerPlayStates();
}

void ClientMain::onStarted() {
    // The save is opened before the consent flow begins, as its completion may start the states at
    // once.
    if (hasFlag(Launch::instance().settings.userDataLocation, UserDataLocation::Local))
        LocalUserDataController::instance().initialize(createLocalUserDataBridge());
    // The state machine waits for the answer. A consent flow that fails does not stop the start:
    // the online platform is then given a default Status in place of the player's.
    KelvoConsent::instance().ensureConsentFlow().onComplete([](const Validation<KelvoConsent::Status>& consent) {
        KelvoOnlinePlatform::instance().initialize(consent.hasException() ? KelvoConsent::Status() : consent.value());
        GameStateMachine::instance().start(createStartUpParam(Launch::instance().settings));
    });
}

void ClientMain::onFrame() {
    if (!Engine::Input::instance().wasBackPressed())
        return;
    // The selection is dropped before the states handle the key, so a selected control does not
    // keep the focus across the step back.
    Engine::EventSystem::instance().setSelected(nullptr);
    GameStateMachine::instance().backButton();
}

// Tests the same flag as onStarted, so the controller is cleared only where it was to be
// initialized.
void ClientMain::onDestroyed() {
    // Writes what has not been saved yet.
    if (hasFlag(Launch::instance().settings.userDataLocation, UserDataLocation::Local))
        LocalUserDataController::instance().clear();
}

ZU_SINGLETON_ACCESSORS(Launch)

} // namespace Kelvo::Marchfall
