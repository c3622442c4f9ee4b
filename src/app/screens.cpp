#include "app/screens.h"

#include "core/enum_names.h"
#include "framework/daily_login/daily_login_controller.h"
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
#include "game/screens/states/views_ahead.h"
#include "game/screens/traits/trait_popups.h"
#include "game/screens/traits/trait_ui.h"
#include "game/screens/widgets/item_popups.h"
#include "game/screens/widgets/widget_links.h"
#include "game/tutorial/guide_ui.h"
#include "platform/login/online_platform_service.h"
#include "ui/panels/close_popup.h"
#include "ui/panels/ui_root.h"

#include <optional>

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
class GameHomeLinks final : public HomeLinks {
public:
    Future<bool> askYesNo(const LocalizationKey& title, const LocalizationKey& message) override {
        Future<bool> answer = BooleanRequestConfirmationUI::instance().show(title.localized(), message.localized());
        questionAsked = answer;
        return answer;
    }
    void closeQuestion() override { BooleanRequestConfirmationUI::instance().hidePanel(); }

    void selectStage(const std::string& worldId, int stage) override {
        StageSelectUI::instance().inquire(worldId, stage);
    }
    void bossSummonSettings() override { BossSummonSettingUI::instance().showPanel(); }
    void unlockBossFight() override { UnlockBossFightUI::instance().inquire(); }
    void showUnitStats(const Dungeon::IFormationUnitGroup& group) override {
        CharacterStatUI::instance().inquire(group);
    }
    void editFormation(const std::string& formationKey, int page) override {
        FormationState::goToFormation(formationKey, page, false, OptionTypes::FORMATION_SELECTION, true);
    }
    void editMainFormation(int page) override { FormationState::goToMainFormation(page); }

    void showSettings() override { SettingUI::instance().showPanel(); }
    void showMail() override { MailUI::instance().showPanel(); }
    Future<bool> inquireDailyLogin() override {
        Future<bool> shown = DailyLoginUI::instance().inquire();
        calendarsShown = shown;
        return shown;
    }
    void showProfile() override { UserInfoUI::instance().showPanel(); }
    void showPopupOffers() override { PopupBundleUI::instance().manualInquire(); }
    void showMonthCardPromotion(const std::string& monthCardId) override {
        MonthCardPromotionUI::instance().inquire(monthCardId);
    }
    void showInventory() override { GameStateMachine::instance().goToState(GameStateID::UI_Potion); }
    void showDailyDish() override { GameStateMachine::instance().goToState(GameStateID::UI_DailyDish); }

    // Those that a popup of home opens over it first. The calendars go only when home's button showed them: those of
    // the start-up's claim are the start-up's, whose next steps wait for their answer.
    void closePopups() override {
        // Each close answers one calendar and brings up the next of the same showing, if any.
        if (calendarsShown && !calendarsShown->isCompleted()) {
            for (int left = DailyLoginController::instance().availableCalendars()->count();
                 left > 0 && !calendarsShown->isCompleted() && isPopupUp<DailyLoginUI>(); --left)
                DailyLoginUI::instance().hidePanel();
        }
        // The item tooltip tells of something on home, in one of its popups or in the frame's purse, and is in front of
        // them all. The reward notice stays: it tells of what the player has just got, and is answered once seen.
        closePopupIfUp<TooltipUI>();
        // So does a hint that came over one of them, such as that of an offer's item in the purchase window.
        closePopupIfUp<InformationUI>();
        // The question is shared with the other screens: only one that home asked, and that is still open, goes.
        if (questionAsked && !questionAsked->isCompleted() && isPopupUp<BooleanRequestConfirmationUI>())
            closeQuestion();
        closePopupIfUp<EditUserNameUI>();
        closePopupIfUp<EditUserIconUI>();
        closePopupIfUp<UserInfoUI>();
        closePopupIfUp<PurchaseWindowUI>();
        closePopupIfUp<MonthCardPromotionUI>();
        closePopupIfUp<AllBundlePopupUI>();
        closePopupIfUp<PopupBundleUI>();
        closePopupIfUp<CharacterStatUI>();
        // The hero's page that the fighter's stats lead to, which the screens of the heroes close as they are left too.
        if (CharacterDetailUI::hasInstance())
            CharacterDetailUI::instance().abortIfShown();
        closePopupIfUp<BossSummonSettingUI>();
        closePopupIfUp<MailUI>();
        closePopupIfUp<SettingUI>();
    }

private:
    std::optional<Future<bool>> calendarsShown; // the showing that home's button asked for last
    std::optional<Future<bool>> questionAsked;  // home's latest yes or no question
};

