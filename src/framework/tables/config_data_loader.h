#pragma once

#include "core/futures/fwd.h"
#include "framework/tables/game_data_version.h"
#include "framework/tables/table_registry.h"

#include <map>
#include <memory>

namespace ZuEngine {
template <class K, class V>
class OrderedMap;
} // namespace ZuEngine

namespace ZuGameEngine {

/// Knows every table of the game and which version of it is current, and runs the two loads of the process: the system
/// tables early in start-up, and the game tables once their versions are known. Neither load ever runs twice.
///
/// A load starts all its tables at once. It fails with the first of them that fails, while the others still install.
class ConfigDataLoader {
public:
    /// Made on first use, and ended with the other singletons (core/singleton.h). Defined out of line, so that
    /// this header, which many include, can do without that one.
    static ConfigDataLoader& instance();
    static bool hasInstance();

    ConfigDataLoader();
    ConfigDataLoader(const ConfigDataLoader&) = delete;
    ConfigDataLoader& operator=(const ConfigDataLoader&) = delete;
    ~ConfigDataLoader();

    using Sources = std::map<ConfigDataType, std::shared_ptr<IConfigInfoSource>>;
    using VersionItems = OrderedMap<std::string, std::shared_ptr<GameDataVersionItem>>;

    /// Registers the tables and creates their managers. A prefix that is registered already is skipped.
    void addClientInfoManagers(const TableRegistry& registry);
    /// For tests: the loader, made afresh with these tables alone and no versions. A prefix given twice throws an
    /// `ArgumentException`.
    static ConfigDataLoader& createTestLoader(const std::vector<TableEntry>& configDataManagers,
                                              const std::vector<TableEntry>& systemConfigDataManagers = {});
    /// The game tables' prefixes, in the order of the registry.
    std::vector<std::string> configDataPrefixes() const;

    /// The managers that are a `T`, those of the system tables first.
    template <class T>
    std::vector<T*> getAllConfigInfoManagersOfType() const {
        std::vector<T*> found;
        for (IConfigInfoManager* manager : allManagers()) {
            if (T* match = dynamic_cast<T*>(manager)) {
                found.push_back(match);
            }
        }
        return found;
    }

    /// Throws an `ArgumentException` when the prefix has a version already.
    void addGameDataVersion(const std::string& dataPrefix, std::shared_ptr<GameDataVersionItem> versionItem);
    bool isGameDataVersionExist(const std::string& dataPrefix) const;
    /// -1 for a table without a version.
    int getGameDataVersionNo(const std::string& dataPrefix) const;
    const VersionItems& gameDataVersionItems() const;
    std::int64_t getTotalConfigDataFileSize() const;

    /// Applies the packaged manifest: a table is read from its packaged file unless the server has a different one.
    void setLocalConfigData(const std::vector<LocalConfigDataItem>& configDataItems);
    /// Keeps the bytes of a table's file, just downloaded, until its load begins.
    void cacheInfoData(const std::string& dataPrefix, Bytes bytes);

    /// Brings the file of every table that is read from the server into `storage`, trying each content root in turn,
    /// and keeps the bytes that it downloads for the load. A file that is cached already is not downloaded and is
    /// read from the cache by the load. Fails with the first table that no root could deliver.
    Future<std::vector<Bytes>> downloadConfigData(ICacheStorage& storage);
    /// Deletes the cached files of tables that no longer use them.
    Future<bool> cleanUpUnusedConfigData(ICacheStorage& storage) const;

    /// Both succeed with false when their set holds no table.
    Future<bool> loadSystemConfigInfo(IConfigInfoSource& systemConfigInfoSource);
    Future<bool> loadConfigInfo(const Sources& configInfoSources);

private:
    struct ConfigDataManager {
        TableEntry table;
        IConfigInfoManager* manager;
        Bytes infoData;
    };
    using TableSet = OrderedMap<std::string, ConfigDataManager>;
    /// The tables and their versions by prefix, and the two loads, defined beside the loader so that this header need
    /// not define the map or the futures.
    struct Catalogue;

    static void addTestInfoManagers(TableSet& localManagers, const std::vector<TableEntry>& managersToAdd);
    static Future<bool> loadOnce(TableSet& tables, Future<bool>& outcome,
                                 const std::function<Future<bool>(ConfigDataManager&)>& loadTable);
    Future<bool> loadGameTable(ConfigDataManager& entry, const Sources& sources) const;
    static Future<Bytes> _downloadConfigData(const std::string& dataPrefix, const std::string& byteFileName,
                                             ICacheStorage& storage, const std::vector<std::string>& roots,
                                             std::size_t index, std::vector<ErrorPtr> exceptions);
    std::vector<IConfigInfoManager*> allManagers() const;

    std::unique_ptr<Catalogue> catalogue;
};

} // namespace ZuGameEngine
