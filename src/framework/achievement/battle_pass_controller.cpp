/*
 * Builds one record per step of each pass in the table and keeps them all in a single keyed set,
 * from which the sorted and the claimable views are derived live. Objectives, unlock conditions
 * and claims change the flags of the records in that set, so views and saved data follow from one
 * place. The claim methods differ in how they choose and check steps, and all end in applyClaims,
 * which marks the steps and gives their rewards.
 */
#include "framework/achievement/battle_pass_controller.h"

#include "core/containers/lists.h"
#include "core/events/smart_event.h"
#include "core/futures/future.h"
#include "core/observable/keyed_set.h"
#include "core/singleton.h"
#include "core/text/strings.h"
#include "core/views/views.h"
#include "framework/conditions/condition_factory.h"
#include "framework/economy/claims.h"
#include "framework/player_data/user_data.h"
#include "framework/protocol/protocol.h"
#include "framework/services/service_manager.h"
#include "framework/tables/records/achievement_info.h"

namespace ZuGameEngine {

namespace {

constexpr const char* recordsKey = "battlePassRecords";

// The key under "claimed" is the index as text: claiming step 3 stores {"3": true}. The erase
// serves a step that goes back to unclaimed, as when resetBattlePass stores it afresh.
void writeClaim(const UserData& data, const BattlePassAchievementRecord& record) {
    data.editLocalRecordInCollection(recordsKey, "battlePassId", record.battlePassId, [&](Json& stored) {
        if (record.isClaimed)
            stored["claimed"].set(std::to_string(record.index), true);
        else
            stored["claimed"].erase(std::to_string(record.index));
    });
}

} // namespace

const BattlePassInfo& BattlePassAchievementRecord::battlePassInfo() const {
    return BattlePassInfo::manager().at(battlePassId);
}

BattlePassController::BattlePassController() : achievementSet(KeyedSet<Record::Key, Record>::create(&Record::key)) {
    using Records = SeqPtr<Record>;
    const auto passes =
        achievementSet->values()->groupBy(&Record::battlePassId)->mapValue([](const Records& pass) -> Records {
            return pass->sortBy(&Record::index);
        });
    sorted = passes;
    // Filters the sorted sequences, and so keeps their order.
    claimable = passes->mapValue([](const Records& pass) -> Records { return pass->filterBy(&Record::isClaimable); });
}

auto BattlePassController::achievementMap() const -> MapPtr<Record::Key, Record> {
    return achievementSet;
}

void BattlePassController::load(const UserData& data) {
    emptyOnClear(achievementSet);
    for (const BattlePassInfo& pass : BattlePassInfo::manager().values()) {
        const auto stored = data.getRecordFromCollection(recordsKey, pass.battlePassId, keyMember("battlePassId"));
        // Must come before the records are stored: they ask isUnlocked, which takes a pass with no
        // entry in unlockConditions for an open one.
        watchUnlockCondition(pass);
        storeFreshRecords(pass, Protocol::getObject<Json>(stored.value_or(Json()), "claimed"));
    }
    writeBack(achievementSet->onUpdated().subscribe([data](const auto&, const Record& record, const Record& old) {
        // Completion and unlocking change records too, but are worked out again on load, so only a
        // change of isClaimed is written.
        if (record.isClaimed != old.isClaimed)
            writeClaim(data, record);
    }));
}

void BattlePassController::clear() {
    disposeAll(achievementSet);
    unlockConditions.clear();
}

void BattlePassController::watchUnlockCondition(const BattlePassInfo& pass) {
    if (isBlank(pass.unlockCondition))
        return;
    const auto& condition = unlockConditions[pass.battlePassId] = ConditionFactory::makeCondition(pass.unlockCondition);
    regs() += condition->onCompletionChanged().subscribe([this, id = pass.battlePassId] {
        // Opens the steps and never locks them again. The loop runs over a copy, because each
        // update also changes the live sequence.
        for (const Record& record : sorted->at(id)->toVector()) {
            if (!record.isUnlocked && isUnlocked(id))
                achievementSet->update(record.key(), [](Record& opened) { opened.isUnlocked = true; });
        }
    });
}

void BattlePassController::storeFreshRecords(const BattlePassInfo& pass, const Json& claimed) {
    for (const BattlePassAchievementInfo& step : pass.achievements) {
        Record record{.battlePassId = pass.battlePassId,
                      .index = step.index,
                      .achievementInfo = &step,
                      .isUnlocked = isUnlocked(pass.battlePassId),
                      .isClaimed = claimed.getBoolean(std::to_string(step.index))};
        record.makeObjective(step.objective);
        // Captures the key and not the record, since this local is only copied into the set; the
        // update finds whatever record the key has by then.
        record.registerObjective([this, key = record.key()](bool completed) {
            achievementSet->update(key, [&](Record& current) { current.isCompleted = completed; });
        });
        // On a reset the step's former record is still in the set, and its objective has to be
        // released before the new record takes the key.
        achievementSet->valueOr(record.key()).dispose();
        achievementSet->upsert(record);
    }
}

MapPtr<int, BattlePassAchievementRecord> BattlePassController::getBattlePassAchievementMap(const std::string& id) {
    MapPtr<int, Record>& byIndex = battlePassAchievementMaps[id];
    if (!byIndex)
        byIndex = sorted->at(id)->indexBy(&Record::index);
    return byIndex;
}

ConditionPtr BattlePassController::getUnlockCondition(const std::string& battlePassId) const {
    return unlockConditions.contains(battlePassId) ? unlockConditions.at(battlePassId) : nullptr;
}

bool BattlePassController::isUnlocked(const std::string& battlePassId) const {
    const ConditionPtr condition = getUnlockCondition(battlePassId);
    return !condition || condition->isCompleted();
}

void BattlePassController::resetBattlePass(const std::string& battlePassId) {
    // The empty object holds no claimed index, so every step starts unclaimed. The unlock
    // condition is kept, and the new records are open or locked as it now stands.
    storeFreshRecords(BattlePassInfo::manager().at(battlePassId), {});
}

Future<RewardData> BattlePassController::claimBattlePassAchievement(const std::string& battlePassId, int index) {
    // The first failed check names the error: a step both locked and incomplete gives
    // OBJECTIVE_LOCKED.
    const auto record = achievementSet->tryGetValue({battlePassId, index});
    if (!record)
        return SanityCheckException::reject<RewardData>(ErrorMessage::OBJECTIVE_NOT_FOUND);
    if (!record->isUnlocked)
        return SanityCheckException::reject<RewardData>(ErrorMessage::OBJECTIVE_LOCKED);
    if (!record->isCompleted)
        return SanityCheckException::reject<RewardData>(ErrorMessage::CONDITION_FAILED);
    if (record->isClaimed)
        return SanityCheckException::reject<RewardData>(ErrorMessage::ALREADY_CLAIMED);
    if (auto* service = ServiceManager::getService<IBattlePassService>())
        service->claimBattlePassAchievement(battlePassId, index);
    return applyClaims({*record});
}

Future<RewardData> BattlePassController::claimBattlePassAchievementsUpToIndex(const std::string& battlePassId,
                                                                              int index) {
    // The index itself is included, and steps that cannot be claimed are passed over: with 1, 3
    // and 5 claimable, index 3 claims 1 and 3.
    return claimSeveral(ListExtension::toListWhere(claimable->at(battlePassId)->toVector(),
                                                   [&](const Record& record) { return record.index <= index; }));
}

Future<RewardData> BattlePassController::claimAllBattlePassAchievements(const std::vector<std::string>& battlePassIds) {
    std::vector<Record> records;
    // The set drops repeated ids; otherwise a pass named twice would have its steps listed, and
    // rewarded, twice.
    for (const std::string& id : ListExtension::toSet(battlePassIds))
        ListExtension::addRange(records, claimable->at(id)->toVector());
    return claimSeveral(records);
}

Future<RewardData> BattlePassController::claimSeveral(const std::vector<Record>& records) {
    if (records.empty())
        return ZuException::reject<RewardData>(ErrorMessage::NO_CLAIMABLE_ITEM);
    if (auto* service = ServiceManager::getService<IBattlePassService>())
        service->claimBattlePassAchievements(ListExtension::toList(records, &Record::key));
    return applyClaims(records);
}

Future<RewardData> BattlePassController::applyClaims(const std::vector<Record>& records) {
    return Claims::apply([&] {
        std::vector<std::string> rewards;
        // The records are copies taken beforehand, so a step that leaves the claimable view when
        // marked does not disturb the loop. The rewards go into one list, so that a single give
        // yields one RewardData for the whole claim.
        for (const Record& record : records) {
            achievementSet->update(record.key(), [](Record& claimed) { claimed.isClaimed = true; });
            ListExtension::addRange(rewards, record.achievementInfo->rewards);
        }
        return Claims::give(rewards);
    });
}

ZU_SINGLETON_ACCESSORS(BattlePassController)

} // namespace ZuGameEngine
