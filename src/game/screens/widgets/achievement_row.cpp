/*
 * Fills one claimable row from any of four kinds of record: periodic achievement, repeated
 * achievement, quest and achievement. Each setRecord overload takes the same path: claim state
 * with its tap handler, reward, title, then description and progress bar. Claims are all brought
 * into the form of a future, so a single handler shows the loading sign, reports failure and
 * announces the reward. Progress follows a live objective where there is one and otherwise stands
 * still. A row can be given another record, as each step replaces the handler or registration of
 * the one before.
 */
#include "game/screens/widgets/achievement_row.h"

#include "core/errors.h"
#include "core/events/smart_event.h"
#include "core/futures/future.h"
#include "core/log.h"
#include "core/numbers/math.h"
#include "core/text/command.h"
#include "core/text/format.h"
#include "core/text/parse.h"
#include "core/text/strings.h"
#include "core/values/guid.h"
#include "framework/achievement/achievement_controller.h"
#include "framework/conditions/condition_factory.h"
#include "framework/economy/command_util.h"
#include "framework/economy/reward_dispatcher.h"
#include "framework/errors/error_handler.h"
#include "framework/panels/loading_ui.h"
#include "framework/quest/quest_controller.h"
#include "framework/tables/records/achievement_info.h"
#include "framework/tables/records/quest_info.h"
#include "game/features/achievements/periodic_achievements.h"
#include "game/info/periodic_achievement_info.h"
#include "ui/core/property_value_enum.h"

#include <cmath>

