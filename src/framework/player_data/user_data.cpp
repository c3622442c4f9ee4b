/*
 * Answers reads from two sources, the back end's login reply and the document saved on the device,
 * and sends writes to the document alone. The constructor stores the reply first and then reads
 * the profile and the experiment through the same merging read that callers use. Those two, the
 * token and the times are worked out once, so later local writes do not show in them, while record
 * reads look at the current document again. Both parts sit behind shared pointers, which is why
 * the writing methods can be const and why a change made through one copy is seen through the
 * others.
 */
#include "framework/player_data/user_data.h"

#include "core/text/strings.h"
#include "core/time/date_time.h"
#include "framework/player_data/persisted_records.h"
#include "framework/player_data/user_profile_data.h"
#include "framework/protocol/protocol.h"

namespace ZuGameEngine {
namespace {

constexpr const char* sessionTokenMember = "sessionToken";

// Keys are not compared, so a record that is in both arrays ends up in the result twice.
void append(JsonArray& records, const JsonArray& more) {
    records.insert(records.end(), more.begin(), more.end());
}

// Changes `local` in place, with the server winning where both hold plain values. A server null
// never replaces a value that is there: local {a:1, b:{c:2}, d:[1]} with server {a:null, b:{c:3},
// d:[2]} gives {a:1, b:{c:3}, d:[1,2]}. Where the kinds differ, such as an array against an
// object, the server's value replaces the local one whole.
void mergeInto(Json& local, const Json& server) {
    for (const auto& [name, value] : server.asObject()) {
        Json* own = local.find(name);
        if (!own)
            local.set(name, value);
        else if (own->isObject() && value.isObject())
            mergeInto(*own, value);
        else if (own->isArray() && value.isArray())
            append(own->asArray(), value.asArray());
        else if (!value.isNull())
            *own = value;
    }
}

// Null pointers stand for missing records. `mergeFn` is called only when both records exist, so it
// needs no case for a missing side; a record found on one side is answered as a copy, unchanged.
std::optional<Json> merge(const Json* server, const Json* local, const UserData::MergeRecord& mergeFn) {
    if (!server && !local)
        return std::nullopt;
    if (!server || !local)
        return server ? *server : *local;
    if (mergeFn)
        return mergeFn(*server, *local);
    // The merge works on a copy, as `local` points into the saved document and a read must not
    // change it.
    Json merged = *local;
    mergeInto(merged, *server);
    return merged;
}

} // namespace

// What is fixed at login, shared by the copies of a handle. The timestamp starts as the device's
// clock and is replaced only if the server sends its own.
struct UserData::Login {
    Json serverData;
    std::optional<UserProfileData> profile;
    std::optional<ExperimentData> experiment;
    std::string sessionToken;
    DateTime timestamp = DateTime::utcNow();
    DateTime lastSaveTimestamp;
    bool isNewData = false;
};

UserData::UserData(Json serverData, LocalUserDataPtr localData)
    : login(std::make_shared<Login>()), local(std::move(localData)) {
    // The reply has to be in `login` before the reads below, since getSingletonRecord looks there
    // and not at the parameter. The parameter has been moved from by now, so the rest of the
    // constructor uses this reference.
    const Json& server = login->serverData = std::move(serverData);
    if (const auto record = getSingletonRecord("profile")) {
        login->profile = Protocol::fromJson<UserProfileData>(*record);
        // The back end names a player by the id, as it keeps no name of its own: the name that the player has on
        // this device stays.
        if (const Json* own = getLocalSingletonRecord("profile"); own && own->isObject()) {
            // The merge has let the server's username win, so the local one is put back here; a
            // blank local name leaves the merged one standing.
            if (const std::string name = own->getString("username"); !isBlank(name))
                login->profile->username = name;
        }
    }
    if (const auto record = getSingletonRecord("experiment"))
        login->experiment = Protocol::fromJson<ExperimentData>(*record);

    if (!server.isNull()) {
        login->sessionToken = server.getString(sessionTokenMember);
        // A reply without the server's time leaves the device's, as a login without the back end does: the earliest
        // time there is would set the game's clock to the first year, and stamp every save with it.
        if (const Json* serverTime = server.find("timestamp"); serverTime && !serverTime->isNull())
            login->timestamp = Protocol::fromJson<DateTime>(*serverTime);
    }
    // A local document decides both values by itself, even when the reply carries them too. The
    // reply is asked only when there is no document.
    login->isNewData = local ? local->isNewData() : server.getBoolean("isNewUser");
    login->lastSaveTimestamp =
        local ? local->timestamp() : Protocol::getObject<DateTime>(server, LocalUserData::LAST_TIMESTAMP);
}

// Leaves the local part null, so the writing methods do nothing for such a player. The id serves
// as the name too, and the creation time is the device's.
UserData::UserData(const std::string& userId) : login(std::make_shared<Login>()) {
    UserProfileData& profile = login->profile.emplace();
    profile.userId = profile.username = userId;
    profile.createdAt = login->timestamp;
    login->isNewData = true;
}

const std::optional<UserProfileData>& UserData::profile() const {
    return login->profile;
}

const std::optional<ExperimentData>& UserData::experiment() const {
    return login->experiment;
}

std::string UserData::userId() const {
    return profile() ? profile()->userId : "";
}

std::string UserData::experimentId() const {
    return experiment() ? experiment()->experimentId : "";
}

const std::string& UserData::sessionToken() const {
    return login->sessionToken;
}

DateTime UserData::timestamp() const {
    return login->timestamp;
}

DateTime UserData::lastSaveTimestamp() const {
    return login->lastSaveTimestamp;
}

bool UserData::isNewData() const {
    return login->isNewData;
}

bool UserData::isSingletonRecordExist(std::string_view key) const {
    return login->serverData.contains(key) || (local && local->isSingletonRecordExist(key));
}

std::optional<Json> UserData::getSingletonRecord(std::string_view key, const MergeRecord& mergeFn) const {
    const Json& server = login->serverData;
    // A server entry takes part only if it can be read as a map; otherwise the local record is
    // answered alone.
    return merge(server.getMap(key) ? server.find(key) : nullptr, getLocalSingletonRecord(key), mergeFn);
}

// Local [A] and server [B] give [A, B]. `mergeFn` runs only when both sides have records, so a
// caller that uses it to drop duplicates is not asked about a collection found on one side. The
// result is a copy, and changing it does not touch the document.
JsonArray UserData::getRecordCollection(std::string_view key, const MergeRecords& mergeFn) const {
    const JsonArray* serverRecords = login->serverData.getList(key);
    const JsonArray* localRecords = local ? local->getRecordCollection(key) : nullptr;
    JsonArray records = localRecords ? *localRecords : JsonArray();
    if (!serverRecords || serverRecords->empty())
        return records;
    if (mergeFn && !records.empty())
        return mergeFn(*serverRecords, records);
    append(records, *serverRecords);
    return records;
}

std::optional<Json> UserData::getRecordFromCollection(const std::string& key, const std::string& recordKey,
                                                      const RecordKeyFn& keyFn, const MergeRecord& mergeFn) const {
    const Json* serverRecord = nullptr;
    if (const JsonArray* records = login->serverData.getList(key)) {
        // Compares `recordKey` with what `keyFn` reads from each record; the first match is taken
        // if several share the key. The pointer goes into the login's own data, and merge copies
        // from it before returning.
        const auto found = std::ranges::find(*records, recordKey, keyFn);
        serverRecord = found == records->end() ? nullptr : &*found;
    }
    return merge(serverRecord, getLocalRecordFromCollection(key, recordKey, keyFn), mergeFn);
}

// Unlike the merged read, this answers a pointer to the record itself, or null when there is no
// local part. It is not a copy, so it should not be kept across writes to the document.
const Json* UserData::getLocalSingletonRecord(std::string_view key) const {
    return local ? local->getSingletonRecord(key) : nullptr;
}

void UserData::setLocalSingletonRecord(const std::string& key, Json record) const {
    if (local)
        local->setSingletonRecord(key, std::move(record));
}

// Without a local part `edit` is not called at all, so a caller must not count on its side
// effects.
void UserData::editLocalSingletonRecord(std::string_view key, const Edit& edit) const {
    if (local)
        edit(local->editSingletonRecord(key));
}

const Json* UserData::getLocalRecordFromCollection(const std::string& key, const std::string& recordKey,
                                                   const RecordKeyFn& keyFn) const {
    return local ? local->getRecordFromCollection(key, recordKey, keyFn) : nullptr;
}

void UserData::setLocalRecordToCollection(const std::string& key, const std::string& recordKey, Json record,
                                          const RecordKeyFn& keyFn) const {
    if (local)
        local->setRecordToCollection(key, recordKey, std::move(record), keyFn);
}

void UserData::editLocalRecordInCollection(const std::string& key, const char* keyMemberName,
                                           const std::string& recordKey, const Edit& edit) const {
    if (!local)
        return;
    const auto keyFn = [keyMemberName](const Json& stored) { return keyMember(keyMemberName)(stored); };
    Json& record = local->editRecordInCollection(key, recordKey, keyFn);
    // A new record arrives empty and gets its key before `edit` runs. Without it, the next lookup
    // by this key would miss the record. For the same reason `edit` must leave that member as it
    // is.
    if (record.empty())
        record.set(keyMemberName, recordKey);
    edit(record);
}

bool UserData::removeLocalRecordFromCollection(const std::string& key, const std::string& recordKey,
                                               const RecordKeyFn& keyFn) const {
    // Also false when there is no local part to remove from.
    return local && local->removeRecordFromCollection(key, recordKey, keyFn);
}

std::string UserData::toString() const {
    Json parts = Json::object();
    // The token is erased from the copy inside `parts`; the login keeps its own, so logging does
    // not end the session.
    if (!login->serverData.isNull())
        parts.set("serverData", login->serverData).erase(sessionTokenMember);
    if (local) {
        // Comes before the copy is taken, so that the text shows the refreshed headers.
        local->refreshHeaders();
        parts.set("localData", local->data());
    }
    return parts.dump();
}

} // namespace ZuGameEngine
