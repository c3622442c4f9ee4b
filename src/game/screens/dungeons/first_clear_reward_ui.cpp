/*
 * Builds the popup of first-clear rewards and claims them. inquire cuts the records into rows of
 * cells, wires the claim-all button and works out the scroll position, then shows the panel, whose
 * onPanelShown applies that position a frame later. Each filled cell watches its own record in the
 * achievement map and switches between locked, claimable and claimed when it changes. Single
 * claims and claim-all both end in claimUnderLoading, which shows the rewards once the claim
 * succeeds.
 */
#include "game/screens/dungeons/first_clear_reward_ui.h"

#include "core/events/smart_event.h"
#include "core/futures/future.h"
#include "core/log.h"
#include "core/observable/map.h"
#include "core/observable/seq.h"
#include "core/singleton.h"
#include "framework/economy/game_item_factory.h"
#include "framework/economy/reward_dispatcher.h"
#include "framework/errors/error_handler.h"
#include "framework/panels/loading_ui.h"
#include "framework/tables/records/achievement_info.h"
#include "game/features/notifications/notification_path.h"
#include "game/screens/widgets/item_lists.h"
#include "runtime/scheduler/schedulers.h"
#include "ui/core/property_value_enum.h"

#include <algorithm>

namespace Kelvo::Marchfall::UI {

namespace {

void claimUnderLoading(Future<RewardData> claim) {
    // Failures pass through ErrorHandler before the loading display sees them, so the failure
    // handler at the end has nothing left to do.
    showMiniLoadingWhileWaiting(ErrorHandler::handleFailure(std::move(claim)))
        .onSuccess([](const RewardData& rewards) { RewardDispatcher::showNotice(rewards); })
        .onFailure([] {});
}

} // namespace

// ---- A cell ----

SideDungeonFirstClearRewardUI::ItemElement::ItemElement() {
    add<ButtonElement>("gameItem");
    setProperty(stageLabel, std::int32_t{0});
    states.setCurrentState(ClaimState::locked);
    setEnabled(false);
}

SideDungeonFirstClearRewardUI::ItemElement::ItemElement(const AchievementRecord& record) {
    const std::vector<std::string>& rewards = record.currentOrLastInfo().rewards;
    // Only the first reward is shown. With an empty list, or a reward that decodes to null, the
    // cell gets a plain button instead and still shows its stage and state.
    if (const GameItemPtr item = rewards.empty() ? nullptr : GameItemFactory::decode(rewards.front())) {
        gameItem = GameElementExtension::createGameElement(item);
        attachSubMap(*gameItem, "gameItem");
    } else {
        add<ButtonElement>("gameItem");
    }
    setEnabled(true);
    setItem(&record);
}

void SideDungeonFirstClearRewardUI::ItemElement::setItem(const AchievementRecord* record) {
    if (!record)
        return LogUtil::logError("MISSION_NOT_FOUND");
    // The watch on the previous record ends first, so a reused cell cannot be repainted by a group
    // it no longer shows.
    reg.unregister();
    setProperty(stageLabel, static_cast<std::int32_t>(record->currentOrLastInfo().displayOrder));
    setState(*record);
    reg = AchievementController::instance().achievementMap()->monitorNewValue(
        record->groupId, [this](const AchievementRecord& updated) { setState(updated); });
}

void SideDungeonFirstClearRewardUI::ItemElement::setState(const AchievementRecord& record) {
    if (record.isGroupFullyCompleted()) {
        states.setCurrentState(ClaimState::claimed);
        setLeftClick({});
        setInteractable(false);
    } else if (record.isCompletedButNotClaimed()) {
        states.setCurrentState(ClaimState::canClaim);
        // The click keeps just the group id and reads the record again when pressed, so it claims
        // with the index of that moment, not the one from when the cell was drawn. The other two
        // branches clear the handler.
        setLeftClick([groupId = record.groupId] {
            if (const auto current = AchievementController::instance().achievementMap()->tryGetValue(groupId))
                claimReward(*current);
        });
        setInteractable(true);
    } else {
        states.setCurrentState(ClaimState::locked);
        setLeftClick({});
        setInteractable(false);
    }
}

void SideDungeonFirstClearRewardUI::ItemElement::claimReward(const AchievementRecord& record) {
    claimUnderLoading(
        AchievementController::instance().claimAchievements(getAllClaimableFirstTimeRewardUpToRecord(record)));
}

std::vector<ClaimAchievementData>
SideDungeonFirstClearRewardUI::ItemElement::getAllClaimableFirstTimeRewardUpToRecord(const AchievementRecord& record) {
    std::vector<AchievementRecord> category =
        AchievementController::instance().categories()->at(record.currentOrLastInfo().category)->toVector();
    // Equal display orders fall back to the group id, so the walk below has a fixed order.
    std::ranges::stable_sort(category, [](const AchievementRecord& a, const AchievementRecord& b) {
        const int orderA = a.currentOrLastInfo().displayOrder;
        const int orderB = b.currentOrLastInfo().displayOrder;
        return orderA != orderB ? orderA < orderB : a.groupId < b.groupId;
    });
    std::vector<ClaimAchievementData> claims;
    for (const AchievementRecord& each : category) {
        // The walk stops at the tapped record and adds it without testing its state; setState
        // offers the click for claimable records only. With level 1 claimed, 2 and 3 claimable and
        // 4 tapped, the claims are 2, 3, 4.
        if (each.groupId == record.groupId) {
            claims.push_back({record.groupId, record.currentOrLastInfo().index});
            break;
        }
        if (each.isCompletedButNotClaimed())
            claims.push_back({each.groupId, each.currentOrLastInfo().index});
    }
    return claims;
}

// ---- A row ----

void SideDungeonFirstClearRewardUI::ItemGroupElement::setGroup(const std::vector<AchievementRecord>& records) {
    // Extra records are logged and then left out, not moved to another row; inquire avoids this by
    // cutting the list itself. Three records give three cells and seven place holders.
    if (std::ssize(records) > ROW_SIZE)
        LogUtil::logError("SideDungeonFirstTimeRewardItemGroup should not exceed 10 groups");
    std::vector<std::shared_ptr<ItemElement>> cells;
    for (const AchievementRecord& record : records) {
        if (std::ssize(cells) == ROW_SIZE)
            break;
        cells.push_back(createRewardElement(record));
    }
    while (std::ssize(cells) < ROW_SIZE)
        cells.push_back(std::make_shared<ItemElement>());
    setSequence(std::move(cells));
}

std::shared_ptr<SideDungeonFirstClearRewardUI::ItemElement>
SideDungeonFirstClearRewardUI::ItemGroupElement::createRewardElement(const AchievementRecord& record) {
    return std::make_shared<ItemElement>(record);
}

// ---- The popup ----

SideDungeonFirstClearRewardUI::SideDungeonFirstClearRewardUI() = default;

void SideDungeonFirstClearRewardUI::inquire(const SeqPtr<AchievementRecord>& records, const std::string& categoryId,
                                            const std::string& dungeonGroup, const std::string& dungeonId,
                                            int highestUnlockedStage) {
    if (!records || records->count() == 0)
        return;
    const std::vector<AchievementRecord> all = records->toVector();
    std::vector<std::shared_ptr<ItemGroupElement>> rows;
    // 23 records give rows of 10, 10 and 3; min keeps the last row's end inside the vector.
    for (std::size_t first = 0; first < all.size(); first += ROW_SIZE) {
        const auto end = all.begin() + static_cast<std::ptrdiff_t>(std::min(all.size(), first + ROW_SIZE));
        rows.push_back(std::make_shared<ItemGroupElement>(
            std::vector<AchievementRecord>(all.begin() + static_cast<std::ptrdiff_t>(first), end)));
    }
    content.setSequence(std::move(rows));

    claimAllButton.setLeftClick([categoryId] { claimAll(categoryId); });
    const auto refresh = [this, shown = records.get()] {
        claimAllButton.setInteractable(std::ranges::any_of(
            *shown, [](const AchievementRecord& record) { return record.isCompletedButNotClaimed(); }));
    };
    reg = records->onAnyChange(refresh);
    // onAnyChange covers later changes; this call sets the button for the records as they are now.
    refresh();
    notification.setNotificationPath(
        NotificationPath::getTempSideDungeonRewardNotificationPath(dungeonGroup, dungeonId));

    // Of 30 levels, 12 gives 12 - 5 = 7 and 7 / 30, about 0.23; 25 is past 30 - 10, so it is kept
    // whole and gives about 0.83. Level 3 would give -2 and is raised to 0. The division relies on
    // the return for empty records above.
    const int count = static_cast<int>(all.size());
    const int position =
        std::max(0, count - ROW_SIZE < highestUnlockedStage ? highestUnlockedStage : highestUnlockedStage - 5);
    // Stored before showPanel, since onPanelShown schedules the scroll that reads it.
    scrollNormalized = static_cast<float>(position) / static_cast<float>(count);
    showPanel();
}

void SideDungeonFirstClearRewardUI::claimAll(const std::string& categoryId) {
    claimUnderLoading(AchievementController::instance().claimAchievementCategories({categoryId}));
}

void SideDungeonFirstClearRewardUI::onPanelShown(const StateParamPtr& param, int prevState) {
    AnimatedPopupPanelElement::onPanelShown(param, prevState);
    // The position counts from the top, where the toolkit's vertical position counts from the bottom.
    scrollTask =
        cancelWhenDropped(NextFrame::execute([this] { scrollRect.setVerticalPosition(1 - scrollNormalized); }, 1));
}

ZU_SINGLETON_ACCESSORS(SideDungeonFirstClearRewardUI)

} // namespace Kelvo::Marchfall::UI
