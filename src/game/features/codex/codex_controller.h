#pragma once

#include "core/futures/fwd.h"
#include "core/observable/fwd.h"
#include "framework/achievement/achievement.h"
#include "framework/economy/reward_data.h"
#include "framework/notifications/notification_controller.h"
#include "framework/player_data/feature_controller.h"
#include "game/info/namespaces.h"

namespace Kelvo::Marchfall::Info {
struct CodexInfo;
struct CodexRewardInfo;
} // namespace Kelvo::Marchfall::Info

namespace Kelvo::Marchfall {

/// One reward of the codex, with its objective.
struct CodexRecord : Achievement {
    bool isCompletedButNotClaimed() const { return objective && objective->isCompleted() && !isClaimed; }
    const CodexInfo& codexInfo() const;
    /// Null when the table no longer has the reward.
    const CodexRewardInfo* rewardInfo() const;

    bool isClaimed = false;
    std::string codexRecordId;
    std::string codexId;
    std::string characterId;
    std::string type;
    int order = 0;
};
BOOST_DESCRIBE_STRUCT(CodexRecord, (), (isClaimed, codexRecordId, codexId, characterId, type, order))

/// The highest claimed step of one reward track, whose bonus holds in every battle.
struct CodexModifierRecord {
    /// The stat action of that step; empty when it has none.
    std::string modifier() const;

    std::string codexModifierId;
    std::string codexId;
    std::string characterId;
    std::string modifierType;
    int order = 0;
};
BOOST_DESCRIBE_STRUCT(CodexModifierRecord, (), (codexModifierId, codexId, characterId, modifierType, order))

/// The collection book: a record for each of its rewards, and the bonuses earned. What has been claimed is settled
/// by the statistics, which the records mirror.
class CodexController final : public FeatureController {
public:
    static CodexController& instance();
    static bool hasInstance();
    CodexController(const CodexController&) = delete;
    CodexController& operator=(const CodexController&) = delete;

    class Monitor;

    CodexController();

    MapPtr<std::string, CodexModifierRecord> codexModifierMap() const;
    MapPtr<std::string, CodexRecord> codexRecordSetMap() const;
    MapPtr<std::string, CodexRecord> getCodexRecordMap(const std::string& codexId) const;

    static std::string getCodexRecordKey(const std::string& codexId, const std::string& characterId,
                                         const CodexRewardInfo& info);
    static bool isCodexRewardClaimed(const std::string& codexRecordKey);
    static Registration registerOnCodexClaimed(const std::string& codexRecordKey, std::function<void(bool)> callback);

    Validation<RewardData> claimCodexReward(const std::string& codexId, const std::string& characterId,
                                            const CodexRewardInfo& info);
    Future<RewardData> claimAllCodexSetRewards(const std::string& codexId);

private:
    void load(const UserData& data) override;
    void clear() override;
    void addRecord(CodexRecord record);
    void addRecord(const std::string& codexId, const std::string& characterId, const CodexRewardInfo& info);
    void raiseModifier(const std::string& codexId, const std::string& characterId, const CodexRewardInfo& info);

    KeyedSetPtr<std::string, CodexModifierRecord> codexModifierSet;
    KeyedSetPtr<std::string, CodexRecord> codexRecordSet;
};

/// Lights each reward that can be claimed.
class CodexController::Monitor final : public NotificationMonitor {
public:
    Monitor();
};

} // namespace Kelvo::Marchfall
