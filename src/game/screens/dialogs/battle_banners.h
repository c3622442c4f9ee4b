#pragma once

#include "core/events/registration.h"
#include "framework/conditions/fwd.h"
#include "framework/economy/fwd.h"
#include "game/info/namespaces.h"
#include "game/screens/dialogs/muted_popup.h"
#include "game/screens/widgets/item_lists.h"
#include "game/screens/widgets/option_elements.h"
#include "ui/elements/display.h"
#include "ui/elements/interactive.h"
#include "ui/panels/request_popup.h"

namespace Kelvo::Marchfall::Dungeon {
class StageParam;
}
namespace Kelvo::Marchfall::Info {
struct EnemyInfo;
struct WorldInfo;
} // namespace Kelvo::Marchfall::Info

namespace Kelvo::Marchfall::UI {

/// A banner that answers true as soon as its show clip has played.
template <class Popup>
class SelfClosingBanner : public MutedPopup<Popup> {
protected:
    /// Its show clip is its whole stay rather than a fade-in: it covers what it covers from the start.
    bool opensByClip() const override { return false; }

    void onAnimFinish(const std::string& animationName) override {
        MutedPopup<Popup>::onAnimFinish(animationName);
        if (animationName == this->ANIM_SHOW_PANEL && this->hasPendingRequest())
            this->hideAndResolve(true);
    }
};

/// The world and the number of the stage that begins.
class StageEntryUI final : public SelfClosingBanner<AsyncRequestAnimatedPopupPanelElement<bool>> {
public:
    static StageEntryUI& instance();
    static bool hasInstance();
    StageEntryUI(const StageEntryUI&) = delete;
    StageEntryUI& operator=(const StageEntryUI&) = delete;
    StageEntryUI() = default;

    /// A band across the battle, drawn beneath the popups: a popup that is up, such as a reward notice the player is
    /// reading, stays in sight while the band passes behind it.
    bool coversPopupsBehind() const override { return false; }

    Future<bool> inquire(const Dungeon::StageParam& param);
};

/// The boss that steps up, with its world.
class BossAppearUI final : public SelfClosingBanner<AsyncRequestAnimatedPopupPanelElement<bool>> {
public:
    static BossAppearUI& instance();
    static bool hasInstance();
    BossAppearUI(const BossAppearUI&) = delete;
    BossAppearUI& operator=(const BossAppearUI&) = delete;
    BossAppearUI() = default;

    /// A band across the battle, drawn beneath the popups: a popup that is up, such as a reward notice the player is
    /// reading, stays in sight while the band passes behind it.
    bool coversPopupsBehind() const override { return false; }

    Future<bool> inquire(const WorldInfo& worldInfo, const EnemyInfo& bossInfo);

private:
    SpriteElement& icon = add<SpriteElement>("");
};

/// What a won stage gave. Currencies marked hidden are left out; nothing to show answers at once.
class StageCompleteUI final : public SelfClosingBanner<AsyncRequestAnimatedPopupPanelElement<bool>> {
public:
    static StageCompleteUI& instance();
    static bool hasInstance();
    StageCompleteUI(const StageCompleteUI&) = delete;
    StageCompleteUI& operator=(const StageCompleteUI&) = delete;
    StageCompleteUI() = default;

    Future<bool> inquire(const RewardData& rewardData);
    /// Whether a currency's table row asks to keep it off the popup.
    static bool isHiddenCurrency(const GameItemPtr& item);

private:
    void onPanelShown(const StateParamPtr& stateParam, int prevState) override;
    void _hidePanel() override;

    KeyedCollapseGameItemUISequence& rewardList = add<KeyedCollapseGameItemUISequence>("");
    ScrollRectElement& rewardScrollRect = add<ScrollRectElement>("");
    ButtonElement& closeButton = add<ButtonElement>("closeButton", [this] {
        if (hasPendingRequest())
            hideAndResolve(true);
    });
};

/// Whether the boss is fought by itself, and fought again after a defeat.
class BossSummonSettingUI final : public AnimatedPopupPanelElement {
public:
    static BossSummonSettingUI& instance();
    static bool hasInstance();
    BossSummonSettingUI(const BossSummonSettingUI&) = delete;
    BossSummonSettingUI& operator=(const BossSummonSettingUI&) = delete;

    BossSummonSettingUI();

    static void toggleAutoBossCombat();
    static void toggleRetryOnFail();

private:
    OptionToggleButtonElement& autoButton = add<OptionToggleButtonElement>("autoButton");
    OptionToggleButtonElement& retryButton = add<OptionToggleButtonElement>("retryButton");
};

/// Tells once that the boss can now be challenged.
class UnlockBossFightUI final : public AnimatedPopupPanelElement {
public:
    static UnlockBossFightUI& instance();
    static bool hasInstance();
    UnlockBossFightUI(const UnlockBossFightUI&) = delete;
    UnlockBossFightUI& operator=(const UnlockBossFightUI&) = delete;

    UnlockBossFightUI();
    void inquire();
    bool isBossFightUnlocked() const { return bossFightUnlocked; }
    /// Whether the notice is still to come in this run: the boss fight has opened and not been told of, or may open.
    bool mayComeYet() const;

private:
    void arm();
    void disarm();

    bool bossFightUnlocked = false;
    Registration reg;
    ConditionPtr condition;
    Registration stateWatch;
};

/// Tells once that the formation has grown a slot.
class UnlockFormationSlotUI final : public AnimatedPopupPanelElement {
public:
    static UnlockFormationSlotUI& instance();
    static bool hasInstance();
    UnlockFormationSlotUI(const UnlockFormationSlotUI&) = delete;
    UnlockFormationSlotUI& operator=(const UnlockFormationSlotUI&) = delete;

    UnlockFormationSlotUI();
    void inquire();
    bool isNewSlotUnlocked() const { return newSlotUnlocked; }

private:
    bool newSlotUnlocked = false;
    SingleSeqPtr<int> capacity;
    Registration reg;
    Registration stateWatch;
};

} // namespace Kelvo::Marchfall::UI
