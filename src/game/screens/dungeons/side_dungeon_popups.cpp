/*
 * Runs two popups around a side dungeon's levels. The first sweeps a cleared level several times:
 * enquire fixes the dungeon, level and multiplier, setAmount decides what the buttons allow, and
 * sweep sends the request and sets the amount anew. The second follows a victory and answers with
 * a future whether to go on to the next level. Its button, its countdown and its hiding all end in
 * answer, where the first to arrive settles the request and later ones do nothing.
 */
#include "game/screens/dungeons/side_dungeon_popups.h"

#include "core/events/smart_event.h"
#include "core/futures/future.h"
#include "core/log.h"
#include "core/singleton.h"
#include "core/text/parse.h"
#include "framework/economy/cost_helper.h"
#include "framework/economy/currency_item.h"
#include "framework/economy/reward_dispatcher.h"
#include "framework/economy/stackable_item.h"
#include "framework/errors/error_handler.h"
#include "framework/game_states/game_state_machine.h"
#include "framework/mission/mission_controller.h"
#include "framework/panels/loading_ui.h"
#include "framework/tables/records/game_setting_info.h"
#include "framework/tables/records/mission_info.h"
#include "game/features/advertisement/advertisement_controller.h"
#include "game/features/dungeons/side_dungeon_levels.h"
#include "game/info/side_dungeon_info.h"
#include "game/info/side_dungeon_texts.h"
#include "game/screens/dialogs/battle_banners.h"
#include "game/screens/menu/home_menu_ui.h"
#include "game/screens/widgets/item_popups.h"
#include "runtime/scheduler/schedulers.h"
#include "ui/core/property_value_enum.h"

