/*
 * Loads a table's records from bytes that come with the request, from local storage or from the
 * server's cached files, and decodes them with the given serializer. getConfigInfo picks the
 * bytes, TableDecoder turns them into records, and forgetUndecodable deletes a cached server file
 * that fails to decode. Problems reach the caller as a failed future, while a table without
 * records succeeds with an empty list.
 */
#include "framework/tables/byte_config_info_source.h"

#include "core/enum_names.h"
#include "core/error_ptr.h"
#include "core/io/cache_file_result.h"
#include "core/log.h"
#include "core/throw_error.h"
#include "engine/content/resources.h"
#include "framework/tables/record_layout.h"
#include "runtime/threading/thread_futures.h"

#include <fmt/core.h>

namespace ZuGameEngine {
namespace {

/// Decodes one table's file. It keeps what it needs, as the bytes may arrive after the source has gone.
struct TableDecoder {
    RecordListPtr operator()(const Bytes& bytes) const {
        RecordListPtr records = serializer->deserialize(*layout, bytes);
        // No list and an empty list both end as an empty list and not as an error, so neither
        // leads to the deletion of a cached file.
        if (!records || records->size() == 0) {
            LogUtil::log(fmt::format("{} config info loaded: dataPrefix={}, byteFileName={}", records ? "Empty" : "No",
                                     dataPrefix, byteFileName));
            return layout->makeList();
        }
        return records;
    }

    std::shared_ptr<const IBinarySerializer> serializer;
    // Not owned: the layout has to outlive the load, unlike the serializer, which the decoder
    // shares.
    const RecordLayout* layout;
    std::string dataPrefix;
    std::string byteFileName;
};

} // namespace

std::string ByteConfigDataHelper::defaultByteRoot() {
    return Paths::join(Engine::Resources::instance().folder(), CONFIG_DATA_DIRECTORY);
}

std::string ByteConfigDataHelper::defaultSystemByteRoot() {
    return Paths::join(Engine::Resources::instance().folder(), SYSTEM_CONFIG_DATA_DIRECTORY);
}

// Experiments lie below the default root, in a folder of their own named by the id.
std::string ByteConfigDataHelper::getDefaultExperimentByteRoot(std::string_view experimentId) {
    return Paths::join(Paths::join(defaultByteRoot(), EXPERIMENT_CONFIG_DATA_DIRECTORY), experimentId);
}

GetByteConfigInfoParam::GetByteConfigInfoParam(std::string dataPrefix, ByteConfigInfoLocation location,
                                               std::string byteFileName, Bytes infoData)
    : GetConfigInfoParam(std::move(dataPrefix)), location(location), byteFileName(std::move(byteFileName)),
      infoData(std::move(infoData)) {}

ByteConfigInfoSource::ByteConfigInfoSource(std::shared_ptr<IAssetStorage> localStorage,
                                           std::shared_ptr<ICacheStorage> serverStorage,
                                           std::shared_ptr<const IBinarySerializer> serializer)
    : localStorage(std::move(localStorage)), serverStorage(std::move(serverStorage)),
      serializer(std::move(serializer)) {}

Future<RecordListPtr> ByteConfigInfoSource::getConfigInfo(const RecordLayout& layout, const GetConfigInfoParam& param) {
    // The interface takes the base param, but the location and file name exist in the derived type
    // alone, so another type is refused.
    const auto* request = dynamic_cast<const GetByteConfigInfoParam*>(&param);
    if (!request) {
        return futures::failure<RecordListPtr>(
            newError<ArgumentException>("Invalid get config info param type: " + typeNameOf(typeid(param))));
    }
    const TableDecoder decode{serializer, &layout, request->dataPrefix, request->byteFileName};
    // Bytes in the request take precedence, and no storage is asked, whatever the location says.
    if (!request->infoData.empty()) {
        return forgetUndecodable(*request,
                                 Future(Validation<RecordListPtr>::of([&] { return decode(request->infoData); })));
    }
    // Shared between the decoding step and the recovery step, to tell a failed fetch from a failed
    // decode.
    const auto fetched = std::make_shared<bool>(false);
    return forgetUndecodable(
        *request, ThreadUtil::currentThreadResolve(fetch(*request)).tryMap([decode, fetched](const Bytes& bytes) {
            *fetched = true;
            return decode(bytes);
        }),
        fetched);
}

Future<RecordListPtr> ByteConfigInfoSource::forgetUndecodable(const GetByteConfigInfoParam& request,
                                                              const Future<RecordListPtr>& decoded,
                                                              std::shared_ptr<bool> fetched) const {
    // A cached file that cannot be read would stop every later start at the same place: it goes, and the next start
    // downloads it again.
    if (request.location != ByteConfigInfoLocation::Server || !serverStorage) {
        // Local files are not a cache that could be downloaded again, so their failures pass
        // through unchanged.
        return decoded;
    }
    // Holds the storage, name and version by value, as the failure may arrive after the source and
    // the request have gone.
    return decoded.recoverWith([storage = serverStorage, name = request.byteFileName, version = request.version,
                                fetched](const ErrorPtr& error) {
        // If the download itself failed, the flag is still false and the cache is left alone. A
        // null flag means that the bytes came with the request, so the failure can only come from
        // decoding.
        if (!fetched || *fetched) {
            LogUtil::logWarning("Deleting the cached table file that cannot be decoded: " + name);
            storage->deleteCache(name, version);
        }
        // The error is passed on after the deletion: this load still fails, and nothing is fetched
        // again here.
        return futures::failure<RecordListPtr>(error);
    });
}

Future<Bytes> ByteConfigInfoSource::fetch(const GetByteConfigInfoParam& request) const {
    const auto failure = [](std::string message) {
        return futures::failure<Bytes>(newError<Exception>(std::move(message)));
    };
    // There is no default case; a number that matches no enumerator falls out of the switch to the
    // failure at the end.
    switch (request.location) {
    case ByteConfigInfoLocation::Local:
        // Either storage may be null. That matters when its location is asked for, and it then
        // gives a failed future instead of a null access.
        if (!localStorage) {
            return failure("Local byte config info storage not initialized");
        }
        return localStorage->getContent(request.byteFileName, request.version);
    case ByteConfigInfoLocation::Server:
        if (!serverStorage) {
            return failure("Server byte config info storage not initialized");
        }
        // The cache's answer holds a further future for the file's bytes, and flatmap joins the
        // two into one.
        return serverStorage->getFile(request.byteFileName, request.version, false)
            .flatmap([](const CacheFileGetResult& result) { return result.file; });
    }
    return failure("Unknown byte config info location: " + enumToString(request.location));
}

} // namespace ZuGameEngine
