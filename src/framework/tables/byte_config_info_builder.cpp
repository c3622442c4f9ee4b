/*
 * Fetches a table's records through the subclass, serializes them and stores the bytes, or
 * succeeds with false when the subclass sees no need to build. Exceptions thrown while starting
 * become a failed future, and the completion hook runs in either case.
 */
#include "framework/tables/byte_config_info_builder.h"

#include "core/error_ptr.h"
#include "core/futures/future.h"
#include "core/log.h"

namespace ZuGameEngine {

Future<bool> ByteConfigInfoBuilder::buildConfigInfo(const RecordLayout& layout, const BuildByteConfigInfoParam& param) {
    Future<bool> result;
    try {
        result = startBuild(layout, param);
    } catch (...) {
        onBuildFailed(param.dataPrefix, currentError());
        result = futures::failure<bool>(currentError());
    }
    onBuildCompleted(param.dataPrefix);
    return result;
}

Future<bool> ByteConfigInfoBuilder::startBuild(const RecordLayout& layout, const BuildByteConfigInfoParam& param) {
    if (!shouldBuildConfigInfo(param.dataPrefix, param.forceRebuild)) {
        return futures::success(false);
    }
    // The continuation may run after this call has returned: it copies the param but refers to the
    // builder and the layout, so both have to live until then.
    return getInfoList(layout, param.dataPrefix).tryMap([this, &layout, param](const RecordListPtr& records) {
        param.outputStorage->addContent(param.byteFileName, {}, serializer->serialize(layout, *records), true);
        onBuildSuccess(param.dataPrefix);
        return true;
    });
}

void ByteConfigInfoBuilder::onBuildFailed(const std::string& dataPrefix, const ErrorPtr&) {
    LogUtil::logError("Build byte config info failed: " + dataPrefix);
}

} // namespace ZuGameEngine
