/*
 * Drives the achievement screen, the popup for one achievement category and the state that opens
 * the screen. Choosing a tab leads through the tab menu's callback to selectAchievementType, which
 * binds that tab's rows, reward track and claim button to its controller. Rows and tracks are
 * built once per type and kept in two maps, so that later showings only bind them again.
 * Registrations tie the labels and buttons to changing counts; they are dropped before another tab
 * or category is bound and when a panel hides. Claims go to the controllers, and their outcome is
 * shown as a reward notice or handed to the error handler.
 */
#include "game/screens/achievements/achievement_ui.h"

#include "core/futures/future.h"
#include "core/log.h"
#include "core/singleton.h"
#include "core/text/strings.h"
#include "core/throw_error.h"
#include "core/views/views.h"
#include "engine/scene/component_class.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/layout_groups.h"
#include "framework/achievement/achievement_controller.h"
#include "framework/economy/game_item_factory.h"
#include "framework/economy/reward_dispatcher.h"
#include "framework/errors/error_handler.h"
#include "framework/panels/loading_ui.h"
#include "framework/tables/records/achievement_info.h"
#include "game/features/achievements/periodic_achievements.h"
#include "game/features/notifications/notification_path.h"
#include "game/info/periodic_achievement_info.h"
#include "game/screens/widgets/item_lists.h"
#include "game/screens/widgets/item_popups.h"
#include "runtime/scheduler/schedulers.h"
#include "ui/core/property_value_enum.h"

#include <array>
#include <boost/describe/enum_from_string.hpp>
#include <boost/describe/enum_to_string.hpp>
#include <cmath>
#include <tuple>

