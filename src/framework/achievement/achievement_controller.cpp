/*
 * Holds one record for each achievement group, which stands at the first step not yet claimed, and
 * moves it along the chain as steps are claimed. Loading builds the records from the user's data
 * and the tables, then starts writing claimed indexes back. Each new or advanced record goes
 * through store, which swaps the watched objective, and the category views follow from the set.
 */
#include "framework/achievement/achievement_controller.h"

#include "core/containers/lists.h"
#include "core/error_ptr.h"
#include "core/events/smart_event.h"
#include "core/futures/future.h"
#include "core/json/json.h"
#include "core/log.h"
#include "core/observable/keyed_set.h"
#include "core/singleton.h"
#include "core/views/views.h"
#include "framework/economy/claims.h"
#include "framework/player_data/user_data.h"
#include "framework/services/service_manager.h"
#include "framework/tables/records/achievement_info.h"

namespace ZuGameEngine {

namespace {

constexpr const char* achievementsKey = "achievements";

using RecordSeq = SeqPtr<AchievementRecord>;

// Answers with empty results. Claims still pay out, as the controller takes the rewards from the
// tables and not from the service.
struct DummyAchievementService final : IAchievementService {
    Future<RewardData> claimAchievement(const std::string&, int) override { return {}; }
    Future<RewardData> claimAchievements(const std::vector<ClaimAchievementData>&) override { return {}; }
};

const InfoList<AchievementInfo>& chainOf(const std::string& groupId) {
    return AchievementInfo::manager().sortedGroups().at(groupId);
}

} // namespace

std::unique_ptr<IAchievementService> IAchievementService::createDefault() {
    return std::make_unique<DummyAchievementService>();
}

// The search for the next step reads the two members before it, so they must stay declared ahead
// of currentInfo.
AchievementRecord::AchievementRecord(std::string group, int claimedIndex)
    : groupId(std::move(group)), completedIndex(claimedIndex),
      currentInfo(AchievementInfo::manager().getNextAchievement(groupId, completedIndex)) {
    // No next step means that the whole chain is claimed: the record counts as completed and has
    // no objective to watch.
    if (currentInfo)
        makeObjective(currentInfo->objective);
    else
        isCompleted = true;
}

// A finished group has no current step, so its first one still gives it a category and a place in
// the display order.
const AchievementInfo& AchievementRecord::currentOrFirstInfo() const {
    return currentInfo ? *currentInfo : *chainOf(groupId).front();
}

const AchievementInfo& AchievementRecord::currentOrLastInfo() const {
    return currentInfo ? *currentInfo : *chainOf(groupId).back();
}

const AchievementCategoryInfo& AchievementRecord::categoryInfo() const {
    return AchievementCategoryInfo::manager().at(currentOrFirstInfo().category);
}

AchievementController::AchievementController()
    : achievementSet(KeyedSet<std::string, AchievementRecord>::create(&AchievementRecord::groupId)) {
    // The category and the order come from the current step, so a group may move in the views when
    // it advances. Equal display orders are settled by the group id.
    const auto categoryOf = [](const AchievementRecord& record) { return record.currentOrFirstInfo().category; };
    const auto sorted =
        achievementSet->values()->groupBy(categoryOf)->mapValue([](const RecordSeq& group) -> RecordSeq {
            return group->sortBy(
                [](const AchievementRecord& record) { return record.currentOrFirstInfo().displayOrder; },
                &AchievementRecord::groupId);
        });
    categories_ = sorted;
    // Filtering the sorted groups keeps their order, and a category with nothing to claim stays as
    // an empty sequence.
    claimableCategories_ = sorted->mapValue([](const RecordSeq& group) -> RecordSeq {
        return group->filterBy(&AchievementRecord::isCompletedButNotClaimed);
    });
}

MapPtr<std::string, AchievementRecord> AchievementController::achievementMap() const {
    return achievementSet;
}

void AchievementController::load(const UserData& data) {
    const auto& groups = AchievementInfo::manager().sortedGroups();
    emptyOnClear(achievementSet);
    loadRecords(data, achievementsKey, keyMember("groupId"), [&](const Json& stored) {
        // Stored groups that the tables do not have get no record.
        const bool isKnown = groups.find(stored.getString("groupId")) != nullptr;
        if (isKnown)
            store({stored.getString("groupId"), stored.getInt("completedIndex")});
        return isKnown;
    });
    // A group with nothing stored starts at -1, as none of its steps is claimed.
    for (const auto& [groupId, chain] : groups) {
        if (!achievementSet->containsKey(groupId))
            store({groupId, -1});
    }

    // Subscribed only after the records are in place, so that loading does not write back what it
    // has just read.
    writeBack(achievementSet->onUpdated().subscribe([data](const auto& id, const auto& record, const auto& old) {
        // Records also change when their completion does. That is not saved, as it is taken from
        // the objective again when the record is made.
        if (record.completedIndex != old.completedIndex) {
            data.editLocalRecordInCollection(achievementsKey, "groupId", id, [&](Json& stored) {
                stored.set("completedIndex", record.completedIndex);
            });
        }
    }));
}

void AchievementController::clear() {
    disposeAll(achievementSet);
}

void AchievementController::store(AchievementRecord record) {
    // The old objective must stop before the new record takes its place, or it would go on setting
    // the completion of the group's new step.
    if (const auto old = achievementSet->tryGetValue(record.groupId))
        old->dispose();
    // Records are values, so the watch finds the present one by its group id instead of holding on
    // to this copy.
    record.registerObjective([this, groupId = record.groupId](bool completed) {
        achievementSet->update(groupId, [&](AchievementRecord& current) { current.isCompleted = completed; });
    });
    achievementSet->upsert(record);
}

Validation<AchievementRecord> AchievementController::findClaimable(const std::string& groupId) const {
    const auto record = achievementSet->tryGetValue(groupId);
    if (!record) {
        LogUtil::logError("Achievement group not found: " + groupId);
        return SanityCheckException::create(ErrorMessage::NOT_FOUND);
    }
    if (!record->isCompleted) {
        LogUtil::logError("Achievement condition not completed: " + groupId);
        return SanityCheckException::create(ErrorMessage::CONDITION_FAILED);
    }
    // A finished group passes the completion test above, but has no current step for the callers
    // to read.
    if (record->isGroupFullyCompleted())
        return SanityCheckException::create(ErrorMessage::NO_CLAIMABLE_ITEM);
    return *record;
}

Future<RewardData> AchievementController::claimAchievement(const std::string& groupId, int index) {
    const auto record = findClaimable(groupId);
    if (record.hasException())
        return futures::failure<RewardData>(record.exception());
    ServiceManager::getService<IAchievementService>()->claimAchievement(groupId, index);
    return Claims::apply([this, &row = *record.value().currentInfo] {
        // The new record is made from the index just claimed, so it stands at the step after it,
        // with a fresh objective.
        store({row.groupId, row.index});
        return Claims::give(row.rewards);
    });
}

Future<RewardData> AchievementController::claimAchievements(const std::vector<ClaimAchievementData>& claims) {
    std::vector<AchievementRecord> records;
    for (const ClaimAchievementData& claim : claims) {
        // A second entry would be paid again, as both would start from the same unclaimed record.
        if (std::ranges::count(records, claim.groupId, &AchievementRecord::groupId) > 0) {
            LogUtil::logWarning("Claiming achievement group twice: " + claim.groupId);
            continue;
        }
        const auto record = findClaimable(claim.groupId);
        // One group that cannot be claimed fails the whole request, before anything is paid or
        // stored.
        if (record.hasException())
            return futures::failure<RewardData>(record.exception());
        records.push_back(record.value());
    }
    return claimChains(records);
}

Future<RewardData> AchievementController::claimAchievementCategories(const std::vector<std::string>& categoryIds) {
    std::vector<AchievementRecord> records;
    // The set drops repeated categories, whose records would otherwise be claimed twice.
    for (const std::string& category : ListExtension::toSet(categoryIds))
        ListExtension::addRange(records, claimableCategories_->at(category)->toVector());
    if (records.empty())
        return SanityCheckException::reject<RewardData>(ErrorMessage::NO_CLAIMABLE_ITEM);
    return claimChains(records);
}

Future<RewardData> AchievementController::claimAllTraditionalAchievements() {
    const std::vector<AchievementRecord> records = getClaimableTraditionalAchievements();
    if (records.empty())
        return SanityCheckException::reject<RewardData>(ErrorMessage::NO_CLAIMABLE_ITEM);
    return claimChains(records);
}

// Claims every completed step of each chain at once. The records must all be claimable, as the
// first step of each is taken without a test.
Future<RewardData> AchievementController::claimChains(const std::vector<AchievementRecord>& records) {
    return Claims::apply([&] {
        std::vector<ClaimAchievementData> claims;
        std::vector<std::string> rewards;
        // The chains are walked on copies, so the set changes once for each group, with its final
        // record, however many steps were claimed.
        std::vector<AchievementRecord> advanced = records;
        for (AchievementRecord& record : advanced) {
            do {
                claims.push_back({record.groupId, record.currentInfo->index});
                ListExtension::addRange(rewards, record.currentInfo->rewards);
                // Each pass makes the next step's record, whose objective says whether it is
                // completed too. If steps 1 and 2 are completed and 3 is not, both are claimed and
                // the record ends at 3.
                record = AchievementRecord(record.groupId, record.currentInfo->index);
            } while (record.isCompletedButNotClaimed());
        }
        ServiceManager::getService<IAchievementService>()->claimAchievements(claims);
        for (const AchievementRecord& record : advanced)
            store(record);
        return Claims::give(rewards);
    });
}

bool AchievementController::isClaimableTraditionalAchievement(const AchievementRecord& record) {
    // Hidden categories are left out of claiming everything at once, though their groups can still
    // be claimed by id or by category.
    return record.isCompletedButNotClaimed() && !record.categoryInfo().hidden;
}

std::vector<AchievementRecord> AchievementController::getClaimableTraditionalAchievements() const {
    return ListExtension::toListWhere(achievementSet->valueList(), isClaimableTraditionalAchievement);
}

ZU_SINGLETON_ACCESSORS(AchievementController)

} // namespace ZuGameEngine
