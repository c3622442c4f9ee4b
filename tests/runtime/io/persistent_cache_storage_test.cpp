/*
 * Runs the disk cache against a real local HTTP server and real files, so downloads, retries,
 * checks and writes all take their normal path. A request gives a status and a second future for
 * the bytes, and the fixture's helpers wait for both. Most tests serve a reply, ask for it and
 * then compare the bytes, the number of requests and what lies on disk. Later tests do the same
 * for the variants that hold web images, inverted bundles and files shared between processes.
 */
#include "core/error_ptr.h"
#include "core/io/cache_file_result.h"
#include "runtime/io/persistent_cache_storage.h"

#include "core/exception.h"
#include "core/io/byte_inversion.h"
#include "engine/device/device.h"
#include "engine/host/image_codec.h"
#include "engine/support/loopback_server.h"
#include "runtime/support/runtime_test.h"

#include <gmock/gmock.h>
#include <thread>

#include <atomic>

namespace ZuRuntime {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

/// The published name of `contents`: "<name>.<hash>.<size>.<version>.<extension>".
std::string publishedName(const std::string& name, const std::string& contents, int version,
                          const std::string& extension = "bytes") {
    // Hash and size describe the given contents, so serving other bytes under this name makes a
    // download that must be rejected.
    return fmt::format("{}.{}.{}.{}.{}", name, Hash128::of(asBytes(contents)).toString(), contents.size(), version,
                       extension);
}

class PersistentCacheStorageTest : public RuntimeTest {
protected:
    // The inner wait is for the status and the outer one for the bytes, which may still be
    // downloading when the status is known.
    Bytes get(PersistentCacheStorage& storage, const std::string& path, const std::string& version = "") {
        return await(await(storage.getFile(path, version, false)).file);
    }
    // Gives an empty pointer when the file arrives, so a test can check the result itself for
    // truth.
    ErrorPtr failureOf(PersistentCacheStorage& storage, const std::string& path, const std::string& version = "") {
        const Future<Bytes> file = finish(await(storage.getFile(path, version, false)).file);
        return file.isFailure() ? file.exception() : ErrorPtr();
    }
    std::size_t requestsFor(const std::string& path) const {
        std::size_t count = 0;
        for (const auto& request : server.requests())
            count += request.path == path ? 1 : 0;
        return count;
    }

