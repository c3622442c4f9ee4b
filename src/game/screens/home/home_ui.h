#pragma once

#include "framework/economy/fwd.h"
#include "game/battle/fwd.h"
#include "game/info/enemy_type.h"
#include "game/screens/widgets/achievement_row.h"
#include "game/screens/widgets/item_lists.h"
#include "game/screens/widgets/notification_elements.h"
#include "game/screens/widgets/option_elements.h"
#include "game/screens/widgets/stat_panels.h"
#include "game/screens/widgets/states.h"
#include "game/screens/widgets/view_elements.h"
#include "ui/anim/animation_elements.h"
#include "ui/elements/bars.h"
#include "ui/elements/countdown_timer.h"
#include "ui/elements/display.h"
#include "ui/panels/panel.h"

namespace ZuGameEngine {
struct ActiveQuestRecord;
}
namespace Kelvo::Marchfall::Info {
struct EnemyInfo;
}
namespace Kelvo::Marchfall {
struct ClaimableRecord;
struct RepeatedAchievementRecord;
} // namespace Kelvo::Marchfall

namespace Kelvo::Marchfall::Dungeon {
class BossController;
class StageParam;
} // namespace Kelvo::Marchfall::Dungeon

namespace Kelvo::Marchfall::UI {

class FormationSlotSequence;

/// The screen over the idle battle of the current stage: how far the player is in the world, the boss fight and its
/// panel, the formation, the potion, and the buttons that point at things to do. It is bound to each world of the
/// main stages in turn.
class HomeUI final : public UIPanelElement {
public:
    static HomeUI& instance();
    static bool hasInstance();
    HomeUI(const HomeUI&) = delete;
    HomeUI& operator=(const HomeUI&) = delete;

    enum class State : std::int32_t { Normal, Boss };
    BOOST_DESCRIBE_NESTED_ENUM(State, Normal, Boss)

    class PotionElement;

    /// A bar of the stages of the world, which opens the stage selection, with a model of the world's last boss.
    class StageProgressButtonElement final : public SimpleBar {
    public:
        void setLeftClick(Action cb) { button.setLeftClick(std::move(cb)); }
        void setModel(const std::string& path) { model.setModel(path); }

    private:
        ButtonElement& button = add<ButtonElement>("");
        ModelElement& model = add<ModelElement>("");
    };

    /// The boss's name, health and time during a boss fight, with its stats on demand.
    class BossInfoElement final : public UIElement {
    public:
        BossInfoElement();

        void onStartBossFight(Dungeon::WorldInstance& world);
        void setBossFightTimer(Dungeon::WorldInstance& world);
        void setBoss(Dungeon::BossController* boss);
        void updateCurrentBossCount(EnemyType type, int count, int previous);
        void onEndBossFight();

    private:
        void showHealth(const Dungeon::BossController& boss);

        SpriteElement& healthBar = add<SpriteElement>("");
        SpriteElement& timer = add<SpriteElement>("timer");
        ButtonElement& infoButton = add<ButtonElement>("infoButton");
        UnitStatInfoElement& statInfo = add<UnitStatInfoElement>("statInfo");
        LabelElement& bossCount = add<LabelElement>("bossCount", "value");
        LabelElement& enemyCount = add<LabelElement>("enemyCount", "value");
        RegistrationGroup worldRegs;
        RegistrationGroup bossRegs;
    };

    /// "Stage N" with the boss's portrait, when a stage opens with its boss.
    class StageEntryTooltipElement final : public AnimationElement {
    public:
        void setIcon(const std::string& path) { icon.setSpriteName(path); }

    private:
        SpriteElement& icon = add<SpriteElement>("");
    };

    /// What the last stage gave, while the boss fights follow each other by themselves.
    class RewardDataTooltipElement final : public AnimationElement {
    public:
        void setReward(const RewardData& rewardData);

    private:
        KeyedCollapseGameItemUISequence& rewardList = add<KeyedCollapseGameItemUISequence>("");
    };

    /// A button of the quest guide: the claim that is due, or else the next guide quest.
    class ItemButtonElement final : public AchievementClaimStateButtonElement {
    public:
        enum class Type : std::uint8_t { Quest, DailyAchievement, WeeklyAchievement, RepeatedAchievement };
        BOOST_DESCRIBE_NESTED_ENUM(Type, Quest, DailyAchievement, WeeklyAchievement, RepeatedAchievement)

        explicit ItemButtonElement(const ActiveQuestRecord& record);
        ItemButtonElement(const ClaimableRecord& record, Type type);
        explicit ItemButtonElement(const RepeatedAchievementRecord& record);

    protected:
        void showRewardNotice(const RewardData& rewardData) override;

    private:
        StateControl<Type>& type = add<StateControl<Type>>("type");
    };

    /// At most one button: the most urgent claim, or else the next guide quest.
    class AchievementQuestSubUIElement final : public UISequence<ItemButtonElement> {
    public:
        AchievementQuestSubUIElement();
    };

    /// The running effects: subscriptions, then dishes by the time they have left.
    class PlayerEffectElement final : public ScrollRectElement {
    public:
        class ItemElement : public ButtonElement {
        public:
            ItemElement() = default;
            /// A dish of the inventory, with its running record.
            ItemElement(const std::string& templateId, const std::string& recordId);
            /// A daily dish that is running.
            explicit ItemElement(const std::string& dishId);