/// Where a tap on a widget leads.
class GameWidgetLinks final : public WidgetLinks {
public:
    void showCharacter(const std::string& characterId) override {
        CharacterDetailUI::instance().inquireTooltip(characterId).onFailure([] {});
    }
    void showInformation(const LocalizationKey& title, const LocalizationKey& text) override {
        InformationUI::instance().inquire(title.toStringOrEmpty(), text.toStringOrEmpty());
    }
    void inspectCharacters(std::vector<std::string> characterIds, int index) override {
        const std::string characterId = characterIds.at(index);
        CharacterDetailUI::instance().inspect(std::move(characterIds), index, characterId).onFailure([] {});
    }
    void closeCharacter() override { CharacterDetailUI::instance().abortIfShown(); }
    Future<bool> presentSummonedCharacter(const std::string& characterId, bool isNew) override {
        return NewCharacterUI::instance().inquire(characterId, isNew);
    }
    void showAchievementCategory(const std::string& category) override {
        AchievementCategoryEnquiryUI::instance().inquire(category);
    }
    void showItem(const GameItemPtr& item) override {
        TooltipUI::instance().inquire(tryItemAs<IDisplayableItem>(item));
    }
};

/// The gacha's question before it leads to the shop.
class GameGachaPresenter final : public GachaUtil::Presenter {
public:
    Future<bool> confirm(const GachaUtil::Question& question) override {
        return BooleanRequestConfirmationUI::instance().show(
            question.title.toStringOrEmpty(), question.message.toStringOrEmpty(), question.confirm.toStringOrEmpty(),
            question.cancel.toStringOrEmpty());
    }
    void goToShop(const std::string& shopTab) override {
        ShopState::goToShop(tryParseEnum<ShopUI::Type>(shopTab).value_or(ShopUI::Type::Basic));
    }
};

/// The shared notices: the reward notice and the item tooltip.
class GameNotices final : public RewardDispatcher::NoticePresenter, public ShowTooltipOnButtonClick::Presenter {
public:
    Future<bool> inquire(const RewardData& rewards) override { return RewardNoticeUI::instance().inquire(rewards); }
    void show(const GameItemPtr& item) override { TooltipUI::instance().inquire(tryItemAs<IDisplayableItem>(item)); }
};

/// Where the screens lead out of their own part of the game. Before any screen is made.
void installLinks() {
    HomeLinks::setActive(std::make_shared<GameHomeLinks>());
    WidgetLinks::setActive(std::make_shared<GameWidgetLinks>());
    GachaUtil::setPresenter(std::make_shared<GameGachaPresenter>());
    const auto notices = std::make_shared<GameNotices>();
    RewardDispatcher::setNoticePresenter(notices);
    ShowTooltipOnButtonClick::setPresenter(notices);
}

