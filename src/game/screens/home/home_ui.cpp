/*
 * Builds the home screen once and then ties it to one world at a time. The constructor wires what
 * does not depend on a world: menu buttons, offers, options, the profile card. The quest guide and
 * the effect list are derived from observable maps of the controllers, filtered, sorted and mapped
 * to elements. bind attaches a WorldInstance, and from then on its state changes run through
 * onWorldStateChanged, which drives the boss panel, the tooltips, the boss buttons and the stage
 * display. Subscriptions live in member registrations, so a method that can run again has to drop
 * or replace the old ones first. Navigation to other screens goes through HomeLinks.
 */
#include "game/screens/home/home_ui.h"

#include "core/events/smart_event.h"
#include "core/futures/future.h"
#include "core/numbers/big_int_float.h"
#include "core/observable/collections.h"
#include "core/singleton.h"
#include "core/text/format.h"
#include "core/text/strings.h"
#include "core/time/date_time.h"
#include "core/views/views.h"
#include "core/views/windows.h"
#include "framework/economy/reward_data.h"
#include "framework/economy/reward_dispatcher.h"
#include "framework/formation/formation_controller.h"
#include "framework/levels/level_record.h"
#include "framework/options/options_controller.h"
#include "framework/player_data/player_save_service.h"
#include "framework/profile/user_profile_controller.h"
#include "framework/quest/quest_controller.h"
#include "framework/shop/popup_package_controller.h"
#include "framework/subscription/subscription_controller.h"
#include "framework/tables/records/quest_info.h"
#include "framework/tutorial/tutorial_event_manager.h"
#include "game/battle/enemies/boss_camp.h"
#include "game/battle/enemies/boss_controller.h"
#include "game/battle/formation/unit_formation_controller.h"
#include "game/battle/formation/unit_group.h"
#include "game/battle/world/dungeon_manager.h"
#include "game/battle/world/world_instance.h"
#include "game/features/achievements/periodic_achievements.h"
#include "game/features/consumables/consumable_controller.h"
#include "game/features/dishes/daily_dish_controller.h"
#include "game/features/display/extra_data_property.h"
#include "game/features/display/system_message.h"
#include "game/features/heroes/lobby_portrait.h"
#include "game/features/notifications/notification_path.h"
#include "game/features/shop/subscription_offers.h"
#include "game/features/stages/stage_boss.h"
#include "game/features/stages/stage_param.h"
#include "game/info/battle_texts.h"
#include "game/info/character_info.h"
#include "game/info/consumable_info.h"
#include "game/info/consumable_texts.h"
#include "game/info/enemy_info.h"
#include "game/info/periodic_achievement_info.h"
#include "game/info/shop_catalog_info.h"
#include "game/info/stage_info.h"
#include "game/screens/home/formation_slot_sequence.h"
#include "game/screens/home/home_links.h"
#include "game/screens/home/potion_ui.h"
#include "game/screens/widgets/cell.h"
#include "game/stats/unit_stat_component.h"
#include "runtime/scheduler/schedulers.h"
#include "runtime/time/synchronized_time.h"
#include "ui/core/property_value_enum.h"

