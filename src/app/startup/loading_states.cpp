/*
 * Takes the start-up from its first state through the local panels, the version check, the game's
 * tables and the art to the sound settings. The work runs in futures, which the states show on the
 * loading screen and wait for before they go on; a state whose option is off goes on at once. What
 * one state leaves for a later one lies in shared(): the audio system begun in bootstrapping is
 * awaited in SoundLoadState, and the storages of the table download serve the table load. The
 * order matters, as the lists of atlases, panels and sounds come out of the tables loaded before.
 */
#include "app/startup/start_up_param.h"
#include "app/startup/states.h"
#include "core/error_ptr.h"
#include "core/events/registration.h"
#include "core/events/smart_event.h"
#include "core/futures/future.h"

#include "app/startup/hot_update.h"
#include "app/startup/splash_screen.h"
#include "app/wiring.h"

#include "core/containers/ordered_map.h"
#include "core/futures/aggregate.h"
#include "core/log.h"
#include "core/text/strings.h"
#include "engine/application.h"
#include "engine/render/render_device.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas_system.h"
#include "framework/errors/error_handler.h"
#include "framework/errors/exceptions.h"
#include "framework/panels/cloud_save_data_popup_ui.h"
#include "framework/panels/error_confirmation_ui.h"
#include "framework/panels/loading_ui.h"
#include "framework/panels/local_confirmation_ui.h"
#include "framework/panels/start_screens.h"
#include "framework/services/client_version_controller.h"
#include "framework/services/deployment_stage.h"
#include "framework/services/service_manager.h"
#include "framework/services/system_service.h"
#include "framework/tables/config_data_loader.h"
#include "framework/tables/records/asset_info.h"
#include "framework/tables/texture_prefetch.h"
#include "framework/tables/web_request_config_info_source.h"
#include "game/audio/audio_controller.h"
#include "game/audio/audio_studio.h"
#include "game/models/animated_model_studio.h"
#include "game/screens/states/safe_frame_ui.h"
#include "platform/platform_controller.h"
#include "runtime/asset/sprite_atlas_manager.h"
#include "runtime/asset/texture_manager.h"
#include "runtime/bundles/asset_bundle_loader.h"
#include "runtime/bundles/asset_manifest.h"
#include "runtime/io/persistent_cache_storage.h"
#include "runtime/io/web_storage.h"
#include "runtime/language/language_manager.h"
#include "ui/panels/ui_root.h"

