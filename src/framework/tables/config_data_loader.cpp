/*
 * Holds the registered tables and their current versions in one catalogue, and takes the table
 * files from server or package to the managers. Tables are registered first, because downloads and
 * loads walk the registered sets. Versions follow, those of addGameDataVersion before the packaged
 * manifest. downloadConfigData leaves fetched bytes in a table's entry, and loadConfigInfo hands
 * them to the source with the file's name and location. System tables take a shorter path that
 * needs no version. Each load keeps its future in the catalogue, so a repeated call gets the first
 * outcome.
 */
#include "framework/tables/config_data_loader.h"

#include "core/containers/ordered_map.h"
#include "core/enum_names.h"
#include "core/futures/aggregate.h"
#include "core/io/cache_file_result.h"
#include "core/log.h"
#include "core/numbers/math.h"
#include "core/singleton.h"
#include "framework/services/deployment_stage.h"
#include "runtime/bundles/asset_bundle_loader.h"
#include "runtime/io/file_multiple_load_exception.h"

namespace ZuGameEngine {

// The two load futures sit beside the tables and versions, so createTestLoader resets all of them
// by replacing this one object.
struct ConfigDataLoader::Catalogue {
    TableSet systemConfigDataManagers;
    TableSet configDataManagers;
    VersionItems versionItems;
    Future<bool> systemLoad; // empty until it starts
    Future<bool> gameLoad;
};

ConfigDataLoader::ConfigDataLoader() : catalogue(std::make_unique<Catalogue>()) {}

// Defined where Catalogue is complete, because unique_ptr needs the full type to delete it.
ConfigDataLoader::~ConfigDataLoader() = default;

std::vector<std::string> ConfigDataLoader::configDataPrefixes() const {
    return catalogue->configDataManagers.keys();
}

bool ConfigDataLoader::isGameDataVersionExist(const std::string& dataPrefix) const {
    return catalogue->versionItems.contains(dataPrefix);
}

const ConfigDataLoader::VersionItems& ConfigDataLoader::gameDataVersionItems() const {
    return catalogue->versionItems;
}

void ConfigDataLoader::addClientInfoManagers(const TableRegistry& registry) {
    for (const TableEntry& table : registry.systemTables) {
        catalogue->systemConfigDataManagers.tryAdd(table.dataPrefix, {table, &tableOf(*table.layout)});
    }
    for (const TableEntry& table : registry.gameTables) {
        catalogue->configDataManagers.tryAdd(table.dataPrefix, {table, &tableOf(*table.layout)});
    }
}

ConfigDataLoader& ConfigDataLoader::createTestLoader(const std::vector<TableEntry>& configDataManagers,
                                                     const std::vector<TableEntry>& systemConfigDataManagers) {
    // Both sets are filled before the loader is touched, so a duplicate prefix throws while the
    // old catalogue is still in place. The new one has empty load futures, hence both loads can
    // run again.
    auto catalogue = std::make_unique<Catalogue>();
    addTestInfoManagers(catalogue->configDataManagers, configDataManagers);
    addTestInfoManagers(catalogue->systemConfigDataManagers, systemConfigDataManagers);
    ConfigDataLoader& loader = instance();
    loader.catalogue = std::move(catalogue);
    return loader;
}

void ConfigDataLoader::addTestInfoManagers(TableSet& localManagers, const std::vector<TableEntry>& managersToAdd) {
    for (const TableEntry& table : managersToAdd) {
        localManagers.add(table.dataPrefix, {table, &tableOf(*table.layout)});
    }
}

std::vector<IConfigInfoManager*> ConfigDataLoader::allManagers() const {
    std::vector<IConfigInfoManager*> managers;
    for (const TableSet* tables : {&catalogue->systemConfigDataManagers, &catalogue->configDataManagers}) {
        for (const auto& [prefix, entry] : *tables) {
            managers.push_back(entry.manager);
        }
    }
    return managers;
}

void ConfigDataLoader::addGameDataVersion(const std::string& dataPrefix,
                                          std::shared_ptr<GameDataVersionItem> versionItem) {
    catalogue->versionItems.add(dataPrefix, std::move(versionItem));
}

int ConfigDataLoader::getGameDataVersionNo(const std::string& dataPrefix) const {
    const auto item = catalogue->versionItems.getOrElse(dataPrefix);
    return item ? item->version() : -1;
}

std::int64_t ConfigDataLoader::getTotalConfigDataFileSize() const {
    std::int64_t total = 0;
    for (const auto& [prefix, item] : catalogue->versionItems) {
        // A version without a registered game table is left out: with table A alone, and versions
        // A of size 10 and C of size 5, the total is 10.
        if (catalogue->configDataManagers.contains(prefix)) {
            total = saturatingAdd(total, item->size());
        }
    }
    return total;
}

void ConfigDataLoader::setLocalConfigData(const std::vector<LocalConfigDataItem>& configDataItems) {
    for (const LocalConfigDataItem& packaged : configDataItems) {
        const auto known = catalogue->versionItems.getOrElse(packaged.dataPrefix);
        // With no version known so far, the packaged file becomes the table's version. A later
        // addGameDataVersion for the same prefix would throw, so versions from elsewhere must be
        // added before this runs.
        if (!known) {
            addGameDataVersion(packaged.dataPrefix, std::make_shared<LocalGameDataVersionItem>(packaged));
            continue;
        }
        // A known version takes the packaged data when it is a LocalGameDataVersionItem of the
        // same experiment and the same hash. If its hash is "a1", a packaged "a1" is applied,
        // while a packaged "b2" leaves the version as it was.
        auto* file = dynamic_cast<LocalGameDataVersionItem*>(known.get());
        if (file && file->experimentId() == packaged.experimentId && packaged.hash == file->hash()) {
            file->setLocalConfigData(packaged);
        }
    }
}

// The prefix must be that of a registered game table. A second call replaces the bytes of the
// first.
void ConfigDataLoader::cacheInfoData(const std::string& dataPrefix, Bytes bytes) {
    catalogue->configDataManagers.at(dataPrefix).infoData = std::move(bytes);
}

namespace {

std::string getConfigDataByteFileUrl(const std::string& baseUrl, const std::string& byteFileName) {
    return baseUrl + "/" + byteFileName;
}

/// A table's file name comes from the back end's reply: it must name one file right below each root.
bool isTableFileName(const std::string& name) {
    // Without the test for ? and #, part of the name could end up outside the path of the address:
    // "a.bytes?x" would ask for a.bytes with a query.
    return isPlainFileName(name) && name.find_first_of("?#") == std::string::npos;
}

} // namespace

Future<std::vector<Bytes>> ConfigDataLoader::downloadConfigData(ICacheStorage& storage) {
    const std::vector<std::string>& roots = WebStorageEndpoint::bytesRoots();
    std::vector<Future<Bytes>> downloads;
    downloads.reserve(catalogue->configDataManagers.size());
    for (const auto& [prefix, entry] : catalogue->configDataManagers) {
        if (entry.table.type != ConfigDataType::Byte) {
            continue;
        }
        const auto file = std::dynamic_pointer_cast<ByteGameDataVersionItem>(catalogue->versionItems.getOrElse(prefix));
        // The cast gives null both for a missing version and for one of another kind. Returning
        // here does not undo the downloads already begun for earlier tables.
        if (!file) {
            return futures::failure<std::vector<Bytes>>(
                KeyNotFoundException("Byte game data version not found: " + prefix));
        }
        if (file->location() == ByteConfigInfoLocation::Local) {
            continue;
        }
        // Tested only when a table needs the server, so packaged tables get by without any root.
        // It also guarantees that index 0, passed below, exists.
        if (roots.empty()) {
            return futures::failure<std::vector<Bytes>>(InvalidOperationException("No content server to download "
                                                                                  "the tables from"));
        }
        // The callback uses this, so the loader must outlive the downloads. A failed download
        // stores nothing.
        downloads.push_back(_downloadConfigData(prefix, file->byteFileName(), storage, roots, 0, {})
                                .andThen([this, prefix = prefix](const Validation<Bytes>& outcome) {
                                    if (!outcome.hasException()) {
                                        cacheInfoData(prefix, outcome.value());
                                    }
                                }));
    }
    return futures::sequence(downloads);
}

// Tries the roots in order by calling itself with the next index, which must be below
// roots.size(). With two roots, a failure at index 0 leads on to index 1; a failure there finds 2
// < 2 false and reports both collected exceptions.
Future<Bytes> ConfigDataLoader::_downloadConfigData(const std::string& dataPrefix, const std::string& byteFileName,
                                                    ICacheStorage& storage, const std::vector<std::string>& roots,
                                                    std::size_t index, std::vector<ErrorPtr> exceptions) {
    if (!isTableFileName(byteFileName)) {
        return futures::failure<Bytes>(FileLoadException("Download info failed: " + dataPrefix + ": the file name \"" +
                                                         byteFileName + "\" is not a plain file name"));
    }
    const std::string address = getConfigDataByteFileUrl(roots[index], byteFileName);
    // The handler may run after this call has returned, so it copies the names, the roots and the
    // exceptions. Only storage is held by reference and must outlive the download. The handler is
    // mutable so that its copy of the list can grow and be moved on.
    return storage.getFile(address, "", true)
        .flatmap([](const CacheFileGetResult& result) { return result.file; })
        .recoverWith([=, &storage](const ErrorPtr& cause) mutable {
            const ErrorPtr failure = FileLoadException("Unable to download info: " + address, cause);
            // Logged for each root that fails, even when a later one delivers the file and the
            // caller sees no error.
            LogUtil::logException(failure);
            exceptions.push_back(failure);
            if (index + 1 < roots.size()) {
                return _downloadConfigData(dataPrefix, byteFileName, storage, roots, index + 1, std::move(exceptions));
            }
            return futures::failure<Bytes>(
                FileMultipleLoadException("Download info failed: " + dataPrefix, std::move(exceptions)));
        });
}

Future<bool> ConfigDataLoader::cleanUpUnusedConfigData(ICacheStorage& storage) const {
    const std::vector<std::string>& roots = WebStorageEndpoint::bytesRoots();
    if (roots.empty()) {
        // Without a root no file could be reserved, and the whole cache would go.
        LogUtil::logWarning("No content server is configured: the table cache is left as it is");
        return futures::sFalse();
    }
    std::vector<CacheFileData> reserved;
    for (const auto& [prefix, entry] : catalogue->configDataManagers) {
        if (entry.table.type != ConfigDataType::Byte) {
            continue;
        }
        const auto file = std::dynamic_pointer_cast<ByteGameDataVersionItem>(catalogue->versionItems.getOrElse(prefix));
        if (!file) {
            continue;
        }
        // The file may have been cached from any of the roots, so it is reserved under each
        // address: three files and two roots give six entries. The addresses must be built by the
        // same function as in the download, or a file still in use would not match its
        // reservation.
        for (const std::string& root : roots) {
            reserved.push_back({getConfigDataByteFileUrl(root, file->byteFileName()), ""});
        }
    }
    return storage.cleanUpUnusedCache(reserved);
}

Future<bool> ConfigDataLoader::loadSystemConfigInfo(IConfigInfoSource& systemConfigInfoSource) {
    return loadOnce(catalogue->systemConfigDataManagers, catalogue->systemLoad, [&](ConfigDataManager& entry) {
        // The location is fixed and the file name comes from the registry, so this load can run
        // before any version is known.
        const GetByteConfigInfoParam request(entry.table.dataPrefix, ByteConfigInfoLocation::Local,
                                             entry.table.byteFileName);
        return entry.manager->loadConfig(systemConfigInfoSource, request);
    });
}

Future<bool> ConfigDataLoader::loadConfigInfo(const Sources& configInfoSources) {
    // Capturing by reference is enough, because loadOnce calls the lambda for its tables before it
    // returns and does not keep it.
    return loadOnce(catalogue->configDataManagers, catalogue->gameLoad,
                    [&](ConfigDataManager& entry) { return loadGameTable(entry, configInfoSources); });
}

Future<bool> ConfigDataLoader::loadOnce(TableSet& tables, Future<bool>& outcome,
                                        const std::function<Future<bool>(ConfigDataManager&)>& loadTable) {
    // A future that is set means that the load has begun, whatever came of it: a failed load is
    // not tried again either.
    if (outcome) {
        return outcome;
    }
    const Promise<bool> promise;
    // Published before the first table starts, so that a call made while the tables are being
    // started gets this future and not a second load.
    outcome = promise.future();
    std::vector<Future<bool>> loads;
    for (auto& [prefix, entry] : tables) {
        // loadGameTable throws for a missing source or version. As a failed future, the error
        // still counts in the overall result, but the remaining tables get to start.
        try {
            loads.push_back(loadTable(entry));
        } catch (...) {
            loads.push_back(futures::failure<bool>(currentError()));
        }
    }
    promise.completeWith(loads.empty() ? futures::success(false) : futures::allTrue(loads));
    return outcome;
}

Future<bool> ConfigDataLoader::loadGameTable(ConfigDataManager& entry, const Sources& sources) const {
    const TableEntry& table = entry.table;
    const auto source = sources.find(table.type);
    if (source == sources.end()) {
        throw KeyNotFoundException("Config info source for config data type not found: " + enumToString(table.type));
    }
    // A web table is requested by its prefix alone, so it returns before the version lookup that
    // would fail for it.
    if (table.type == ConfigDataType::WebRequest) {
        return entry.manager->loadConfig(*source->second, GetConfigInfoParam(table.dataPrefix));
    }
    if (table.type != ConfigDataType::Byte) {
        throw Exception("Unknown config data type: " + enumToString(table.type));
    }
    const auto file =
        std::dynamic_pointer_cast<ByteGameDataVersionItem>(catalogue->versionItems.getOrElse(table.dataPrefix));
    if (!file) {
        throw KeyNotFoundException("Byte game data version not found: " + table.dataPrefix);
    }
    // The exchange moves the downloaded bytes out, so the entry no longer holds them once the load
    // begins. If there are none, the request carries just the location and the file name to read
    // from.
    const GetByteConfigInfoParam request(table.dataPrefix, file->location(), file->byteFileName(),
                                         std::exchange(entry.infoData, {}));
    return entry.manager->loadConfig(*source->second, request);
}

ZU_SINGLETON_ACCESSORS(ConfigDataLoader)

} // namespace ZuGameEngine
