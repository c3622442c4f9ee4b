#include "app/screens.h"

#include "framework/economy/reward_dispatcher.h"
#include "framework/options/options_controller.h"
#include "framework/panels/view_behaviours.h"
#include "game/features/gacha/gacha_util.h"
#include "game/screens/achievements/achievement_ui.h"
#include "game/screens/codex/codex_ui.h"
#include "game/screens/dialogs/battle_banners.h"
#include "game/screens/dialogs/common_dialogs.h"
#include "game/screens/dialogs/defeat_notice_ui.h"
#include "game/screens/dialogs/lose_ui.h"
#include "game/screens/dishes/daily_dish_ui.h"
#include "game/screens/dungeons/dungeon_list.h"
#include "game/screens/dungeons/dungeon_states.h"
#include "game/screens/dungeons/first_clear_reward_ui.h"
#include "game/screens/dungeons/side_dungeon_popups.h"
#include "game/screens/formation/formation_state.h"
#include "game/screens/gacha/gacha_drop_rate_ui.h"
#include "game/screens/gacha/gacha_result_ui.h"
#include "game/screens/gacha/gacha_state.h"
#include "game/screens/heroes/accessory_ui.h"
#include "game/screens/heroes/character_detail_ui.h"
#include "game/screens/heroes/character_popups.h"
#include "game/screens/heroes/character_stat_ui.h"
#include "game/screens/heroes/character_state.h"
#include "game/screens/heroes/character_story_ui.h"
#include "game/screens/heroes/new_character_ui.h"
#include "game/screens/home/home_links.h"
#include "game/screens/home/home_ui.h"
#include "game/screens/home/potion_ui.h"
#include "game/screens/influence/influence_ui.h"
#include "game/screens/inventory/inventory_ui.h"
#include "game/screens/menu/home_menu_ui.h"
#include "game/screens/offers/month_card_ui.h"
#include "game/screens/offers/popup_bundle_ui.h"
#include "game/screens/pets/pet_popups.h"
#include "game/screens/pets/pet_state.h"
#include "game/screens/profile/user_info_ui.h"
#include "game/screens/relics/relic_popups.h"
#include "game/screens/relics/relic_state.h"
#include "game/screens/rewards/daily_login_ui.h"
#include "game/screens/rewards/mail_ui.h"
#include "game/screens/rewards/offline_reward_ui.h"
#include "game/screens/rewards/rating_ui.h"
#include "game/screens/settings/setting_ui.h"
#include "game/screens/shop/purchase_window_ui.h"
#include "game/screens/shop/shop_state.h"
#include "game/screens/stages/stage_select_ui.h"
#include "game/screens/states/battle_states.h"
#include "game/screens/states/screen_state.h"
#include "game/screens/traits/trait_popups.h"
#include "game/screens/traits/trait_ui.h"
#include "game/screens/widgets/item_popups.h"
#include "game/screens/widgets/widget_links.h"
#include "game/tutorial/guide_ui.h"
#include "platform/login/online_platform_service.h"
#include "ui/panels/ui_root.h"

