#pragma once

#include "core/values/hash128.h"
#include "framework/tables/byte_config_info_source.h"

namespace ZuEngine {
class Json;
}

namespace ZuGameEngine {

/// Where a build takes its tables from, as flags.
enum class ByteConfigDataLocation : std::uint8_t { ServerOnly = 1, LocalOnly = 2, ServerAndLocal = 3 };
BOOST_DESCRIBE_ENUM(ByteConfigDataLocation, ServerOnly, LocalOnly, ServerAndLocal)

/// One entry of the manifest that lists the packaged table files.
struct LocalConfigDataItem {
    std::string dataPrefix;
    std::string experimentId = "normal";
    std::string byteFileName;
    std::optional<Hash128> hash; ///< That of the server file which the packaged one equals.

    /// Throws a `FormatException` unless the text is a JSON array of entries.
    static std::vector<LocalConfigDataItem> parseManifest(std::string_view text);
    static std::string formatManifest(const std::vector<LocalConfigDataItem>& items);
};

/// Which data of a table is current.
class GameDataVersionItem {
public:
    virtual ~GameDataVersionItem() = default;

    /// The bytes to download.
    virtual std::int64_t size() const = 0;
    virtual int version() const = 0;
    /// Whether the back end's present record of the table differs from this one.
    virtual bool isUpdated(const Json& record) const = 0;
};

/// The version of a table that is read from a file.
class ByteGameDataVersionItem : public GameDataVersionItem {
public:
    virtual ByteConfigInfoLocation location() const = 0;
    virtual const std::string& byteFileName() const = 0;
};

/// A table file on the content server, or a packaged one, which takes its place when the two are the same.
class LocalGameDataVersionItem final : public ByteGameDataVersionItem {
public:
    /// The name reads "prefix.hash.size.version.extension"; any other throws.
    LocalGameDataVersionItem(std::string experimentId, std::string serverByteFileName);
    explicit LocalGameDataVersionItem(const LocalConfigDataItem& item);

    std::int64_t size() const override { return isLocal() ? 0 : serverSize; }
    int version() const override { return version_; }
    bool isUpdated(const Json& record) const override;
    ByteConfigInfoLocation location() const override { return location_; }
    const std::string& byteFileName() const override { return isLocal() ? localByteFileName : serverByteFileName; }
    const std::string& experimentId() const { return experimentId_; }
    const Hash128& hash() const { return hash_; }

    /// From now on the table is read from the entry's packaged file.
    void setLocalConfigData(const LocalConfigDataItem& item);

private:
    bool isLocal() const { return location_ == ByteConfigInfoLocation::Local; }

    std::int64_t serverSize = 0;
    int version_ = 0;
    ByteConfigInfoLocation location_ = ByteConfigInfoLocation::Server;
    std::string experimentId_;
    Hash128 hash_;
    std::string serverByteFileName;
    std::string localByteFileName;
};

/// The version of a table that is edited on the server, and has no file.
class CMSGameDataVersionItem final : public GameDataVersionItem {
public:
    explicit CMSGameDataVersionItem(std::int64_t updatedAt) : updatedAt(updatedAt) {}

    std::int64_t size() const override { return 0; }
    int version() const override { return -1; }
    bool isUpdated(const Json& record) const override;

private:
    std::int64_t updatedAt;
};

} // namespace ZuGameEngine
