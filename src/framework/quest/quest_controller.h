#pragma once

#include "core/events/fwd.h"
#include "core/futures/fwd.h"
#include "core/observable/fwd.h"
#include "core/values/guid.h"
#include "framework/conditions/condition.h"
#include "framework/conditions/start_marker.h"
#include "framework/economy/reward_data.h"
#include "framework/player_data/feature_controller.h"
#include "framework/services/service.h"

#include <memory>

namespace ZuGameEngine {

struct QuestInfo;

/// Where the player stands with one quest of the table.
struct QuestRecord {
    const QuestInfo& questInfo() const;
    const std::string& groupId() const;
    int index() const;

    std::string questId;
    bool isUnlocked = true;
    bool isCleared = false; ///< Its rewards were claimed.
};

/// A started quest. It is stored anew in `activeQuestMap` whenever an objective makes progress, and stays completed
/// once all have been met.
struct ActiveQuestRecord {
    static std::string getObjectiveStartSourceId(const Guid& activeQuestId);

    const QuestInfo& questInfo() const;
    const std::string& groupId() const;

    Guid activeQuestId;
    std::string questId;
    ObjectiveStartMarker objectiveStartMarker;
    ConditionList conditions; ///< One per objective; none for a quest that was loaded completed.
    bool isCompleted = false;
};

struct StartQuestResult {
    Guid activeQuestId;
    std::string questId;
    ObjectiveStartMarker objectiveStartMarker;
    ConditionList conditions;
};

struct IQuestService : IService {
    static std::unique_ptr<IQuestService> createDefault();
    virtual Future<StartQuestResult> startQuest(const std::string& questId) = 0;
    virtual Future<RewardData> completeQuest(const std::string& questId, const Guid& activeQuestId) = 0;
    virtual Future<> expireQuest(const std::string& questId, const Guid& activeQuestId) = 0;
};

/// Runs the quests: each unlocks by its conditions, counts its objectives from its start, and is claimed once.
class QuestController final : public FeatureController {
public:
    static QuestController& instance();
    static bool hasInstance();
    QuestController(const QuestController&) = delete;
    QuestController& operator=(const QuestController&) = delete;

    struct GroupId {
        static constexpr const char* Guide = "guide";
    };

    QuestController();
    ~QuestController() override;

    MapPtr<std::string, QuestRecord> questMap() const;
    MapPtr<Guid, ActiveQuestRecord> activeQuestMap() const;

    /// When no quest is active, starts the starting quests and those that follow cleared ones. False if there is none.
    Future<bool> ensureActiveQuests();
    Future<bool> startQuest(const std::string& questId);
    /// Claims the rewards. Starting the next quest is up to the caller.
    Future<RewardData> completeQuest(Guid activeQuestId);
    /// Gives up a quest that is not completed.
    Validation<> expireQuest(Guid activeQuestId);
    void removeActiveQuest(Guid activeQuestId);

    /// For analytics: a quest's objectives have been met; its rewards have been claimed.
    const Event<QuestInfo>& onQuestObjectivesMet() const;
    const Event<QuestInfo>& onQuestClaimed() const;

private:
    void load(const UserData& data) override;
    void clear() override;
    void writeBackChanges(const UserData& data);
    void watchUnlockConditions(const QuestInfo& info);
    void restoreActiveQuest(const Json& stored);
    void addActiveQuest(ActiveQuestRecord quest);
    void checkCompletion(Guid activeQuestId);
    bool canStartUnasked(const std::string& questId) const;
    bool isGroupBegun(const std::string& groupId) const;

    KeyedSetPtr<std::string, QuestRecord> questSet;
    KeyedSetPtr<Guid, ActiveQuestRecord> activeQuestSet;
    std::unique_ptr<RegistrationGroupMap<std::string>> objectiveWatches; // by pointer, so that this header names it
    // Held by pointer, so that the many sources that include this header need no event type.
    std::unique_ptr<SmartEvent<QuestInfo>> objectivesMet;
    std::unique_ptr<SmartEvent<QuestInfo>> claimed;
};

} // namespace ZuGameEngine
