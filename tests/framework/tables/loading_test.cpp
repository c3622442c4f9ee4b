/*
 * Tests how tables get their records, from the load of a single manager up to `ConfigDataLoader`,
 * and how packaged and server files are matched and built. Rows are written as YAML and serialized
 * by `fileOf`, then handed to a manager directly or stored for the loader to find. Bytes in hand
 * install at once, while a read from storage completes only when frames run, hence the calls to
 * `runFrames`. Managers and loader are singletons, so what a test installs early still holds in
 * its later lines.
 */
#include "core/containers/ordered_map.h"
#include "core/error_ptr.h"
#include "core/errors.h"
#include "core/futures/future.h"
#include "core/io/disk_storage.h"
#include "core/json/json.h"
#include "engine/device/device.h"
#include "engine/support/engine_test.h"
#include "framework/support/tables.h"
#include "framework/tables/byte_config_info_builder.h"
#include "framework/tables/config_data_loader.h"
#include "framework/tables/records/currency_info.h"
#include "framework/tables/records/gacha_info.h"
#include "framework/tables/records/localization_info.h"
#include "framework/tables/records/mission_info.h"
#include "framework/tables/records/whitelist_info.h"

#include <gmock/gmock.h>

namespace ZuGameEngine {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using Location = ByteConfigInfoLocation;

// Has 32 hexadecimal digits, the length that a hash in a file name needs; one of 31 is refused
// further down.
constexpr const char* someHash = "0123456789abcdef0123456789abcdef";

template <class Record>
Bytes fileOf(const std::string& yaml) {
    return PackedBinarySerializer().serialize(Record::layout(), *readRows(Record::layout(), yaml));
}

// Has a text for loads that succeeded or are still open, so a comparison fails with a readable
// difference and no missing exception is read.
std::string failureOf(const Future<bool>& load) {
    return load.isFailure() ? load.exception()->message() : "no failure";
}

class TableLoading : public Engine::EngineTest {
protected:
    // Passes the bytes within the parameter, so nothing is read from storage and the returned
    // future is already complete.
    template <class Record>
    Future<bool> loadBytes(const std::string& yaml) {
        return Record::manager().loadConfig(*source,
                                            GetByteConfigInfoParam("p", Location::Local, "f", fileOf<Record>(yaml)));
    }

    template <class Record>
    void package(const std::string& yaml) {
        const TableEntry table = TableEntry::of(Record::layout());
        storage->addContent(table.byteFileName, {}, fileOf<Record>(yaml), true);
        // Each call hands over a list with one item, and items from earlier calls stay, so a test
        // can package several tables one after another.
        loader.setLocalConfigData({{.dataPrefix = table.dataPrefix, .byteFileName = table.byteFileName}});
    }