/// The views that a tap on a screen opens and that no screen makes ahead itself: the home screen's stage list,
/// settings and a fighter's stats, a hero's page from the lists of heroes, and the screens behind the menu bar's tabs.
/// A hero's page has its pictures ordered ahead too: its halo and the hero's portrait are large beside the lists'.
/// The defeat popup, a boss win's popup and the banner of the boss that steps up come up by themselves over the home
/// screen's battle, and the notice of a defeat behind another screen as the player comes back, first of them: a view
/// that loaded as it came would have its first frame under the small loading overlay, which takes a press meant for
/// its buttons, or for the home screen's beneath a banner that takes none.
/// The reward notice of the guide's quests, the notice that the boss can now be challenged, which follows the reward
/// notice of the guide's first quest, and the item tooltip open from home's buttons too; the boss's notice only while
/// it is still to come.
/// Home brings up the joystick with its first frame, the stage's banner as its battle starts, the login's calendar
/// after that and the rewards of the time away after the calendar, all before it could settle: those are made as the
/// stage that comes before home loads, behind its curtain.
void leadViewsAhead() {
    ViewsAhead& ahead = ViewsAhead::instance();
    ahead.lead(GameStateID::UI_Home, {&LoseUI::instance(), &StageCompleteUI::instance(), &BossAppearUI::instance(),
                                      &DefeatNoticeUI::instance(), &RewardNoticeUI::instance(),
                                      &UnlockBossFightUI::instance(), &StageSelectUI::instance(),
                                      &SettingUI::instance(), &CharacterStatUI::instance(), &TooltipUI::instance()});
    ahead.makeOnlyWhile(UnlockBossFightUI::instance(), [] { return UnlockBossFightUI::instance().mayComeYet(); });
    for (const GameStateID heroes : {GameStateID::UI_Character, GameStateID::UI_Formation}) {
        ahead.lead(heroes, {&CharacterDetailUI::instance(), &PetUI::instance()});
        ahead.leadPictures(heroes, {&CharacterDetailUI::instance()});
    }
    ahead.leadOnEntry(GameStateID::DUNGEON_PRELOAD, {&JoystickUI::instance(), &StageEntryUI::instance(),
                                                     &DailyLoginUI::instance(), &OfflineRewardUI::instance()});
    ahead.lead(GameStateID::UI_Codex, {&PetUI::instance()});
    for (const GameStateID powers : {GameStateID::UI_Traits, GameStateID::UI_Influence})
        ahead.lead(powers, {&RelicUI::instance()});
    ahead.follow(GameStateMachine::instance());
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
    installLinks();

    // Shared notices.
    attach<RewardNoticeUI>("UI/RewardNoticeUI");
    attach<TooltipUI>("UI/TooltipUI");
    attach<ConsumableRewardContentUI>("UI/ConsumableRewardContentUI");

    // Home and battle.
    attach<HomeMenuUI>("UI/HomeMenuUI");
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

    // Formation and stages.
    attach<FormationUI>("UI/FormationUI");
    FormationState::initializeUI();
    attach<StageSelectUI>("UI/StageSelectUI");

    // Summoning.
    attach<GachaDropRateUI>("UI/GachaDropRateUI");
    attach<GachaUI>("UI/GachaUI");
    attach<GachaResultUI>("UI/GachaUI/GachaResultUI");
    attach<UnlockGachaLevelUI>("UI/UnlockGachaLevelUI");

    // Rewards and profile.
    attach<AchievementUI>("UI/AchievementUI");
    attach<AchievementCategoryEnquiryUI>("UI/AchievementCategoryEnquiryUI");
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
    PopupBundleUI::instance().prepareViewWhenOffersCome();
    attach<AllBundlePopupUI>("UI/AllBundlePopupUI");
    attach<MonthCardUI>("UI/MonthCardUI");
    attach<MonthCardPromotionUI>("UI/MonthCardPromotionUI");

    // Inventory.
    attach<InventoryUI>("UI/InventoryUI");
    attach<InventoryConsumeUI>("UI/InventoryConsumeUI");
    attach<InventoryConsumeSelectRewardUI>("UI/InventoryConsumeSelectRewardUI");

    // Codex.
    attach<CodexUI>("UI/CodexUI/CodexUI");
    attach<CodexDetailUI>("UI/CodexUI/CodexDetailUI");
    attach<CodexAllEffectsUI>("UI/CodexUI/CodexAllEffectsUI");

    // The kitchen.
    attach<DailyDishUI>("UI/DailyDishUI");

    // Relics.
    attach<RelicDropRateUI>("UI/RelicDropRateUI");
    attach<RelicSummonLevelUpUI>("UI/RelicLevelUpUI");
    attach<RelicUI>("UI/RelicUI");
    attach<RelicUpgradeResultUI>("UI/RelicUpgradeResultUI");

    // Settings.
    attach<SettingUI>("UI/SettingUI");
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

    leadViewsAhead();
}

} // namespace Kelvo::Marchfall
