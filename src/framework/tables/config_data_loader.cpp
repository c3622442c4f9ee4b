#include "framework/tables/config_data_loader.h"

#include "core/futures/aggregate.h"
#include "core/numbers/math.h"

namespace ZuGameEngine {

void ConfigDataLoader::addClientInfoManagers(const TableRegistry& registry) {
    for (const TableEntry& table : registry.systemTables) {
        systemConfigDataManagers.tryAdd(table.dataPrefix, {table, &tableOf(*table.layout)});
    }
    for (const TableEntry& table : registry.gameTables) {
        configDataManagers.tryAdd(table.dataPrefix, {table, &tableOf(*table.layout)});
    }
}

std::vector<IConfigInfoManager*> ConfigDataLoader::allManagers() const {
    std::vector<IConfigInfoManager*> managers;
    for (const TableSet* tables : {&systemConfigDataManagers, &configDataManagers}) {
        for (const auto& [prefix, entry] : *tables) {
            managers.push_back(entry.manager);
        }
    }
    return managers;
}

void ConfigDataLoader::addGameDataVersion(const std::string& dataPrefix,
                                          std::shared_ptr<GameDataVersionItem> versionItem) {
    versionItems.add(dataPrefix, std::move(versionItem));
}

int ConfigDataLoader::getGameDataVersionNo(const std::string& dataPrefix) const {
    const auto item = versionItems.getOrElse(dataPrefix);
    return item ? item->version() : -1;
}

std::int64_t ConfigDataLoader::getTotalConfigDataFileSize() const {
    std::int64_t total = 0;
    for (const auto& [prefix, item] : versionItems) {
        if (configDataManagers.contains(prefix)) {
            total = saturatingAdd(total, item->size());
        }
    }
    return total;
}

void ConfigDataLoader::setLocalConfigData(const std::vector<LocalConfigDataItem>& configDataItems) {
    for (const LocalConfigDataItem& packaged : configDataItems) {
        const auto known = versionItems.getOrElse(packaged.dataPrefix);
        if (!known) {
            addGameDataVersion(packaged.dataPrefix, std::make_shared<LocalGameDataVersionItem>(packaged));
            continue;
        }
        auto* file = dynamic_cast<LocalGameDataVersionItem*>(known.get());
        if (file && file->experimentId() == packaged.experimentId && packaged.hash == file->hash()) {
            file->setLocalConfigData(packaged);
        }
    }
}

void ConfigDataLoader::cacheInfoData(const std::string& dataPrefix, Bytes bytes) {
    configDataManagers.at(dataPrefix).infoData = std::move(bytes);
}

Future<bool> ConfigDataLoader::loadSystemConfigInfo(IConfigInfoSource& systemConfigInfoSource) {
    return loadOnce(systemConfigDataManagers, systemLoad, [&](ConfigDataManager& entry) {
        const GetByteConfigInfoParam request(entry.table.dataPrefix, ByteConfigInfoLocation::Local,
                                             entry.table.byteFileName);
        return entry.manager->loadConfig(systemConfigInfoSource, request);
    });
}

Future<bool> ConfigDataLoader::loadConfigInfo(const Sources& configInfoSources) {
    return loadOnce(configDataManagers, gameLoad,
                    [&](ConfigDataManager& entry) { return loadGameTable(entry, configInfoSources); });
}

Future<bool> ConfigDataLoader::loadOnce(TableSet& tables, Future<bool>& outcome,
                                        const std::function<Future<bool>(ConfigDataManager&)>& loadTable) {
    if (outcome) {
        return outcome;
    }
    const Promise<bool> promise;
    outcome = promise.future();
    std::vector<Future<bool>> loads;
    for (auto& [prefix, entry] : tables) {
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
    if (table.type == ConfigDataType::WebRequest) {
        return entry.manager->loadConfig(*source->second, GetConfigInfoParam(table.dataPrefix));
    }
    if (table.type != ConfigDataType::Byte) {
        throw Exception("Unknown config data type: " + enumToString(table.type));
    }
    const auto file = std::dynamic_pointer_cast<ByteGameDataVersionItem>(versionItems.getOrElse(table.dataPrefix));
    if (!file) {
        throw KeyNotFoundException("Byte game data version not found: " + table.dataPrefix);
    }
    const GetByteConfigInfoParam request(table.dataPrefix, file->location(), file->byteFileName(),
                                         std::exchange(entry.infoData, {}));
    return entry.manager->loadConfig(*source->second, request);
}

} // namespace ZuGameEngine