namespace Kelvo::Marchfall::UI {

namespace {

using Type = AchievementType;

const char* typePath(Type type) {
    switch (type) {
    case Type::Daily: return NotificationPath::DailyAchievement;
    case Type::Weekly: return NotificationPath::WeeklyAchievement;
    case Type::Repeated: return NotificationPath::RepeatedAchievement;
    }
    // Reached only by a value outside the three enumerators, since each of them returns above.
    throwError<ArgumentOutOfRangeException>("Invalid achievement type");
}

// The enumerator's own name, such as "Weekly". It is the key of a tab and the word
// createStateParam looks for, so renaming an enumerator changes both.
std::string nameOf(Type type) {
    return boost::describe::enum_to_string(type, "");
}

// Each type but Daily ends at the weekly controller, Repeated too, so callers must deal with
// Repeated before they ask.
PeriodicAchievementController& periodicController(Type type) {
    if (type == Type::Daily)
        return DailyAchievementController::instance();
    return WeeklyAchievementController::instance();
}

/// Reports a failure, and else shows what was won; tells whether it succeeded.
bool reportClaim(const Validation<RewardData>& outcome) {
    // The value may be read only once the error case has been ruled out.
    if (ErrorHandler::handleError(outcome))
        return false;
    RewardDispatcher::showNotice(outcome.value());
    return true;
}

} // namespace

// The tab's red dot follows the notification path of its type.
AchievementUI::TabElement::TabElement(Type type) : type(nameOf(type)) {
    notification.setNotificationPath(NotificationPath::getAchievementTypePath(typePath(type)));
    // Each tab starts inactive and so can be tapped; the menu makes one active later.
    TabElement::setSelected(false);
}

void AchievementUI::TabElement::setSelected(bool value) {
    setCurrentState(value ? ActiveInactiveState::active : ActiveInactiveState::inactive);
    // The selected tab takes no taps until another one is selected.
    setInteractable(!value);
    setProperty(BinderProperty::selectElement, value);
}

AchievementUI::TabMenuElement::TabMenuElement() : UIKeyedSequence<TabElement>(&TabElement::type) {
    std::vector<Ptr> tabs;
    for (const Type type : {Type::Daily, Type::Weekly, Type::Repeated}) {
        auto tab = std::make_shared<TabElement>(type);
        // The click holds a pointer to the menu, so the menu has to stay in place for as long as
        // its tabs can be tapped.
        tab->setLeftClick([this, type] { selectTab(type); });
        // The map and the sequence share the same tab object: selectTab finds it here by type,
        // while the sequence shows it.
        _tabMap[type] = tab;
        tabs.push_back(std::move(tab));
    }
    setSequence(std::move(tabs));
}

void AchievementUI::TabMenuElement::selectTab(Type type) {
    // The callback runs only when the toggler reports that it made the selection. A type without a
    // tab makes at() throw.
    if (_toggler.select(_tabMap.at(type)) && _onTabSelected)
        _onTabSelected(type);
}

// Meant for Daily and Weekly, whose controller goes with the record; the other constructor serves
// Repeated, which needs none.
AchievementUI::ItemButtonElement::ItemButtonElement(Type tab, const ClaimableRecord& record) {
    type.setCurrentState(tab);
    setRecord(record, periodicController(tab));
}

AchievementUI::ItemButtonElement::ItemButtonElement(const RepeatedAchievementRecord& record) {
    type.setCurrentState(Type::Repeated);
    setRecord(record);
}

AchievementUI::ProgressRewardButtonElement::ProgressRewardButtonElement(Type type, const ClaimableRecord& record,
                                                                        bool last) {
    // Claimed is tested first, so a claimed reward shows as claimed whatever its completion says.
    // Of the rest, an incomplete one is locked and a completed one can be claimed.
    setCurrentState(record.isClaimed      ? ClaimState::claimed
                    : !record.isCompleted ? ClaimState::locked
                                          : ClaimState::canClaim);
    // The target is a double but is shown as a whole number, so 20.0 reads "20" and not
    // "20.000000".
    setProperty(completedLabel, std::to_string(static_cast<std::int64_t>(std::nearbyint(record.target()))));
    const bool canClaim = record.isClaimable();
    setInteractable(canClaim);
    // Type and id are copied into the action, so a later tap does not depend on the record passed
    // in here.
    const Action claim = [type, id = record.id] { reportClaim(periodicController(type).claimProgressRewards({id})); };
    setReward(record.reward, canClaim, claim);
    // An empty action takes the click away from a reward that cannot be claimed now.
    setLeftClick(canClaim ? claim : Action());
    notification.setNotificationPath(NotificationPath::getAchievementProgressRewardPath(typePath(type), record.id));
    // The frame state is active on each reward but the last of the track.
    frameState.setCurrentState(last ? ActiveInactiveState::inactive : ActiveInactiveState::active);
}

void AchievementUI::ProgressRewardButtonElement::setReward(const std::string& rewardString, bool canClaim,
                                                           const Action& canClaimOnLeftClick) {
    // Text that cannot be decoded gives null: the tile is then emptied and the text logged, and
    // the rest of the track is still built.
    const GameItemPtr item = GameItemFactory::tryDecode(rewardString);
    if (!item) {
        reward.setItems({});
        return LogUtil::logError("The reward of a progress reward cannot be read: " + rewardString);
    }
    reward.setItem(item);
    reward.forEach([&](const auto& entry) {
        ButtonElement& tile = *entry.second;
        tile.setInteractable(canClaim);
        // While the reward can be claimed, its tile carries the same action as the button around
        // it, so a tap on either claims it.
        if (canClaim)
            tile.setLeftClick(canClaimOnLeftClick);
        else if (const auto shown = tryItemAs<IDisplayableItem>(item))
            tile.setLeftClick([shown] { TooltipUI::instance().inquire(shown); });
    });
}

AchievementUI::AchievementUI() {
    // This is the tab shown first when the panel opens without a parameter; after that, it is the
    // last one selected.
    setCurrentState(Type::Daily);
    tabMenu.setOnTabSelected([this](Type type) { selectAchievementType(type); });
}

void AchievementUI::onPanelShown(const StateParamPtr& param, int prevState) {
    StatefulUIPanelElement::onPanelShown(param, prevState);
    // A null parameter, or one of another type, gives null here, and the panel keeps its current
    // tab.
    const auto* asked = dynamic_cast<const Param*>(param.get());
    tabMenu.selectTab(asked ? asked->type : currentState());
    // The other tabs' rows are made only after the delay, to keep that work out of the opening
    // frames. Storing the task in tabsAhead lets hidePanel cancel it.
    tabsAhead = cancelWhenDropped(NextFrame::execute([this] { prepareTabsFrom(0); }, tabsAheadDelay));
}

void AchievementUI::hidePanel() {
    StatefulUIPanelElement::hidePanel();
    // With nothing selected, the next showing selects its tab afresh and so binds it again, after
    // the registrations below are gone.
    tabMenu.clearSelection();
    achievementUpdateReg.unregister();
    claimAllButtonReg.unregister();
    // Dropping the registration cancels a preparation still waiting. Rows already made stay in the
    // maps for the next showing.
    tabsAhead = {};
}

// Makes at most one tab per call and then schedules the rest. Opened on Weekly, it makes Daily
// first; a frame later it starts at index 1, skips Weekly and makes Repeated; the last call starts
// at 3, finds nothing and clears the task.
void AchievementUI::prepareTabsFrom(int first) {
    constexpr std::array types{Type::Daily, Type::Weekly, Type::Repeated};
    for (int index = first; index < std::ssize(types); ++index) {
        const Type type = types[static_cast<std::size_t>(index)];
        if (achievementListDict.contains(type))
            continue;
        SeqPtr<std::shared_ptr<ProgressRewardButtonElement>> track;
        // The result is not needed: the call is made to fill the map, and for Repeated it does
        // nothing.
        tryGetProgressRewardList(type, track);
        getAchievementElementList(type);
        tabsAhead = cancelWhenDropped(NextFrame::execute([this, index] { prepareTabsFrom(index + 1); }));
        return;
    }
    tabsAhead = {};
}

void AchievementUI::selectAchievementType(Type type) {
    setCurrentState(type);
    // The former tab's handlers go first; otherwise a change in its counts would still write to
    // the progress bar and the claim button this tab now uses.
    achievementUpdateReg.unregister();
    claimAllButtonReg.unregister();

    SeqPtr<std::shared_ptr<ProgressRewardButtonElement>> track;
    const bool hasTrack = tryGetProgressRewardList(type, track);
    progressRewardList.setEnabled(hasTrack);
    if (hasTrack)
        progressRewardList.setSequence(track);
    achievementList.setSequence(getAchievementElementList(type));
    scrollRect.scrollToTop();

    SingleSeqPtr<int> claimable;
    if (hasTrack) {
        PeriodicAchievementController& controller = periodicController(type);
        const SingleSeq<int>* claimed = controller.achievementClaimedCountSingleSeq().get();
        const Seq<double>* checkpoints = controller.progressRewardCheckpointSeq().get();
        // Drawn once right away, because the handler below draws only when the claimed count
        // changes. An empty count is taken as 0.
        updateTrack(claimed->contentOr(0), checkpoints->toVector());
        achievementUpdateReg = controller.achievementClaimedCountSingleSeq()->onAnyChange(
            [this, claimed, checkpoints] { updateTrack(claimed->contentOr(0), checkpoints->toVector()); });
        claimable = controller.claimableAchievementCountSingleSeq();
    } else {
        // Repeated achievements have no track, so only their claimable count is followed.
        claimable = RepeatedAchievementController::instance().claimableAchievementCountSingleSeq();
    }
    claimAllButton.setInteractable(claimable->contentOr(0) > 0);
    const SingleSeq<int>* count = claimable.get(); // the token keeps it alive
    claimAllButtonReg =
        claimable->onAnyChange([this, count] { claimAllButton.setInteractable(count->contentOr(0) > 0); });
    // Replaces the action of the former tab; the type is copied, so the button claims for the tab
    // bound here.
    claimAllButton.setLeftClick([this, type] { claimAll(type); });
}

// The count is capped at the last target: with targets 10, 20 and 50, a count of 15 gives "15/50"
// and 60 gives "50/50". Without targets the text is "0/0".
std::string AchievementUI::progressText(int claimed, const std::vector<double>& checkpoints) {
    const int last = checkpoints.empty() ? 0 : static_cast<int>(checkpoints.back());
    return std::to_string(std::min(claimed, last)) + "/" + std::to_string(last);
}

// Each target takes an equal share of the bar, however far apart the numbers are. A count on a
// target fills up to it, and one between two targets stops halfway. With 10, 20, 50 and 100, a
// count of 20 gives 2/4 = 0.5, and 30 gives 2.5/4 = 0.625.
float AchievementUI::progressFill(int claimed, const std::vector<double>& checkpoints) {
    const auto n = static_cast<float>(checkpoints.size());
    // Zero needs its own case, as the loop would give it half a share; the test for no targets
    // also avoids dividing by zero.
    if (claimed == 0 || checkpoints.empty())
        return 0;
    for (std::size_t i = 0; i < checkpoints.size(); ++i) {
        const int target = static_cast<int>(checkpoints[i]);
        if (target == claimed)
            return (static_cast<float>(i) + 1) / n;
        // The first target above the count ends the search, which is why the targets must ascend.
        if (target > claimed)
            return (static_cast<float>(i) + 0.5f) / n;
    }
    // The count is past the last target, so the bar is full.
    return 1;
}

void AchievementUI::updateTrack(int claimed, const std::vector<double>& checkpoints) {
    progressRewardList.setProperty(progressLabel, progressText(claimed, checkpoints));
    progressBar.setFill(progressFill(claimed, checkpoints));
}

// Gives the track of a periodic type, built on first use and then shared. For Repeated it returns
// false and leaves the sequence untouched.
bool AchievementUI::tryGetProgressRewardList(Type type, SeqPtr<std::shared_ptr<ProgressRewardButtonElement>>& seq) {
    if (type == Type::Repeated)
        return false;
    if (const auto found = progressRewardListDict.find(type); found != progressRewardListDict.end()) {
        seq = found->second;
        return true;
    }
    const MapPtr<std::string, ClaimableRecord> rewards = periodicController(type).progressRewardSet();
    // Two rewards may share a target; the id keeps them apart, on both tracks.
    const auto byTarget = [](const ClaimableRecord& record) { return std::make_tuple(record.target(), record.id); };
    const Map<std::string, ClaimableRecord>* all = rewards.get(); // the track keeps the set alive
    // The index after sorting decides which reward is last: of four, the one with index 3, which
    // is the one with the highest target.
    seq = rewards->values()->sortBy(byTarget)->mapWithIndex([type, all](int index, const ClaimableRecord& record) {
        return std::make_shared<ProgressRewardButtonElement>(type, record, index >= all->count() - 1);
    });
    progressRewardListDict[type] = seq;
    return true;
}

// Builds a tab's rows on first use and returns the same sequence afterwards; rowsMade and
// prepareTabsFrom take an entry in this map as the sign that the tab is done.
SeqPtr<std::shared_ptr<AchievementUI::ItemButtonElement>> AchievementUI::getAchievementElementList(Type type) {
    if (const auto found = achievementListDict.find(type); found != achievementListDict.end())
        return found->second;
    SeqPtr<std::shared_ptr<ItemButtonElement>> rows;
    switch (type) {
    case Type::Daily:
    case Type::Weekly: {
        const auto key = [](const ClaimableRecord& record) {
            const int order = record.achievementInfo ? record.achievementInfo->order : 0;
            // False sorts before true, so rows ready to claim come first, then unfinished ones,
            // then claimed ones; order and id settle ties. A ready row has the key (false, false),
            // an unfinished one (false, true) and a claimed one starts with true.
            return std::make_tuple(record.isClaimed, !record.isCompleted, order, record.id);
        };
        rows = periodicController(type).achievementSet()->values()->sortBy(key)->map(
            [type](const ClaimableRecord& record) { return std::make_shared<ItemButtonElement>(type, record); });
        break;
    }
    case Type::Repeated: {
        // There is no claimed flag in this key: completed rows lead, then order and id decide.
        const auto key = [](const RepeatedAchievementRecord& record) {
            return std::make_tuple(!record.isCompleted, record.achievementInfo().order, record.achievementId);
        };
        rows = RepeatedAchievementController::instance().achievementSet()->values()->sortBy(key)->map(
            [](const RepeatedAchievementRecord& record) { return std::make_shared<ItemButtonElement>(record); });
        break;
    }
    // Throws before the map is written, so no null sequence is stored for an unknown type.
    default: throwError<ArgumentOutOfRangeException>("type");
    }
    achievementListDict[type] = rows;
    return rows;
}

void AchievementUI::claimAll(Type type) {
    // Without a track there is a single claim to make and report.
    if (type == Type::Repeated) {
        reportClaim(RepeatedAchievementController::instance().claimAllAchievements());
        return;
    }
    // Both claims are made before either is looked at, so that a reward the first one completes is taken too.
    PeriodicAchievementController& controller = periodicController(type);
    const Validation<RewardData> achievements = controller.claimAllAchievements();
    const Validation<RewardData> progressRewards = controller.claimAllProgressRewards();
    if (ErrorHandler::handleError(achievements) || ErrorHandler::handleError(progressRewards))
        return;
    RewardDispatcher::showNotice(achievements.value());
    RewardDispatcher::showNotice(progressRewards.value());
}

AchievementCategoryEnquiryUI::AchievementCategoryEnquiryUI() {
    closeButton.setLeftClick([this] { hidePanel(); });
}

void AchievementCategoryEnquiryUI::inquire(const std::string& categoryId) {
    // The popup is reused, so the former category's handler and pending scroll must go before they
    // can act on the new rows.
    reg.unregister();
    scrollTask.unregister();
    const AchievementCategoryInfo* info = AchievementCategoryInfo::manager().tryGetValue(categoryId);
    // An unknown category and a hidden one are treated alike: the popup opens with its empty text,
    // no title and a claim button that does nothing.
    if (!info || info->hidden) {
        emptyText.setEnabled(true);
        setProperty(titleLabel, "");
        claimAllButton.setInteractable(false);
        claimAllButton.setLeftClick({});
        rewardList.release(); // no rows of the category shown before
        return showPanel();
    }
    const SeqPtr<AchievementRecord> records = AchievementController::instance().categories()->at(categoryId);
    // A visible category without records shows the empty text too, but keeps its title.
    emptyText.setEnabled(records->empty());
    setProperty(titleLabel, info->title.toStringOrEmpty());
    rewardList.setSequence(
        records->map([](const AchievementRecord& record) { return std::make_shared<ItemElement>(record); }));
    // Only the id is captured, and the handler is static, so the claim does not depend on the
    // popup's state.
    claimAllButton.setLeftClick([categoryId] { onClaimAllClick(categoryId); });

    const auto isClaimable = [](const AchievementRecord& record) { return record.isCompletedButNotClaimed(); };
    const SingleSeqPtr<bool> anyClaimable = records->any(isClaimable);
    claimAllButton.setInteractable(anyClaimable->contentOr(false));
    const SingleSeq<bool>* claimable = anyClaimable.get(); // the token keeps it alive
    reg = anyClaimable->onAnyChange([this, claimable] { claimAllButton.setInteractable(claimable->contentOr(false)); });

    const std::vector<AchievementRecord> shown = records->toVector();
    const auto first = std::ranges::find_if(shown, isClaimable);
    const int count = static_cast<int>(shown.size());
    // With nothing to claim the list starts at the top. Fewer than two rows do as well, since the
    // formula below would divide by zero.
    if (first == shown.end() || count < 2) {
        scrollRect.scrollToTop();
    } else {
        // Turns the row's index into a scroll position that is 1 for the first row and 0 for the
        // last. With five rows and the first claimable one at index 1, it is (5 - 1 - 1) / 4 =
        // 0.75.
        const float position = static_cast<float>(count - 1 - (first - shown.begin())) / static_cast<float>(count - 1);
        scrollTask =
            cancelWhenDropped(NextFrame::execute([this, position] { scrollRect.setVerticalPosition(position); }, 2));
    }
    showPanel();
}

// The claim finishes later, behind a small loading display. The handlers capture nothing, so the
// popup may be closed in the meantime.
void AchievementCategoryEnquiryUI::onClaimAllClick(const std::string& categoryId) {
    showMiniLoadingWhileWaiting(AchievementController::instance().claimAchievementCategories({categoryId}))
        .onSuccess([](const RewardData& rewards) { RewardDispatcher::showNotice(rewards); })
        .onFailure([](const ErrorPtr& error) { ErrorHandler::handleError(error).onFailure([] {}); });
}

void AchievementCategoryEnquiryUI::hidePanel() {
    reg.unregister();
    // Cancels a scroll that has not run yet, so it cannot move the list after closing.
    scrollTask.unregister();
    AnimatedPopupPanelElement::hidePanel();
}

void AchievementState::goToAchievement(AchievementType type) {
    GameStateMachine& machine = GameStateMachine::instance();
    if (machine.currentState() == GameStateID::UI_Achievement)
        machine.goToState(GameStateID::UI_Achievement, std::make_shared<AchievementUI::Param>(type));
}

// Only the first variable counts, and its case does not matter: "weekly" gives the Weekly tab.
// With no variable or an unknown word the result is null, which leaves the choice to showPanel.
StateParamPtr AchievementState::createStateParam(const std::vector<std::string>& vars) {
    if (vars.empty())
        return nullptr;
    for (const Type type : {Type::Daily, Type::Weekly, Type::Repeated}) {
        if (equalsIgnoreCase(vars.front(), nameOf(type)))
            return std::make_shared<AchievementUI::Param>(type);
    }
    return nullptr;
}

void AchievementState::showPanel(const StateParamPtr& param, GameStateID prevState) {
    if (param)
        return ScreenState::showPanel(param, prevState);
    // Tried in the order Daily, Weekly, Repeated. With nothing to claim for the day and two for
    // the week, Weekly opens; with nothing anywhere, Daily stays.
    Type tab = Type::Daily;
    const auto repeated = RepeatedAchievementController::instance().achievementSet()->valueList();
    if (DailyAchievementController::instance().claimableAchievementCountSingleSeq()->contentOr(0) >= 1)
        tab = Type::Daily;
    else if (WeeklyAchievementController::instance().claimableAchievementCountSingleSeq()->contentOr(0) >= 1)
        tab = Type::Weekly;
    else if (std::ranges::any_of(repeated, [](const RepeatedAchievementRecord& record) { return record.isCompleted; }))
        tab = Type::Repeated;
    const auto chosen = std::make_shared<AchievementUI::Param>(tab);
    // The chosen tab is handed to the state as well as to the panel, so both work with the same
    // parameter.
    updateCurrentState(chosen);
    ScreenState::showPanel(chosen, prevState);
}

void AchievementUIRewardLayoutAdjustByParentRect::onCreated() {
    // Looked up once, inactive children included, so a layout that is hidden at creation is still
    // found.
    layoutGroup = getComponentInChildren<Engine::LinearLayout>(Engine::Search::IncludeInactive);
}

void AchievementUIRewardLayoutAdjustByParentRect::adjust(Axis along) {
    Engine::LinearLayout* group = layoutGroup.get();
    // No layout among the children means nothing to scale, and a reference size of zero or less
    // cannot be divided by.
    if (!group || referenceSize <= 0)
        return;
    const bool horizontal = along == Axis::Horizontal;
    // A row answers only to the horizontal axis and a column only to the vertical one; a call for
    // the other axis changes nothing.
    if (horizontal ? !dynamic_cast<Engine::RowLayout*>(group) : !dynamic_cast<Engine::ColumnLayout*>(group))
        return;
    // The factor changes twice as fast as the size. With a reference of 400, a size of 300 gives 1
    // - 0.25 * 2 = 0.5, so a padding of 20 becomes 10; a size of 500 gives 1.5 and a padding of
    // 30.
    const float factor = 1 - (1 - sizeAlong(along) / referenceSize) * 2;
    const auto scaled = [factor](float reference) { return std::nearbyint(factor * reference); }; // halves to even
    if (horizontal) {
        group->padding.left = scaled(referencePadding.left);
        group->padding.right = scaled(referencePadding.right);
    } else {
        group->padding.top = scaled(referencePadding.top);
        group->padding.bottom = scaled(referencePadding.bottom);
    }
    // Scaled from the reference and not from the present value, so repeated calls do not add up.
    group->spacing = scaled(referenceSpacing);
    // The new padding and spacing were written straight into the group's fields, so the layout has
    // to be marked for another pass.
    group->setLayoutDirty();
}

void registerAchievementComponents(Engine::ComponentRegistry& registry) {
    registry.add<AchievementUIRewardLayoutAdjustByParentRect>();
}

ZU_SINGLETON_ACCESSORS(AchievementUI)

ZU_SINGLETON_ACCESSORS(AchievementCategoryEnquiryUI)

} // namespace Kelvo::Marchfall::UI