namespace Kelvo::Marchfall::UI {

namespace {

std::int64_t wholeNumber(double value) {
    // Rounds before the cast, so 2.6 becomes 3, where a plain conversion would drop the fraction.
    // The saturating cast keeps values beyond the integer's range at its limits.
    return saturatingCast<std::int64_t>(std::nearbyint(value));
}

// Lets a claim that is decided at once travel the same path as one that is awaited; its exception
// becomes the future's failure.
Future<RewardData> asFuture(const Validation<RewardData>& outcome) {
    return outcome.hasException() ? futures::failure<RewardData>(outcome.exception())
                                  : futures::success(outcome.value());
}

/// Also starts the quest that follows.
Future<RewardData> claimQuest(const Guid& activeQuestId, const std::string& nextQuestId) {
    Future<RewardData> completed = QuestController::instance().completeQuest(activeQuestId);
    if (isBlank(nextQuestId))
        return completed;
    // The next quest starts only after the completion has succeeded. The result is still the
    // reward of the completed quest, but it arrives only once the start has succeeded too.
    return completed.flatmap([nextQuestId](const RewardData& reward) {
        return QuestController::instance().startQuest(nextQuestId).map([reward] { return reward; });
    });
}

// The pointer is borrowed from the list and lives no longer than its condition. Null when no
// condition is an objective.
const IObjective* firstObjective(const ConditionList& conditions) {
    for (const ConditionPtr& condition : conditions)
        if (const auto* objective = dynamic_cast<const IObjective*>(condition.get()))
            return objective;
    return nullptr;
}

/// The target of an objective that is no longer running; 1, and a line in the log, when it cannot be read.
std::int64_t targetOf(const std::string& objective) {
    std::int64_t target = 1;
    LogUtil::logFailures([&] {
        // The small addition lifts a value such as 2.99999999999 to 3 before the cast. When
        // reading throws, the assignment never happens and the 1 from above stands.
        target = saturatingCast<std::int64_t>(parseDouble(ConditionHelper::getObjectiveTarget(objective)) + 1e-10);
    });
    return target;
}

} // namespace

void AchievementClaimStateButtonElement::setRecord(const ClaimableRecord& record,
                                                   PeriodicAchievementController& controller) {
    // Checked before anything is set, so a bad record leaves the row as it was.
    if (!record.achievementInfo)
        throw ArgumentException("A progress reward has no row: " + record.id);
    const PeriodicAchievementInfo& info = *record.achievementInfo;
    // The id is copied, but the controller is held by reference and has to outlive this handler.
    setClaimState(record.isClaimed, record.isCompleted, info.action,
                  [&controller, id = record.id] { return asFuture(controller.claimAchievements({id})); });
    setReward(info.reward);
    setTitle(info.title);
    showProgress(info.description, record.objective.get(), record.isCompleted);
}

void AchievementClaimStateButtonElement::setRecord(const RepeatedAchievementRecord& record) {
    const PeriodicAchievementInfo& info = record.achievementInfo();
    // Never passes claimed: a repeated achievement is either locked or ready to claim.
    setClaimState(false, record.isCompleted, info.action, [id = record.achievementId] {
        return asFuture(RepeatedAchievementController::instance().claimAchievements({id}));
    });
    setReward(info.reward);
    setTitle(info.title);
    showProgress(info.description, record.objective.get(), record.isCompleted);
    if (!record.objective)
        return;

    // It counts from the last claim, and on past its target.
    const auto showUnclaimed = [this, record] { progressBar.setCurrent(wholeNumber(record.progress())); };
    // Has to come after showProgress, which sets the same registration: this one replaces it, so
    // the bar follows the record's own count. The lambda holds a copy of the record.
    onProgressUpdateReg = record.followUpdates(showUnclaimed);
    showUnclaimed();
}

void AchievementClaimStateButtonElement::setRecord(const ActiveQuestRecord& record) {
    const QuestInfo& info = record.questInfo();
    setClaimState(false, record.isCompleted, info.action,
                  [id = record.activeQuestId, next = info.nextQuestId] { return claimQuest(id, next); });
    setReward(info.rewards);
    setTitle(info.title);
    // Such a quest has no objective left to ask, so the target is read from the table's text if
    // the command names one. Failing that, showProgress gets null and shows 1 of 1.
    const bool wasLoadedCompleted = record.isCompleted && record.conditions.empty();
    if (wasLoadedCompleted && !info.objectives.empty() &&
        ConditionHelper::tryGetObjectiveTargetIndex(InfoUtil::parseCommand(info.objectives.front()).name))
        showFinished(info.description, info.objectives.front());
    else
        showProgress(info.description, firstObjective(record.conditions), record.isCompleted);
}

void AchievementClaimStateButtonElement::setRecord(const AchievementRecord& record) {
    // Captured by reference in the claim below, so the info must outlive the handler and not just
    // this record.
    const AchievementInfo& info = record.currentOrLastInfo();
    const bool isCompleted = record.isCompletedButNotClaimed();
    setClaimState(record.isGroupFullyCompleted(), isCompleted, info.action,
                  [&info] { return AchievementController::instance().claimAchievement(info.groupId, info.index); });
    setReward(info.rewards);
    setTitle(info.title);
    if (record.objective)
        showProgress(info.description, record.objective.get(), isCompleted);
    else
        showFinished(info.description, info.objective);
}

void AchievementClaimStateButtonElement::setClaimState(bool isClaimed, bool isCompleted, const std::string& action,
                                                       Claim claim) {
    // Claimed wins over completed, so a record with both flags shows as claimed, without an
    // action. A locked row runs its action when tapped.
    if (isClaimed || !isCompleted) {
        setCurrentState(isClaimed ? ClaimState::claimed : ClaimState::locked);
        setAction(isClaimed ? "" : action);
        return;
    }
    setCurrentState(ClaimState::canClaim);
    // Needed because an earlier record may have left the button disabled through setAction.
    setInteractable(true);
    setLeftClick([this, claim = std::move(claim)] {
        // Locking the weak pointer makes the pending callback an owner of the row, so a list
        // rebuilt during the claim does not destroy it before the notice. It is taken at the tap
        // and not stored in the button, which would keep the row alive for good.
        auto onClaimed = lifetime.guard(
            [this, row = weak_from_this().lock()](const RewardData& reward) { showRewardNotice(reward); });
        ErrorHandler::handleFailure(showMiniLoadingWhileWaiting(claim())).onSuccess(std::move(onClaimed));
    });
}

void AchievementClaimStateButtonElement::showProgress(const LocalizationKey& description, const IObjective* objective,
                                                      bool isCompleted) {
    // Comes first, as it ends the previous subscription and sets the range that the current value
    // is shown in. Without an objective the range is 0 to 1, and the bar is either empty or full.
    setTarget(description, objective ? wholeNumber(objective->target()) : 1);
    if (!objective) {
        progressBar.setCurrent(isCompleted ? 1 : 0);
        return;
    }
    const auto showCurrent = [this, objective] { progressBar.setCurrent(wholeNumber(objective->progress()), true); };
    showCurrent();
    // Only the objective itself calls this, so it is still there. The row is often made while that very objective
    // announces an update; it has shown the progress as it stands, and follows from there.
    if (!isCompleted)
        onProgressUpdateReg = objective->onUpdated().subscribeFollowing(showCurrent);
}

void AchievementClaimStateButtonElement::showFinished(const LocalizationKey& description,
                                                      const std::string& objective) {
    // The range must be in place before the bar is filled to its end.
    setTarget(description, targetOf(objective));
    progressBar.setFull();
}

void AchievementClaimStateButtonElement::setTarget(const LocalizationKey& description, std::int64_t target) {
    // Otherwise the previous record's objective could still write its progress into the new range.
    onProgressUpdateReg = {};
    setDescription(description, std::to_string(target));
    progressBar.updateMinMax(0, target);
}

void AchievementClaimStateButtonElement::setTitle(const LocalizationKey& key) {
    onLanguageChangeTitleReg = localizeProperty(*this, titleLabel, key);
}

void AchievementClaimStateButtonElement::setDescription(const LocalizationKey& key, const std::string& target) {
    // The text is built afresh on each run from the copied key and target, so the number is put
    // into the wording of the language then in use.
    onLanguageChangeDescriptionReg = localizeWith([this, key, target] {
        std::string text = key.toStringOrEmpty();
        try {
            text = formatText(text, target);
        } catch (const FormatException&) { // shown as it stands
        }
        setProperty(descriptionLabel, text);
    });
}

void AchievementClaimStateButtonElement::setReward(const std::vector<std::string>& rewardStrings) {
    GameItemList shown;
    for (const std::string& text : rewardStrings) {
        // A blank text becomes a null item, is never decoded, and is left for the filter to judge.
        const GameItemPtr item = isBlank(text) ? nullptr : GameItemFactory::decode(text);
        if (GameElementExtension::isDisplayableFilter(item))
            shown.push_back(item);
    }
    rewardList.setItems(shown);
}

void AchievementClaimStateButtonElement::setAction(const std::string& action) {
    setInteractable(!isBlank(action));
    // A blank action clears the handler as well, so a claim bound by an earlier record does not
    // stay on the button.
    setLeftClick(isBlank(action) ? Action() : [action] { CommandUtil::doAction(action); });
}

void AchievementClaimStateButtonElement::showRewardNotice(const RewardData& rewardData) {
    RewardDispatcher::showNotice(rewardData);
}

} // namespace Kelvo::Marchfall::UI