        protected:
            SpriteElement& icon = add<SpriteElement>("");
            CountdownTimer& timer = add<CountdownTimer>("timer");
            Registration languageReg;
        };

        PlayerEffectElement();

    private:
        UISequence<ItemElement>& list = add<UISequence<ItemElement>>("");
        Registration keep;
    };

    /// The player's card: name, level and portrait. It folds away, and opens the name editor when tapped.
    class UserInfoButtonElement final : public UIElement {
    public:
        UserInfoButtonElement();
        void setLeftClick(Action cb) { button.setLeftClick(std::move(cb)); }

    private:
        StateButtonElement<ActiveInactiveState>& button = add<StateButtonElement<ActiveInactiveState>>("");
        AnimationElement& animation = add<AnimationElement>("");
        ButtonElement& animationButton = add<ButtonElement>("animationButton");
        SpriteElement& portrait = add<SpriteElement>("portrait");
        /// Shown only while the account has a level table; without one the level never moves from the first.
        UIElement& levelBadge = add<UIElement>("levelBadge");
        Registration profileReg;
    };

    HomeUI();

    void initializeCallback(std::function<void(const std::string& formationKey, int page)> formationButtonCallback);
    void bind(Dungeon::WorldInstance& world);
    void unbind();
    void onStageChanged(const Dungeon::StageParam& currentStage);
    void setBossButtons(bool enable);
    static void skipBoss(Dungeon::WorldInstance& world);
    void setBossFailReminderEnable(bool enable) { bossFailedReminder.setEnabled(enable); }
    void inquireEnterStage(const Dungeon::StageParam& param, const EnemyInfo& enemyInfo);
    void inquireRewardData(const RewardData& rewardData);
    /// The battle flow hides the whole screen through this.
    void setCanvasEnabled(bool enable) { canvas.setEnabled(enable); }
    State mode() const { return state.currentState(); }

private:
    void onPanelShown(const StateParamPtr& stateParam, int prevState) override;
    void onWorldStateChanged(Dungeon::WorldInstance& world, int from, int to);
    void setUpBattleButtons();
    void setUpPrompts();
    void setUpMonthCardPromotion();
    void setUpMenuButtons();
    void showMenuButtons();

    CanvasElement& canvas = add<CanvasElement>("");
    StateControl<State>& state = add<StateControl<State>>("");
    SpriteElement& bossIcon = add<SpriteElement>("");
    ButtonElement& nextBossButton = add<ButtonElement>("nextBossButton");
    ButtonElement& skipBossButton = add<ButtonElement>("skipBossButton");
    OptionToggleButtonElement& autoBossCombatButton = add<OptionToggleButtonElement>("autoBossCombatButton");
    UIElement& bossFailedReminder = add<UIElement>("bossFailedReminder");
    StageProgressButtonElement& stageProgressButton = add<StageProgressButtonElement>("stageProgressButton");
    StageProgressButtonElement& accumStageProgressButton = add<StageProgressButtonElement>("accumStageProgressButton");
    UserInfoButtonElement& userInfo = add<UserInfoButtonElement>("userInfo");
    PlayerEffectElement& playerEffectList = add<PlayerEffectElement>("playerEffectList");
    ButtonElement& popupPackageButton = add<ButtonElement>("popupPackageButton");
    CountdownTimer& popupPackageTimer = add<CountdownTimer>("popupPackageButton");
    ButtonElement& monthCardPromotionButton = add<ButtonElement>("monthCardPromotionButton");
    OptionToggleButtonElement& autoCombatButton = add<OptionToggleButtonElement>("autoCombatButton");
    StateButtonElement<ActiveInactiveState>& reviveButton =
        add<StateButtonElement<ActiveInactiveState>>("reviveButton");
    FormationSlotSequence& formation;
    BossInfoElement& bossInfo = add<BossInfoElement>("bossInfo");
    PotionElement& potion;
    ButtonElement& potionSettingButton = add<ButtonElement>("potionSettingButton");
    AchievementQuestSubUIElement& questGuide = add<AchievementQuestSubUIElement>("questGuide");
    NotificationButtonElement& sideButton = add<NotificationButtonElement>("sideButton");
    NotificationButtonElement& settingButton = add<NotificationButtonElement>("settingButton");
    NotificationButtonElement& mailButton = add<NotificationButtonElement>("mailButton");
    NotificationButtonElement& calendarButton = add<NotificationButtonElement>("calendarButton");
    NotificationButtonElement& inventoryButton = add<NotificationButtonElement>("inventoryButton");
    NotificationButtonElement& dailyDishButton = add<NotificationButtonElement>("dailyDishButton");
    StageEntryTooltipElement& stageEntryTooltip = add<StageEntryTooltipElement>("stageEntryTooltip");
    RewardDataTooltipElement& rewardDataTooltip = add<RewardDataTooltipElement>("rewardDataTooltip");
    Registration stageTitleReg;
    Registration popupPackageReg;
    Registration monthCardPromotionReg;
    Registration worldStateChangedReg;
    RegistrationGroup formationCountRegGroup;
    Registration stageEntryTask;
    Registration rewardTask;
};

} // namespace Kelvo::Marchfall::UI
