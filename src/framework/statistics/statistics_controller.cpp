/*
 * Keeps two sets of counters, one for all time and one for today, each with a map from key to
 * number for every statistics type. Counting goes through incrementStatMap, which raises both
 * sets. Changes in the maps are relayed as deltas to the set's event, and the write-back to the
 * save listens to that same event. Loading has to fill the counters before the write-back is
 * attached, as the loaded amounts would otherwise be added to the save again.
 */
#include "framework/statistics/statistics_controller.h"

#include "core/enum_names.h"
#include "core/error_ptr.h"
#include "core/events/registration.h"
#include "core/events/smart_event.h"
#include "core/futures/future.h"
#include "core/json/json.h"
#include "core/observable/keyed_set.h"
#include "core/observable/map_sequences.h"
#include "core/observable/mutable_map.h"
#include "core/singleton.h"
#include "core/text/strings.h"
#include "framework/errors/exceptions.h"
#include "framework/player_data/user_data.h"
#include "framework/services/service_manager.h"
#include "framework/statistics/statistic_keys.h"
#include "framework/tables/records/gacha_info.h"
#include "framework/tables/records/whitelist_info.h"

namespace ZuGameEngine {
namespace {

using Counters = MutableMap<std::string, double>;

constexpr const char* typeMember = "type";
// Keeps counters apart from the record's other members: a counter keyed "type" is stored as
// "S#type" and leaves the type member alone.
constexpr std::string_view counterPrefix = "S#";

// Does no counting of its own and answers with a default-constructed future.
struct DummyStatisticsService final : IStatisticsService {
    Future<StatisticsUseFeatureResult> useFeature(const std::string&, int) override { return {}; }
};

void increment(Counters& counters, const std::string& key, double amount) {
    counters.upsert(key, counters.valueOr(key) + amount);
}

/// Older saves count a gacha page without its group. The save keeps both keys, and every load adds them up again.
void migrateLegacyGachaKeys(Counters& featureCounters) {
    for (const auto& [key, count] : featureCounters.entries()) {
        const std::vector<std::string> parts = split(key, '-');
        // "Gacha-p1" splits in two and is moved. A key that names a group as well splits in three
        // and is left alone.
        if (parts.size() != 2 || parts[0] != "Gacha")
            continue;
        // A page that the table does not know keeps its old key, since its group cannot be told.
        if (const GachaInfo* page = GachaInfo::manager().tryGetValue(parts[1])) {
            featureCounters.remove(key);
            // Added, not set, because the new key may hold rolls of its own: 5 under the old key
            // and 2 under the new one give 7.
            increment(featureCounters, StatisticsController::getGachaStatisticsKey(page->groupId, page->pageId), count);
        }
    }
}

} // namespace

std::unique_ptr<IStatisticsService> IStatisticsService::createDefault() {
    return std::make_unique<DummyStatisticsService>();
}

// Has to stay at one address, as the relays capture `this`. They are declared last, so they are
// dropped before the event and the maps that they connect.
struct StatisticsController::Scope {
    explicit Scope(std::string collectionKey);
    MutableMap<std::string, double>& counters(StatisticsType type) const;
    void clear() const;

