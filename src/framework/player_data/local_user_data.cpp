/*
 * Holds the save as one JSON document and finds the records in it by key. A collection stays a
 * plain array in the document; beside it, an index from record key to array position is built on
 * first use and kept in step by each edit and removal. The headers are read once on construction
 * and written again by refreshHeaders, which has to run before the document is serialized.
 */
#include "framework/player_data/local_user_data.h"

#include "core/throw_error.h"
#include "core/time/date_time.h"
#include "framework/player_data/persisted_records.h"
#include "framework/player_data/total_play_timer.h"
#include "framework/protocol/protocol.h"
#include "framework/services/client_version_controller.h"
#include "runtime/time/synchronized_time.h"

#include <fmt/core.h>

namespace ZuGameEngine {
namespace {

void requireObject(const Json& record, std::string_view name) {
    if (!record.isObject())
        throwError<FormatException>(fmt::format("The player data's \"{}\" is not an object", name));
}

} // namespace

// A record without a key is refused, because it could not be indexed or found again.
RecordKeyFn keyMember(std::string member) {
    return [member = std::move(member)](const Json& record) {
        const Json* key = record.find(member);
        if (!key || key->isNull())
            throwError<FormatException>(fmt::format("A stored record has no \"{}\"", member));
        return key->asText();
    };
}

// A new document has no time or play time yet, so both stay zero. A loaded one must have them.
LocalUserData::LocalUserData(Json data, bool isNewData) : data_(std::move(data)), isNewData_(isNewData) {
    requireObject(data_, "document");
    version_ = data_.getString(VERSION);
    if (isNewData)
        return;
    timestampTicks_ = Protocol::getObject<DateTime>(data_, LAST_TIMESTAMP).ticks();
    totalPlayTime_ = Protocol::getObject<std::uint64_t>(data_, TOTAL_PLAY_TIME);
}

DateTime LocalUserData::timestamp() const {
    return DateTime::fromTicks(timestampTicks_);
}

const Json* LocalUserData::getSingletonRecord(std::string_view key) const {
    const Json* record = data_.find(key);
    if (record)
        requireObject(*record, key);
    return record;
}

// The type is checked before anything changes, so a refused record leaves the document as it was.
void LocalUserData::setSingletonRecord(const std::string& key, Json record) {
    requireObject(record, key);
    // An index under this key would hold positions in an array that the new object replaces.
    recordCollectionIndices.erase(key);
    data_.set(key, std::move(record));
    dirty = true;
}

// The lookup also refuses an array under this key. The document is marked dirty before the caller
// has changed anything, because the change comes later, through the returned reference.
Json& LocalUserData::editSingletonRecord(std::string_view key) {
    if (!getSingletonRecord(key))
        data_.set(key, Json::object());
    dirty = true;
    return data_[key];
}

// Gives the array and its index together, creating what is missing. An array added here does not
// mark the document dirty, so a mere lookup causes no save.
LocalUserData::Collection LocalUserData::collection(const std::string& key, const RecordKeyFn& keyFn) {
    if (!getRecordCollection(key))
        data_.set(key, Json::array());
    JsonArray& records = data_[key].asArray();

    // `keyFn` is used only when the index is built. Later calls for the same collection must pass
    // one that gives the same keys, or their edits will not match the index.
    auto index = recordCollectionIndices.find(key);
    if (index == recordCollectionIndices.end()) {
        Positions positions;
        for (const Json& record : records) {
            const std::string recordKey = keyFn(record);
            // The size before the insertion is the record's position: the first gets 0, the second
            // 1. A repeated key throws before the index is stored, so the next call checks again.
            if (!positions.try_emplace(recordKey, positions.size()).second)
                throwError<ArgumentException>(
                    fmt::format("The player data's \"{}\" holds \"{}\" twice", key, recordKey));
        }
        index = recordCollectionIndices.emplace(key, std::move(positions)).first;
    }
    return {records, index->second};
}

const Json* LocalUserData::getRecordFromCollection(const std::string& key, const std::string& recordKey,
                                                   const RecordKeyFn& keyFn) {
    const auto [records, positions] = collection(key, keyFn);
    const auto found = positions.find(recordKey);
    return found == positions.end() ? nullptr : &records[found->second];
}

// The index goes by `recordKey` and does not look into the record, so the key inside it has to be
// the same. Otherwise the next load would index it under another name.
void LocalUserData::setRecordToCollection(const std::string& key, const std::string& recordKey, Json record,
                                          const RecordKeyFn& keyFn) {
    requireObject(record, key);
    editRecordInCollection(key, recordKey, keyFn) = std::move(record);
}

Json& LocalUserData::editRecordInCollection(const std::string& key, const std::string& recordKey,
                                            const RecordKeyFn& keyFn) {
    const auto [records, positions] = collection(key, keyFn);
    // A new key gets the position that push_back is about to fill: 3 when there are three records.
    // For a known key the position already stored is used.
    const auto [entry, isNew] = positions.try_emplace(recordKey, records.size());
    if (isNew)
        records.push_back(Json::object());
    dirty = true;
    return records[entry->second];
}

bool LocalUserData::removeRecordFromCollection(const std::string& key, const std::string& recordKey,
                                               const RecordKeyFn& keyFn) {
    const auto [records, positions] = collection(key, keyFn);
    // The extracted node keeps the old position at hand after the key has left the index.
    const auto removed = positions.extract(recordKey);
    if (!removed)
        return false;
    records.erase(records.begin() + static_cast<std::ptrdiff_t>(removed.mapped()));
    // Erasing moves the later records down by one. Removing B from A, B, C turns C's position from
    // 2 into 1 and leaves A at 0.
    for (auto& [otherKey, position] : positions) {
        if (position > removed.mapped())
            --position;
    }
    dirty = true;
    return true;
}

// The timer is reset once its seconds are added, so they are not counted twice: 100 stored and 30
// played give 130, and 10 more give 140 at the next save. timestamp() and version() still answer
// with the values from loading; only totalPlayTime() moves on.
void LocalUserData::refreshHeaders() {
    TotalPlayTimer& playTimer = TotalPlayTimer::instance();
    totalPlayTime_ += playTimer.timer();
    playTimer.resetTimer();

    // Until the back end has set the clock, the device's own may be hours off, and a save made then (the cloud sync at
    // start-up, before the login) would carry a time that the saves after the login seem to come before. Such a save
    // keeps the time of the last one made on the server's clock.
    if (SynchronizedTime::isSync() || !data_.contains(LAST_TIMESTAMP))
        data_.set(LAST_TIMESTAMP, Protocol::toJson(SynchronizedTime::now()));
    data_.set(VERSION, ClientVersionController::version());
    data_.set(TOTAL_PLAY_TIME, totalPlayTime_);
}

} // namespace ZuGameEngine
