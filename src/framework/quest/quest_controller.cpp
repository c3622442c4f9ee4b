/*
 * Keeps two observable sets, one record per known quest and one per started quest, and drives both
 * from conditions. load() fills them from the player's data and only then subscribes the
 * write-back, so later changes are saved but loading itself is not. Starting a quest asks the
 * service for an id, adds the quest and watches its conditions; their changes lead to
 * checkCompletion, which marks the quest completed. completeQuest then marks the quest cleared,
 * drops the active record and gives the rewards.
 */
#include "framework/quest/quest_controller.h"

#include "core/error_ptr.h"
#include "core/events/registration.h"
#include "core/events/registration_map.h"
#include "core/events/smart_event.h"
#include "core/futures/aggregate.h"
#include "core/observable/collections.h"
#include "core/observable/keyed_set.h"
#include "core/singleton.h"
#include "core/text/strings.h"
#include "core/values/guid.h"
#include "framework/conditions/condition_factory.h"
#include "framework/economy/claims.h"
#include "framework/player_data/user_data.h"
#include "framework/protocol/protocol.h"
#include "framework/services/service_manager.h"
#include "framework/statistics/statistic_keys.h"
#include "framework/statistics/statistics_controller.h"
#include "framework/tables/records/game_setting_info.h"
#include "framework/tables/records/quest_info.h"