namespace Kelvo::Marchfall::UI {

using namespace Dungeon;

namespace {

// The tooltips' finish callbacks compare the finished clip with this same constant, so the name
// that starts the clip and the name that is tested must stay one.
constexpr std::string_view ANIM_SHOW = "show";
constexpr std::string_view ANIM_HIDE = "hide";
constexpr const char* guideQuestGroup = "guide";

// Cut off at zero, so an expiry that has passed gives 0 and not a negative time: 30 seconds ahead
// gives 30, 5 seconds ago gives 0.
double secondsUntil(DateTime time) {
    return std::max(0.0, (time - SynchronizedTime::now()).totalSeconds());
}

} // namespace

// ---- Boss panel ----

HomeUI::BossInfoElement::BossInfoElement() {
    // The stats start closed. The button flips the current state, and an opening also goes back to
    // the top, so an earlier scroll position is not kept.
    statInfo.setEnabled(false);
    infoButton.setLeftClick([this] {
        const bool open = !statInfo.enabled();
        statInfo.setEnabled(open);
        if (open)
            statInfo.scrollToTop();
    });
}

// Runs when the world enters FightBoss. The timer is set before the camp is looked up, so it works
// for a world without a camp too; name, health and counts are then left as they are.
void HomeUI::BossInfoElement::onStartBossFight(WorldInstance& world) {
    // The handlers below are added to this group, so the old ones have to go first, or a second
    // start would leave two sets writing to the same labels.
    worldRegs.unregister();
    statInfo.setEnabled(false);
    setBossFightTimer(world);
    BossCamp* camp = world.bossCamp();
    if (!camp)
        return;
    // The boss on display now is set directly, and the handler passes on later changes. It may
    // hand over null, which setBoss accepts.
    setBoss(camp->displayBoss().getValue());
    worldRegs += camp->displayBoss().explicitHandle([this](BossController* boss) { setBoss(boss); });
    const auto counts = camp->currentBossCountMap();
    // The filter lets all types through; updateCurrentBossCount picks out the two that have a
    // label.
    worldRegs += counts->monitor([](const EnemyType&) { return true; },
                                 [this](const EnemyType& type, const int& count, const int& previous) {
                                     updateCurrentBossCount(type, count, previous);
                                 });
    // Keeps the count map alive together with its monitor, since the local pointer ends with this
    // method.
    worldRegs += Registration::holding(counts);
    const int bosses = camp->getBossCount(EnemyType::Boss);
    const int minions = camp->getBossCount(EnemyType::BossEnemy);
    // Visibility is decided here, from the counts at the start; later changes touch just the
    // labels. With 1 boss and 0 minions the minion count stays hidden for the fight, while a boss
    // count that falls to 0 stays visible and reads 0.
    bossCount.setEnabled(bosses > 0);
    enemyCount.setEnabled(minions > 0);
    bossCount.setLabel(bosses);
    enemyCount.setLabel(minions);
}

// The limit is read once, and each update sets the fill to remaining / limit: 15 of 60 seconds
// gives 0.25. A limit of zero or less gives an empty bar instead of a division by zero, and a
// negative remaining time counts as 0. The subscription joins worldRegs, so this has to run after
// that group was cleared.
void HomeUI::BossInfoElement::setBossFightTimer(WorldInstance& world) {
    const float limit = StageBoss::getTimeLimit(world.currentStage().stageInfo());
    timer.setFill(1);
    worldRegs += world.onTimerUpdateEvent().subscribe(
        [this, limit](float remaining) { timer.setFill(limit > 0 ? std::max(0.f, remaining / limit) : 0.f); });
}

// The boss's handlers have a group of their own because the displayed boss can change during a
// fight while the world's handlers go on. The group is dropped before the checks, so after a null
// or rejected boss the panel keeps its last content but follows nobody.
void HomeUI::BossInfoElement::setBoss(BossController* boss) {
    bossRegs.unregister();
    if (!boss)
        return;
    const EnemyInfo* info = EnemyInfo::manager().tryGetValue(boss->enemyId());
    // An enemy without an info record, or of another type such as BossEnemy, does not take over
    // the panel.
    if (!info || info->type != EnemyType::Boss)
        return;
    bossRegs += localizeProperty(*this, displayNameLabel, info->texts->displayName);
    showHealth(*boss);
    statInfo.setStat(boss->stat(), 1);
    // The handlers reach the boss through a PooledRef and test it each time, so a late change does
    // nothing once the reference no longer holds.
    const PooledRef<BossController> shown(boss);
    const auto reshow = [this, shown] {
        if (shown)
            showHealth(*shown);
    };
    // The fraction depends on both values, so a change of either the current or the maximum health
    // has to redraw it.
    bossRegs += boss->stat().CurrentHealth().explicitHandle([reshow](const BigInt&) { reshow(); });
    bossRegs += boss->stat().MaxHealth.onValueChangeEvent().subscribe([reshow](const auto&) { reshow(); });
}

// Health is a BigInt, and a whole-number division would lose the fraction, so both sides become
// BigIntFloat first. One fraction feeds the bar and the text, which keeps them in step: 0.25 fills
// a quarter and reads as 25 percent.
void HomeUI::BossInfoElement::showHealth(const BossController& boss) {
    const float fraction = BigIntFloat::divideToFloat01(BigIntFloat(boss.stat().CurrentHealth().getValue()),
                                                        BigIntFloat(boss.stat().MaxHealth.finalValue()));
    healthBar.setFill(fraction);
    setProperty("health", formatNumber(fraction, "P0"));
}

void HomeUI::BossInfoElement::updateCurrentBossCount(EnemyType type, int count, int) {
    if (type == EnemyType::BossEnemy)
        enemyCount.setLabel(count);
    else if (type == EnemyType::Boss)
        bossCount.setLabel(count);
}

// Drops both groups, so nothing writes to the panel after the fight. What it shows stays until the
// next start.
void HomeUI::BossInfoElement::onEndBossFight() {
    bossRegs.unregister();
    worldRegs.unregister();
}

void HomeUI::RewardDataTooltipElement::setReward(const RewardData& rewardData) {
    // Emptied first, so the rewards replace those of the last notice and do not pile up.
    rewardList.clearSequence();
    rewardList.addRange(rewardData.rewards());
}

// ---- Quest guide ----

HomeUI::ItemButtonElement::ItemButtonElement(const ActiveQuestRecord& record) {
    type.setCurrentState(Type::Quest);
    setRecord(record);
    // The guide's buttons carry the quest's index; the two achievement constructors blank the
    // property.
    setProperty("index", std::to_string(record.questInfo().index));
}

HomeUI::ItemButtonElement::ItemButtonElement(const ClaimableRecord& record, Type kind) {
    type.setCurrentState(kind);
    // Any kind but WeeklyAchievement takes the daily controller. The cast gives both branches the
    // common base type; without it the two controller classes would not fit into one conditional
    // expression.
    PeriodicAchievementController& controller =
        kind == Type::WeeklyAchievement
            ? static_cast<PeriodicAchievementController&>(WeeklyAchievementController::instance())
            : DailyAchievementController::instance();
    setRecord(record, controller);
    setProperty("index", "");
}

HomeUI::ItemButtonElement::ItemButtonElement(const RepeatedAchievementRecord& record) {
    type.setCurrentState(Type::RepeatedAchievement);
    setRecord(record);
    setProperty("index", "");
}

// The boss fight is unlocked when the notice completes, but the save is requested at once and does
// not wait for the player.
void HomeUI::ItemButtonElement::showRewardNotice(const RewardData& rewardData) {
    RewardDispatcher::mapWithNotice(rewardData).onComplete([] { HomeLinks::active().unlockBossFight(); });
    PlayerSaveService::executeAutoSave();
}

// Makes up to five candidates, one per source, and joins them in order of urgency: finished guide
// quest, daily, weekly, repeated, unfinished guide quest. The first that exists becomes the
// button. With no finished quest and no daily claim, but a weekly and a repeated one due, the
// weekly one is shown. As the sources are observable, the choice follows their changes.
HomeUI::AchievementQuestSubUIElement::AchievementQuestSubUIElement() {
    using Ptr = std::shared_ptr<ItemButtonElement>;
    // Sorted by index, with the quest id to settle ties, so that the first quest is well defined.
    const auto guide = QuestController::instance()
                           .activeQuestMap()
                           ->values()
                           ->filterBy([](const ActiveQuestRecord& r) { return r.groupId() == guideQuestGroup; })
                           ->sortBy([](const ActiveQuestRecord& r) { return r.questInfo().index; },
                                    [](const ActiveQuestRecord& r) { return r.questId; });
    const auto quest = [](const ActiveQuestRecord& r) { return std::make_shared<ItemButtonElement>(r); };
    using Type = ItemButtonElement::Type;
    // The test for achievementInfo has to come before the sort, which reads the order through that
    // pointer. The lowest order wins, then the lowest id.
    const auto claimable = [](const PeriodicAchievementController& controller, Type kind) {
        return controller.achievementSet()
            ->values()
            ->filterBy([](const ClaimableRecord& r) { return r.isClaimable() && r.achievementInfo; })
            ->sortBy([](const ClaimableRecord& r) { return r.achievementInfo->order; }, &ClaimableRecord::id)
            ->takeFirst()
            ->map([kind](const ClaimableRecord& r) { return std::make_shared<ItemButtonElement>(r, kind); });
    };
    // Looks for the first finished quest, not at the first quest alone: with quest 3 open and
    // quest 4 finished, quest 4 is offered for its claim.
    const SeqPtr<Ptr> completedQuest = guide->takeFirst(&ActiveQuestRecord::isCompleted)->map(quest);
    const SeqPtr<Ptr> daily = claimable(DailyAchievementController::instance(), Type::DailyAchievement);
    const SeqPtr<Ptr> weekly = claimable(WeeklyAchievementController::instance(), Type::WeeklyAchievement);
    const SeqPtr<Ptr> repeated =
        RepeatedAchievementController::instance()
            .achievementSet()
            ->values()
            ->filterBy([](const RepeatedAchievementRecord& r) { return r.isCompleted; })
            ->sortBy([](const RepeatedAchievementRecord& r) { return r.achievementInfo().order; },
                     &RepeatedAchievementRecord::achievementId)
            ->takeFirst()
            ->map([](const RepeatedAchievementRecord& r) { return std::make_shared<ItemButtonElement>(r); });
    // Stands last in the join below, so an open quest appears just when nothing can be claimed.
    const SeqPtr<Ptr> nextQuest =
        guide->takeFirst([](const ActiveQuestRecord& r) { return !r.isCompleted; })->map(quest);
    setSequence(completedQuest->join({daily, weekly, repeated, nextQuest})->takeLeft(1));
}

// ---- Effects ----

HomeUI::PlayerEffectElement::ItemElement::ItemElement(const std::string& templateId, const std::string& recordId) {
    const ConsumableInfo& info = ConsumableInfo::manager().at(templateId);
    icon.setSpriteName(info.iconName);
    languageReg = RegistrationGroup{localizeProperty(*this, displayNameLabel, info.texts->displayName),
                                    localizeProperty(*this, descriptionLabel, info.texts->description)};
    const auto record = ConsumableController::instance().consumableRecordMap()->tryGetValue(recordId);
    // A record that is gone counts as no time left, and the timer below is then set to 0 instead
    // of following an expiry.
    const double remaining = record ? secondsUntil(record->expiryTime) : 0;
    const std::optional<int> duration = ExtraDataProperty::tryGetDuration(info.extraData);
    timer.setEnabled(true);
    // The duration comes from the item's extra data if it has one, else from the time left now.
    // With 150 seconds left, a dish of 600 seconds is measured against 600; without a duration it
    // is measured against 150 and so starts as full.
    timer.setDuration(duration ? *duration : remaining);
    if (record)
        timer.followUntil(record->expiryTime);
    else
        timer.updateRemaining(0);
    timer.setActive(true);
}

// The daily dish counterpart: its table always supplies the duration, so no fallback is needed. A
// missing record again gives a timer at 0.
HomeUI::PlayerEffectElement::ItemElement::ItemElement(const std::string& dishId) {
    const DailyDishInfo& info = DailyDishInfo::manager().at(dishId);
    icon.setSpriteName(info.iconName);
    languageReg = RegistrationGroup{localizeProperty(*this, displayNameLabel, info.texts->displayName),
                                    localizeProperty(*this, descriptionLabel, info.texts->description)};
    const auto record = DailyDishController::instance().dailyDishMap()->tryGetValue(dishId);
    timer.setEnabled(true);
    timer.setDuration(info.durationSeconds);
    if (record)
        timer.followUntil(record->expiryTime());
    else
        timer.updateRemaining(0);
    timer.setActive(true);
}

namespace {

// Uses the default constructor of ItemElement and fills the inherited icon, labels and timer from
// the subscription table, which holds its texts directly and not under a texts record.
class SubscriptionItemElement final : public HomeUI::PlayerEffectElement::ItemElement {
public:
    explicit SubscriptionItemElement(const SubscriptionRecord& record) {
        const SubscriptionDisplayInfo& info = SubscriptionDisplayInfo::manager().at(record.subscriptionId);
        icon.setSpriteName(info.iconName);
        languageReg = RegistrationGroup{localizeProperty(*this, displayNameLabel, info.displayName),
                                        localizeProperty(*this, descriptionLabel, info.description)};
        timer.setEnabled(false);
        timer.startUntil(record.expireAt);
    }
};

/// A running effect to be listed by its expiry.
struct TimedEffect {
    DateTime expiry;
    std::string id;
    bool isDish = false; ///< a daily dish rather than a consumable of the inventory
    // Compares expiry, id and kind, so a dish prolonged under the same id is a different value
    // from before.
    bool operator==(const TimedEffect&) const = default;
};

} // namespace

// Subscriptions come first and are not sorted by time. Consumables and daily dishes have different
// record types, so both are turned into TimedEffect, joined, and sorted together; the elements are
// made after the sort.
HomeUI::PlayerEffectElement::PlayerEffectElement() {
    using Ptr = std::shared_ptr<ItemElement>;
    // Starts closed. A click on an item opens the list, and onPanelShown closes it again. The
    // qualified name calls UIElement's own version directly.
    UIElement::setEnabled(false);
    const auto withClick = [this](Ptr element) {
        element->setLeftClick([this] { setEnabled(true); });
        return element;
    };
    // Null records must be filtered out here, because the map step dereferences the pointer
    // without a test.
    const SeqPtr<Ptr> subscriptions =
        SubscriptionController::instance()
            .subscriptions()
            ->values()
            ->filterBy([](const SubscriptionPtr& r) { return r && SubscriptionOffers::isShownAsEffect(*r); })
            ->map([withClick](const SubscriptionPtr& r) -> Ptr {
                return withClick(std::make_shared<SubscriptionItemElement>(*r));
            });
    const auto consumables = ConsumableController::instance()
                                 .consumableRecordMap()
                                 ->values()
                                 ->filterBy(&ConsumableController::isRunningDish)
                                 ->map([](const ConsumableRecord& r) {
                                     return TimedEffect{r.expiryTime, r.id, false};
                                 });
    const auto dishes = DailyDishController::instance()
                            .dailyDishMap()
                            ->values()
                            ->filterBy([](const DailyDishRecord& r) { return r.isActive(); })
                            ->map([](const DailyDishRecord& r) {
                                return TimedEffect{r.expiryTime(), r.dishId, true};
                            });
    // The soonest expiry comes first and equal times fall back to the id: a daily dish with 40
    // seconds left stands before a consumable with 90.
    const SeqPtr<Ptr> timed =
        consumables->join(dishes)
            ->sortBy(&TimedEffect::expiry, &TimedEffect::id)
            ->map([withClick](const TimedEffect& effect) -> Ptr {
                // The number of arguments picks the constructor. For a consumable the record's id
                // also serves as its template id, so it has to be a key of ConsumableInfo as well.
                return withClick(effect.isDish ? std::make_shared<ItemElement>(effect.id)
                                               : std::make_shared<ItemElement>(effect.id, effect.id));
            });
    const SeqPtr<Ptr> all = subscriptions->join(timed);
    list.setSequence(all);
}

// ---- Profile card ----

HomeUI::UserInfoButtonElement::UserInfoButtonElement() {
    button.setCurrentState(ActiveInactiveState::active);
    // Reads everything afresh, so a single handler can serve all the sources it is subscribed to
    // below.
    const auto show = [this] {
        const UserProfileController& profile = UserProfileController::instance();
        setProperty("name", profile.username());
        const LevelRecord level = profile.levelRecord();
        const std::optional<int> known = level.tryGetLevel();
        // Without a known level the text falls back to the index plus one, so index 0 reads as 1,
        // and the badge is hidden.
        const std::string levelText = std::to_string(known.value_or(level.levelIndex + 1));
        setProperty("level", levelText);
        levelBadge.setProperty("level", levelText);
        levelBadge.setEnabled(known.has_value());
        const CharacterInfo* hero = LobbyPortrait::tryGetHomeHero();
        portrait.setSpriteName(hero ? hero->iconName : "");
    };
    // The card also depends on formations, not on the profile alone: the selected formation and
    // the members of the default one lead to the same refresh, which looks up the home hero for
    // the portrait.
    profileReg =
        RegistrationGroup{UserProfileController::instance().profile()->onAnyChange(show),
                          OptionsController::instance().preferences()->monitor(OptionTypes::FORMATION_SELECTION, show),
                          FormationController::instance().getFormationGroup("default")->onAnyChange(show)};
    show();
    animationButton.setLeftClick([this] {
        // Read before the state is flipped: an active card is unfolded, so this click folds it,
        // sets it inactive and plays the hide clip.
        const bool folding = button.currentState() == ActiveInactiveState::active;
        button.setCurrentState(folding ? ActiveInactiveState::inactive : ActiveInactiveState::active);
        animation.playAnimation(folding ? ANIM_HIDE : ANIM_SHOW);
    });
}

// ---- The screen ----

HomeUI::HomeUI() : formation(add<FormationSlotSequence>("formation")), potion(add<PotionElement>("potion")) {
    // formation and potion are created in the initialiser list because the header just declares
    // their classes, and adding them needs the full types.
    setUpBattleButtons();
    setUpPrompts();
    setUpMonthCardPromotion();
    setUpMenuButtons();
    showMenuButtons();
}

// The two option buttons both show an option but act differently on a click: auto combat flips its
// option in place, while auto boss combat opens the summon settings and leaves the option to them.
void HomeUI::setUpBattleButtons() {
    autoBossCombatButton.setOption(OptionTypes::AUTO_BOSS_COMBAT);
    autoBossCombatButton.setLeftClick([] {
        TutorialEventManager::instance().triggerEvent("OnClickAutoBossCombat");
        HomeLinks::active().bossSummonSettings();
    });
    autoCombatButton.setOption(OptionTypes::AUTO_COMBAT);
    autoCombatButton.setLeftClick([] {
        TutorialEventManager::instance().triggerEvent("OnClickAutoCombat");
        OptionsController& options = OptionsController::instance();
        options.setAutoCombat(!options.autoCombat());
    });
    potionSettingButton.setLeftClick([] { PotionSettingUI::instance().showPanel(); });
    bossFailedReminder.setEnabled(false);
    stageEntryTooltip.setEnabled(false);
    rewardDataTooltip.setEnabled(false);
    // Both tooltips close themselves when their show clip ends. The name is tested so that the end
    // of another clip does not hide them.
    stageEntryTooltip.setFinishCallback([this](const std::string& clip) {
        if (clip == ANIM_SHOW)
            stageEntryTooltip.setEnabled(false);
    });
    rewardDataTooltip.setFinishCallback([this](const std::string& clip) {
        if (clip == ANIM_SHOW)
            rewardDataTooltip.setEnabled(false);
    });
}

/// What points the player at things to do: the profile card and the offers that are running.
void HomeUI::setUpPrompts() {
    userInfo.setLeftClick([] { HomeLinks::active().showProfile(); });
    // Sorted by expiry, then id, so index 0 is the offer that ends first.
    const auto popups = PopupPackageController::instance().activePopups()->sortBy(
        [](const PopupPackage& p) { return p.expiryTime; }, [](const PopupPackage& p) { return p.popupId(); });
    const auto showPopups = [this, popups] {
        const int count = popups->count();
        popupPackageButton.setEnabled(count > 0);
        // The first entry may be read just when there is one. With three offers ending in 10, 20
        // and 60 minutes, the timer runs towards 10 and the count reads 3.
        if (count > 0)
            popupPackageTimer.startUntil(popups->at(0).expiryTime);
        popupPackageButton.setProperty("count", std::to_string(count));
    };
    popupPackageReg = RegistrationGroup{popups->onAnyChange(showPopups), Registration::holding(popups)};
    // Sets the first state, as the subscription reports changes.
    showPopups();
    popupPackageButton.setLeftClick([] { HomeLinks::active().showPopupOffers(); });
}

// The card's id is read once. If there is none, the button is switched off here and no other
// method of the screen switches it on.
void HomeUI::setUpMonthCardPromotion() {
    const std::string monthCardId = SubscriptionOffers::getPromotedMonthCardId();
    if (monthCardId.empty()) {
        monthCardPromotionButton.setEnabled(false);
    } else {
        monthCardPromotionButton.setLeftClick(
            [monthCardId] { HomeLinks::active().showMonthCardPromotion(monthCardId); });
        // Whether the promotion is wanted is asked anew when the no-ads subscription changes, so
        // the button can come and go without a rebuild of the screen.
        const auto showPromotion = [this] {
            monthCardPromotionButton.setEnabled(SubscriptionOffers::isPromotionWanted());
        };
        monthCardPromotionReg = SubscriptionController::instance().subscriptions()->monitor(
            SubscriptionOffers::NO_ADS_SUBSCRIPTION_ID, showPromotion);
        showPromotion();
    }
}

void HomeUI::setUpMenuButtons() {
    sideButton.setNotificationPath(NotificationPath::PathConstraints::HomeUISideMenuPath());
    mailButton.setNotificationPath(NotificationPath::PathConstraints::MailPath());
    // Has no notification path like its neighbours, so its count is set to zero by hand.
    calendarButton.setNotification(0);
    settingButton.setLeftClick([] { HomeLinks::active().showSettings(); });
    mailButton.setLeftClick([] {
        TutorialEventManager::instance().triggerEvent("OnClickMail");
        HomeLinks::active().showMail();
    });
    calendarButton.setLeftClick([] {
        // The answer may come later. A toast appears when nothing was shown, so the tap does not
        // go unanswered; a failed request shows no toast.
        HomeLinks::active().inquireDailyLogin().onSuccess([](bool shown) {
            if (!shown)
                SystemMessage::trigger(SystemMessage::Type::Toast,
                                       LocalizationKey("HomeUI_NoDailyLoginMessage").localized());
        });
    });
    inventoryButton.setNotificationPath(NotificationPath::PathConstraints::InventoryGroupPath());
    inventoryButton.setLeftClick([] { HomeLinks::active().showInventory(); });
    dailyDishButton.setNotificationPath(NotificationPath::PathConstraints::DailyDishPath());
    dailyDishButton.setLeftClick([] { HomeLinks::active().showDailyDish(); });
}

// Runs at construction and again whenever the panel is shown, so a button that was disabled in
// between comes back.
void HomeUI::showMenuButtons() {
    for (NotificationButtonElement* button :
         {&settingButton, &mailButton, &calendarButton, &inventoryButton, &dailyDishButton})
        button->setEnabled(true);
    userInfo.setEnabled(true);
    autoBossCombatButton.setEnabled(true);
    skipBossButton.setEnabled(true);
    // The buttons of the side menu stand in the open here, so it has no button of its own.
    sideButton.setEnabled(false);
}

void HomeUI::initializeCallback(std::function<void(const std::string&, int)> formationButtonCallback) {
    formation.setFormationButtonCallback(std::move(formationButtonCallback));
}

// Called for each new world; the new callbacks and registrations take the place of the former
// ones. The clicks hold a PooledRef and test it, since a button can outlast the world it was bound
// to.
void HomeUI::bind(WorldInstance& world) {
    const PooledRef<WorldInstance> bound(&world);
    nextBossButton.setLeftClick([bound] {
        if (bound)
            bound->tryGoToState(WorldStateID::FightBoss);
    });
    skipBossButton.setLeftClick([bound] {
        if (bound)
            skipBoss(*bound);
    });
    reviveButton.setLeftClick([bound] {
        // Asked at the moment of the click, so a revival during a boss fight passes true and one
        // in the normal battle passes false.
        if (bound)
            bound->restartStage(bound->isInState(WorldStateID::FightBoss));
    });
    reviveButton.setCurrentState(ActiveInactiveState::inactive);
    const StageParam& stage = world.currentStage();
    // Copies the two values, so the click does not depend on the StageParam reference.
    const auto selectStage = [worldId = stage.worldId, number = stage.stage] {
        TutorialEventManager::instance().triggerEvent("OnClickSelectStage");
        HomeLinks::active().selectStage(worldId, number);
    };
    stageProgressButton.setLeftClick(selectStage);
    accumStageProgressButton.setLeftClick(selectStage);
    // The subscription below reports later transitions only, so the present mode and stage are set
    // by hand here and by onStageChanged.
    state.setCurrentState(world.isInState(WorldStateID::FightBoss) ? State::Boss : State::Normal);
    formation.setWorld(world, stage.formationKey);
    onStageChanged(stage);
    worldStateChangedReg =
        world.onAfterStateChangeFromTo().subscribe([this, bound](WorldStateID from, WorldStateID to) {
            if (bound)
                onWorldStateChanged(*bound, static_cast<int>(from), static_cast<int>(to));
        });
}

// Handles the state that was left before the one that is entered, and the order matters. Start to
// Complete first enables the boss buttons and then disables them, so they end disabled; a boss
// fight that follows another closes the old panel before the new one starts. States without a case
// keep the mode as it is.
void HomeUI::onWorldStateChanged(WorldInstance& world, int fromId, int toId) {
    const auto from = static_cast<WorldStateID>(fromId);
    const auto to = static_cast<WorldStateID>(toId);
    switch (from) {
    case WorldStateID::Complete: setBossButtons(false); break;
    case WorldStateID::FightBoss:
        bossInfo.onEndBossFight();
        stageEntryTooltip.setEnabled(false);
        rewardDataTooltip.setEnabled(false);
        break;
    // Leaving Start is the one transition that refreshes the stage display and makes the boss
    // buttons usable again.
    case WorldStateID::Start:
        onStageChanged(world.currentStage());
        setBossButtons(true);
        break;
    default: break;
    }
    switch (to) {
    case WorldStateID::Battle: state.setCurrentState(State::Normal); break;
    case WorldStateID::FightBoss:
        state.setCurrentState(State::Boss);
        bossInfo.onStartBossFight(world);
        bossFailedReminder.setEnabled(false);
        break;
    case WorldStateID::Complete: setBossButtons(false); break;
    default: break;
    }
}

// Changes whether the buttons react, not whether they are visible.
void HomeUI::setBossButtons(bool enable) {
    nextBossButton.setInteractable(enable);
    skipBossButton.setInteractable(enable);
}

// Called by bind and when the world leaves Start, so it has to be repeatable: it overwrites the
// labels and drops the old unit monitors before adding new ones.
void HomeUI::onStageChanged(const StageParam& currentStage) {
    const UnitFormationController& unitFormation = DungeonManager::getFormation();
    formation.setFormation(currentStage.formationKey, currentStage.formationPage, unitFormation.unitGroups(),
                           unitFormation.leaderIndex());

    const StageInfo& stageInfo = currentStage.stageInfo();
    const auto& stages = StageInfo::manager().getInfosByWorld(currentStage.worldId);
    // An empty list has no front or back to read. The list is taken to run from the world's lowest
    // stage to its highest.
    if (!stages.empty()) {
        const StageInfo& first = *stages.front();
        const StageInfo& last = *stages.back();
        // The two bars measure differently. In a world of stages 11 to 20, stage 13 stands at 3 of
        // 10 on this bar, whose minimum is 10, and at 13 of 20 on the accumulated one, which
        // starts from 0.
        stageProgressButton.updateMinMax(first.stage - 1, last.stage);
        stageProgressButton.setCurrent(currentStage.stage);
        accumStageProgressButton.updateMinMax(0, last.stage);
        accumStageProgressButton.setCurrent(stageInfo.stage);
        // Both bars show the boss of the world's last stage, while the icon below belongs to the
        // current stage. Without a boss the former picture stays.
        if (const EnemyInfo* lastBoss = StageBoss::tryGetDisplayBoss(last)) {
            stageProgressButton.setModel(lastBoss->uiModelPath);
            accumStageProgressButton.setModel(lastBoss->uiModelPath);
        }
    }
    if (const EnemyInfo* boss = StageBoss::tryGetDisplayBoss(stageInfo))
        bossIcon.setSpriteName(boss->iconName);
    // The title of the bar: the world's name and the stage's number.
    stageTitleReg = localizeProperty(stageProgressButton, "worldName", currentStage.worldInfo().texts->displayName);
    stageProgressButton.setProperty("stage", std::to_string(currentStage.stage));

    reviveButton.setEnabled(false);
    // Dropped before the loop, or the handlers of the former stage's groups would go on switching
    // the button.
    formationCountRegGroup.unregister();
    for (const UnitGroupPtr& group : unitFormation.unitGroups()) {
        if (!group)
            continue;
        // Shows the button as soon as a group has no unit left. For another count it checks all
        // groups, read anew: if one group changes to 3 units while a second is still dead, the
        // button stays; when none is dead, it goes.
        formationCountRegGroup += group->monitorTotalAliveUnitCountChange([this](int count) {
            if (count == 0)
                return reviveButton.setEnabled(true);
            const auto& groups = DungeonManager::getFormation().unitGroups();
            reviveButton.setEnabled(
                std::ranges::any_of(groups, [](const UnitGroupPtr& g) { return g && !g->isAlive(); }));
        });
    }
}

void HomeUI::skipBoss(WorldInstance& world) {
    // Subscribed before the question is asked, so a stage that completes while the player
    // hesitates closes the question. The shared pointer lets the answer's callback end the
    // subscription.
    auto completeReg = std::make_shared<Registration>(world.onStageCompleteEvent().subscribe(
        [](CompleteStatus, const RewardData&) { HomeLinks::active().closeQuestion(); }));
    const PooledRef<WorldInstance> bound(&world);
    HomeLinks::active()
        .askYesNo("HomeUI_ExitBoss_Confirmation_Title", "HomeUI_ExitBoss_Confirmation_Message")
        .onComplete([completeReg, bound](const Validation<bool>& answer) {
            // Ended first, whatever the answer, or a later stage completion could close an
            // unrelated question.
            completeReg->unregister();
            // The exception is tested before the value is read. The restart needs a clear yes and
            // a world that still exists.
            if (!answer.hasException() && answer.value() && bound)
                bound->restartStage(false);
        });
}

void HomeUI::inquireEnterStage(const StageParam& param, const EnemyInfo& enemyInfo) {
    // Number and portrait are copied now, because the task runs after this call has returned and
    // the references may be gone. The member registration cancels the task when dropped, as the
    // callback uses this screen.
    const int stageNumber = param.stageInfo().stage;
    const std::string portrait = enemyInfo.portraitPath;
    stageEntryTask = cancelWhenDropped(UnscaledFrameTimeScheduler::Shared().addTask(0.5, [this, stageNumber, portrait] {
        stageEntryTooltip.setProperty("stage", std::to_string(stageNumber));
        stageEntryTooltip.setEnabled(true);
        stageEntryTooltip.playAnimation(ANIM_SHOW);
        stageEntryTooltip.setIcon(portrait);
    }));
}

void HomeUI::inquireRewardData(const RewardData& rewardData) {
    // Waits a frame with its own copy of the rewards, so a notice requested while the world leaves
    // FightBoss appears after onWorldStateChanged has hidden the tooltip.
    rewardTask = cancelWhenDropped(NextFrame::execute([this, rewardData] {
        rewardDataTooltip.setReward(rewardData);
        rewardDataTooltip.setEnabled(true);
        rewardDataTooltip.playAnimation(ANIM_SHOW);
    }));
}

// Empty callbacks cut the boss buttons off from the world, and the state and unit handlers end
// with it. bind sets all of these again.
void HomeUI::unbind() {
    nextBossButton.setLeftClick({});
    skipBossButton.setLeftClick({});
    worldStateChangedReg.unregister();
    formationCountRegGroup.unregister();
}

void HomeUI::onPanelShown(const StateParamPtr& stateParam, int prevState) {
    UIPanelElement::onPanelShown(stateParam, prevState);
    // Returning to the screen starts with the effect list closed and scrolled back on both axes,
    // whatever state it was left in.
    playerEffectList.setEnabled(false);
    playerEffectList.scrollToTop();
    playerEffectList.scrollToLeft();
    showMenuButtons();
    PlayerSaveService::executeAutoSave();
}

ZU_SINGLETON_ACCESSORS(HomeUI)

} // namespace Kelvo::Marchfall::UI
