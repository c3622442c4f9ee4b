/*
 * Wires the game's features together and drives their start in phases. Registration hands hooks,
 * conditions and handlers to the lower layers, so that those need not know the game's own classes.
 * Then the controllers load the player's data, the login is processed, and the notification
 * monitors start on top of the loaded controllers. Within the loading phases the order of the type
 * lists is the order of the calls, so moving a line there changes what a controller finds already
 * loaded.
 */
#include "game/features/features.h"

#include "core/views/views.h"
#include "framework/achievement/achievement_controller.h"
#include "framework/daily_login/daily_login_controller.h"
#include "framework/daily_login/login_handler.h"
#include "framework/economy/inventory_controller.h"
#include "framework/energy/energy_controller.h"
#include "framework/feature/feature_unlock_controller.h"
#include "framework/formation/formation_controller.h"
#include "framework/gacha/gacha_controller.h"
#include "framework/game_states/game_state_machine.h"
#include "framework/highest_score/highest_score_controller.h"
#include "framework/mail/mail_controller.h"
#include "framework/mission/mission_controller.h"
#include "framework/options/options_controller.h"
#include "framework/profile/user_profile_controller.h"
#include "framework/quest/quest_controller.h"
#include "framework/shop/popup_package_controller.h"
#include "framework/shop/shop_controller.h"
#include "framework/statistics/statistics_controller.h"
#include "framework/subscription/subscription_controller.h"
#include "framework/tutorial/tutorial_controller.h"
#include "framework/tutorial/tutorial_event_manager.h"
#include "game/features/accessories/accessory_controller.h"
#include "game/features/achievements/periodic_achievements.h"
#include "game/features/advertisement/advertisement_controller.h"
#include "game/features/codex/codex_controller.h"
#include "game/features/consumables/consumable_controller.h"
#include "game/features/consumables/inventory_monitor.h"
#include "game/features/dishes/daily_dish_controller.h"
#include "game/features/display/system_message.h"
#include "game/features/formation/formation_capacity.h"
#include "game/features/gacha/gacha_monitor.h"
#include "game/features/heroes/character_gallery_controller.h"
#include "game/features/influence/influence_controller.h"
#include "game/features/items/item_kinds.h"
#include "game/features/modifiers/modifier_sources.h"
#include "game/features/notifications/claim_monitors.h"
#include "game/features/objectives/objectives.h"
#include "game/features/pets/pet_gallery_controller.h"
#include "game/features/relics/relic_controller.h"
#include "game/features/shop/new_indicator_controller.h"
#include "game/features/shop/product_helper.h"
#include "game/features/traits/trait_controller.h"

namespace Kelvo::Marchfall {

namespace {

// The fold over the comma operator runs from left to right and finishes one initialize before it
// starts the next, so the template arguments spell out the loading order.
template <class... Controllers>
void initializeInOrder(const UserData& data) {
    (Controllers::instance().initialize(data), ...);
}

// The state machine reaches features through these hooks alone. They capture nothing and look up
// the controllers when they are called, so registering them does not depend on loaded player data.
void connectGameStates() {
    GameStateMachine::Hooks& hooks = GameStateMachine::instance().hooks;
    hooks.isFeatureUnlocked = [](const std::string& featureId) {
        return FeatureUnlockController::instance().isUnlocked(featureId);
    };
    hooks.fireTutorialEvent = [](const std::string& event) { TutorialEventManager::instance().triggerEvent(event); };
    // The state machine passes a localization key, not a finished text; it is resolved here, when
    // the message is shown. If no message element is active at that moment, the text is logged.
    hooks.showSystemMessage = [](const std::string& localizationKey) {
        SystemMessage::trigger(SystemMessage::Type::Toast, LocalizationKey(localizationKey).toString());
    };
}

// Gives the formation code what it needs from the hero gallery and the capacity rules without
// making it depend on either.
void connectFormations() {
    FormationController::instance().setOwnedHeroes(CharacterGalleryController::instance().characterMap()->keys());
    // The check answers with an error code, and an empty string means that the formation fits.
    FormationController::instance().setFitCheck(&FormationCapacity::refusalOf);
    // The page count is asked for on each call rather than stored, so the options see pages that
    // were unlocked later.
    OptionsController::instance().setUnlockedFormationPages([] {
        return FormationController::instance().getUnlockedFormationPage(FormationController::DEFAULT_FORMATION_KEY);
    });
}

void connectEconomy() {
    SubscriptionController::registerWithEconomy();
    GachaController::registerConditions();
    ProductConditions::registerConditions();
    // Lets the inventory bring an energy item up to date by its template id, without knowing the
    // energy controller.
    InventoryController::instance().setEnergyUpdater(
        [](const std::string& templateId) { EnergyController::instance().updateEnergy(templateId); });
}

} // namespace

// Runs before any player data is loaded, so the steps here may only register and connect.
void registerFeatures() {
    registerGameItems();
    registerProgressConditions();
    SystemMessage::registerErrorHandlers();
    connectGameStates();
    connectFormations();
    connectEconomy();
    registerModifierSources();
}

// When adding a controller, place it after those whose data it reads while loading.
// FormationController, for one, comes after CharacterGalleryController, because the fit check
// connected above looks up the heroes' types in the gallery.
void initializeControllers(const UserData& data) {
    // Each may read those before it while it loads.
    // clang-format off
    initializeInOrder<
        PetGalleryController,
        TraitController,
        RelicController,
        InfluenceController,
        CodexController,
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
        GachaController,
        FormationController,
        InventoryController,
        ConsumableController,
        DailyLoginController,
        AchievementController,
        ShopController,
        RepeatedAchievementController,
        AdvertisementController
    >(data);
    // clang-format on
}

void processLogin(const UserData& data) {
    // Comes before the controllers below, so that they load from the state that the login leaves
    // behind, not from the one before it.
    LoginHandler::processLogin(data);
    // clang-format off
    initializeInOrder<
        NewIndicatorController,
        DailyDishController,
        DailyAchievementController,
        WeeklyAchievementController,
        PopupPackageController
    >(data);
    // clang-format on
}

// Each type in the list is a monitor that the notification controller sets up. The monitors watch
// controllers from both loading phases, such as the daily dishes and the weekly achievements, so
// the login must have been processed as well.
void createNotificationMonitors() {
    // clang-format off
    NotificationController::instance().initialize<
        TraitController::Monitor,
        RelicController::Monitor,
        InfluenceController::Monitor,
        DailyDishController::DailyDishMonitor,
        CodexController::Monitor,
        CharacterGalleryController::Monitor,
        AdvertisementController::Monitor,
        DailyAchievementController::Monitor,
        RepeatedAchievementController::Monitor,
        WeeklyAchievementController::Monitor,
        AccessoryController::Monitor,
        ShopMonitor,
        MailMonitor,
        GachaMonitor,
        InventoryMonitor,
        SideDungeonRewardMonitor
    >();
    // clang-format on
}

} // namespace Kelvo::Marchfall
