/*
 * Turns the JSON manifest of packaged table files into entries and back, and tells whether the
 * back end's record of a table still matches the data held. A file's version, size and hash come
 * out of its server file name, and that whole name is what a record is compared with. A table
 * edited on the server is compared by its update time instead.
 */
#include "framework/tables/game_data_version.h"

#include "core/json/json.h"
#include "core/text/parse.h"
#include "core/text/strings.h"
#include "core/throw_error.h"

namespace ZuGameEngine {

std::vector<LocalConfigDataItem> LocalConfigDataItem::parseManifest(std::string_view text) {
    const Json manifest = Json::parse(text);
    std::vector<LocalConfigDataItem> items;
    for (const Json& entry : manifest.asArray()) {
        items.push_back({.dataPrefix = entry.getString("dataPrefix"),
                         .experimentId = entry.getString("experimentId"),
                         .byteFileName = entry.getString("byteFileName"),
                         .hash = Hash128::tryParse(entry.getString("hash"))});
    }
    return items;
}

std::string LocalConfigDataItem::formatManifest(const std::vector<LocalConfigDataItem>& items) {
    Json manifest = Json::array();
    for (const LocalConfigDataItem& item : items) {
        manifest.push(Json::object({{"dataPrefix", item.dataPrefix},
                                    {"experimentId", item.experimentId},
                                    {"byteFileName", item.byteFileName},
                                    {"hash", item.hash ? Json(item.hash->toString()) : Json()}}));
    }
    return manifest.dump(2);
}

LocalGameDataVersionItem::LocalGameDataVersionItem(std::string experimentId, std::string serverByteFileName)
    : experimentId_(std::move(experimentId)), serverByteFileName(std::move(serverByteFileName)) {
    // The prefix may hold dots of its own, so the parts count from the right.
    const std::vector<std::string> parts = split(this->serverByteFileName, '.');
    // The reads from the right need at least four parts. With H for the hash,
    // "quest.a.H.2048.17.bytes" gives version 17 and size 2048, and "quest.a" is left unread.
    if (parts.size() < 4) {
        throwError<ArgumentException>("Invalid server byte file name: " + this->serverByteFileName);
    }
    version_ = parseInt(parts.rbegin()[1]);
    serverSize = parseLong(parts.rbegin()[2]);
    // The hash is what a download of the file is checked against: a name without one is refused, not taken unchecked.
    const std::optional<Hash128> hash = Hash128::tryParse(parts.rbegin()[3]);
    if (!hash) {
        throwError<FormatException>("Invalid hash in server byte file name: " + this->serverByteFileName);
    }
    hash_ = *hash;
}

// No server name is set here, so the version stays 0 and `isUpdated` is false for every record.
LocalGameDataVersionItem::LocalGameDataVersionItem(const LocalConfigDataItem& item) : experimentId_(item.experimentId) {
    setLocalConfigData(item);
}

bool LocalGameDataVersionItem::isUpdated(const Json& record) const {
    return !serverByteFileName.empty() && record.getString("bytes") != serverByteFileName;
}

// The server name, version and hash are kept: `isUpdated` still compares with the server file,
// while `size()` drops to 0.
void LocalGameDataVersionItem::setLocalConfigData(const LocalConfigDataItem& item) {
    localByteFileName = item.byteFileName;
    location_ = ByteConfigInfoLocation::Local;
}

bool CMSGameDataVersionItem::isUpdated(const Json& record) const {
    // An earlier time counts as a change just as a later one does.
    return record.getLong("updatedAt") != updatedAt;
}

} // namespace ZuGameEngine
