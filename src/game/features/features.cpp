#include "game/features/features.h"

#include "core/views/views.h"
#include "framework/achievement/achievement_controller.h"
#include "framework/daily_login/daily_login_controller.h"
#include "framework/daily_login/login_handler.h"
#include "framework/economy/inventory_controller.h"
#include "framework/feature/feature_unlock_controller.h"
#include "framework/formation/formation_controller.h"
#include "framework/game_states/game_state_machine.h"
#include "framework/highest_score/highest_score_controller.h"
#include "framework/mail/mail_controller.h"
#include "framework/mission/mission_controller.h"
#include "framework/options/options_controller.h"
#include "framework/profile/user_profile_controller.h"
#include "framework/quest/quest_controller.h"
#include "framework/statistics/statistics_controller.h"
#include "framework/subscription/subscription_controller.h"
#include "framework/tutorial/tutorial_controller.h"
#include "framework/tutorial/tutorial_event_manager.h"
#include "game/features/accessories/accessory_controller.h"
#include "game/features/achievements/periodic_achievements.h"
#include "game/features/advertisement/advertisement_controller.h"
#include "game/features/display/system_message.h"
#include "game/features/heroes/character_gallery_controller.h"
#include "game/features/items/item_kinds.h"
#include "game/features/notifications/claim_monitors.h"
#include "game/features/objectives/objectives.h"

namespace Kelvo::Marchfall {

namespace {

template <class... Controllers>
void initializeInOrder(const UserData& data) {
    (Controllers::instance().initialize(data), ...);
}

void connectGameStates() {
    GameStateMachine::Hooks& hooks = GameStateMachine::instance().hooks;
    hooks.isFeatureUnlocked = [](const std::string& featureId) {
        return FeatureUnlockController::instance().isUnlocked(featureId);
    };
    hooks.fireTutorialEvent = [](const std::string& event) { TutorialEventManager::instance().triggerEvent(event); };
    hooks.showSystemMessage = [](const std::string& localizationKey) {
        SystemMessage::trigger(SystemMessage::Type::Toast, LocalizationKey(localizationKey).toString());
    };
}

void connectFormations() {
    FormationController::instance().setOwnedHeroes(CharacterGalleryController::instance().characterMap()->keys());
    OptionsController::instance().setUnlockedFormationPages([] {
        return FormationController::instance().getUnlockedFormationPage(FormationController::DEFAULT_FORMATION_KEY);
    });
}

} // namespace

void registerFeatures() {
    registerGameItems();
    registerProgressConditions();
    SystemMessage::registerErrorHandlers();
    connectGameStates();
    connectFormations();
}

void initializeControllers(const UserData& data) {
    // Each may read those before it while it loads.
    // clang-format off
    initializeInOrder<
        CharacterGalleryController,
        AccessoryController,
        UserProfileController,
        TutorialController,
        SubscriptionController,
        StatisticsController,
        QuestController,
        MissionController,
        MailController,
        HighestScoreController,
        FormationController,
        InventoryController,
        DailyLoginController,
        AchievementController,
        RepeatedAchievementController,
        AdvertisementController
    >(data);
    // clang-format on
}

void processLogin(const UserData& data) {
    LoginHandler::processLogin(data);
    // clang-format off
    initializeInOrder<
        DailyAchievementController,
        WeeklyAchievementController
    >(data);
    // clang-format on
}

void createNotificationMonitors() {
    // clang-format off
    NotificationController::instance().initialize<
        AchievementMonitor,
        SideDungeonRewardMonitor,
        AdvertisementController::Monitor,
        MailMonitor,
        CharacterGalleryController::Monitor,
        AccessoryController::Monitor
    >();
    // clang-format on
}

} // namespace Kelvo::Marchfall