    Engine::LoopbackServer server;
    // The tests below count on four downloads at a time and on three retries after a failed
    // request.
    PersistentCacheStorage storage{"ConfigData", 4, 3};
};

TEST_F(PersistentCacheStorageTest, DownloadsOnceStoresAndReadsFromDisk) {
    const std::string name = publishedName("CharacterInfo", "rows", 7);
    server.serve("/bytes/" + name, {"rows"});
    const std::string url = server.url("/bytes/" + name);

    // Both requests are made before anything is awaited, so the second finds the first still under
    // way.
    const Future<CacheFileGetResult> first = storage.getFile(url, "", false);
    const Future<CacheFileGetResult> second = storage.getFile(url, "", true);
    EXPECT_EQ(first.value().status, CacheStatus::Unavailable);
    EXPECT_EQ(await(first.value().file), toBytes("rows"));
    // Although it asked for the download only, it gets the bytes, because it shares the task of
    // the first.
    EXPECT_EQ(await(second.value().file), toBytes("rows")) << "the second request shares the download";
    EXPECT_EQ(requestsFor("/bytes/" + name), 1u);

    // The folder is the part of the file name before its first dot.
    EXPECT_EQ(Files::readText(storage.cacheDirPath() + "/CharacterInfo/" + name), "rows");
    const CacheFileGetResult cached = await(storage.getFile(url, "", false));
    EXPECT_EQ(cached.status, CacheStatus::Available);
    EXPECT_EQ(await(cached.file), toBytes("rows"));
    EXPECT_EQ(await(await(storage.getFile(url, "", true)).file), Bytes()) << "download only: nothing is read out";
    EXPECT_EQ(requestsFor("/bytes/" + name), 1u);
}

TEST_F(PersistentCacheStorageTest, AFailedOrStoredTaskIsNotSharedWithLaterRequests) {
    // Counts down from four: the first four requests see 4, 3, 2 and 1 and get an error, and the
    // fifth sees 0 and gets the file.
    std::atomic<int> failuresLeft = 4;
    server.handle("/flaky.bin", [&](const auto&) {
        return failuresLeft-- > 0 ? Engine::LoopbackServer::Reply{.body = "", .status = 500}
                                  : Engine::LoopbackServer::Reply{.body = "good"};
    });
    const std::string url = server.url("/flaky.bin");

    const ErrorPtr failure = failureOf(storage, url);
    ASSERT_TRUE(failure);
    EXPECT_THAT(failure->message(), HasSubstr("responseCode=500"));
    EXPECT_EQ(requestsFor("/flaky.bin"), 4u) << "one request and three retries";
    log.clear();

    EXPECT_EQ(get(storage, url), toBytes("good")) << "a new request after a failure downloads again";
    EXPECT_TRUE(await(storage.deleteCache(url, "")));
    // After a deletion the status is OutDated, not the Unavailable of a file that was never
    // stored.
    EXPECT_EQ(await(storage.checkCacheStatus(url, "")), CacheStatus::OutDated);
    EXPECT_EQ(get(storage, url), toBytes("good")) << "a deleted file is downloaded again";
    // Four failures, one good download and one more after the deletion.
    EXPECT_EQ(requestsFor("/flaky.bin"), 6u);
}

TEST_F(PersistentCacheStorageTest, AWrongLengthOrHashIsAFailedAttemptAndNothingIsKept) {
    // The name promises 8 bytes and the server sends 5, so the length alone gives it away.
    const std::string shortName = publishedName("ShopInfo", "all rows", 3);
    // Both texts have 9 bytes, so only the hash can tell them apart.
    const std::string wrongName = publishedName("StageInfo", "real rows", 3);
    server.serve("/" + shortName, {"all r"});     // cut short
    server.serve("/" + wrongName, {"fake rows"}); // same length, other bytes
    for (const std::string& name : {shortName, wrongName}) {
        const ErrorPtr failure = failureOf(storage, server.url("/" + name));
        ASSERT_TRUE(failure) << name;
        // A reply that fails its check is retried like a failed request: one attempt and three
        // more.
        EXPECT_EQ(requestsFor("/" + name), 4u) << name;
        EXPECT_EQ(await(storage.checkCacheStatus(server.url("/" + name), "")), CacheStatus::Unavailable) << name;
    }
    EXPECT_THAT(log.problems(), testing::Contains(HasSubstr("holds 5 bytes, not 8")));
    EXPECT_THAT(log.problems(), testing::Contains(HasSubstr("is not the one its hash names")));
    log.clear();
}

TEST_F(PersistentCacheStorageTest, ADamagedCachedFileIsDeletedAndDownloadedAgain) {
    const std::string name = publishedName("PetInfo", "pets", 2);
    server.serve("/" + name, {"pets"});
    const std::string url = server.url("/" + name);
    get(storage, url);
    // Four bytes like the original, so the damage shows only in the hash and not in the length.
    Files::writeText(storage.getCacheFileFullPath(url, ""), "pest");

    EXPECT_EQ(get(storage, url), toBytes("pets"));
    // The first download and the one that replaces the damaged copy.
    EXPECT_EQ(requestsFor("/" + name), 2u);
    EXPECT_THAT(log.warnings, ElementsAre(HasSubstr("Damaged cached file deleted")));
    EXPECT_EQ(Files::readText(storage.getCacheFileFullPath(url, "")), "pets");
}

TEST_F(PersistentCacheStorageTest, AnInterruptedWriteLeavesNoFileUnderTheCachedName) {
    // The version goes in before the extension, so asking for hero.bundle at version 3 requests
    // hero.3.bundle.
    server.serve("/hero.3.bundle", {"art"});
    const std::string url = server.url("/hero.bundle");
    {
        // Only the rename fails. The bytes are written under a temporary name first, so a failure
        // here leaves nothing under the final one. The fault ends with this block, and the later
        // request is stored normally.
        const Files::FaultInjector fault(
            [](Files::Step step, const std::string&) { return step == Files::Step::Rename ? EIO : 0; });
        EXPECT_EQ(get(storage, url, "3"), toBytes("art")) << "the bytes are still delivered";
    }
    EXPECT_NE(await(storage.checkCacheStatus(url, "3")), CacheStatus::Available);
    EXPECT_THAT(log.problems(), ElementsAre(HasSubstr("Cannot write")));
    log.clear();
    EXPECT_EQ(get(storage, url, "3"), toBytes("art"));
    EXPECT_EQ(await(storage.checkCacheStatus(url, "3")), CacheStatus::Available);
}

TEST_F(PersistentCacheStorageTest, StoringAVersionDeletesOnlyOtherVersionsOfTheSameFile) {
    // Here the version is part of the published name, while the ui files below get theirs from the
    // request. Old versions must be recognised in both forms.
    const std::string oldTable = publishedName("CharacterInfo", "old", 6);
    const std::string newTable = publishedName("CharacterInfo", "new", 7);
    server.serve("/" + oldTable, {"old"});
    server.serve("/" + newTable, {"new"});
    server.serve("/ui.common.1.bundle", {"common 1"});
    server.serve("/ui.common.2.bundle", {"common 2"});
    server.serve("/ui.battle.1.bundle", {"battle"});

    get(storage, server.url("/" + oldTable));
    get(storage, server.url("/" + newTable));
    get(storage, server.url("/ui.common.bundle"), "1");
    get(storage, server.url("/ui.battle.bundle"), "1");
    get(storage, server.url("/ui.common.bundle"), "2");

    const std::string root = storage.cacheDirPath();
    EXPECT_THAT(Files::listFiles(root + "/CharacterInfo"), ElementsAre(root + "/CharacterInfo/" + newTable));
    // Both bundles share the folder "ui", since it is named up to the first dot. Clearing old
    // versions must therefore compare the rest of the name too, or storing ui.common would delete
    // ui.battle.
    EXPECT_THAT(Files::listFiles(root + "/ui"),
                ElementsAre(root + "/ui/ui.battle.1.bundle", root + "/ui/ui.common.2.bundle"));
    EXPECT_EQ(await(storage.checkCacheStatus(server.url("/ui.common.bundle"), "1")), CacheStatus::OutDated);
}

// A kill while a download was being written leaves its temporary file in the file's folder.
TEST_F(PersistentCacheStorageTest, StoringAFileDeletesWhatKilledWritesOfItLeft) {
    server.serve("/ui.common.2.bundle", {"common 2"});
    const std::string folder = storage.cacheDirPath() + "/ui";
    // Leftovers of any version of the stored file go, here versions 1 and 2.
    const std::vector<std::string> ofThisFile = {folder + "/ui.common.1.bundle.4242.partial",
                                                 folder + "/ui.common.2.bundle.77.partial"};
    // The first belongs to another bundle. The second begins like the stored file but lacks the
    // ending of a temporary file, so it has to stay.
    const std::vector<std::string> ofOthers = {folder + "/ui.battle.1.bundle.99.partial",
                                               folder + "/ui.common.2.bundle.x"};
    for (const std::string& file : ofThisFile)
        Files::writeText(file, "part of a bundle");
    for (const std::string& file : ofOthers)
        Files::writeText(file, "another file");

    EXPECT_EQ(get(storage, server.url("/ui.common.bundle"), "2"), toBytes("common 2"));
    for (const std::string& file : ofThisFile)
        EXPECT_FALSE(Files::exists(file)) << file;
    for (const std::string& file : ofOthers)
        EXPECT_TRUE(Files::exists(file)) << file;
}

TEST_F(PersistentCacheStorageTest, PathsThatLeadOutOfTheCacheAreRefusedWithoutARequest) {
    // A file outside the cache that must come through unchanged.
    Files::writeText(Engine::Device::instance().dataFolder() + "/x", "save");
    // A part of the path that starts with a dot is refused even when it is no step upwards, as in
    // "..x" and ".hidden". The last path has no server address at all.
    for (const std::string& path : {server.url("/bytes/../x"), server.url("/bytes/./x"), server.url("/bytes/..x"),
                                    server.url("/a\\b.bytes"), server.url("/.hidden"), std::string("../x")}) {
        const ErrorPtr failure = failureOf(storage, path);
        ASSERT_TRUE(failure) << path;
        EXPECT_THAT(failure->message(), HasSubstr("leads out of the cache")) << path;
    }
    // The version becomes part of the file name, so it is checked like the path.
    EXPECT_TRUE(failureOf(storage, server.url("/table.bytes"), "../../x"));
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(Files::readText(Engine::Device::instance().dataFolder() + "/x"), "save");
    // The refusal comes before any folder is made.
    EXPECT_TRUE(Files::listDirectories(storage.cacheDirPath()).empty());
}

TEST_F(PersistentCacheStorageTest, CleanUpDeletesTheFoldersOfFilesNoLongerListed) {
    server.serve("/a.bytes", {"a"});
    server.serve("/b.bytes", {"b"});
    EXPECT_FALSE(await(storage.cleanUpUnusedCache({}))) << "nothing to clean";
    get(storage, server.url("/a.bytes"));
    get(storage, server.url("/b.bytes"));
    Files::writeText(storage.cacheDirPath() + "/loose", "stays");

    // Files are kept by folder and not by version: a.bytes was stored without one and survives
    // being listed with "9".
    EXPECT_TRUE(await(storage.cleanUpUnusedCache({{server.url("/a.bytes"), "9"}})));
    EXPECT_THAT(Files::listDirectories(storage.cacheDirPath()), ElementsAre(storage.cacheDirPath() + "/a"));
    // Only folders are cleaned up; a file lying directly in the cache's root is left alone.
    EXPECT_TRUE(Files::exists(storage.cacheDirPath() + "/loose"));
}

TEST_F(PersistentCacheStorageTest, UrgentRequestsTakeTheSlotOfAPrefetch) {
    // These replies never finish, so a prefetch keeps its slot until something takes it away.
    for (const char* path : {"/p0", "/p1", "/p2", "/p3", "/p4"})
        server.serve(path, {.stall = true});
    server.serve("/now", {"now"});
    for (const char* path : {"/p0", "/p1", "/p2", "/p3", "/p4"})
        storage.prefetch(server.url(path), "");
    // Four of the five prefetches are running, and p4 waits.
    ASSERT_EQ(storage.pendingTasks().size(), 1u);

    const Future<Bytes> urgent = await(storage.getFile(server.url("/now"), "", false)).file;
    // The urgent file takes slot 0 from p0, which then queues behind p4.
    EXPECT_EQ(storage.slots()[0]->getUrl(), server.url("/now"));
    ASSERT_EQ(storage.pendingTasks().size(), 2u);
    EXPECT_EQ(storage.pendingTasks()[0]->getUrl(), server.url("/p4")) << "first come, first served";
    EXPECT_EQ(storage.pendingTasks()[1]->getUrl(), server.url("/p0"));
    EXPECT_EQ(await(urgent), toBytes("now"));
    EXPECT_EQ(storage.slots()[0]->getUrl(), server.url("/p4")) << "the freed slot goes to the next waiting task";
}

// A picture that the server lacks is logged once it has been tried, and nothing is left unhandled.
TEST_F(PersistentCacheStorageTest, APrefetchThatFailsIsLoggedAndLeavesNothingUnhandled) {
    server.serve("/gone", {.status = 404});
    storage.prefetch(server.url("/gone"), "");
    // One prefetch into an idle storage uses slot 0, so an empty slot and an empty queue mean that
    // it has ended.
    const auto isOver = [&] { return storage.slots()[0] == nullptr && storage.pendingTasks().empty(); };
    // Waits in steps of 10 ms, 300 at most, which makes about three seconds before the test gives
    // up.
    for (int round = 0; round < 300 && !(isOver() && !log.problems().empty()); ++round) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10)); // the download runs on a worker
        runFrames();
    }
    // Some more frames, so that a warning raised after the end of the download would still be seen
    // below.
    runFrames();
    EXPECT_THAT(log.problems(), testing::Contains(HasSubstr("/gone")));
    EXPECT_THAT(log.warnings, testing::Not(testing::Contains(HasSubstr("Unhandled"))));
    log.clear();
}

