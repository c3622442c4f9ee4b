#pragma once

#include "core/io/asset_storage.h"
#include "framework/tables/config_info_source.h"
#include "framework/tables/packed_binary_serializer.h"
#include "runtime/io/cache_storage.h"

namespace ZuGameEngine {

/// Where a table file lies: in the download cache, or in the packaged folder.
enum class ByteConfigInfoLocation { Server, Local };
BOOST_DESCRIBE_ENUM(ByteConfigInfoLocation, Server, Local)

/// The places of the packaged table files.
namespace ByteConfigDataHelper {
inline constexpr const char* CONFIG_DATA_DIRECTORY = "ConfigData";
inline constexpr const char* SYSTEM_CONFIG_DATA_DIRECTORY = "SystemConfigData";
inline constexpr const char* EXPERIMENT_CONFIG_DATA_DIRECTORY = "Experiment";
inline constexpr const char* CONFIG_DATA_MANIFEST_NAME = "configDataManifest.json";

std::string defaultByteRoot();
std::string defaultSystemByteRoot();
std::string getDefaultExperimentByteRoot(std::string_view experimentId);
} // namespace ByteConfigDataHelper

/// A request for one table file.
struct GetByteConfigInfoParam final : GetConfigInfoParam {
    GetByteConfigInfoParam(std::string dataPrefix, ByteConfigInfoLocation location, std::string byteFileName,
                           Bytes infoData = {});

    ByteConfigInfoLocation location;
    std::string byteFileName;
    std::string version;
    Bytes infoData; ///< The file's bytes when the caller holds them already.
};

/// Reads tables from their files. Bytes in hand are decoded at once; all other outcomes arrive in a later frame.
class ByteConfigInfoSource final : public IConfigInfoSource {
public:
    /// Either storage may be null.
    ByteConfigInfoSource(
        std::shared_ptr<IAssetStorage> localStorage, std::shared_ptr<ICacheStorage> serverStorage = {},
        std::shared_ptr<const IBinarySerializer> serializer = std::make_shared<PackedBinarySerializer>());

    Future<RecordListPtr> getConfigInfo(const RecordLayout& layout, const GetConfigInfoParam& param) override;

private:
    Future<Bytes> fetch(const GetByteConfigInfoParam& request) const;
    /// `fetched` tells a file that failed to decode from one that failed to arrive; without it the bytes were in hand.
    Future<RecordListPtr> forgetUndecodable(const GetByteConfigInfoParam& request, const Future<RecordListPtr>& decoded,
                                            std::shared_ptr<bool> fetched = {}) const;

    std::shared_ptr<IAssetStorage> localStorage;
    std::shared_ptr<ICacheStorage> serverStorage;
    std::shared_ptr<const IBinarySerializer> serializer;
};

} // namespace ZuGameEngine