namespace ZuGameEngine {

namespace {

constexpr const char* questRecordsKey = "questRecords";
constexpr const char* activeQuestRecordsKey = "activeQuestRecords";

struct LocalQuestService final : IQuestService {
    Future<StartQuestResult> startQuest(const std::string& questId) override {
        StartQuestResult result{Guid::newGuid(), questId};
        // The source id contains the new Guid, so that has to exist first. No marker is passed,
        // unlike on load: these conditions are new, and each writes its start into the result's
        // marker below.
        result.conditions =
            ConditionFactory::makeConditions(QuestInfo::manager().at(questId).objectives,
                                             ActiveQuestRecord::getObjectiveStartSourceId(result.activeQuestId));
        for (const ConditionPtr& condition : result.conditions)
            condition->createStartMarker(result.objectiveStartMarker);
        return futures::success(std::move(result));
    }
    Future<RewardData> completeQuest(const std::string&, const Guid&) override { return {}; }
    Future<> expireQuest(const std::string&, const Guid&) override { return {}; }
};

IQuestService& service() {
    return *ServiceManager::getService<IQuestService>();
}

// Goes through Guid instead of using the stored text, so that the key equals the toCompactString()
// under which writeBackChanges stores and removes the record.
std::string activeQuestKeyOf(const Json& stored) {
    return Protocol::getObject<Guid>(stored, "activeQuestId").toCompactString();
}

// The conditions are not stored. restoreActiveQuest builds them again from the quest's objectives
// and this marker, so without the marker a loaded quest would lose the point it counts from.
Json encode(const ActiveQuestRecord& quest) {
    return Json::object({{"activeQuestId", Protocol::toJson(quest.activeQuestId)},
                         {"questId", quest.questId},
                         {"objectiveStartMarker", quest.objectiveStartMarker.toJson()},
                         {"isCompleted", quest.isCompleted}});
}

// Gives one id per line of the setting's text. Ids that have no quest record are turned down later
// by canStartUnasked.
std::vector<std::string> startingQuestIds() {
    const GameSettingInfo* setting = GameSettingInfo::manager().tryGetValue("startingQuestIds");
    return split(setting ? setting->text() : "", '\n');
}

} // namespace

std::unique_ptr<IQuestService> IQuestService::createDefault() {
    return std::make_unique<LocalQuestService>();
}

const QuestInfo& QuestRecord::questInfo() const {
    return QuestInfo::manager().at(questId);
}

const std::string& QuestRecord::groupId() const {
    return questInfo().groupId;
}

int QuestRecord::index() const {
    return questInfo().index;
}

const QuestInfo& ActiveQuestRecord::questInfo() const {
    return QuestInfo::manager().at(questId);
}

const std::string& ActiveQuestRecord::groupId() const {
    return questInfo().groupId;
}

// Conditions are built with this text both at the start and on load, so it must depend on nothing
// but the id. It is not the compact form that keys stored records and watches.
std::string ActiveQuestRecord::getObjectiveStartSourceId(const Guid& activeQuestId) {
    return "quest#" + activeQuestId.toString();
}

QuestController::QuestController()
    : questSet(KeyedSet<std::string, QuestRecord>::create(&QuestRecord::questId)),
      activeQuestSet(KeyedSet<Guid, ActiveQuestRecord>::create(&ActiveQuestRecord::activeQuestId)),
      objectiveWatches(std::make_unique<RegistrationGroupMap<std::string>>()),
      objectivesMet(std::make_unique<SmartEvent<QuestInfo>>()), claimed(std::make_unique<SmartEvent<QuestInfo>>()) {}

// Defined here because the event types are complete here: the header only names them, and a
// unique_ptr cannot delete an incomplete type.
QuestController::~QuestController() = default;

// The order matters. Cleared quests come first, the table fills in the rest, and active quests are
// accepted only if the quest set knows them. Unlock conditions are evaluated last, when both sets
// are full.
void QuestController::load(const UserData& data) {
    emptyOnClear(questSet);
    emptyOnClear(activeQuestSet);
    // The presence of a stored record is what says "cleared". One whose quest is no longer in the
    // table adds nothing, and the callback returns false for it.
    loadRecords(data, questRecordsKey, keyMember("questId"), [this](const Json& stored) {
        const QuestInfo* info = QuestInfo::manager().tryGetValue(stored.getString("questId"));
        if (info)
            questSet->upsert({.questId = info->questId, .isCleared = true});
        return info != nullptr;
    });
    for (const QuestInfo& info : QuestInfo::manager().values()) {
        // Quests without a stored record begin with the defaults, unlocked and not cleared. The
        // check keeps the cleared ones from being added a second time.
        if (!questSet->containsKey(info.questId))
            questSet->add({.questId = info.questId});
    }
    loadRecords(data, activeQuestRecordsKey, activeQuestKeyOf, [this](const Json& stored) {
        const bool isKnown = questSet->containsKey(stored.getString("questId"));
        if (isKnown)
            restoreActiveQuest(stored);
        return isKnown;
    });
    for (const QuestInfo& info : QuestInfo::manager().values())
        watchUnlockConditions(info);
    writeBackChanges(data);
}

MapPtr<std::string, QuestRecord> QuestController::questMap() const {
    return questSet;
}
MapPtr<Guid, ActiveQuestRecord> QuestController::activeQuestMap() const {
    return activeQuestSet;
}

// Ends the watches before disposing, so that a condition being torn down cannot call
// checkCompletion. The start markers are left alone; deleting them belongs to removeActiveQuest.
void QuestController::clear() {
    objectiveWatches->unregister();
    for (const ActiveQuestRecord& quest : activeQuestSet->valueList())
        std::ranges::for_each(quest.conditions, &ICondition::dispose);
}

void QuestController::writeBackChanges(const UserData& data) {
    // Only the step to cleared is saved. isUnlocked is worked out anew on each load, so its
    // changes need no record.
    writeBack(questSet->onUpdated().subscribe([data](const auto& id, const QuestRecord& quest, const QuestRecord& old) {
        if (quest.isCleared && !old.isCleared)
            data.setLocalRecordToCollection(questRecordsKey, id, Json::object({{"questId", id}}), keyMember("questId"));
    }));

    // Captures the UserData by value, as the subscriptions outlive the reference passed to this
    // method.
    const auto store = [data](const Guid& id, const ActiveQuestRecord& quest) {
        data.setLocalRecordToCollection(activeQuestRecordsKey, id.toCompactString(), encode(quest), activeQuestKeyOf);
    };
    // Adding stores the quest, removing deletes it, and an update stores it only when completion
    // changes. Going from 3 to 4 of 5, say, leaves the stored record as it is, since that holds
    // the start marker and no count.
    writeBack(activeQuestSet->subscribe(
        store,
        [data](const Guid& id, const ActiveQuestRecord&) {
            data.removeLocalRecordFromCollection(activeQuestRecordsKey, id.toCompactString(), activeQuestKeyOf);
        },
        [store](const Guid& id, const ActiveQuestRecord& quest, const ActiveQuestRecord& old) {
            if (quest.isCompleted != old.isCompleted) // mere progress changes nothing that is stored
                store(id, quest);
        }));
}

// A quest without unlock conditions keeps the default and stays unlocked. For the others the flag
// follows the conditions both ways: if they stop being met, the quest is locked again.
void QuestController::watchUnlockConditions(const QuestInfo& info) {
    if (info.unlockConditions.empty())
        return;
    const auto unlock = std::make_shared<AndCondition>(ConditionFactory::makeConditions(info.unlockConditions));
    const auto refresh = [this, questId = info.questId, condition = unlock.get()] {
        questSet->update(questId, [&](QuestRecord& quest) { quest.isUnlocked = condition->isCompleted(); });
    };
    // refresh has only a bare pointer to the condition, so something must own the condition for as
    // long as the subscription lasts. Both registrations therefore go into regs().
    regs() += Registration::holding(unlock);
    regs() += unlock->onCompletionChanged().subscribe(refresh);
    // The event reports changes only, so the initial state has to be set by a direct call.
    refresh();
}

void QuestController::restoreActiveQuest(const Json& stored) {
    ActiveQuestRecord quest{Protocol::getObject<Guid>(stored, "activeQuestId"), stored.getString("questId")};
    if (const Json* marker = stored.find("objectiveStartMarker"); marker && !marker->isNull())
        quest.objectiveStartMarker = ObjectiveStartMarker::fromJson(*marker);
    // A quest stored as completed gets no conditions. addActiveQuest relies on an empty list
    // counting as all completed, which keeps the quest completed whatever the counters say now.
    if (!stored.getBoolean("isCompleted")) {
        quest.conditions = ConditionFactory::makeConditions(
            quest.questInfo().objectives, ActiveQuestRecord::getObjectiveStartSourceId(quest.activeQuestId),
            &quest.objectiveStartMarker);
        // This has to precede addActiveQuest, which evaluates completion at once and would
        // otherwise judge the objectives without their stored start.
        std::ranges::for_each(quest.conditions, &ICondition::applyStartMarker);
    }
    addActiveQuest(std::move(quest));
}

// Completion is worked out here, whatever the caller set. A quest that is complete on arrival gets
// no watches and does not fire objectivesMet; it only waits to be claimed.
void QuestController::addActiveQuest(ActiveQuestRecord quest) {
    const Guid id = quest.activeQuestId;
    quest.isCompleted = ConditionHelper::isAllCompleted(quest.conditions);
    // The quest must be in the set before anything is watched, because checkCompletion looks it up
    // with at().
    activeQuestSet->add(quest);
    if (quest.isCompleted)
        return;
    const auto check = [this, id] { checkCompletion(id); };
    for (const ConditionPtr& condition : quest.conditions) {
        // Both events lead to the same check: progress renews the record for those who observe the
        // map, and completion may finish the quest. Grouping by quest id lets one unregister call
        // end them all.
        objectiveWatches->addRegistration(id.toCompactString(), condition->onUpdated().subscribe(check));
        objectiveWatches->addRegistration(id.toCompactString(), condition->onCompletionChanged().subscribe(check));
    }
    if (ConditionHelper::isAllCompleted(quest.conditions)) // it may count active quests, itself among them
        check();
}

// Takes the id by value, since unregistering below may destroy the very callback that holds it.
void QuestController::checkCompletion(Guid activeQuestId) {
    ActiveQuestRecord quest = activeQuestSet->at(activeQuestId);
    quest.isCompleted = ConditionHelper::isAllCompleted(quest.conditions);
    // The watches end before the update is published, so a condition that reacts to the update no
    // longer leads back here. This also makes completion final, even if a condition later stops
    // being met.
    if (quest.isCompleted)
        objectiveWatches->unregister(activeQuestId.toCompactString());
    activeQuestSet->update(quest);
    // Fired last, so that listeners already find the quest completed in the set.
    if (quest.isCompleted)
        objectivesMet->fire(quest.questInfo());
}

Future<bool> QuestController::ensureActiveQuests() {
    if (!activeQuestSet->empty())
        return futures::sFalse();
    std::vector<Future<bool>> started;
    for (const std::string& questId : startingQuestIds()) {
        // canStartUnasked comes first because it proves the id known before at() uses it. The
        // group check keeps a chain from starting over: if A is cleared and B follows it, A's
        // group has begun, and only the loop below may start B.
        if (canStartUnasked(questId) && !isGroupBegun(QuestInfo::manager().at(questId).groupId))
            started.push_back(startQuest(questId));
    }
    for (const QuestRecord& quest : questSet->valueList()) {
        // A nextQuestId without a quest record is turned down by canStartUnasked, so the end of a
        // chain needs no case of its own.
        if (quest.isCleared && canStartUnasked(quest.questInfo().nextQuestId))
            started.push_back(startQuest(quest.questInfo().nextQuestId));
    }
    return started.empty() ? futures::sFalse() : futures::allTrue(started);
}

bool QuestController::canStartUnasked(const std::string& questId) const {
    const auto quest = questSet->tryGetValue(questId);
    return quest && quest->isUnlocked && !quest->isCleared &&
           std::ranges::count(activeQuestSet->valueList(), questId, &ActiveQuestRecord::questId) == 0;
}

// An active or a cleared quest begins its group. An expired quest leaves neither, so a starting
// quest of that group can be started again.
bool QuestController::isGroupBegun(const std::string& groupId) const {
    return std::ranges::count(activeQuestSet->valueList(), groupId, &ActiveQuestRecord::groupId) > 0 ||
           std::ranges::any_of(questSet->valueList(),
                               [&](const QuestRecord& quest) { return quest.isCleared && quest.groupId() == groupId; });
}

// An unknown quest, a locked one and costs that cannot be met are refused in that order, before
// the service is asked, so a refusal changes nothing.
Future<bool> QuestController::startQuest(const std::string& questId) {
    const auto quest = questSet->tryGetValue(questId);
    if (!quest)
        return SanityCheckException::reject<bool>(ErrorMessage::QUEST_NOT_FOUND);
    if (!quest->isUnlocked)
        return SanityCheckException::reject<bool>(ErrorMessage::QUEST_START_CONDITION_FAILED);
    const auto costs = Claims::validateCosts(quest->questInfo().unlockCosts);
    if (costs.hasException())
        return futures::failure<bool>(costs.exception());

    // The validated costs travel with the callback and are paid only after the service has
    // answered, so a failed request costs the player nothing.
    return service().startQuest(questId).flatmap([this, costs](const StartQuestResult& result) {
        return Claims::apply([&] {
            ActiveQuestRecord started{result.activeQuestId, result.questId, result.objectiveStartMarker,
                                      result.conditions};
            // A service may leave the conditions out. They are then built here from the table,
            // with the marker that it sent.
            if (started.conditions.empty()) {
                started.conditions = ConditionFactory::makeConditions(
                    started.questInfo().objectives, ActiveQuestRecord::getObjectiveStartSourceId(started.activeQuestId),
                    &started.objectiveStartMarker);
            }
            // The watches are in place before the costs are paid, so whatever paying changes in
            // the conditions already counts for this quest.
            addActiveQuest(std::move(started));
            Claims::pay(costs.value());
            return true;
        });
    });
}

Future<RewardData> QuestController::completeQuest(Guid activeQuestId) {
    const auto active = activeQuestSet->tryGetValue(activeQuestId);
    if (!active)
        return SanityCheckException::reject<RewardData>(ErrorMessage::ACTIVE_QUEST_NOT_FOUND);
    if (!questSet->containsKey(active->questId))
        return SanityCheckException::reject<RewardData>(ErrorMessage::QUEST_NOT_FOUND);
    if (!active->isCompleted)
        return SanityCheckException::reject<RewardData>(ErrorMessage::ACTIVE_QUEST_NOT_COMPLETED);

    service().completeQuest(active->questId, activeQuestId);
    return Claims::apply([&] {
        // The quest is cleared and its active record removed before the rewards are given. Code
        // that reacts to the rewards thus finds the quest done, and a second claim with the same
        // id is refused as not found.
        questSet->update(active->questId, [](QuestRecord& quest) { quest.isCleared = true; });
        removeActiveQuest(activeQuestId);
        RewardData rewards = Claims::give(active->questInfo().rewards);
        StatisticsController::instance().useFeature(StatisticKeys::completeQuest(active->questId));
        claimed->fire(active->questInfo());
        return rewards;
    });
}

// A completed quest is refused, as its rewards can still be claimed. The QuestRecord is not
// touched: it stays uncleared, and the quest can be started again under a new active id.
Validation<> QuestController::expireQuest(Guid activeQuestId) {
    const auto active = activeQuestSet->tryGetValue(activeQuestId);
    if (!active)
        return SanityCheckException::create(ErrorMessage::ACTIVE_QUEST_NOT_FOUND);
    if (active->isCompleted)
        return SanityCheckException::create(ErrorMessage::QUEST_EXPIRE_NOT_ALLOWED);
    service().expireQuest(active->questId, activeQuestId);
    return ZuFeatureProcessException::guard([&] { removeActiveQuest(activeQuestId); });
}

// An unknown id is ignored, so calling this twice for one quest has no further effect.
void QuestController::removeActiveQuest(Guid activeQuestId) {
    const auto active = activeQuestSet->tryGetValue(activeQuestId);
    if (!active)
        return;
    // Must come first: a condition that fires while it is removed or disposed would make
    // checkCompletion look up a quest that is gone.
    objectiveWatches->unregister(activeQuestId.toCompactString());
    activeQuestSet->remove(activeQuestId);
    std::for_each(active->conditions.rbegin(), active->conditions.rend(), [](const ConditionPtr& condition) {
        condition->deleteStartMarker();
        condition->dispose();
    });
}

ZU_SINGLETON_ACCESSORS(QuestController)

const Event<QuestInfo>& QuestController::onQuestObjectivesMet() const {
    return *objectivesMet;
}

const Event<QuestInfo>& QuestController::onQuestClaimed() const {
    return *claimed;
}

} // namespace ZuGameEngine