TEST_F(PersistentCacheStorageTest, WebImagesOfOneNameInTwoFoldersStayApart) {
    const std::string root = server.url("/images");
    // The root given here is cut from an image's URL, and what remains names its folder.
    PersistentWebTextureCacheStorage images("Images", 4, 3, {root});
    const std::string a = images.getCacheFileFullPath(root + "/a/x.png", "2");
    const std::string b = images.getCacheFileFullPath(root + "/b/x.png", "2");
    EXPECT_NE(a, b);
    EXPECT_EQ(Paths::fileName(a), "x.2.png");
    // The slash becomes %2F, which makes "a/x" a single folder name. Named after "x" alone, the
    // two images would share a folder.
    EXPECT_EQ(Paths::fileName(Paths::directory(a)), "a%2Fx");

    server.serve("/images/a/x.png", {"A"});
    server.serve("/images/b/x.png", {"B"});
    EXPECT_EQ(get(images, root + "/a/x.png", "2"), toBytes("A"));
    EXPECT_EQ(get(images, root + "/b/x.png", "2"), toBytes("B"));
    // Web images carry the version as a query and not in the file name, so the server can keep one
    // fixed path.
    EXPECT_EQ(server.requests()[0].target, "/images/a/x.png?version=2");
    EXPECT_TRUE(await(images.cleanUpUnusedCache({{root + "/b/x.png", "2"}})));
    EXPECT_EQ(await(images.checkCacheStatus(root + "/a/x.png", "2")), CacheStatus::Unavailable);
    EXPECT_EQ(await(images.checkCacheStatus(root + "/b/x.png", "2")), CacheStatus::Available);
    // The cached bytes are the letter B, which downloads well but does not decode as a picture.
    EXPECT_THAT(finish(images.getTexture(root + "/b/x.png", "2")).exception()->message(),
                HasSubstr("Load image from bytes failed"));
}