    std::string collectionKey;
    SmartEvent<StatisticsType, std::string, double> changed;
    std::vector<MutableMapPtr<std::string, double>> maps; // by type
    RegistrationGroup relays;
};

StatisticsController::Scope::Scope(std::string collectionKey) : collectionKey(std::move(collectionKey)) {
    // counters() uses the enumerator's number as an index, so the maps have to be made in the
    // order of the values, which start at 0 without gaps.
    for (const StatisticsType type : getValuesAs<StatisticsType>()) {
        relays += maps.emplace_back(Counters::create())
                      ->onAnyChange([this, type](const std::string& key, double value, double old) {
                          // Listeners get the difference: a counter overwritten from 10 to 4 fires
                          // -6.
                          changed.fire(type, key, value - old);
                      });
    }
}

// Const covers the pointers and not the maps behind them, so code that holds a const Scope can
// still change its counters.
Counters& StatisticsController::Scope::counters(StatisticsType type) const {
    return *maps.at(static_cast<std::size_t>(type));
}

void StatisticsController::Scope::clear() const {
    for (const auto& map : maps)
        map->clear();
}

StatisticsController::StatisticsController()
    : allTime(std::make_unique<Scope>("statistics")), today(std::make_unique<Scope>("dailyStatistics")) {}

StatisticsController::~StatisticsController() = default;

const StatisticsController::ChangedEvent& StatisticsController::onStatisticsChangedEvent() const {
    return allTime->changed;
}

const StatisticsController::ChangedEvent& StatisticsController::onDailyStatisticsChangedEvent() const {
    return today->changed;
}

void StatisticsController::clear() {
    today->clear();
    allTime->clear();
}

void StatisticsController::load(const UserData& data) {
    loadScope(data, *allTime);
    loadScope(data, *today);
    writeBackScope(data, *allTime);
    writeBackScope(data, *today);
}

void StatisticsController::loadScope(const UserData& data, const Scope& scope) {
    loadRecords(data, scope.collectionKey, keyMember(typeMember), [&](const Json& record) {
        // A record whose type name matches no enumerator is turned down without touching a
        // counter.
        const auto type = tryParseEnum<StatisticsType>(record.getString(typeMember));
        if (!type)
            return false;
        // A record with "type": "Statistics_UseFeature" and "S#SellItem": 3 sets the feature
        // counter "SellItem" to 3.
        for (const auto& [name, count] : record.asObject()) {
            if (name.starts_with(counterPrefix))
                scope.counters(*type).add(name.substr(counterPrefix.size()), count.asDouble());
        }
        return true;
    });
    // Runs before the write-back is attached, so moving the counts in memory leaves the save's old
    // keys in place.
    migrateLegacyGachaKeys(scope.counters(StatisticsType::Statistics_UseFeature));
}

/// By deltas, never by the value in memory, which may hold a migrated count as well.
void StatisticsController::writeBackScope(const UserData& data, const Scope& scope) {
    writeBack(scope.changed.subscribe([data, &scope](StatisticsType type, const std::string& key, double delta) {
        const std::string member = std::string(counterPrefix) + key;
        // With 5 saved under an old gacha key and 2 under the new one, memory holds 7. One more
        // roll makes that 8 and the save's new key 3, so the next load finds 5 + 3 = 8 again.
        // Writing the 8 itself would make that load 13.
        data.editLocalRecordInCollection(scope.collectionKey, typeMember, toStr(type),
                                         [&](Json& record) { record.set(member, record.getDouble(member) + delta); });
    }));
}

// Hands out the live map, not a snapshot, so a caller can watch it for later counts.
MapPtr<std::string, double> StatisticsController::getStatisticsMap(StatisticsType type, bool daily) const {
    return scope(daily).maps.at(static_cast<std::size_t>(type));
}

SeqPtr<std::pair<std::string, double>> StatisticsController::getStatisticsPairs(StatisticsType type, bool daily) const {
    return scope(daily).counters(type).pairs();
}

// Tells a counter without an entry, which gives no value, from one that stands at 0.
std::optional<double> StatisticsController::tryGetStatisticsValue(StatisticsType type, const std::string& key,
                                                                  bool daily) const {
    return scope(daily).counters(type).tryGetValue(key);
}

double StatisticsController::getStatisticsValue(StatisticsType type, const std::string& key, bool daily) const {
    return scope(daily).counters(type).valueOr(key);
}

void StatisticsController::setStatisticsValue(StatisticsType type, const std::string& key, double value, bool daily) {
    scope(daily).counters(type).upsert(key, value);
}

Validation<> StatisticsController::useFeature(const std::string& featureId, int count, bool notifyServer) {
    // The local count comes before the whitelist check, so a key that is refused below has already
    // been counted here.
    incrementStatMap(StatisticsType::Statistics_UseFeature, featureId, count);
    if (notifyServer) {
        if (!StatisticsWhitelistInfo::manager().isStatisticsActionAllowed(StatisticsType::Statistics_UseFeature,
                                                                          featureId))
            return SanityCheckException::create(ErrorMessage::STATISTICS_USE_FEATURE_NOT_ALLOWED);
        // The reply is not awaited: success means that the key was allowed, not that the service
        // has counted it.
        ServiceManager::getService<IStatisticsService>()->useFeature(featureId, count);
    }
    return Validation<>::success();
}

void StatisticsController::completeMission(const std::string& missionId, int count) {
    incrementStatMap(StatisticsType::Statistics_CompleteMission, missionId, count);
}

void StatisticsController::incrementStatMap(StatisticsType type, std::string key, double count) {
    increment(allTime->counters(type), key, count);
    increment(today->counters(type), key, count);
}

void StatisticsController::dailyRefresh() {
    today->clear();
}

std::string StatisticsController::getGachaStatisticsKey(const std::string& groupId, const std::string& pageId) {
    return StatisticKeys::gacha(groupId, pageId);
}

ZU_SINGLETON_ACCESSORS(StatisticsController)

} // namespace ZuGameEngine
