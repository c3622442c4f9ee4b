#pragma once

#include "core/futures/fwd.h"
#include "core/observable/fwd.h"
#include "core/variable.h"
#include "framework/economy/quote.h"
#include "framework/economy/reward_data.h"
#include "framework/levels/level_record.h"
#include "framework/player_data/feature_controller.h"
#include "game/features/notifications/cost_monitor.h"
#include "game/info/namespaces.h"

#include <boost/describe/class.hpp>

namespace Kelvo::Marchfall::Info {
struct RelicInfo;
} // namespace Kelvo::Marchfall::Info

namespace Kelvo::Marchfall {

/// One owned relic, on the level table of its rarity.
struct RelicRecord {
    /// Both throw a `KeyNotFoundException` for an unknown relic.
    explicit RelicRecord(std::string relicId);
    RelicRecord(std::string relicId, int level);

    const RelicInfo& relicInfo() const;
    int rarity() const;
    /// These three are of one attempt at the next level.
    float successRate() const;
    StackableList getLevelUpCosts() const;
    StackableItemPtr getLevelUpShardCost() const;

    std::string relicId;
    LevelRecord levelRecord;
};
BOOST_DESCRIBE_STRUCT(RelicRecord, (), (relicId, levelRecord))
using RelicPtr = std::shared_ptr<const RelicRecord>;

struct RelicLevelUpResult {
    std::string relicId;
    int total = 0; ///< Attempts.
    int successCount = 0;
    LevelRecord oldLevelRecord;
    LevelRecord newLevelRecord;
};

/// The player's relics. Summons draw from one rarity until all its relics are at their last level, and then from the
/// next.
class RelicController final : public FeatureController {
public:
    static RelicController& instance();
    static bool hasInstance();
    RelicController(const RelicController&) = delete;
    RelicController& operator=(const RelicController&) = delete;

    class Monitor;

    RelicController();

    MapPtr<std::string, RelicPtr> relicRecordMap() const;
    const IVariable<int>& currentRarity() const { return rarity; }
    /// The summed levels of the current rarity's relics. Ask again when the rarity changes.
    SingleSeqPtr<int> currentRarityTotalLevelSingleSeq();
    bool isAllMax(int ofRarity) const;
    /// Whether the tables have relics of that rarity for summons to draw, and so drop rates to show.
    bool isSummonRarity(int rarity) const;

    /// How far the relics of a rarity have come: their summed levels, against what they sum to when every one is at
    /// its last level. The bar of the summon level fills with it.
    struct SummonProgress {
        std::int64_t goal = 0; ///< 0 for a rarity without relics or without a level table.
        /// Whether the summons are done with the rarity, or it has nothing to be done with.
        bool isFinished(std::int64_t total) const { return goal == 0 || total >= goal; }
    };
    SummonProgress getSummonProgress(int ofRarity) const;

    /// One relic that a summon may draw, and the chance of each draw being it.
    struct DropRate {
        const RelicInfo* info = nullptr;
        float chance = 0;
    };
    /// What a summon at that rarity draws from: every relic of it not yet at its last level, all alike, in table
    /// order. None for a rarity below the present one, which summons have left behind.
    std::vector<DropRate> getDropRates(int ofRarity) const;

    /// What the shards of an owned relic are good for: nothing without any, else a level-up below its last level, and
    /// a recycle at it. "Level up all" and "recycle all" are offered while some relic's shards have that use.
    enum class ShardUse { None, LevelUp, Recycle };
    static ShardUse getShardUse(const RelicRecord& relic, const StackableItemPtr& shards);

    /// What recycling a relic would take and give.
    struct RecycleQuote : Quote {
        int shards = 0;
        StackableList refund;
    };

    /// Throws for one that is owned already.
    void addRelic(const RelicRecord& record);
    /// What the operations below would take now, or why they would be refused; each operation applies its quote.
    Quote quoteSummon(int summonCount) const;
    /// The most summons, up to `most`, that the player could pay for at once now; 0 when a summon is refused for
    /// anything but its costs.
    int getAffordableSummonCount(int most) const;
    /// Of one attempt at the next level.
    Quote quoteLevelUp(const std::string& relicId) const;
    RecycleQuote quoteRecycle(const std::string& relicId) const;
    Validation<RewardData> summonRelic(int summonCount);
    /// Tells whether the attempt succeeded. It is paid for either way.
    Validation<bool> levelUpRelicOnce(const std::string& relicId);
    /// Tries for as long as the player can pay; refused when they cannot pay for the first attempt.
    Validation<RelicLevelUpResult> levelUpRelic(const std::string& relicId);
    /// Turns all shards of a relic at its last level into what they cost to summon.
    Validation<RewardData> recycle(const std::string& relicId);

private:
    void load(const UserData& data) override;
    void ensureRelicRecords();
    void setRarity(int value);
    bool tryAdvanceRarity();
    std::vector<std::string> unfinishedRelics(int ofRarity) const;
    void storeLevelUp(const RelicRecord& relic, const StackableList& spent, int levels, bool countsNoLevel);

    Variable<int> rarity;
    KeyedSetPtr<std::string, RelicPtr> relicSet;
    SingleSeqPtr<int> totalLevel;
};

/// Lights the summon while the player can pay for it, and each relic that has shards to use or to recycle.
class RelicController::Monitor final : public CostMonitor {
public:
    Monitor();

private:
    void watchSummon(int rarity);
};

} // namespace Kelvo::Marchfall