// A network that answers every address with a page of its own (as a sign-in portal does) leaves no picture behind
// under that name: once the network is sound, the picture is downloaded anew and shows.
TEST_F(PersistentCacheStorageTest, AWebImageThatIsNoPictureIsNotKept) {
    const std::string root = server.url("/images");
    const std::string url = root + "/banner";
    PersistentWebTextureCacheStorage images("Images", 4, 3, {root});
    // The reply is a success, and the name holds no size or hash to check it against, so only
    // decoding can show that it is wrong.
    server.serve("/images/banner", {"<html>Sign in to continue</html>"});
    EXPECT_THAT(finish(images.getTexture(url, "")).exception()->message(), HasSubstr("Load image from bytes failed"));
    EXPECT_NE(await(images.checkCacheStatus(url, "")), CacheStatus::Available);

    server.serve("/images/banner", {Engine::encodePng(Engine::Bitmap(2, 2))});
    EXPECT_TRUE(await(images.getTexture(url, "")));
    // One request for the page and one for the picture: a reply that does not decode is not
    // retried by itself.
    EXPECT_EQ(requestsFor("/images/banner"), 2u);
    EXPECT_TRUE(await(images.getTexture(url, ""))) << "a picture that decodes stays";
    EXPECT_EQ(requestsFor("/images/banner"), 2u);
}