    // The order of these members matters: the storage takes its folder from the device, and the
    // source takes the storage.
    Engine::Device device;
    std::shared_ptr<DiskStorage> storage = std::make_shared<DiskStorage>(device.dataFolder() + "/tables");
    std::shared_ptr<ByteConfigInfoSource> source = std::make_shared<ByteConfigInfoSource>(storage);
    ConfigDataLoader& loader = ConfigDataLoader::instance();
};

TEST_F(TableLoading, ATableIsEmptyUntilItsOneLoad) {
    auto& currencies = CurrencyInfo::manager();
    // Taken before the load starts, to show that a caller who waits early holds the very future
    // that the load completes.
    const Future<bool> awaited = currencies.loadConfigFuture();
    EXPECT_EQ(currencies.tryGetValue("gold"), nullptr);
    // Both lookups give null on a miss, but only `get` logs it, which is why the log below has one
    // line for gold. The `at` further down logs and also throws.
    EXPECT_EQ(currencies.get("gold"), nullptr);

    loadBytes<CurrencyInfo>("[{templateId: gold}, {templateId: gem}]");
    EXPECT_TRUE(awaited.value());
    const CurrencyInfo* gem = currencies.get("gem");
    EXPECT_EQ(gem, &currencies.values()[1]);

    // A second load is refused: it logs an error, returns the first future and leaves the records
    // where they are, so the pointer to `gem` still holds.
    EXPECT_EQ(loadBytes<CurrencyInfo>("[{templateId: other}]"), awaited);
    EXPECT_EQ(currencies.get("gem"), gem);
    EXPECT_THROW(MissionInfo::manager().at("m"), KeyNotFoundException);
    EXPECT_THAT(log.errors,
                ElementsAre("Key not found in ConfigInfoManager`2: gold",
                            "Info manager already initialized: ConfigInfoManager`2", "Key not found in Manager: m"));
    log.clear();

    currencies.clear();
    EXPECT_EQ(currencies.count(), 0);
    // Clearing drops the completed future along with the records, so whoever waits now waits for a
    // new load.
    EXPECT_FALSE(currencies.loadConfigFuture().isCompleted());
}

TEST_F(TableLoading, ADuplicateKeyInstallsNothingButAFailedIndexLeavesTheRecords) {
    // A repeated key is found before the records are installed, so the table stays empty.
    EXPECT_THAT(failureOf(loadBytes<CurrencyInfo>("[{templateId: gem}, {templateId: gem}]")), HasSubstr("gem"));
    EXPECT_EQ(CurrencyInfo::manager().count(), 0);
    // `A` and `a` clash, so the keys of this table ignore case.
    EXPECT_TRUE(loadBytes<SystemLocalizationInfo>("[{key: A}, {key: a}]").isFailure());

    // The command lacks its closing bracket. Costs are parsed for an index built after the records
    // are in place, so the load fails but mission `m` can still be found.
    EXPECT_THAT(failureOf(loadBytes<MissionInfo>("[{missionId: m, costs: ['currency(gem']}]")),
                HasSubstr("Invalid Command: "));
    EXPECT_TRUE(MissionInfo::manager().containsKey("m"));
}

TEST_F(TableLoading, AnEnumeratorKeyIsNamedInWhatAMissOrADuplicateReports) {
    auto& whitelist = StatisticsWhitelistInfo::manager();
    EXPECT_EQ(whitelist.get(StatisticsType::Statistics_UseFeature), nullptr);
    EXPECT_THROW(whitelist.at(StatisticsType::Statistics_CompleteMission), KeyNotFoundException);
    EXPECT_THAT(log.errors, ElementsAre("Key not found in Manager: Statistics_UseFeature",
                                        "Key not found in Manager: Statistics_CompleteMission"));
    log.clear();

    StatisticsWhitelistInfo row;
    row.type = StatisticsType::Statistics_SpendCost;
    TypedRecordList<StatisticsWhitelistInfo> rows;
    // The same row twice is the shortest duplicate. `replaceRecords` reports it by throwing, while
    // a load reports it through its future.
    rows.records = {row, row};
    try {
        whitelist.replaceRecords(rows);
        ADD_FAILURE() << "a duplicate key was taken";
    } catch (const Exception& error) {
        EXPECT_THAT(error.message(), HasSubstr("Statistics_SpendCost"));
    }
    EXPECT_EQ(whitelist.count(), 0);
}

TEST_F(TableLoading, TheSourceReportsEveryFailureThroughItsFutureInALaterFrame) {
    // Built with no packaged storage and no cache, so either location fails with a message of its
    // own.
    ByteConfigInfoSource bare(nullptr);
    const auto failure = [&](Location location) {
        const auto records = bare.getConfigInfo(CurrencyInfo::layout(), GetByteConfigInfoParam("p", location, "f"));
        // There is nothing to read, yet the future is still open right after the call and fails
        // only once frames have run. A caller must not expect to see the failure immediately.
        EXPECT_FALSE(records.isCompleted());
        runFrames();
        return records.exception()->message();
    };
    EXPECT_EQ(failure(Location::Local), "Local byte config info storage not initialized");
    EXPECT_EQ(failure(Location::Server), "Server byte config info storage not initialized");
    // This value is neither of the two named locations, so the message can only give its number.
    EXPECT_EQ(failure(Location{2}), "Unknown byte config info location: 2");
    // The base parameter type carries no location or file name, so the byte source refuses it.
    EXPECT_THAT(bare.getConfigInfo(CurrencyInfo::layout(), GetConfigInfoParam("p")).exception()->message(),
                HasSubstr("Invalid get config info param type: "));
    EXPECT_TRUE(GetConfigInfoParam("p").postProcessConfigInfo);
    EXPECT_TRUE(GetByteConfigInfoParam("p", Location::Local, "f").postProcessConfigInfo);

    // A table without rows loads successfully and leaves a message, not an error. The `p` and `f`
    // in that message are the names that `loadBytes` passes.
    EXPECT_TRUE(loadBytes<CurrencyInfo>("[]").value());
    EXPECT_THAT(log.messages, testing::Contains("Empty config info loaded: dataPrefix=p, byteFileName=f"));
}

TEST_F(TableLoading, OneFailedTableFailsTheLoadWhileTheOthersInstall) {
    loader.addClientInfoManagers(
        {.gameTables = {TableEntry::of(MissionInfo::layout()), TableEntry::of(CurrencyInfo::layout()),
                        TableEntry::of(GachaInfo::layout())}});
    package<CurrencyInfo>("[{templateId: gold}]");
    package<GachaInfo>("[]");
    // The bytes handed over here win over the packaged file of the same table: the package has no
    // rows, these have two, and the count below is two.
    loader.cacheInfoData("GachaInfo", fileOf<GachaInfo>("[{pageId: a, banner: b}, {pageId: c, banner: ' '}]"));

    // MissionInfo has no file from any side and is registered first, yet its failure does not keep
    // the two tables after it from installing.
    const Future<bool> load = loader.loadConfigInfo({{ConfigDataType::Byte, source}});
    EXPECT_EQ(GachaInfo::manager().count(), 2) << "bytes in hand install at once";
    // CurrencyInfo is read from the packaged storage, so its row appears only after frames have
    // run.
    EXPECT_EQ(CurrencyInfo::manager().count(), 0);
    runFrames();
    EXPECT_EQ(CurrencyInfo::manager().count(), 1);
    EXPECT_EQ(failureOf(load), "Byte game data version not found: MissionInfo");
    // A later call returns the future of the first, even with no sources, so a failed load is not
    // tried again.
    EXPECT_EQ(loader.loadConfigInfo({}), load);
    // No system tables are registered; having nothing to load gives false, which is not a failure.
    EXPECT_FALSE(loader.loadSystemConfigInfo(*source).value());

    std::set<std::string> textures;
    for (const auto* table : loader.getAllConfigInfoManagersOfType<ITexturePrefetchInfoManager>()) {
        table->addPrefetchTextures(textures);
    }
    // The second row's banner is a single blank, which counts as no banner and adds no texture.
    EXPECT_THAT(textures, ElementsAre("b"));
}

TEST_F(TableLoading, ATestLoaderKnowsTheGivenTablesAlone) {
    loader.addClientInfoManagers({.gameTables = {TableEntry::of(MissionInfo::layout())}});
    loader.addGameDataVersion("MissionInfo", std::make_shared<LocalGameDataVersionItem>(LocalConfigDataItem{
                                                 .dataPrefix = "MissionInfo", .byteFileName = "f"}));
    ConfigDataLoader& empty = ConfigDataLoader::createTestLoader({});
    // The test loader becomes the singleton, so code that calls `instance` sees it. The table and
    // the version registered just above are gone from it.
    EXPECT_EQ(&empty, &ConfigDataLoader::instance());
    EXPECT_THAT(empty.configDataPrefixes(), testing::IsEmpty());
    EXPECT_FALSE(empty.isGameDataVersionExist("MissionInfo"));
    EXPECT_FALSE(empty.loadConfigInfo({}).value());
    EXPECT_FALSE(empty.loadSystemConfigInfo(*source).value());

    const TableEntry currencies = TableEntry::of(CurrencyInfo::layout());
    // Naming a table twice throws, and the loader still knows no tables afterwards.
    EXPECT_THROW(ConfigDataLoader::createTestLoader({currencies, currencies}), ArgumentException);
    EXPECT_THAT(empty.configDataPrefixes(), testing::IsEmpty());

    // No `setLocalConfigData` call is needed for this file: the system load finds it by its name
    // in the storage.
    storage->addContent("SystemLocalizationInfo.bytes", {}, fileOf<SystemLocalizationInfo>("[{key: a}]"), true);
    ConfigDataLoader& texts =
        ConfigDataLoader::createTestLoader({currencies}, {TableEntry::of(SystemLocalizationInfo::layout())});
    // System tables are kept apart from game tables, so only the game table's prefix is listed.
    EXPECT_THAT(texts.configDataPrefixes(), ElementsAre("CurrencyInfo"));
    const Future<bool> systemLoad = texts.loadSystemConfigInfo(*source);
    runFrames();
    EXPECT_TRUE(systemLoad.value());
    EXPECT_TRUE(SystemLocalizationInfo::manager().containsKey("a"));
}

TEST_F(TableLoading, ATableWithoutASourceFails) {
    loader.addClientInfoManagers({.gameTables = {TableEntry::of(CurrencyInfo::layout())}});
    EXPECT_EQ(failureOf(loader.loadConfigInfo({})), "Config info source for config data type not found: Byte");
}

TEST_F(TableLoading, APackagedFileReplacesTheServersOnlyWhenTheyAreTheSame) {
    // Read from the right, the name gives version 7, size 48211 and the hash. What is left, `A.B`,
    // may itself contain dots.
    const std::string serverFile = std::string("A.B.") + someHash + ".48211.7.bytes";
    // All four prefixes get the same server file, so the cases differ in their packaged entries
    // alone.
    for (const char* prefix : {"Same", "NoHash", "NoExperiment", "OtherHash"}) {
        loader.addClientInfoManagers({.gameTables = {TableEntry::of(CurrencyInfo::layout(), prefix)}});
        loader.addGameDataVersion(prefix, std::make_shared<LocalGameDataVersionItem>("normal", serverFile));
    }
    // `Same` matches the server's experiment and hash. The next three each break one condition: a
    // null hash, no experiment, another hash. `New` has no server file at all.
    loader.setLocalConfigData(LocalConfigDataItem::parseManifest(replaceAll(R"([
        {"dataPrefix": "Same", "experimentId": "normal", "byteFileName": "here", "hash": "#"},
        {"dataPrefix": "NoHash", "experimentId": "normal", "byteFileName": "here", "hash": null},
        {"dataPrefix": "NoExperiment", "byteFileName": "here", "hash": "#"},
        {"dataPrefix": "OtherHash", "experimentId": "normal", "hash": "ffffffffffffffffffffffffffffffff"},
        {"dataPrefix": "New", "byteFileName": "new"}])",
                                                                            "#", someHash)));

    const auto item = [&](const char* prefix) {
        return std::dynamic_pointer_cast<LocalGameDataVersionItem>(loader.gameDataVersionItems().at(prefix));
    };
    EXPECT_EQ(item("Same")->byteFileName(), "here");
    EXPECT_EQ(item("NoHash")->byteFileName(), serverFile);
    EXPECT_EQ(item("NoHash")->hash().toString(), someHash);
    // Three tables still use the server's file, at 48211 bytes each, or 144633 together. `Same`
    // now comes from the package and adds nothing, and neither does `New`.
    EXPECT_EQ(loader.getTotalConfigDataFileSize(), 3 * 48211);
    EXPECT_EQ(loader.getGameDataVersionNo("Same"), 7);
    // A packaged name without a version gives 0 and an unknown prefix gives -1, so a caller can
    // tell the two apart.
    EXPECT_EQ(loader.getGameDataVersionNo("New"), 0);
    EXPECT_EQ(loader.getGameDataVersionNo("Unknown"), -1);

    // `Same` still compares as unchanged against the server's name, although its own file name is
    // now `here`.
    EXPECT_FALSE(item("Same")->isUpdated(Json::object({{"bytes", serverFile}})));
    EXPECT_TRUE(item("Same")->isUpdated(Json::object()));
    EXPECT_FALSE(item("New")->isUpdated(Json::object({{"bytes", serverFile}})));
    EXPECT_TRUE(CMSGameDataVersionItem(5).isUpdated(Json::object()));
    // A prefix holds one version item, and adding another throws instead of replacing the first.
    EXPECT_THROW(loader.addGameDataVersion("Same", item("New")), ArgumentException);
    // Too few parts in a name is an argument error, while enough parts with an unreadable one
    // among them is a format error.
    EXPECT_THROW(LocalGameDataVersionItem("normal", "1.2.bytes"), ArgumentException);
    EXPECT_THROW(LocalGameDataVersionItem("normal", "h.1.x.bytes"), FormatException);
    // A name whose hash part is not one would leave its download unchecked.
    EXPECT_THROW(LocalGameDataVersionItem("normal", "Info.nothex.48211.7.bytes"), FormatException);
    // Every digit is valid here, but there are 31 of them, so the length is checked as well.
    EXPECT_THROW(LocalGameDataVersionItem("normal", "Info." + std::string(31, 'a') + ".48211.7.bytes"),
                 FormatException);
}

