#pragma once

#include "core/io/asset_storage.h"
#include "framework/tables/packed_binary_serializer.h"

namespace ZuEngine {
class ErrorPtr;
} // namespace ZuEngine

namespace ZuGameEngine {

/// A request to write one table file.
struct BuildByteConfigInfoParam {
    std::string dataPrefix;
    std::string byteFileName;
    std::shared_ptr<IAssetStorage> outputStorage;
    bool forceRebuild = false;
};

/// Writes table files from records that a subclass fetches. It must outlive the builds it starts.
class ByteConfigInfoBuilder {
public:
    virtual ~ByteConfigInfoBuilder() = default;

    /// Succeeds with whether the file was written.
    Future<bool> buildConfigInfo(const RecordLayout& layout, const BuildByteConfigInfoParam& param);

protected:
    explicit ByteConfigInfoBuilder(std::shared_ptr<const IBinarySerializer> serializer)
        : serializer(std::move(serializer)) {}

    virtual bool shouldBuildConfigInfo(const std::string& dataPrefix, bool forceRebuild) = 0;
    virtual Future<RecordListPtr> getInfoList(const RecordLayout& layout, const std::string& dataPrefix) = 0;

    virtual void onBuildSuccess(const std::string& /*dataPrefix*/) {}
    /// The build could not be started. A later failure only fails its future.
    virtual void onBuildFailed(const std::string& dataPrefix, const ErrorPtr& error);
    /// `buildConfigInfo` is about to return, perhaps before the records have arrived.
    virtual void onBuildCompleted(const std::string& /*dataPrefix*/) {}

private:
    Future<bool> startBuild(const RecordLayout& layout, const BuildByteConfigInfoParam& param);

    std::shared_ptr<const IBinarySerializer> serializer;
};

} // namespace ZuGameEngine