namespace Kelvo::Marchfall::UI {

using namespace Dungeon;

namespace {

// Costs that are not currencies get no line, so the result can be shorter than the list or empty.
std::vector<std::shared_ptr<DungeonCostElement>> keyLines(const StackableList& costs) {
    std::vector<std::shared_ptr<DungeonCostElement>> lines;
    for (const StackableItemPtr& cost : costs) {
        if (cost->itemType() == ItemTypes::Currency)
            lines.push_back(
                std::make_shared<DungeonCostElement>(ICurrencyItem::create(cost->templateId(), 0), "", "", "", ""));
    }
    return lines;
}

} // namespace

// ---- The sweep ----

SideDungeonSweepUI::SideDungeonSweepUI() {
    confirmButton.setLeftClick([this] { sweep(); });
}

// If either record is missing, the popup neither opens nor changes what it holds.
void SideDungeonSweepUI::enquire(const SideDungeonInfo* dungeonInfo, const MissionInfo* missionInfo) {
    if (!dungeonInfo || !missionInfo)
        return LogUtil::logWarning("Not yet cleared the first stage, no stages to sweep");
    dungeon = dungeonInfo;
    mission = missionInfo;
    // Taken once for this enquiry; sweep later sends this same value.
    multiplier = SideDungeonLevels::getRewardMultiplier(*dungeon);
    setProperty("dungeonName", dungeon->texts->name.toStringOrEmpty());
    setProperty("stage", static_cast<std::int32_t>(mission->stage));
    // Needs `mission` to be set already, since setAmount quotes it. The popup starts at the
    // highest count now possible, up to MAX_SWEEP_COUNT.
    setAmount(SideDungeonLevels::getHighestSweepCount(*mission, MAX_SWEEP_COUNT));
    costList.setSequence(keyLines(CostHelper::asStackableCosts(mission->costs)));
    showPanel();
}

// Works out all three buttons from the one amount. If three sweeps are allowed and a fourth is
// not, amount 3 switches plus off and leaves minus on, while amount 1 switches minus off. The plus
// and minus handlers come back here, so the limits are quoted again at each step.
void SideDungeonSweepUI::setAmount(int amount) {
    amount_ = amount;
    setProperty("amount", static_cast<std::int32_t>(amount));
    const bool canAddOne =
        mission && amount < MAX_SWEEP_COUNT && SideDungeonLevels::quoteSweep(*mission, amount + 1).isAllowed();
    plusButton.setInteractable(canAddOne);
    plusButton.setLeftClick(canAddOne ? Action([this] { setAmount(amount_ + 1); }) : Action());
    const bool canTakeOne = amount > 1;
    minusButton.setInteractable(canTakeOne);
    minusButton.setLeftClick(canTakeOne ? Action([this] { setAmount(amount_ - 1); }) : Action());
    confirmButton.setInteractable(mission && SideDungeonLevels::quoteSweep(*mission, amount).isAllowed());
}

void SideDungeonSweepUI::sweep() {
    // Quoted again at the click, because what the player holds may have changed since setAmount
    // last set the button.
    if (!mission || !SideDungeonLevels::quoteSweep(*mission, amount_).isAllowed())
        return;
    // A copy, to be compared once the answer is in: by then enquire may have put another level
    // into `mission`.
    const std::string missionId = mission->missionId;
    showMiniLoadingWhileWaiting(
        ErrorHandler::handleFailure(MissionController::instance().sweepMission(missionId, amount_, multiplier)))
        .onSuccess(lifetime.guard([this, missionId](const RewardData& rewards) {
            RewardDispatcher::showNotice(rewards);
            // The rewards are shown in any case, but the amount is renewed only if the popup still
            // holds the level that was swept. The sweep has changed what is possible, so the
            // highest count is asked for again.
            if (mission && mission->missionId == missionId)
                setAmount(SideDungeonLevels::getHighestSweepCount(*mission, MAX_SWEEP_COUNT));
        }))
        .onFailure([] {});
}

void SideDungeonSweepUI::onPanelShown(const StateParamPtr& param, int prevState) {
    AnimatedPopupPanelElement::onPanelShown(param, prevState);
    if (!std::exchange(isBackRegistered, true))
        HomeMenuUI::instance().registerBackButton(*this);
}

// The flag lets a second call pass without unregistering the back button again.
void SideDungeonSweepUI::hidePanel() {
    if (std::exchange(isBackRegistered, false))
        HomeMenuUI::instance().unregisterBackButton(*this);
    AnimatedPopupPanelElement::hidePanel();
}

// ---- The victory ----

double SideDungeonVictoryUI::COUNT_DOWN_TIME() {
    // In seconds. Read from the settings at each call, so startCountdown keeps it in a local to
    // give display and task the same length.
    return GameSettingInfo::manager().getAsFloat("sideDungeonVictoryUICountDownTimeSecond");
}

SideDungeonVictoryUI::SideDungeonVictoryUI() = default;

// Shows the time and schedules the action over the same span. The new task's handle takes the
// place of the old one in cancelAction, so that a change of offer replaces the countdown instead
// of adding a second.
void SideDungeonVictoryUI::startCountdown(std::function<void()> action) {
    const double seconds = COUNT_DOWN_TIME();
    timer.start(seconds);
    cancelAction = cancelWhenDropped(UnscaledFrameTimeScheduler::Shared().addTask(seconds, std::move(action)));
}

void SideDungeonVictoryUI::stopCountdown() {
    cancelAction.unregister();
    timer.reset();
}

// The button, the countdown and hidePanel can all get here for one request. Only the first finds
// it pending and settles it.
void SideDungeonVictoryUI::answer(bool goOn) {
    if (hasPendingRequest())
        hideAndResolve(goOn);
}

Future<bool> SideDungeonVictoryUI::inquire(const MissionInfo& missionInfo, const SideDungeonInfo& dungeonInfo,
                                           const RewardData& rewardData) {
    // What the last request left behind goes first: its rewards, its video and its watcher, which
    // could otherwise act on this one.
    rewardList.clearSequence();
    nextButton.unsetAdvertisement();
    costReg.unregister();

    for (const GameItemPtr& item : rewardData.rewards()) {
        if (tryItemAs<IDisplayableItem>(item) && !StageCompleteUI::isHiddenCurrency(item))
            rewardList.add(item);
    }

    // Null after the last level, which leaves no way on. Otherwise the next level's entry decides:
    // allowed goes on, short of nothing but costs offers a video if the dungeon has one, and any
    // other refusal closes the way.
    const MissionInfo* next = SideDungeonLevels::tryGetNextDungeonStage(missionInfo);
    if (!next) {
        disableNextStage();
    } else {
        // The way on is the next level's entry, which the button applies.
        const Quote entry = SideDungeonLevels::quoteEntry(*next);
        if (entry.isAllowed())
            setEnoughCosts();
        else if (!entry.lacksOnlyCosts() || dungeonInfo.advertisementId.empty())
            disableNextStage();
        else
            offerAdvertisement(dungeonInfo, entry.costs);
    }
    return enquire();
}

// Reached from inquire and also from the cost watcher, which has done its work by then and is
// dropped. The countdown now answers yes, so the next level starts without a click.
void SideDungeonVictoryUI::setEnoughCosts() {
    costReg.unregister();
    state.setCurrentState(ActiveInactiveState::active);
    startCountdown([this] { answer(true); });
    nextButton.setSkip();
    nextButton.setLeftClick([this] { answer(true); });
}

// The countdown still runs, but it answers no, so the popup closes by itself without going on.
void SideDungeonVictoryUI::disableNextStage() {
    state.setCurrentState(ActiveInactiveState::inactive);
    startCountdown([this] { answer(false); });
    nextButton.setInactive();
    nextButton.setLeftClick({});
}

void SideDungeonVictoryUI::offerAdvertisement(const SideDungeonInfo& dungeonInfo, const StackableList& nextCosts) {
    state.setCurrentState(ActiveInactiveState::inactive);
    const DungeonVideoQuote video = AdvertisementController::instance().quoteDungeonVideo(dungeonInfo);
    nextButton.setProperty("remaining", std::to_string(video.remaining));
    nextButton.setProperty("amount", std::to_string(video.limit));
    // Even without videos left the watcher below stays in place, so costs met in another way can
    // still open the next level.
    if (video.remaining == 0) {
        nextButton.setLocked();
        nextButton.setLeftClick({});
    } else {
        nextButton.setAdvertisement(dungeonInfo.advertisementId);
        nextButton.setLeftClick([this, dungeon = dungeonInfo] {
            // Stopped so that it cannot answer no while the video is under way.
            stopCountdown();
            showMiniLoadingWhileWaiting(
                ErrorHandler::handleFailure(AdvertisementController::instance().showAdvertisement(dungeon)))
                .onComplete([this](const Validation<RewardData>&) {
                    // The request may have been settled during the video; a new countdown would
                    // then have nothing to answer.
                    if (hasPendingRequest())
                        startCountdown([this] { answer(true); });
                });
        });
    }
    // Until the costs are met, letting the time run out means no. Once they are, the watcher calls
    // setEnoughCosts, which turns both the button and the countdown to yes.
    startCountdown([this] { answer(false); });
    costReg = GameItemExtension::monitorEnough(GameItemExtension::collapse(nextCosts), [this](bool enough) {
        if (enough && hasPendingRequest())
            setEnoughCosts();
    });
}

// Hiding from outside counts as a no, so whoever waits for the future gets an answer. Without a
// pending request nothing happens; the clean-up itself is in _hidePanel.
void SideDungeonVictoryUI::hidePanel() {
    answer(false);
}

void SideDungeonVictoryUI::onPanelShown(const StateParamPtr& stateParam, int prevState) {
    MutedPopup::onPanelShown(stateParam, prevState);
    scrollRect.scrollToTop();
    // A muted session leaves the back key alone. backKeyBlocked records what was done here, so
    // _hidePanel undoes exactly that without asking about the muting again.
    if (!isSessionMuted) {
        GameStateMachine::instance().registerBlockingBackButton(*this);
        backKeyBlocked = true;
    }
}

void SideDungeonVictoryUI::_hidePanel() {
    if (std::exchange(backKeyBlocked, false))
        GameStateMachine::instance().unregisterBlockingBackButton(*this);
    // Neither the countdown nor the cost watcher may outlast the popup, as both would act on a
    // request that is over.
    stopCountdown();
    costReg.unregister();
    MutedPopup::_hidePanel();
    // A tooltip opened from a reward would stay behind on its own. hasInstance is asked first, so
    // instance is not called for a tooltip that does not exist.
    if (TooltipUI::hasInstance() && TooltipUI::instance().enabled())
        TooltipUI::instance().hidePanel();
    rewardList.clearSequence();
}

ZU_SINGLETON_ACCESSORS(SideDungeonSweepUI)

ZU_SINGLETON_ACCESSORS(SideDungeonVictoryUI)

} // namespace Kelvo::Marchfall::UI
