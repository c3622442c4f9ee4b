#pragma once

#include "core/events/fwd.h"
#include "core/futures/fwd.h"
#include "core/observable/fwd.h"
#include "framework/conditions/fwd.h"
#include "framework/economy/quote.h"
#include "framework/economy/reward_data.h"
#include "framework/levels/level_record.h"
#include "framework/player_data/feature_controller.h"
#include "framework/services/service.h"

namespace ZuRuntime {
struct TimeWindow;
}

namespace ZuGameEngine {

struct GachaInfo;
struct TimedGachaInfo;

class DateTimeCondition;
struct TimedGachaInfo;

struct GachaResult {
    RewardData rewards;
    int rollCount = 0; ///< The drops rolled, which may be several per roll.
};

struct IGachaService : IService {
    /// Rolls on the device.
    static std::unique_ptr<IGachaService> createDefault();
    virtual Future<GachaResult> gacha(const std::string& pageId, int gachaIndex) = 0;
};

/// One banner of the gacha screen. Copies share the conditions.
struct GachaPage {
    explicit GachaPage(const GachaInfo& info);

    const std::string& pageId() const;
    /// The first of its windows that is open now.
    std::optional<TimeWindow> getTimed() const;
    void setTimedInfo(const TimedGachaInfo& timed);
    void updateStatus();

    const GachaInfo* gachaInfo;
    ConditionList conditions;
    std::vector<std::shared_ptr<DateTimeCondition>> timedConditions;
    bool isAvailable = false;
    bool isVisible = false;
};
using GachaPagePtr = std::shared_ptr<const GachaPage>;

struct GachaEventParam {
    std::string gachaPageId;
    int count = 0;
    int level = 0; ///< The group's, before this roll.
    std::string costTemplateId;
};

/// The gacha's pages and the levels of their groups. Every drop gives its group one point of experience, and the
/// group's level chooses the pool of the next roll.
class GachaController final : public FeatureController {
public:
    static GachaController& instance();
    static bool hasInstance();
    GachaController(const GachaController&) = delete;
    GachaController& operator=(const GachaController&) = delete;

    GachaController();
    ~GachaController() override;

    MapPtr<std::string, GachaPagePtr> gachaPages() const;
    /// These three are by group id.
    const GroupPtr<std::string, GachaPagePtr>& gachaGroups() const { return gachaGroups_; }
    const GroupPtr<std::string, GachaPagePtr>& sortedVisibleGachaGroups() const { return sortedVisibleGachaGroups_; }
    MapPtr<std::string, LevelRecord> gachaLevelRecordMap() const;
    int getGachaLevel(const std::string& groupId) const;
    /// Whether the group's tab may be opened now: it has no condition, or its condition is met.
    static bool isGroupUnlocked(const std::string& groupId);

    /// What rolling one row of the page's `rollInfos` would take: the first of its prices that the player can pay (or,
    /// when none, the last one tried), refused for an unknown page or row, or for a page that is not open now.
    Quote quoteGacha(const std::string& pageId, int index) const;
    /// Pays for and rolls one row of the page's `rollInfos`: its quote applied. Throws for an unknown page or row.
    Future<RewardData> gacha(const std::string& pageId, int index);
    void upgradeGachaLevel(const std::string& groupId, int rollCount);
    void refreshGachaPage(const std::string& pageId);

    const Event<GachaEventParam>& onGacha() const;

    /// Adds "GachaLevel" to the condition language.
    static void registerConditions();

private:
    void load(const UserData& data) override;
    void clear() override;
    void loadLevels(const UserData& data);
    void migrateLegacyGroup();
    void addPages();
    void apply(const GachaInfo& info, const StackableItemPtr& cost, const GachaResult& result);

    KeyedSetPtr<std::string, GachaPagePtr> gachaSet;
    GroupPtr<std::string, GachaPagePtr> gachaGroups_;
    GroupPtr<std::string, GachaPagePtr> sortedVisibleGachaGroups_;
    MutableMapPtr<std::string, LevelRecord> levels;
    // Held by pointer, so that the many sources that include this header need no event type.
    std::unique_ptr<SmartEvent<GachaEventParam>> rolled;
};

} // namespace ZuGameEngine