namespace Kelvo::Marchfall {

namespace {

constexpr const char* defaultBGM = "default";

// Nothing waits for the music: it plays when it has loaded, and a failure goes to the log, so the
// start does not depend on it.
void playLoadingMusic() {
    AudioController::instance()
        .loadSound(AudioChannels::BGM, defaultBGM, 0, true)
        .onSuccess(AudioController::createPlayAction(AudioChannels::BGM, defaultBGM))
        .onFailure([](const ErrorPtr& error) { LogUtil::logException(error); });
}

/// Without a studio, the game goes on in silence.
Future<> createAudioSystem(const std::string& studioPath) {
    using Studio = Engine::Handle<EngineAudioStudio>;
    // An empty path and a failed creation both end in an empty handle, so the AudioController is
    // initialised with its four channels in either case. The recovery must come before that step,
    // which would otherwise be skipped on failure.
    const Future<Studio> creation =
        studioPath.empty() ? futures::success(Studio()) : EngineAudioStudio::create({studioPath});
    return creation
        .recoverWith([](const ErrorPtr& error) {
            LogUtil::logError("Failed to create Audio System");
            LogUtil::logException(error);
            return futures::success(Studio());
        })
        .map([](const Studio& studio) {
            using namespace AudioChannels;
            AudioController::initialize(studio, {BGM, SFX, AudioChannels::UI, VO});
            playLoadingMusic();
        })
        .asAny();
}

// A blank path means that there is no root to load, which counts as success and not as an error.
Future<> loadUIRoot(const std::string& path) {
    return isBlank(path) ? futures::success() : UIRoot::instance().loadRoot(path).asAny();
}

// Every download cache of the start-up runs so many downloads at once, each retried so often.
constexpr int downloadSlots = 4;
constexpr int downloadRetries = 3;

// InfoDownloadState and InfoLoadState both get their cache here, so the load looks in the
// directory that the download filled even when it has to make a storage of its own.
std::shared_ptr<ICacheStorage> createTableCache() {
    return std::make_shared<PersistentCacheStorage>(ByteConfigDataHelper::CONFIG_DATA_DIRECTORY, downloadSlots,
                                                    downloadRetries);
}

/// Whether a table that is read from the server lacks its file in the cache: only then does the start need the network.
Future<bool> isAnyTableMissing(ICacheStorage& storage) {
    const std::vector<std::string>& roots = WebStorageEndpoint::bytesRoots();
    // Without a root there is no address to look a file up under, so the network is taken to be
    // needed.
    if (roots.empty())
        return futures::sTrue();
    std::vector<Future<CacheStatus>> statuses;
    for (const auto& [prefix, item] : ConfigDataLoader::instance().gameDataVersionItems()) {
        // Items of another kind and tables that are packaged are passed over, since they need no
        // file in this cache.
        const auto* file = dynamic_cast<const ByteGameDataVersionItem*>(item.get());
        if (file && file->location() == ByteConfigInfoLocation::Server)
            statuses.push_back(storage.checkCacheStatus(roots.front() + "/" + file->byteFileName(), ""));
    }
    return futures::sequence(statuses)
        .map([](const std::vector<CacheStatus>& each) {
            // With no server tables the list is empty and any_of gives false, so such a start does
            // not ask for the network. One file that is not Available among many is enough for
            // true.
            return std::ranges::any_of(each, [](CacheStatus status) { return status != CacheStatus::Available; });
        })
        .recoverWith([](const ErrorPtr&) { return futures::sTrue(); }); // the download says what is wrong
}

std::shared_ptr<ByteConfigInfoSource> packagedTables(const std::string& root) {
    return std::make_shared<ByteConfigInfoSource>(std::make_shared<WebStorage>(root));
}

Future<> loadSystemTables() {
    const auto source = packagedTables(ByteConfigDataHelper::defaultSystemByteRoot());
    // The empty step is there for its capture: it holds `source` until the load is through, as the
    // loader is handed only the object and not the pointer that owns it.
    return ConfigDataLoader::instance().loadSystemConfigInfo(*source).andThen([source] {}).asAny();
}

template <class Panel>
Future<> loadLocalPanel(const std::string& path) {
    // The panel is attached without waiting for its load, and the future tells the caller when the
    // load has ended.
    Future<> load = UIRoot::instance().loadLocalPanel(path).asAny();
    UIRoot::instance().attachUI(path, Panel::instance());
    return load;
}

/// One that is missing does not stop the game.
Future<> loadLocalPanels() {
    return futures::batch<Nothing>({
                                       loadLocalPanel<UI::SafeFrameUI>("LocalUI/SafeFrameUI"),
                                       loadLocalPanel<AppUpdateConfirmationUI>("LocalUI/AppUpdateConfirmationUI"),
                                       loadLocalPanel<CloudSaveDataPopupUI>("LocalUI/CloudSaveDataPopupUI"),
                                       loadLocalPanel<ErrorConfirmationUI>("LocalUI/ErrorConfirmationUI"),
                                       loadLocalPanel<LoadingUI>("LocalUI/LoadingUI"),
                                       loadLocalPanel<LocalConfirmationUI>("LocalUI/LocalConfirmationUI"),
                                       loadLocalPanel<MiniLoadingUI>("LocalUI/MiniLoadingUI"),
                                   })
        .asAny();
}

/// Once the loading screen is gone, the small overlay stands for the loads that the player waits for.
void showLaterLoads(RegistrationGroup& hooks) {
    AssetManager& assets = AssetManager::instance();
    const auto isShown = std::make_shared<bool>(false); // a load may begin before the landing and end after it
    hooks += assets.showLoadingAction().subscribe([isShown] {
        *isShown = GameStateMachine::instance().currentState() > GameStateID::TutorialCinematic;
        if (*isShown)
            MiniLoadingUI::instance().showPanel(true);
    });
    hooks += assets.addLoadingAction().subscribe([isShown](const Future<>& load) {
        if (*isShown)
            MiniLoadingUI::instance().addLoadingFuture(load);
    });
    hooks += assets.hideLoadingAction().subscribe([isShown] {
        // Clears the flag as it reads it, so the overlay is hidden once for each time it was
        // shown, and a hide without a show does nothing.
        if (std::exchange(*isShown, false))
            MiniLoadingUI::instance().hidePanel();
    });
}

UIRoot::PanelFuture recoverLoadPanelFailure(const std::string& path, bool active, AssetLoadOption option,
                                            const ErrorPtr& error) {
    // The load is tried again with the same arguments once the player has answered the popup. They
    // are captured by copy, because by then the references passed in may be gone.
    return ErrorHandler::showErrorPopup(error, ErrorResolution::Retry).flatmap([=] {
        return UIRoot::instance().loadPanel(path, active, option);
    });
}

// An unknown type gives an empty list, so the callers simply load nothing. The tables must be
// loaded before this is of any use, which is why the states up to InfoLoadState do not call it.
std::vector<std::string> assetsOfType(const std::string& type) {
    const AssetInfo* assets = AssetInfo::manager().tryGetValue(type);
    return assets ? assets->values : std::vector<std::string>();
}

/// The pictures of the image servers, and the cache they are kept in; none while no image server is configured.
std::optional<TextureManager::InitParam> webTextures() {
    const std::vector<std::string>& roots = WebStorageEndpoint::webImageRoots();
    if (roots.empty())
        return std::nullopt;
    // Several tables may name the same picture; the set makes sure that it is listed once.
    std::set<std::string> paths;
    for (const ITexturePrefetchInfoManager* manager :
         ConfigDataLoader::instance().getAllConfigInfoManagersOfType<ITexturePrefetchInfoManager>())
        manager->addPrefetchTextures(paths);
    std::vector<TextureManager::TextureData> prefetched;
    prefetched.reserve(paths.size());
    for (const std::string& path : paths)
        prefetched.push_back({path, ""});
    return TextureManager::InitParam{.webTextureCacheStorage = std::make_shared<PersistentWebTextureCacheStorage>(
                                         "Images", downloadSlots, downloadRetries, roots),
                                     .webTextureRoots = roots,
                                     .textureData = std::move(prefetched)};
}

Future<> loadLanguage(const std::string& language) {
    // The language is set first, so that the future asked for afterwards covers the load this
    // brings about.
    LanguageManager::instance().setLanguage(language);
    return LanguageManager::instance().future();
}

/// Rendering stays off until the screens are set up.
Future<> loadAnimatedModelStudio() {
    // A studio that exists already is kept as it is, and its rendering is left alone.
    if (AnimatedModelStudio::instance())
        return futures::success();
    return AnimatedModelStudio::createStudio().map([](bool created) {
        // Both are checked, since a creation that reports false is not treated as a failure: the
        // game then goes on without animated models. UIInitializationState turns the rendering on
        // again when it is left.
        if (AnimatedModelStudio* studio = AnimatedModelStudio::instance(); created && studio)
            studio->setAllowRender(false);
        return Nothing();
    });
}

Future<> loadMinimumPanels() {
    std::vector<Future<>> loads;
    // The false loads the panel inactive, so that it does not show up over the loading screen.
    for (const std::string& path : assetsOfType("MinimumRequiredUI"))
        loads.push_back(UIRoot::instance().loadPanel(path, false).asAny());
    // Gathered with all and not, like the local panels, with batch: a required panel that fails to
    // load has to fail the whole.
    return futures::all(loads);
}

Future<> loadSoundSettings() {
    EngineAudioStudio* studio = EngineAudioStudio::instance();
    // No studio means silence, not an error, so there is nothing to load and the state can go on.
    return studio ? studio->loadAudioSettings(assetsOfType("AudioSetting")) : futures::success();
}

} // namespace

void StartState::_onEnter() {
    // Comes first, because the later states read what they need through shared().
    setShared(stateParamAs<StartUpParam>());
    // Nobody watches the frames of the start-up, the first stage's preload included, until home follows it.
    if (Engine::RenderDevice* device = Engine::Application::instance().host().renderDevice())
        device->setFramesWatched(false);
    homeEntered = GameStateMachine::instance().onChangedStateFromTo().subscribe([this](GameStateID, GameStateID to) {
        // Other changes of state leave the subscription in place, so it waits through the whole
        // start-up and the first stage for home.
        if (to != GameStateID::UI_Home)
            return;
        // Home is laid out but not yet drawn: the interface's page is made large enough for it, and for what
        // follows it at once, while nobody watches yet, rather than grow in home's first frames.
        // Its pictures are ordered now, and the window goes on showing the loading screen's last frame until they
        // have come, so that home's first frames do not show it without them.
        if (Engine::CanvasSystem::hasInstance()) {
            const auto drawing = [](Engine::DrawList& list) { Engine::CanvasSystem::instance().drawUnseen(list); };
            Engine::Renderer::instance().expectOverlaySprites(drawing);
            Engine::Renderer::instance().holdForOverlaySprites(drawing, [] { showFirstScreen(); });
        } else {
            // Without a canvas system there are no pictures to wait for.
            showFirstScreen();
        }
        // Home is entered again after later stages; only the first entry ends the start-up. Done
        // last, as the callback itself belongs to this registration.
        homeEntered.unregister();
    });
    goToNextState();
}

void SplashScreenState::_onEnter() {
    if (!settings().has(BootstrapOption::ShowSplashScreen))
        return goToNextState();
    goToNextStateAfter(SplashScreenController::instance().showSplashScreen(false).asAny());
}

void BootstrappingState::_onEnter() {
    // Begun here but not waited for: the future goes into shared(), and the audio system is built
    // while the states in between do their work. SoundLoadState is the one that waits for it.
    shared().audioCreation = createAudioSystem(settings().audioStudioPath);
    // The root must be there before the local panels are loaded into it, so these two steps cannot
    // be joined into one.
    after(futures::all({loadUIRoot(settings().uiRootPath), loadSystemTables()}), [this] {
        const Future<> panels = loadLocalPanels();
        // Placed after loadLocalPanels, which has attached the error panel by the time it returns,
        // though its load may still be running.
        connectErrorDialog();
        after(showLoading("Loading_Bootstrapping", panels), [this] {
            UI::SafeFrameUI::instance().showPanel(); // for the root canvas, which was there before the frame
            goToNextState();
        });
    });
}

// Both hooks need panels that this state loads, the small overlay and the error popup, so they are
// set on the way out and not on entry.
void BootstrappingState::_onExit() {
    showLaterLoads(loadingHooks);
    UIRoot::instance().setLoadPanelRecoverFn(recoverLoadPanelFailure);
}

namespace {

/// What the back end says of this build; without the check, a status that demands nothing.
Future<GameStatusData> checkGameStatus(bool ask) {
    if (!ask)
        return futures::success(GameStatusData());
    CheckGameStatusParam param{.platform = AssetPlatform::currentPlatform(),
                               .version = ClientVersionController::version(),
                               .executableType = ExecutableType::Client};
    return ServiceManager::getService<ISystemService>()->checkGameStatus(param, ErrorResolution::Retry);
}

std::shared_ptr<IAssetStorage> packagedBundleFolder() {
    return std::make_shared<WebStorage>(AssetBundleProperty::localAssetBundleRoot());
}

/// The catalogue of the bundles of this build: the content server's for its bundle build, or the packaged one.
Future<std::vector<AssetManifestData>> getAssetManifest(const ClientSettings& settings, int buildNo) {
    using Manifest = std::vector<AssetManifestData>;
    if (settings.bundleLocation != AssetBundleLocation::LocalOnly) {
        AssetManifestDownloader& downloader = AssetManifestDownloader::instance();
        // The storage and the roots are given as functions, so they are made or read when the
        // downloader asks. The roots then reflect the address that onCheckGameStatusSuccess has
        // just set.
        downloader.setStorageFactory(
            [] { return std::make_shared<PersistentCacheStorage>("AssetManifest", downloadSlots, downloadRetries); });
        downloader.setContentRoots([] { return WebStorageEndpoint::roots(); });
        return downloader.getAssetManifest(AssetPlatform::currentPlatform(), buildNo);
    }
    // Only this manifest type has a catalogue to read here. For the others the list is empty, and
    // installAssetManifest reads the packaged description itself.
    if (settings.localBundleManifestType != LocalAssetBundleManifestType::AssetPathToBundle)
        return futures::success(Manifest());
    const std::shared_ptr<IAssetStorage> storage = packagedBundleFolder();
    // As with the system tables, the empty step keeps `storage` alive until the manifest has been
    // read from it.
    return AssetBundleManifestHelper::loadLocalAssetManifest(*storage).andThen([storage] {});
}

// Hands the catalogue to the loader in the form that the location calls for. The server's alone,
// or the packaged catalogue already read, can be installed at once. Server and package together
// first need the list of packaged bundles, and packaged bundles of another manifest type first
// need their own manifests read; only these two return a future that may still be running.
Future<> installAssetManifest(const ClientSettings& settings, const std::vector<AssetManifestData>& manifest) {
    AssetBundleLoader& loader = AssetBundleLoader::instance();
    const AssetBundleLocation location = settings.bundleLocation;
    const bool isPackagedManifest = settings.localBundleManifestType == LocalAssetBundleManifestType::AssetPathToBundle;
    if (location == AssetBundleLocation::ServerOnly) {
        loader.initAssetManifest(manifest, {});
        return futures::success();
    }
    if (location == AssetBundleLocation::LocalOnly && isPackagedManifest) {
        loader.initLocalAssetManifest(manifest);
        return futures::success();
    }
    const std::shared_ptr<IAssetStorage> storage = packagedBundleFolder();
    if (location == AssetBundleLocation::ServerAndLocal) {
        return AssetBundleManifestHelper::loadLocalBundleManifest(*storage)
            .recoverWith([storage](const ErrorPtr& error) {
                LogUtil::logException(error); // every bundle then comes from the server
                return futures::success(std::vector<AssetBundleData>());
            })
            .map([manifest](const std::vector<AssetBundleData>& packaged) {
                // The loader gets both lists, so it can tell which of the server's bundles are in
                // the package already.
                AssetBundleLoader::instance().initAssetManifest(manifest, packaged);
            })
            .asAny();
    }
    // Packaged raw bundles describe themselves; they are read through a web storage, which tells no sizes.
    const auto manifests = std::make_shared<WebAssetManifestLoader>();
    return manifests->initialize(storage, AssetPlatform::currentPlatform(), AssetBundleProperty::localAssetBundleRoot())
        .map([manifests](bool) { AssetBundleLoader::instance().initLocalAssetManifest(*manifests); })
        .asAny();
}

} // namespace

void VersionCheckState::_onEnter() {
    const Future<GameStatusData> status = checkGameStatus(settings().has(BootstrapOption::CheckGameStatus));
    after(showLoading("Loading_VersionCheck", status.asAny()),
          [this, status] { onCheckGameStatusSuccess(status.value()); });
}

void VersionCheckState::onCheckGameStatusSuccess(const GameStatusData& data) {
    // Done before anything else, because the catalogue is fetched from the roots that depend on
    // this address. A blank one leaves the configured address as it was.
    if (!isBlank(data.cdnUrl))
        WebStorageEndpoint::setCdnUrl(data.cdnUrl);
    // No next state is named here on purpose: the start-up stops until the game has restarted or
    // the player has dealt with the update panel.
    if (isUpdateAvailable(data))
        return LogUtil::logWarning("Client Update Available");
    // One class serves the first start and the soft restart, and only the id tells the two apart.
    if (stateId() == GameStateID::RestartVersionCheck) {
        // A soft restart keeps the tables and bundles of the first start: newer ones need the program anew.
        if (!ClientVersionController::isWebAssetsUpdated(data.localGameDataBuildNo, data.assetBundleBuildNo))
            return goToNextState();
        LogUtil::logWarning("Asset Update Available");
        LogUtil::logWarning("Restarting for Asset Update");
        return Platform::PlatformController::hardRestartGame();
    }
    // The numbers are set first, so that the full version shown on both screens is read with them
    // in place.
    ClientVersionController::setBuildNo(data.localGameDataBuildNo, data.assetBundleBuildNo);
    LoadingUI::instance().setVersion(ClientVersionController::getFullVersion());
    TitleScreenUI::instance().setVersion(ClientVersionController::getFullVersion());
    // Without bundles there is no use for a catalogue, so neither fetching nor installing it is
    // tried.
    if (!settings().has(BootstrapOption::LoadBundle))
        return goToNextState();
    // The catalogue is handed on through a holder of its own: a step that held the catalogue's future while waiting
    // on it would keep the two alive for good if the game were left before the catalogue came.
    const auto manifest = std::make_shared<std::vector<AssetManifestData>>();
    const Future<> got = getAssetManifest(settings(), data.assetBundleBuildNo)
                             .map([manifest](const std::vector<AssetManifestData>& read) { *manifest = read; })
                             .asAny();
    after(showLoading("Loading_GetAssetManifest", got), [this, manifest] {
        goToNextStateAfter(showLoading("Loading_InitAssetManifest", installAssetManifest(settings(), *manifest)));
    });
}

// True means that the start-up must not go on. The most pressing demand wins: a new client, then a
// forced build, then one for the background. Build numbers below 1 mean that none is asked for.
// With a minimum of 7 and a target of 9, build 7 is forced and the target is not looked at; with 0
// and 9, build 9 is fetched in the background; with 0 and 0 the answer is false.
bool VersionCheckState::isUpdateAvailable(const GameStatusData& data) {
    if (!data.clientUpdateUrl.empty()) {
        AppUpdateConfirmationUI::instance().showPanel(
            std::make_shared<AppUpdateConfirmationUI::Param>(data.clientUpdateUrl));
        return true;
    }
    if (data.minHotPatchBuildNo >= 1) {
        forceHotUpdate(data);
        return true;
    }
    if (data.targetHotPatchBuildNo >= 1)
        return backgroundHotUpdate(data);
    return false;
}

/// Without asking the player: the build must be replaced before anything else happens.
void VersionCheckState::forceHotUpdate(const GameStatusData& data) {
    const Future<bool> update = DefaultHotUpdateBridge::instance().forceHotUpdate(
        data.minHotPatchBuildNo, data.hotPatchVersion, data.targetArchitecture);
    showLoading("Loading_ForceHotUpdate", update.asAny()).onComplete(visit.guard([](const Validation<>& outcome) {
        if (!outcome.hasException()) {
            LogUtil::logWarning("Hard Restart");
            return Platform::PlatformController::hardRestartGame();
        }
        LogUtil::logException(outcome.exception());
        // A failure ends in a restart as well and not in a way onward, as the back end does not
        // accept the present build. The cause travels inside the new exception, whose code is what
        // the error handling goes by.
        ErrorHandler::handleError(ZuException("UPDATE_FORCE_HOT_UPDATE_DOWNLOAD_FAILED", outcome.exception()),
                                  ErrorResolution::HardRestart);
    }));
}

/// While a newer build downloads, the start-up goes on; once it is there, the game starts again on it.
bool VersionCheckState::backgroundHotUpdate(const GameStatusData& data) {
    IHotUpdateBridge& bridge = DefaultHotUpdateBridge::instance();
    // Only Ready stops the start-up, as the restart is then under way. None begins the fetch and
    // lets this start go on with the present build; Downloading lets it go on without asking for
    // the build twice.
    switch (bridge.getBackgroundHotUpdateStatus(data.targetHotPatchBuildNo)) {
    case BackgroundHotUpdateStatus::Ready:
        LogUtil::logWarning("Hard Restart");
        Platform::PlatformController::hardRestartGame();
        return true;
    case BackgroundHotUpdateStatus::None:
        bridge.backgroundHotUpdate(data.targetHotPatchBuildNo, data.hotPatchVersion, data.targetArchitecture);
        return false;
    case BackgroundHotUpdateStatus::Downloading: return false;
    }
    // Not reached by the three named values; it gives the function a result for any other.
    return false;
}

void InfoDownloadState::_onEnter() {
    if (!settings().has(BootstrapOption::LoadGameInfos))
        return goToNextState();
    // The two flags can be set together. LocalOnly alone reads the packaged manifest and goes on,
    // ServerOnly alone goes straight to the download, and with both the manifest is read first and
    // the download follows.
    const ByteConfigDataLocation location = settings().byteDataLocation;
    if (!hasFlag(location, ByteConfigDataLocation::LocalOnly))
        return downloadServerTables();

    const auto storage = std::make_shared<WebStorage>(ByteConfigDataHelper::defaultByteRoot());
    // Kept in the shared data, so that InfoLoadState reads the tables from the same storage as the
    // manifest.
    shared().localByteConfigDataStorage = storage;
    const Future<Bytes> manifest =
        storage->getContent(ByteConfigDataHelper::CONFIG_DATA_MANIFEST_NAME, "").tryMap([](const Bytes& bytes) {
            ConfigDataLoader::instance().setLocalConfigData(LocalConfigDataItem::parseManifest(asText(bytes)));
        });
    after(showLoading("Loading_InfoDownload", manifest.asAny()), [this, location] {
        if (hasFlag(location, ByteConfigDataLocation::ServerOnly))
            downloadServerTables();
        else
            goToNextState();
    });
}

void InfoDownloadState::downloadServerTables() {
    shared().serverByteConfigDataStorage = createTableCache();
    showLoading("Loading_InfoDownload");
    const Future<bool> cleanUp =
        ConfigDataLoader::instance().cleanUpUnusedConfigData(*shared().serverByteConfigDataStorage);
    cleanUp.onComplete(visit.guard([this](const Validation<bool>& outcome) {
        if (outcome.hasException())
            LogUtil::logException(outcome.exception()); // a cache that keeps old files still serves
        // The callback and the download hold the storage by a pointer of their own. InfoLoadState
        // drops the shared one when it is left, and the download must not depend on that.
        const std::shared_ptr<ICacheStorage> storage = shared().serverByteConfigDataStorage;
        if (!storage)
            return LogUtil::logError("Server byte config data storage not found");
        // The cache is checked first, so a start with all its tables at hand passes false and can
        // do without a connection. The download is passed as a function, so that it can be begun
        // again after a failure.
        const Future<> download = isAnyTableMissing(*storage).flatmap([storage](bool needsNetwork) {
            return downloadUntilDone(
                needsNetwork, [storage] { return ConfigDataLoader::instance().downloadConfigData(*storage).asAny(); });
        });
        goToNextStateAfter(showLoading("Loading_InfoDownload", download));
    }));
}

void InfoLoadState::_onEnter() {
    if (!settings().has(BootstrapOption::LoadGameInfos))
        return goToNextState();
    const ByteConfigDataLocation location = settings().byteDataLocation;
    // Both storages are taken over from InfoDownloadState where it left them and made here where
    // it did not. One whose flag is not set stays null, which tells the byte source that there is
    // nothing to read on that side.
    std::shared_ptr<IAssetStorage> local;
    if (hasFlag(location, ByteConfigDataLocation::LocalOnly)) {
        local = shared().localByteConfigDataStorage;
        if (!local)
            local = std::make_shared<WebStorage>(ByteConfigDataHelper::defaultByteRoot());
    }
    std::shared_ptr<ICacheStorage> server;
    if (hasFlag(location, ByteConfigDataLocation::ServerOnly)) {
        server = shared().serverByteConfigDataStorage;
        if (!server)
            server = createTableCache();
    }
    ConfigDataLoader::Sources sources{
        {ConfigDataType::Byte, std::make_shared<ByteConfigInfoSource>(std::move(local), std::move(server))}};
    // An addition to the byte tables and not a replacement: with the setting on, the loader gets
    // both sources.
    if (settings().loadWebRequestData)
        sources.emplace(ConfigDataType::WebRequest,
                        std::make_shared<WebRequestConfigInfoSource>(SystemService::Endpoints::getInfo()));
    const Future<bool> load = ConfigDataLoader::instance().loadConfigInfo(sources);
    goToNextStateAfter(showLoading("Loading_InfoLoad", load.asAny()));
}

void InfoLoadState::_onExit() {
    // The sources took pointers of their own when they were made, so only the hold of the start-up
    // data ends here.
    shared().localByteConfigDataStorage.reset();
    shared().serverByteConfigDataStorage.reset();
}

void UILoadState::_onEnter() {
    // Asks the tables for the pictures to prefetch, so it needs them loaded. Without image servers
    // the manager is still initialised, but with nothing.
    TextureManager::instance().initialize(webTextures());
    const Future<> art = futures::all({SpriteAtlasManager::instance().loadAtlas(assetsOfType("SpriteAtlas")),
                                       loadAnimatedModelStudio(), loadLanguage(shared().language)});
    // The panels wait for the atlases and the language, so that their pictures and texts are there
    // when they are built.
    after(showLoading("Loading_UILoad_SpriteAtlas", art),
          [this] { goToNextStateAfter(showLoading("Loading_UILoad_UI", loadMinimumPanels())); });
}

void SoundLoadState::_onEnter() {
    // A studio that could not be created does not arrive here as an error, since createAudioSystem
    // has recovered from it; loadSoundSettings then finds no studio and succeeds at once. The
    // settings can only be loaded this late, because their list comes from the tables.
    goToNextStateAfter(showLoading("Loading_SoundLoad", shared().audioCreation.flatmap(loadSoundSettings)));
}

} // namespace Kelvo::Marchfall