namespace Kelvo::Marchfall {

using namespace UI;

namespace {

template <class State>
void addState() {
    GameStateMachine::instance().registerStates<State>(GameStateMachine::gameplayGroup);
}

template <class Screen>
void attach(const std::string& viewPath) {
    UIRoot::instance().attachUI(viewPath, Screen::instance());
}

/// Where the buttons of the home screen lead.
void linkHomeScreen() {
    HomeLinks& links = HomeLinks::instance();
    links.askYesNo = [](const LocalizationKey& title, const LocalizationKey& message) {
        return BooleanRequestConfirmationUI::instance().show(title.localized(), message.localized());
    };
    links.closeQuestion = [] { BooleanRequestConfirmationUI::instance().hidePanel(); };
    links.bossSummonSettings = [] { BossSummonSettingUI::instance().showPanel(); };
    links.unlockBossFight = [] { UnlockBossFightUI::instance().inquire(); };
    links.editFormation = [](const std::string& formationKey, int page) {
        FormationState::goToFormation(formationKey, page, false, OptionTypes::FORMATION_SELECTION, true);
    };
    links.editMainFormation = FormationState::goToMainFormation;
    links.showMail = [] { MailUI::instance().showPanel(); };
    links.inquireDailyLogin = [] { return DailyLoginUI::instance().inquire(); };
    links.showProfile = [] { UserInfoUI::instance().showPanel(); };
    links.selectStage = [](const std::string& worldId, int stage) {
        StageSelectUI::instance().inquire(worldId, stage);
    };
    links.showUnitStats = [](const Dungeon::IFormationUnitGroup& group) { CharacterStatUI::instance().inquire(group); };
    links.showPopupOffers = [] { PopupBundleUI::instance().manualInquire(); };
    links.showMonthCardPromotion = [](const std::string& monthCardId) {
        MonthCardPromotionUI::instance().inquire(monthCardId);
    };
}

} // namespace

void registerPlayStates() {
    // The battle.
    addState<DungeonGameState>();
    addState<DungeonPreloadState>();

    // Heroes.
    addState<CharacterState>();

    // Formation.
    addState<FormationState>();

    // Summoning.
    addState<GachaState>();

    // Rewards.
    addState<AchievementState>();

    // Pets.
    addState<PetState>();

    // Account-wide powers.
    addState<TraitState>();
    addState<InfluenceState>();

    // The shop.
    addState<ShopState>();
    addState<MonthCardState>();

    // Inventory.
    addState<PotionState>();
    addState<DishState>();
    addState<GeneralGoodState>();

    // Codex.
    addState<CodexState>();

    // The kitchen.
    addState<DailyDishState>();

    // Relics.
    addState<RelicState>();

    // Side dungeons.
    addState<ChallengeState>();
    addState<SpecialDungeonState>();
    addState<SideDungeonDetailState>();
    addState<SideDungeonGameState>();
}

void attachUIs() {
    // Shared notices.
    attach<RewardNoticeUI>("UI/RewardNoticeUI");
    attach<TooltipUI>("UI/TooltipUI");
    attach<ConsumableRewardContentUI>("UI/ConsumableRewardContentUI");
    RewardDispatcher::setNoticePresenter(
        [](const RewardData& rewards) { return RewardNoticeUI::instance().inquire(rewards); });
    ShowTooltipOnButtonClick::setPresenter(
        [](const GameItemPtr& item) { TooltipUI::instance().inquire(tryItemAs<IDisplayableItem>(item)); });

    // Home and battle.
    attach<HomeMenuUI>("UI/HomeMenuUI");
    linkHomeScreen(); // the home screen shows only the buttons whose links are there as it is made
    attach<HomeUI>("UI/HomeUI");
    attach<PotionSettingUI>("UI/PotionSettingUI");
    DungeonGameState::initializeUI();

    // Dialogs.
    attach<BooleanRequestConfirmationUI>("UI/BooleanRequestConfirmationUI");
    attach<BossAppearUI>("UI/BossAppearUI");
    attach<BossSummonSettingUI>("UI/BossSummonSettingUI");
    attach<ConfirmCurrencyMessageUI>("UI/ConfirmCurrencyMessageUI");
    attach<InformationUI>("UI/InformationUI");
    attach<InGameLoadingUI>("UI/InGameLoadingUI");
    attach<JoystickUI>("UI/JoystickUI");
    attach<LoseUI>("UI/LoseUI");
    attach<DefeatNoticeUI>("UI/DefeatNoticeUI");
    attach<NewPlayerStoryUI>("UI/NewPlayerStoryUI");
    attach<StageCompleteUI>("UI/StageCompleteUI");
    attach<StageEntryUI>("UI/StageEntryUI");
    attach<UnlockBossFightUI>("UI/UnlockBossFightUI");
    attach<UnlockFormationSlotUI>("UI/UnlockFormationSlotUI");

    // Heroes.
    attach<CharacterUI>("UI/CharacterUI");
    attach<CharacterDetailUI>("UI/CharacterDetailUI");
    attach<CharacterAdvanceResultUI>("UI/CharacterAdvanceResultUI");
    attach<CharacterAdvanceAllResultUI>("UI/CharacterAdvanceAllResultUI");
    attach<CharacterResetLevelUI>("UI/CharacterResetLevelUI");
    attach<CharacterStoryUI>("UI/CharacterStoryUI");
    attach<CharacterStatUI>("UI/CharacterStatUI");
    attach<NewCharacterUI>("UI/NewCharacterUI");
    attach<AccessoryUI>("UI/AccessoryUI");
    WidgetLinks::instance().showCharacter = [](const std::string& characterId) {
        CharacterDetailUI::instance().inquireTooltip(characterId).onFailure([] {});
    };

    // Formation and stages.
    attach<FormationUI>("UI/FormationUI");
    FormationState::initializeUI();
    WidgetLinks::instance().inspectCharacters = [](std::vector<std::string> characterIds, int index) {
        const std::string characterId = characterIds.at(index);
        CharacterDetailUI::instance().inspect(std::move(characterIds), index, characterId).onFailure([] {});
    };
    WidgetLinks::instance().closeCharacter = [] { CharacterDetailUI::instance().abortIfShown(); };
    attach<StageSelectUI>("UI/StageSelectUI");

    // Summoning.
    attach<GachaDropRateUI>("UI/GachaDropRateUI");
    attach<GachaUI>("UI/GachaUI");
    attach<GachaResultUI>("UI/GachaUI/GachaResultUI");
    attach<UnlockGachaLevelUI>("UI/UnlockGachaLevelUI");
    GachaResultUI::setCharacterPresenter([](const std::string& characterId, bool isNew) {
        return NewCharacterUI::instance().inquire(characterId, isNew);
    });
    auto& links = WidgetLinks::instance();
    if (!links.showInformation)
        links.showInformation = [](const LocalizationKey& title, const LocalizationKey& text) {
            InformationUI::instance().inquire(title.toStringOrEmpty(), text.toStringOrEmpty());
        };
    if (!links.closeCharacter)
        links.closeCharacter = [] { CharacterDetailUI::instance().abortIfShown(); };
    GachaUtil::setPresenter({
        .confirm =
            [](const GachaUtil::Question& question) {
                return BooleanRequestConfirmationUI::instance().show(
                    question.title.toStringOrEmpty(), question.message.toStringOrEmpty(),
                    question.confirm.toStringOrEmpty(), question.cancel.toStringOrEmpty());
            },
        .goToShop =
            [](const std::string& shopTab) {
                ShopState::goToShop(tryParseEnum<ShopUI::Type>(shopTab).value_or(ShopUI::Type::Basic));
            },
    });

    // Rewards and profile.
    attach<AchievementUI>("UI/AchievementUI");
    attach<AchievementCategoryEnquiryUI>("UI/AchievementCategoryEnquiryUI");
    WidgetLinks::instance().showAchievementCategory = [](const std::string& categoryId) {
        AchievementCategoryEnquiryUI::instance().inquire(categoryId);
    };
    attach<DailyLoginUI>("UI/DailyLoginUI");
    attach<EditUserIconUI>("UI/HomeUI/ChangeIconOverFrameUI");
    attach<EditUserNameUI>("UI/ChangeNameOverframeUI");
    attach<MailUI>("UI/MailUI");
    attach<OfflineRewardUI>("UI/OfflineRewardUI");
    attach<RatingUI>("UI/RatingUI");
    attach<UserInfoUI>("UI/HomeUI/PlayerInfoPopupUI");
    DailyLoginUI::instance().preloadPanels();

    // Pets.
    attach<PetAdvanceAllResultUI>("UI/PetAdvanceAllResultUI");
    attach<PetAdvanceResultUI>("UI/PetAdvanceResultUI");
    attach<PetCollectionEffectUI>("UI/VuzidarozUI/PetCollectionEffectUI");
    attach<PetUI>("UI/VuzidarozUI/PetUI");
    WidgetLinks::instance().showItem = [](const GameItemPtr& item) {
        TooltipUI::instance().inquire(tryItemAs<IDisplayableItem>(item));
    };

    // Account-wide powers.
    attach<TraitUI>("UI/TraitUI");
    attach<TraitUpgradeConfirmUI>("UI/TraitUpgradeConfirmUI");
    attach<TraitUpgradeResultUI>("UI/TraitUpgradeResultUI");
    attach<InfluenceUI>("UI/InfluenceUI");
    InfluenceState::initializeUI();

    // The shop.
    attach<ShopUI>("UI/ShopUI/ShopUI");
    attach<PurchaseWindowUI>("UI/PurchaseWindowUI");
    attach<PopupBundleUI>("UI/PopupBundleUI");
    attach<AllBundlePopupUI>("UI/AllBundlePopupUI");
    attach<MonthCardUI>("UI/MonthCardUI");
    attach<MonthCardPromotionUI>("UI/MonthCardPromotionUI");

    // Inventory.
    attach<InventoryUI>("UI/InventoryUI");
    attach<InventoryConsumeUI>("UI/InventoryConsumeUI");
    attach<InventoryConsumeSelectRewardUI>("UI/InventoryConsumeSelectRewardUI");
    HomeLinks::instance().showInventory = [] { GameStateMachine::instance().goToState(GameStateID::UI_Potion); };

    // Codex.
    attach<CodexUI>("UI/CodexUI/CodexUI");
    attach<CodexDetailUI>("UI/CodexUI/CodexDetailUI");
    attach<CodexAllEffectsUI>("UI/CodexUI/CodexAllEffectsUI");

    // The kitchen.
    attach<DailyDishUI>("UI/DailyDishUI");
    HomeLinks::instance().showDailyDish = [] { GameStateMachine::instance().goToState(GameStateID::UI_DailyDish); };

    // Relics.
    attach<RelicDropRateUI>("UI/RelicDropRateUI");
    attach<RelicSummonLevelUpUI>("UI/RelicLevelUpUI");
    attach<RelicUI>("UI/RelicUI");
    attach<RelicUpgradeResultUI>("UI/RelicUpgradeResultUI");

    // Settings.
    attach<SettingUI>("UI/SettingUI");
    HomeLinks::instance().showSettings = [] { SettingUI::instance().showPanel(); };
    Platform::OnlinePlatformService::instance().setQuestion([](const std::string& title, const std::string& message) {
        return BooleanRequestConfirmationUI::instance().show(title, message);
    });

    // Side dungeons.
    attach<ChallengeUI>("UI/ChallengeUI");
    attach<SpecialDungeonUI>("UI/SpecialDungeonUI");
    attach<SideDungeonDetailUI>("UI/SideDungeonDetailUI");
    attach<SideDungeonCombatUI>("UI/SideDungeonCombatUI");
    attach<SideDungeonSweepUI>("UI/SideDungeonSweepUI");
    attach<SideDungeonVictoryUI>("UI/SideDungeonVictoryUI");
    attach<SideDungeonFirstClearRewardUI>("UI/SideDungeonFirstClearRewardUI");
    SideDungeonDetailState::initializeUI();

    // The guide's pointers.
    attach<Tutorial::GuideUI>("UI/GuideUI");
}

} // namespace Kelvo::Marchfall
