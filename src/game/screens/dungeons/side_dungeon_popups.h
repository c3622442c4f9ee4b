#pragma once

#include "core/lifetime.h"
#include "framework/economy/reward_data.h"
#include "game/info/namespaces.h"
#include "game/screens/dialogs/muted_popup.h"
#include "game/screens/dungeons/dungeon_list.h"
#include "game/screens/widgets/advertisement_buttons.h"
#include "game/screens/widgets/item_lists.h"
#include "ui/core/sequence.h"
#include "ui/elements/countdown_timer.h"
#include "ui/elements/display.h"
#include "ui/elements/interactive.h"
#include "ui/elements/state.h"
#include "ui/panels/request_popup.h"

namespace ZuGameEngine {
struct MissionInfo;
} // namespace ZuGameEngine

namespace Kelvo::Marchfall::Info {
struct SideDungeonInfo;
} // namespace Kelvo::Marchfall::Info

namespace Kelvo::Marchfall::UI {

/// Clears a level that the player has beaten before as often as chosen, at once and without a battle. It preselects
/// the most that the player can pay for, and stays open after a sweep for another.
class SideDungeonSweepUI final : public AnimatedPopupPanelElement {
public:
    static SideDungeonSweepUI& instance();
    static bool hasInstance();
    SideDungeonSweepUI(const SideDungeonSweepUI&) = delete;
    SideDungeonSweepUI& operator=(const SideDungeonSweepUI&) = delete;

    /// A mission without any costs could be swept without end; the choice stops here.
    static constexpr int MAX_SWEEP_COUNT = 99;

    SideDungeonSweepUI();

    /// Nothing opens without a dungeon and a mission.
    void enquire(const SideDungeonInfo* dungeon, const MissionInfo* mission);
    void hidePanel() override;

    int amount() const { return amount_; }

private:
    void onPanelShown(const StateParamPtr& param, int prevState) override;
    void setAmount(int amount);
    void sweep();

    ButtonElement& closeButton = add<ButtonElement>("closeButton", [this] { hidePanel(); });
    ButtonElement& minusButton = add<ButtonElement>("minusButton");
    ButtonElement& plusButton = add<ButtonElement>("plusButton");
    ButtonElement& confirmButton = add<ButtonElement>("confirmButton");
    UISequence<DungeonCostElement>& costList = add<UISequence<DungeonCostElement>>("costList");
    const SideDungeonInfo* dungeon = nullptr;
    const MissionInfo* mission = nullptr;
    float multiplier = 1;
    int amount_ = 0;
    bool isBackRegistered = false; // a show while it is up, or a second hide, must not count twice
    Lifetime lifetime;
};

/// After a won level: what it gave, and the way on to the next level, paid with its keys or, when they are lacking,
/// opened by a video a few times a day. A countdown answers by itself. True goes on, false leaves the dungeon.
class SideDungeonVictoryUI final : public MutedPopup<AsyncRequestAnimatedPopupPanelElement<bool>> {
public:
    static SideDungeonVictoryUI& instance();
    static bool hasInstance();
    SideDungeonVictoryUI(const SideDungeonVictoryUI&) = delete;
    SideDungeonVictoryUI& operator=(const SideDungeonVictoryUI&) = delete;

    /// Seconds, from the game settings.
    static double COUNT_DOWN_TIME();

    SideDungeonVictoryUI();

    Future<bool> inquire(const MissionInfo& missionInfo, const SideDungeonInfo& dungeonInfo,
                         const RewardData& rewardData);
    /// The close button's answer: leave.
    void hidePanel() override;

private:
    void onPanelShown(const StateParamPtr& stateParam, int prevState) override;
    void _hidePanel() override;
    void startCountdown(std::function<void()> action);
    void stopCountdown();
    void answer(bool goOn);
    void setEnoughCosts();
    void disableNextStage();
    void offerAdvertisement(const SideDungeonInfo& dungeonInfo, const StackableList& nextCosts);

    StateControl<ActiveInactiveState>& state = add<StateControl<ActiveInactiveState>>("");
    ButtonElement& closeButton = add<ButtonElement>("closeButton", [this] { hidePanel(); });
    AdvertisementButtonElement& nextButton = add<AdvertisementButtonElement>("nextButton");
    CountdownTimer& timer = add<CountdownTimer>("");
    KeyedCollapseGameItemUISequence& rewardList = add<KeyedCollapseGameItemUISequence>("");
    ScrollRectElement& scrollRect = add<ScrollRectElement>("");
    Registration costReg;
    Registration cancelAction;
    bool backKeyBlocked = false;
};

} // namespace Kelvo::Marchfall::UI
