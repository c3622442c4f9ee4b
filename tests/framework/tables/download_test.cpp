/*
 * Tests how `ConfigDataLoader` cleans, fills and reads its table cache, against a web server on
 * the loopback interface. A test sets the server roots, publishes serialized tables, names the
 * current file of both known tables and then starts the download. A load afterwards reads from the
 * same cache, so it depends on what the download left there.
 */
#include "core/error_ptr.h"
#include "core/exception.h"
#include "core/futures/future.h"
#include "engine/support/loopback_server.h"
#include "framework/services/deployment_stage.h"
#include "framework/support/tables.h"
#include "framework/tables/config_data_loader.h"
#include "framework/tables/records/currency_info.h"
#include "framework/tables/records/gacha_info.h"
#include "runtime/io/persistent_cache_storage.h"
#include "runtime/support/runtime_test.h"

#include <gmock/gmock.h>

namespace ZuGameEngine {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;

template <class Record>
std::string fileOf(const std::string& yaml) {
    return std::string(asText(PackedBinarySerializer().serialize(Record::layout(), *readRows(Record::layout(), yaml))));
}

/// "<prefix>.<hash>.<size>.<version>.bytes", as the content server publishes a table.
std::string publishedName(const std::string& prefix, const std::string& contents, int version) {
    // Hash and size come from the contents, so the name fits a file only if that file is served
    // with the same contents. For example, "nowhere" with version 1 gives the table's prefix, the
    // hash, then 7 and 1.
    return fmt::format("{}.{}.{}.{}.bytes", prefix, Hash128::of(asBytes(contents)).toString(), contents.size(),
                       version);
}

/// A content server with tables, the table cache, and a loader that knows the two tables below.
class TableDownload : public RuntimeTest {
protected:
    TableDownload() {
        loader.addClientInfoManagers(
            {.gameTables = {TableEntry::of(CurrencyInfo::layout()), TableEntry::of(GachaInfo::layout())}});
    }

    /// Publishes the file on the server, and tells the loader that it is the table's current one.
    std::string publish(const std::string& prefix, const std::string& contents, int version,
                        Engine::LoopbackServer& on) {
        // The returned name is what the test passes to `useServerFile`.
        std::string name = publishedName(prefix, contents, version);
        on.serve("/bytes/" + name, {contents});
        return name;
    }
    void useServerFile(const std::string& prefix, const std::string& name) {
        loader.addGameDataVersion(prefix, std::make_shared<LocalGameDataVersionItem>("normal", name));
    }
    void setRoots(std::vector<std::string> roots) {
        DeploymentStage::setDeploymentStage({.webStorageEndpointRoots = std::move(roots)});
    }
    Future<bool> load() {
        // The source gets no packaged storage, only the cache, so a table can load only from a
        // file that is in the cache.
        return loader.loadConfigInfo({{ConfigDataType::Byte, std::make_shared<ByteConfigInfoSource>(nullptr, cache)}});
    }

