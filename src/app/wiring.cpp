#include "app/wiring.h"

#include "app/analytics_events.h"
#include "app/client_settings.h"
#include "core/events/registration.h"
#include "core/observable/collections.h"
#include "core/singleton.h"
#include "devtools/components.h"
#include "engine/application.h"
#include "engine/device/preference_store.h"
#include "engine/skeleton/skeleton_data.h"
#include "framework/economy/reward_dispatcher.h"
#include "framework/economy/reward_mail.h"
#include "framework/errors/error_handler.h"
#include "framework/game_states/game_state_machine.h"
#include "framework/mail/mail_controller.h"
#include "framework/mobile_notifications/mobile_notifications_controller.h"
#include "framework/options/options_controller.h"
#include "framework/panels/error_confirmation_ui.h"
#include "framework/services/authentication_service.h"
#include "framework/services/service_manager.h"
#include "framework/services/system_service.h"
#include "framework/tutorial/tutorial_event_manager.h"
#include "game/battle/world/battle_presenter.h"
#include "game/battle/world/battle_sinks.h"
#include "game/features/advertisement/advertisement_controller.h"
#include "game/features/features.h"
#include "game/features/pets/pet_gallery_controller.h"
#include "game/info/side_dungeon_info.h"
#include "game/models/animated_model_studio.h"
#include "game/screens/battle/battle_screens_presenter.h"
#include "platform/analytics/analytics_controller.h"
#include "platform/login/login_bridge.h"
#include "platform/platform_controller.h"
#include "runtime/pooling/pool_preload.h"
#include "runtime/pooling/template_pool.h"

namespace Kelvo::Marchfall {

namespace {

/// What follows the player's settings for the whole run.
struct OptionWatches : Singleton<OptionWatches> {
    Registration powerSaving;
};

/// Power saving halves the frame rate.
void followPowerSaving() {
    const auto apply = [] {
        const bool saving = OptionsController::instance().powerSaving();
        Engine::Application::instance().host().setTargetFrameRate(saving ? 30 : 60);
    };
    OptionWatches::instance().powerSaving =
        OptionsController::instance().preferences()->monitor(OptionTypes::POWER_SAVING, apply);
    apply();
}

/// The rewards sent to the mailbox become the player's mail.
class GameMailbox final : public RewardDispatcher::Mailbox {
public:
    void receive(const RewardMail& mail) override { MailController::instance().receive(mail); }
};

void connectPlatform(const ClientSettings& settings) {
    using namespace Platform::PlatformController;
    AdvertisementController::instance().setBridge(createAdvertisementBridge(), settings.adUnitId);
    MobileNotificationsController::instance().setBridge(createMobileNotificationBridge());
}

void connectTutorialEvents() {
    GameStateMachine::instance().hooks.fireTutorialEvent = [](const std::string& name) {
        TutorialEventManager::instance().triggerEvent(name);
    };
}

void restoreSideDungeonFormations() {
    SideDungeonInfo::manager().restoreFormationSelections(
        [](const std::string& key) { return Engine::PreferenceStore::instance().getString(key); },
        [](const std::string& key, int page) { OptionsController::instance().loadPreferenceInt(key, page); });
}

/// What the battle reports goes to analytics and the tutorial; it fields the pet that the player has chosen.
class GameBattleSinks final : public Dungeon::BattleSinks {
public:
    void stageStarted(const StartStageAnalyticsEvent& event) override {
        Platform::AnalyticsController::instance().sendStartArenaBattleEvent({event.arenaId, event.stage});
    }
    void stageCompleted(const StageCompleteAnalyticsEvent& event) override {
        Platform::AnalyticsController::instance().sendCompleteArenaBattleEvent(
            {event.arenaId, event.stage, event.isWin, event.teamFormation});
    }
    void tutorialEvent(const std::string& name) override { TutorialEventManager::instance().triggerEvent(name); }
    const PetInfo* activePet() override {
        const PetItemPtr pet = PetGalleryController::instance().activePetSeq()->contentOr(nullptr);
        return pet ? &pet->petInfo() : nullptr;
    }
};

void connectBattle() {
    Dungeon::BattlePresenter::setActive(std::make_shared<UI::BattleScreensPresenter>());
    Dungeon::BattleSinks::setActive(std::make_shared<GameBattleSinks>());
}

/// Failures that reach the player are shown in the error confirmation popup, which answers with the player's choice.
class GameErrorDialog final : public ErrorHandler::Presenter {
public:
    Future<ErrorResolution> showError(const ErrorPtr& error, ErrorResolution options) override {
        return ErrorConfirmationUI::instance().showError(error, options);
    }
};

} // namespace

void connectGame(const ClientSettings& settings) {
    RewardDispatcher::setMailbox(std::make_shared<GameMailbox>()); // before a feature can send anything to it
    registerFeatures();
    connectPlatform(settings);
    connectTutorialEvents();
    connectAnalytics();
    restoreSideDungeonFormations();
    connectBattle();
    followPowerSaving();
    connectDeveloperTools();
}

void connectErrorDialog() {
    ErrorHandler::setErrorPresenter(std::make_shared<GameErrorDialog>());
}

void connectBackEnd(const ClientSettings& settings) {
    if ((static_cast<int>(settings.userDataLocation) & static_cast<int>(UserDataLocation::Server)) == 0)
        return; // the offline game asks no back end for anything
    ServiceManager::registerService<IAuthenticationService>(std::make_unique<AuthenticationService>(
        &Platform::BackEndSession::authorization, &Platform::BackEndSession::forget));
    ServiceManager::registerService<IFeatureRecordService>(std::make_unique<SystemService>());
}

/// The studio draws each figure of the screens from a world template of the same name under "Studio/".
void connectAnimatedModels(const ClientSettings& settings) {
    AnimatedModelStudio::setStudioAssetPath(settings.animatedModelStudioPath);
    AnimatedModelRenderProperty::setModelLoader([](const std::string& modelPath) {
        return preloadPool<AnimatedModelController>(TemplatePoolManager::instance(), "Studio/" + modelPath, 1)
            .map([](TemplatePool* pool) {
                return AnimatedModelHandle(&pool->getTemplateInstance<AnimatedModelController>());
            });
    });
    // What is slow in a model's first load is decoding its figure, which the workers can do ahead; a model that has
    // its pool has its figure.
    AnimatedModelRenderProperty::setModelPreparer([](const std::string& modelPath) {
        if (!TemplatePoolManager::instance().tryGetPool("Studio/" + modelPath))
            Engine::SkeletonData::prepareFiguresOf("Template/Studio/" + modelPath);
    });
}

} // namespace Kelvo::Marchfall
