#pragma once

#include "core/futures/fwd.h"
#include "core/time/date_time.h"
#include "framework/player_data/feature_controller.h"
#include "framework/services/service.h"

#include <map>
#include <memory>

namespace ZuEngine {
template <class K, class V>
class KeyedSet;
template <class K, class V>
class Map;
} // namespace ZuEngine

namespace ZuGameEngine {

/// The period in which a recurring feature is open.
struct PeriodicFeatureSystemRecord {
    std::string featureId;
    int index = 0; ///< The number of the period.
    DateTime startTime;
    DateTime endTime;
    std::map<std::string, Json> extraData;

    DateTime expiryTime() const { return endTime; }
    /// Null when absent.
    const Json* tryGetExtraData(const std::string& key) const;
};
BOOST_DESCRIBE_STRUCT(PeriodicFeatureSystemRecord, (), (featureId, index, startTime, endTime, extraData))

/// Only a back end knows the periods, so there is no default.
struct IFeatureRecordService : IService {
    virtual Future<PeriodicFeatureSystemRecord> getSystemFeatureRecord(const std::string& featureId) = 0;
    virtual Future<std::vector<PeriodicFeatureSystemRecord>> getSystemFeatureRecords() = 0;
};

/// Tells whether a recurring feature is open now, and for how long. It stores nothing in the save.
class PeriodicFeatureController {
public:
    static PeriodicFeatureController& instance();
    static bool hasInstance();
    PeriodicFeatureController(const PeriodicFeatureController&) = delete;
    PeriodicFeatureController& operator=(const PeriodicFeatureController&) = delete;

    PeriodicFeatureController();

    void initialize(const UserData& data);
    std::shared_ptr<Map<std::string, PeriodicFeatureSystemRecord>> featureRecordMap() const;
    void updateFeatureRecord(const PeriodicFeatureSystemRecord& record);
    void updateFeatureRecord(const Json& record);
    Future<bool> refreshFeatureRecord(const std::string& featureId);
    Future<bool> refreshFeatureRecords();

    int getFeatureIndex(const std::string& featureId) const;
    bool isFeatureActive(const std::string& featureId) const;
    Validation<> assertFeatureActive(const std::string& featureId) const;
    /// Seconds to the end of the period, negative after it.
    double getFeatureRemainingTime(const std::string& featureId) const;
    /// These two answer nothing once the period has ended.
    std::optional<DateTime> tryGetFeatureNextStartDate(const std::string& featureId) const;
    std::optional<double> tryGetFeatureNextRemainingTime(const std::string& featureId) const;

private:
    std::shared_ptr<KeyedSet<std::string, PeriodicFeatureSystemRecord>> featureRecordSet;
};

} // namespace ZuGameEngine