TEST_F(TableLoading, TheBuilderWritesAFileOnlyWhenAsked) {
    // Takes its rows as YAML and builds only when forced, so the last member of the build
    // parameter alone decides whether a file is written.
    struct Builder : ByteConfigInfoBuilder {
        Builder() : ByteConfigInfoBuilder(std::make_shared<PackedBinarySerializer>()) {}
        bool shouldBuildConfigInfo(const std::string&, bool forceRebuild) override { return forceRebuild; }
        Future<RecordListPtr> getInfoList(const RecordLayout& layout, const std::string& rows) override {
            return futures::success(readRows(layout, rows));
        }
    } builder;
    const std::string rows = "[{templateId: gold}]";
    // Without the force flag the build answers false, which means skipped and not failed.
    EXPECT_FALSE(builder.buildConfigInfo(CurrencyInfo::layout(), {rows, "f", storage}).value());
    EXPECT_FALSE(storage->exists("f", {}));
    EXPECT_TRUE(builder.buildConfigInfo(CurrencyInfo::layout(), {rows, "f", storage, true}).value());
    EXPECT_EQ(storage->getContent("f", {}).value(), fileOf<CurrencyInfo>(rows));

    // The text `bad` is no list of rows, so reading it fails. The builder turns that into a failed
    // future and a log entry that names the input.
    EXPECT_TRUE(builder.buildConfigInfo(CurrencyInfo::layout(), {"bad", "f", storage, true}).isFailure());
    EXPECT_THAT(log.errors, ElementsAre("Build byte config info failed: bad"));
    log.clear();
}

} // namespace
} // namespace ZuGameEngine
