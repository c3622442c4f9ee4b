#pragma once

#include "core/json/json.h"
#include "core/time/fwd.h"
#include "framework/namespaces.h"
#include "framework/player_data/fwd.h"
#include "framework/player_data/record_key.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>

namespace ZuGameEngine {

/// The document that is saved on the device. Under each record key it holds one JSON object (a singleton record) or an
/// array of them (a collection); finding the other kind there throws. What the game does not know stays as it is.
///
/// Every change marks it dirty. Pointers and references into it last until the next change.
class LocalUserData {
public:
    static constexpr const char* LAST_TIMESTAMP = "lastTimestamp";
    static constexpr const char* VERSION = "version";
    static constexpr const char* TOTAL_PLAY_TIME = "totalPlayTime";

    /// The empty document of a new player.
    LocalUserData() : LocalUserData(Json::object(), true) {}
    /// Throws unless `data` is an object whose headers can be read.
    explicit LocalUserData(Json data, bool isNewData = false);

    const Json& data() const { return data_; }
    bool isNewData() const { return isNewData_; }
    /// When, and by which client version, it had been saved at the time it was loaded.
    DateTime timestamp() const;
    const std::string& version() const { return version_; }
    /// In seconds.
    std::uint64_t totalPlayTime() const { return totalPlayTime_; }
    /// The file it was read from; empty for a new document.
    const std::string& sourcePath() const { return sourcePath_; }
    void setSourcePath(std::string path) { sourcePath_ = std::move(path); }

    /// Whether it has changed since the last write began.
    bool isDirty() const { return dirty; }
    void setIsDirty(bool value) { dirty = value; }

    bool isSingletonRecordExist(std::string_view key) const { return data_.contains(key); }
    const Json* getSingletonRecord(std::string_view key) const;
    void setSingletonRecord(const std::string& key, Json record);
    /// The record itself, to be changed in place; an empty one is added when there is none.
    Json& editSingletonRecord(std::string_view key);

    const JsonArray* getRecordCollection(std::string_view key) const { return data_.getList(key); }
    /// The first of these four on a collection indexes it with `keyFn`, and throws if two records have the same key.
    const Json* getRecordFromCollection(const std::string& key, const std::string& recordKey, const RecordKeyFn& keyFn);
    void setRecordToCollection(const std::string& key, const std::string& recordKey, Json record,
                               const RecordKeyFn& keyFn);
    /// Likewise in place. The caller gives a new, empty record its key.
    Json& editRecordInCollection(const std::string& key, const std::string& recordKey, const RecordKeyFn& keyFn);
    bool removeRecordFromCollection(const std::string& key, const std::string& recordKey, const RecordKeyFn& keyFn);

    /// Stamps it with the time, the client version and the play time so far, as is done before every write. Before the
    /// clock is synchronised, a document that has a time keeps it.
    void refreshHeaders();
    std::string serializeToJson() const { return data_.dump(); }

private:
    using Positions = std::unordered_map<std::string, std::size_t>;
    struct Collection {
        JsonArray& records;
        Positions& positions;
    };

    Collection collection(const std::string& key, const RecordKeyFn& keyFn);

    Json data_;
    std::unordered_map<std::string, Positions> recordCollectionIndices;
    bool isNewData_;
    bool dirty = false;
    // In ticks, so that the header needs only the declaration of DateTime.
    std::int64_t timestampTicks_ = 0;
    std::string version_;
    std::uint64_t totalPlayTime_ = 0;
    std::string sourcePath_;
};

} // namespace ZuGameEngine
