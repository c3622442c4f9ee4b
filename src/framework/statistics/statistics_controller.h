#pragma once

#include "core/futures/fwd.h"
#include "framework/player_data/feature_controller.h"
#include "framework/services/service.h"
#include "framework/statistics/statistics_type.h"

#include <memory>

namespace ZuEngine {
template <typename... Args>
class Event;
template <class K, class V>
class Map;
template <class T>
class Seq;
} // namespace ZuEngine

namespace ZuGameEngine {

class GameItem;

struct StatisticsUseFeatureResult {
    double count = 0;
    double dailyCount = 0;
};

struct IStatisticsService : IService {
    static std::unique_ptr<IStatisticsService> createDefault();
    virtual Future<StatisticsUseFeatureResult> useFeature(const std::string& featureId, int count) = 0;
};

/// Counts what the player has done, by type and key, once for all time and once for today. Quests, achievements and
/// one-time rules all read these counters. A counter that was never counted reads 0.
class StatisticsController final : public FeatureController {
public:
    static StatisticsController& instance();
    static bool hasInstance();
    StatisticsController(const StatisticsController&) = delete;
    StatisticsController& operator=(const StatisticsController&) = delete;

    /// (type, key, delta)
    using ChangedEvent = Event<StatisticsType, std::string, double>;

    StatisticsController();
    ~StatisticsController() override;

    std::shared_ptr<Map<std::string, double>> getStatisticsMap(StatisticsType type, bool daily = false) const;
    std::shared_ptr<Seq<std::pair<std::string, double>>> getStatisticsPairs(StatisticsType type,
                                                                            bool daily = false) const;
    std::optional<double> tryGetStatisticsValue(StatisticsType type, const std::string& key, bool daily = false) const;
    double getStatisticsValue(StatisticsType type, const std::string& key, bool daily = false) const;
    /// Overwrites the counter of one scope only.
    void setStatisticsValue(StatisticsType type, const std::string& key, double value, bool daily = false);

    /// `featureId` is an action, followed by "-" and an id when it was done to one thing: "UpgradePetLevel-owl".
    Validation<> useFeature(const std::string& featureId, int count = 1, bool notifyServer = false);
    void completeMission(const std::string& missionId, int count = 1);

    /// A stack counts its amount and any other item 1, under "<item type>-<template id>".
    void incrementGameItem(StatisticsType type, const GameItem& item);
    void spendCost(const GameItem& cost) { incrementGameItem(StatisticsType::Statistics_SpendCost, cost); }
    /// These two take any list of pointers to items.
    template <class Items>
    void spendCosts(const Items& costs) {
        for (const auto& cost : costs)
            spendCost(*cost);
    }
    template <class Items>
    void receiveRewards(const Items& rewards) {
        for (const auto& reward : rewards)
            incrementGameItem(StatisticsType::Statistics_ReceiveRewards, *reward);
    }

    /// Starts a new day.
    void dailyRefresh();

    const ChangedEvent& onStatisticsChangedEvent() const;
    const ChangedEvent& onDailyStatisticsChangedEvent() const;

    /// The feature key under which the rolls of a gacha page are counted.
    static std::string getGachaStatisticsKey(const std::string& groupId, const std::string& pageId);

private:
    /// The counters of one span of time.
    struct Scope;

    void load(const UserData& data) override;
    void clear() override;
    bool clearsOnRestart() const override { return false; }

    const Scope& scope(bool daily) const { return daily ? *today : *allTime; }
    static void loadScope(const UserData& data, const Scope& scope);
    void writeBackScope(const UserData& data, const Scope& scope);
    /// Takes a copy of the key, as a listener may replace the record that it came from.
    void incrementStatMap(StatisticsType type, std::string key, double count);

    std::unique_ptr<Scope> allTime;
    std::unique_ptr<Scope> today;
};

} // namespace ZuGameEngine