TEST_F(PersistentCacheStorageTest, TheEncryptedCacheStoresAsDownloadedAndInvertsWhatItGives) {
    EncryptedPersistentCacheStorage encrypted("AssetBundles", 4, 3);
    // Inverting twice gives the original back, so the server holds the inverted bytes and the
    // reader sees "bundle".
    const Bytes stored = invertBytes(asBytes("bundle"));
    server.serve("/hero.bundle", {std::string(asText(stored))});
    const std::string url = server.url("/hero.bundle");
    EXPECT_EQ(get(encrypted, url), toBytes("bundle"));
    EXPECT_EQ(Files::readBytes(encrypted.getCacheFileFullPath(url, "")), stored);
    // The second read comes from the disk copy, which has to be inverted just like the download.
    EXPECT_EQ(get(encrypted, url), toBytes("bundle"));
}

TEST_F(PersistentCacheStorageTest, TheSharedCacheWaitsForAFileThatAnotherProcessHolds) {
    MultiProcessPersistentCacheStorage shared("Shared", 4, 3);
    server.serve("/pet.bundle", {"pet"});
    const std::string url = server.url("/pet.bundle");
    const std::string file = shared.getCacheFileFullPath(url, "");
    {
        // Plays the other process. The reservation lasts as long as this object, and a second
        // attempt gives nothing even within one process.
        const auto other = CacheFileLock::tryReserveFileAccess(file);
        ASSERT_TRUE(other);
        EXPECT_FALSE(CacheFileLock::tryReserveFileAccess(file));
        EXPECT_EQ(get(shared, url), toBytes("pet")) << "delivered, though not stored";
        EXPECT_FALSE(Files::exists(file));
    }
    get(shared, url);
    // Held in a pointer that can be reset, so the test can let go while the read is waiting.
    std::shared_ptr<CacheFileLock> other = CacheFileLock::tryReserveFileAccess(file);
    const Future<Bytes> read = await(shared.getFile(url, "", false)).file;
    runFrames(30);
    EXPECT_FALSE(read.isCompleted()) << "it waits while the other holds the file";
    other.reset();
    EXPECT_EQ(await(read), toBytes("pet")); // read on a worker thread, in real time
    EXPECT_TRUE(await(shared.deleteCache(url, "")));
    // Deleting a cached file takes its lock file along.
    EXPECT_FALSE(Files::exists(MultiProcessPersistentCacheStorage::getLockFilePath(file)));
}

} // namespace
} // namespace ZuRuntime
