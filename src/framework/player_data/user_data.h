#pragma once

#include "framework/player_data/local_user_data.h"

#include <boost/describe/class.hpp>

#include <optional>

namespace ZuGameEngine {

struct UserProfileData;

/// The "experiment" record.
struct ExperimentData {
    std::string experimentId;
    std::uint16_t experimentIndex = 0;
};
BOOST_DESCRIBE_STRUCT(ExperimentData, (), (experimentId, experimentIndex))

/// The logged-in player's data: what the back end answered at login, what is saved on the device, or both.
///
/// It is a handle: copies refer to the same two parts, so a callback may capture one. Reads merge the parts and answer
/// copies; writes go to the local part, and do nothing when there is none.
class UserData {
public:
    using MergeRecord = std::function<Json(const Json& serverRecord, const Json& localRecord)>;
    using MergeRecords = std::function<JsonArray(const JsonArray& serverRecords, const JsonArray& localRecords)>;
    using Edit = std::function<void(Json& record)>;

    /// A null stands for a missing part.
    UserData(Json serverData, LocalUserDataPtr localData);
    /// A new player of whom nothing is kept.
    explicit UserData(const std::string& userId);

    /// These are as they were at login.
    /// The record is in "framework/player_data/user_profile_data.h".
    const std::optional<UserProfileData>& profile() const;
    const std::optional<ExperimentData>& experiment() const;
    std::string userId() const;
    std::string experimentId() const;
    const std::string& sessionToken() const;
    /// The server's time, or else the device's.
    DateTime timestamp() const;
    DateTime lastSaveTimestamp() const;
    bool isNewData() const;
    /// The client version that last saved the local part.
    std::string version() const { return local ? local->version() : ""; }

    bool isLocalUserDataExist() const { return local != nullptr; }
    const LocalUserDataPtr& localData() const { return local; }

    bool isSingletonRecordExist(std::string_view key) const;
    /// By default the server's members replace the local ones, objects are merged and arrays joined.
    std::optional<Json> getSingletonRecord(std::string_view key, const MergeRecord& mergeFn = {}) const;
    /// By default the local records followed by the server's. Empty when there is no such collection.
    JsonArray getRecordCollection(std::string_view key, const MergeRecords& mergeFn = {}) const;
    std::optional<Json> getRecordFromCollection(const std::string& key, const std::string& recordKey,
                                                const RecordKeyFn& keyFn, const MergeRecord& mergeFn = {}) const;

    const Json* getLocalSingletonRecord(std::string_view key) const;
    void setLocalSingletonRecord(const std::string& key, Json record) const;
    /// Changes the stored record in place, starting from an empty one if need be. Its other members stay.
    void editLocalSingletonRecord(std::string_view key, const Edit& edit) const;

    const Json* getLocalRecordFromCollection(const std::string& key, const std::string& recordKey,
                                             const RecordKeyFn& keyFn) const;
    void setLocalRecordToCollection(const std::string& key, const std::string& recordKey, Json record,
                                    const RecordKeyFn& keyFn) const;
    /// Likewise in place, for a collection that is keyed by one member: a new record starts with that member.
    void editLocalRecordInCollection(const std::string& key, const char* keyMemberName, const std::string& recordKey,
                                     const Edit& edit) const;
    bool removeLocalRecordFromCollection(const std::string& key, const std::string& recordKey,
                                         const RecordKeyFn& keyFn) const;

    /// Both parts as JSON, for the log: without the session token.
    std::string toString() const;

private:
    struct Login;

    std::shared_ptr<Login> login;
    LocalUserDataPtr local;
};

} // namespace ZuGameEngine