    Engine::LoopbackServer server;
    ConfigDataLoader& loader = ConfigDataLoader::instance();
    std::shared_ptr<PersistentCacheStorage> cache = std::make_shared<PersistentCacheStorage>("ConfigData", 4, 3);
};

TEST_F(TableDownload, DownloadsNewerFilesOnceAndLoadsThem) {
    setRoots({server.url()});
    const std::string currencies = publish("CurrencyInfo", fileOf<CurrencyInfo>("[{templateId: gold}]"), 7, server);
    const std::string gacha = publish("GachaInfo", fileOf<GachaInfo>("[{pageId: a, banner: b}]"), 3, server);
    useServerFile("CurrencyInfo", currencies);
    useServerFile("GachaInfo", gacha);
    // No table called OldInfo is registered, so the clean-up treats its folder as unused and
    // removes it whole.
    Files::writeText(cache->cacheDirPath() + "/OldInfo/OldInfo.bytes", "gone");

    EXPECT_TRUE(await(loader.cleanUpUnusedConfigData(*cache)));
    EXPECT_FALSE(Files::exists(cache->cacheDirPath() + "/OldInfo"));
    const std::vector<Bytes> downloaded = await(loader.downloadConfigData(*cache));
    ASSERT_EQ(downloaded.size(), 2u);
    EXPECT_TRUE(await(load()));
    EXPECT_NE(CurrencyInfo::manager().get("gold"), nullptr);
    EXPECT_EQ(GachaInfo::manager().count(), 1);
    EXPECT_TRUE(Files::exists(cache->cacheDirPath() + "/CurrencyInfo/" + currencies));

    // A second start finds both in the cache and downloads nothing.
    const std::size_t requests = server.requests().size();
    const std::vector<Bytes> again = await(loader.downloadConfigData(*cache));
    // A table that is already cached yields empty bytes, so the result still has one entry for
    // each table.
    EXPECT_THAT(again, ElementsAre(Bytes(), Bytes()));
    EXPECT_EQ(server.requests().size(), requests);
}

TEST_F(TableDownload, TriesEachRootInTurnAndFailsWithAllTheirFailures) {
    Engine::LoopbackServer second;
    // Nothing is served under the first root, and the second has CurrencyInfo alone. One table is
    // therefore found on the second try, and the other fails at both roots.
    setRoots({server.url("/missing"), second.url()});
    const std::string currencies = publish("CurrencyInfo", fileOf<CurrencyInfo>("[{templateId: gem}]"), 2, second);
    useServerFile("CurrencyInfo", currencies);
    // This file is named but not served, which makes GachaInfo the table that fails.
    useServerFile("GachaInfo", publishedName("GachaInfo", "nowhere", 1));

    // `finish` hands back the future itself, so the test can examine a failure where `await` is
    // used for results.
    const Future<std::vector<Bytes>> download = finish(loader.downloadConfigData(*cache));
    ASSERT_TRUE(download.isFailure());
    EXPECT_THAT(download.exception()->message(), testing::StartsWith("Download info failed: GachaInfo\nRethrown by:"));
    // The failure of one table is told at once, while the other's download from the second root goes on.
    waitUntil([&] { return Files::exists(cache->cacheDirPath() + "/CurrencyInfo/" + currencies); });
    EXPECT_TRUE(Files::exists(cache->cacheDirPath() + "/CurrencyInfo/" + currencies)) << "the second root has it";
    // The failed try at the first root is logged for CurrencyInfo too, although its download
    // succeeds in the end.
    EXPECT_THAT(log.exceptions, Contains("Unable to download info: " + server.url("/missing/bytes/") + currencies));
    log.clear();
}

TEST_F(TableDownload, ANameThatLeavesTheRootFailsItsDownloadAndNothingIsSentOrWritten) {
    setRoots({server.url()});
    // A real hash, size and version let both names be accepted when they are registered, so the
    // refusal must come from the path in front of them.
    const std::string hash = Hash128::of(asBytes("x")).toString();
    useServerFile("CurrencyInfo", "../../CurrencyInfo." + hash + ".1.1.bytes");
    // The other name climbs out with forward slashes, while this one goes into a subfolder with a
    // backslash.
    useServerFile("GachaInfo", "sub\\GachaInfo." + hash + ".1.1.bytes");

    const Future<std::vector<Bytes>> download = finish(loader.downloadConfigData(*cache));
    ASSERT_TRUE(download.isFailure());
    EXPECT_THAT(download.exception()->message(), HasSubstr("is not a plain file name"));
    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(Files::listDirectories(cache->cacheDirPath()).empty());
}

TEST_F(TableDownload, ACachedFileThatCannotBeDecodedIsDeletedSoTheNextStartDownloadsIt) {
    setRoots({server.url()});
    // The hash and size in the name are right for these contents, so the file can only fail when
    // it is decoded.
    const std::string broken = publish("CurrencyInfo", "not a table", 4, server);
    const std::string gacha = publish("GachaInfo", fileOf<GachaInfo>("[{pageId: a, banner: b}]"), 3, server);
    useServerFile("CurrencyInfo", broken);
    useServerFile("GachaInfo", gacha);
    Files::writeText(cache->cacheDirPath() + "/CurrencyInfo/" + broken, "not a table"); // cached by an earlier start

    await(loader.downloadConfigData(*cache));
    // The broken file has the expected name in the cache, so the download passes over it and asks
    // the server for GachaInfo only.
    EXPECT_EQ(server.requests().size(), 1u) << "only the table that was not cached";
    EXPECT_TRUE(finish(load()).isFailure());
    // The failed load removes the file it could not decode and keeps the good one. If the file
    // stayed, each later start would find it in the cache and fail again.
    EXPECT_FALSE(Files::exists(cache->cacheDirPath() + "/CurrencyInfo/" + broken));
    EXPECT_TRUE(Files::exists(cache->cacheDirPath() + "/GachaInfo/" + gacha));
    log.clear();
}

} // namespace
} // namespace ZuGameEngine
