/*
 * Keeps the last known period of each recurring feature in featureRecordSet and answers questions
 * of time from it. Records come from the user data at initialize, from direct updates or from the
 * back end's service, and each replaces an earlier one of the same featureId. Activity and
 * remaining time are worked out at the moment of the call, so an answer can change without any
 * update.
 */
#include "framework/feature/periodic_feature_controller.h"

#include "core/error_ptr.h"
#include "core/futures/future.h"
#include "core/observable/keyed_set.h"
#include "core/singleton.h"
#include "core/throw_error.h"
#include "core/time/date_time.h"
#include "framework/errors/exceptions.h"
#include "framework/player_data/persisted_records.h"
#include "framework/protocol/protocol.h"
#include "framework/services/service_manager.h"
#include "runtime/time/synchronized_time.h"
#include "runtime/time/time_window.h"

namespace ZuGameEngine {

namespace {

using Record = PeriodicFeatureSystemRecord;

// Answers with a failed future and does not throw, so a caller of either refresh meets a missing
// service in the same place as a failed request.
Future<bool> noBackEnd() {
    return futures::failure<bool>(newError<NotSupportedException>("No service knows the feature periods"));
}

} // namespace

const Json* PeriodicFeatureSystemRecord::tryGetExtraData(const std::string& key) const {
    const auto found = extraData.find(key);
    return found == extraData.end() ? nullptr : &found->second;
}

PeriodicFeatureController::PeriodicFeatureController()
    : featureRecordSet(KeyedSet<std::string, Record>::create(&Record::featureId)) {}

MapPtr<std::string, PeriodicFeatureSystemRecord> PeriodicFeatureController::featureRecordMap() const {
    return featureRecordSet;
}

void PeriodicFeatureController::initialize(const UserData& data) {
    for (const Json& record : data.getRecordCollection("systemFeatureRecords"))
        updateFeatureRecord(record);
}

void PeriodicFeatureController::updateFeatureRecord(const Record& record) {
    featureRecordSet->upsert(record);
}

void PeriodicFeatureController::updateFeatureRecord(const Json& record) {
    updateFeatureRecord(Protocol::fromJson<Record>(record));
}

Future<bool> PeriodicFeatureController::refreshFeatureRecord(const std::string& featureId) {
    auto* service = ServiceManager::getService<IFeatureRecordService>();
    if (!service)
        return noBackEnd();
    // The callback holds the set by shared pointer and not the controller, so a late reply still
    // has a set to write to when the controller is gone.
    return service->getSystemFeatureRecord(featureId).tryMap([set = featureRecordSet](const Record& record) {
        set->upsert(record);
        return true;
    });
}

Future<bool> PeriodicFeatureController::refreshFeatureRecords() {
    auto* service = ServiceManager::getService<IFeatureRecordService>();
    if (!service)
        return noBackEnd();
    return service->getSystemFeatureRecords().tryMap([set = featureRecordSet](const std::vector<Record>& records) {
        set->upsertRange(records);
        return true;
    });
}

int PeriodicFeatureController::getFeatureIndex(const std::string& featureId) const {
    return featureRecordSet->valueOr(featureId).index;
}

bool PeriodicFeatureController::isFeatureActive(const std::string& featureId) const {
    const auto record = featureRecordSet->tryGetValue(featureId);
    return record && ITimedExtension::isActive(*record);
}

Validation<> PeriodicFeatureController::assertFeatureActive(const std::string& featureId) const {
    if (!isFeatureActive(featureId))
        return SanityCheckException::create(ErrorMessage::FEATURE_INACTIVE);
    return Validation<>::success();
}

double PeriodicFeatureController::getFeatureRemainingTime(const std::string& featureId) const {
    const auto record = featureRecordSet->tryGetValue(featureId);
    // Zero stands for a missing record, and tryGetFeatureNextRemainingTime turns it into no
    // answer.
    return record ? ITimedExtension::remainingSeconds(*record) : 0;
}

std::optional<DateTime> PeriodicFeatureController::tryGetFeatureNextStartDate(const std::string& featureId) const {
    // A positive remaining time also proves that the record exists, so at() finds it. The date is
    // the start of the held period, which can already lie in the past.
    if (!tryGetFeatureNextRemainingTime(featureId))
        return std::nullopt;
    return featureRecordSet->at(featureId).startTime;
}

std::optional<double> PeriodicFeatureController::tryGetFeatureNextRemainingTime(const std::string& featureId) const {
    const double seconds = getFeatureRemainingTime(featureId);
    // With 90 seconds left this gives 90; at exactly 0, at -5 after the end, or without a record
    // it gives nothing.
    return seconds > 0 ? std::optional(seconds) : std::nullopt;
}

ZU_SINGLETON_ACCESSORS(PeriodicFeatureController)

} // namespace ZuGameEngine
