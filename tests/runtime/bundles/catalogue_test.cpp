/*
 * Tests how the bundle catalogue is built, searched and fetched from, with no network involved. A
 * test publishes bundles, which yields manifest entries and may put bytes on a made-up server,
 * hands the entries to the shared loader, and then reads from the fake cache what was downloaded,
 * prefetched, deleted or reserved. Tests that fetch bundles must set the storage and the server
 * roots first; those that only look names up do without. The last three cover background
 * prefetching, the download of the manifest itself and its text form.
 */
#include "core/futures/future.h"
#include "runtime/bundles/asset_bundle_loader.h"
#include "runtime/bundles/fake_cache.h"
#include "runtime/io/file_multiple_load_exception.h"
#include "runtime/support/runtime_test.h"

#include <gmock/gmock.h>

namespace ZuRuntime {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using Location = AssetBundleLoader::Location;

// Has the length and letters of a hash in hex, so parsing it and writing it out again gives the
// same text.
const std::string hashText(32, 'a');

// Hash and size are taken from the bytes, so two versions of equal contents differ only in the
// number before the extension.
std::string published(const std::string& name, const Bytes& bytes, int version) {
    return fmt::format("{}.{}.{}.{}.bundle", name, Hash128::of(bytes).toString(), bytes.size(), version);
}

struct CatalogueTest : RuntimeTest {
    /// Publishes a bundle of one file on the made-up server, below each of the roots given.
    AssetManifestData publish(const std::string& name, const std::vector<std::string>& roots, int version = 1,
                              std::vector<std::string> dependencies = {}) {
        // The contents depend on the name alone. Publishing a name again therefore gives the same
        // hash and size, which lets tests work out a published name a second time.
        const Bytes bytes = ContentBundle::pack({{"UI/" + name + ".data", name}});
        // Without roots nothing is served, and the call only makes the manifest entry.
        for (const std::string& root : roots)
            cache->served[root + "/" + published(name, bytes, version)] = bytes;
        return {published(name, bytes, version), {"Assets/Resources/UI/" + name + ".data"}, std::move(dependencies)};
    }

    // The loader gets the same cache object that the test keeps, so the test can change what is
    // served and read the records while the loader uses it.
    void useServers(std::vector<std::string> roots) {
        loader.initialize({.serverBundleStorage = cache, .serverBundleRoots = std::move(roots)});
    }

    std::shared_ptr<FakeCache> cache = std::make_shared<FakeCache>();
    AssetBundleLoader& loader = AssetBundleLoader::instance();
};

TEST_F(CatalogueTest, PublishedNamesAreReadFromTheRight) {
    // The name itself holds a dot. Counted from the right, the extension, version 3, size 20480
    // and hash come off first, and what remains is "ui.common".
    const auto read = AssetBundleLoader::ServerAssetBundleData::parse("ui.common." + hashText + ".20480.3.bundle");
    EXPECT_EQ(read.bundleName, "ui.common");
    EXPECT_EQ(read.size, 20480);
    EXPECT_EQ(read.version, 3);
    EXPECT_EQ(read.hash.toString(), hashText);
    // In turn: no hash at all, a size that is no number, a version that is no number, and a hash
    // that is not one.
    for (const std::string& bad :
         std::vector<std::string>{"ui.20480.3.bundle", "ui." + hashText + ".big.3.bundle",
                                  "ui." + hashText + ".20480.three.bundle", "ui.nohash.20480.3.bundle"})
        EXPECT_THROW(AssetBundleLoader::ServerAssetBundleData::parse(bad), FormatException) << bad;
}

TEST_F(CatalogueTest, TheHigherVersionWinsAndAPackagedCopyWithTheSameHashIsUsed) {
    // Both have the same hash, so only the version can decide between them.
    const auto older = publish("ui", {}, 3), newer = publish("ui", {}, 5);
    // Both orders are tried because the winner must not depend on which entry comes last.
    for (const auto& entries : {std::vector{older, newer}, std::vector{newer, older}}) {
        loader.initAssetManifest(entries, {});
        EXPECT_EQ(loader.findBundle("ui")->version, 5);
    }
    const auto atlases = publish("atlases", {});
    const Hash128 packagedHash = AssetBundleLoader::ServerAssetBundleData::parse(atlases.assetBundle).hash;
    // The packaged atlases match the published hash and are used from the package. The packaged ui
    // has another hash, so the server's copy is taken.
    loader.initAssetManifest({newer, atlases}, {{"atlases", packagedHash}, {"ui", Hash128{1, 2}}});
    EXPECT_EQ(loader.findBundle("atlases")->location, Location::Local);
    EXPECT_EQ(loader.findBundle("ui")->location, Location::Server);
    // One packaged name given twice is refused, even though the two hashes are equal.
    EXPECT_THROW(loader.initAssetManifest({newer}, {{"ui", {}}, {"ui", {}}}), ArgumentException);
}

TEST_F(CatalogueTest, AssetsThatShareANameAreFoundOnlyByTheirFullPaths) {
    // Without their extensions, Icon.png and Icon.asset both become "Assets/UI/Icon", in two
    // different bundles.
    loader.initLocalAssetManifest(
        {{"a.bundle", {"Assets/UI/Icon.png", "Assets/UI/Button.png"}, {}}, {"b.bundle", {"Assets/UI/Icon.asset"}, {}}});
    std::string bundle;
    EXPECT_FALSE(loader.tryGetBundleName("Assets/UI/Icon", bundle));
    EXPECT_EQ(loader.getBundleName("Assets/UI/Icon.png"), "a");
    EXPECT_EQ(loader.getBundleName("Assets/UI/Icon.asset"), "b");
    // Button has no namesake, so its path without an extension is enough.
    EXPECT_EQ(loader.getBundleName("Assets/UI/Button"), "a");
    EXPECT_THAT(log.warnings, testing::Contains("Number of duplicated assets: 1"));
}

TEST_F(CatalogueTest, ANameThatLeadsOutOfTheCacheIsRefusedBeforeAnythingIsAsked) {
    // Since names are read from the right, this entry parses to a bundle called "..".
    const auto escaping = publish("..", {"http://one"});
    // The ui bundle is harmless by name but depends on the bad one, so the check has to cover
    // dependencies too.
    loader.initAssetManifest({escaping, publish("ui", {"http://one"}, 1, {".."})}, {});
    useServers({"http://one"});
    EXPECT_THAT(finish(loader.loadAllRequiredBundles("..")).exception()->message(),
                HasSubstr("A bundle name may not lead elsewhere: .."));
    EXPECT_TRUE(finish(loader.downloadMinRequiredBundles({"ui"})).isFailure());
    loader.addPrefetchBundles({".."});
    // Exactly one download over both calls: ui was fetched, and ".." never reached the cache.
    // Publishing ui without roots here only works out its name.
    EXPECT_THAT(cache->downloads, ElementsAre("http://one/" + publish("ui", {}).assetBundle));
    EXPECT_TRUE(cache->prefetches.empty());
    EXPECT_TRUE(isPlainFileName("ui.common"));
    // Single dots inside a name are fine, as in "ui.common". Empty names, either kind of slash, a
    // leading dot and two dots in a row are not.
    for (const char* name : {"", "a/b", "a\\b", ".hidden", "a..b", "/abs"})
        EXPECT_FALSE(isPlainFileName(name)) << name;
    log.clear();
}

TEST_F(CatalogueTest, MinimumBundlesAreDownloadedWithTheirDependenciesButNotLoaded) {
    // The fonts are also listed as packaged with the published hash, so they count as local and
    // need no download.
    loader.initAssetManifest(
        {publish("ui", {"http://one"}, 1, {"atlases", "fonts"}), publish("atlases", {"http://one"}),
         publish("fonts", {"http://one"})},
        {{"fonts", AssetBundleLoader::ServerAssetBundleData::parse(publish("fonts", {}).assetBundle).hash}});
    useServers({"http://one"});
    // One unknown name fails the whole request. Whatever it fetched on the way is cleared below,
    // so that the next count starts from zero.
    EXPECT_THAT(finish(loader.downloadMinRequiredBundles({"ui", "nope"})).exception()->message(),
                HasSubstr("Bundle not exist: nope"));
    cache->downloads.clear();
    cache->cached.clear();
    await(loader.downloadMinRequiredBundles({"ui"}));
    // These are ui and atlases; the fonts come from the package.
    EXPECT_EQ(cache->downloads.size(), 2u);
    EXPECT_FALSE(loader.isBundleLoaded("ui"));
    EXPECT_EQ(await(loader.checkBundleCacheStatus("ui")), CacheStatus::Available);
    // A packaged bundle counts as available although the cache has no entry for it.
    EXPECT_EQ(await(loader.checkBundleCacheStatus("fonts")), CacheStatus::Available);

    loader.addPrefetchBundles({"ui"});
    EXPECT_EQ(cache->prefetches.size(), 2u);
    EXPECT_TRUE(await(loader.cleanUpUnusedCachedBundles()));
    // Three files are reserved, as many as the manifest has entries, although only two were
    // downloaded.
    EXPECT_EQ(cache->reserved.size(), 3u);

    // With neither a server copy nor a cached one, each attempt to load must fail.
    cache->served.clear();
    cache->cached.clear();
    const ErrorPtr failure = finish(loader.loadAllRequiredBundles("atlases")).exception();
    ASSERT_TRUE(failure.is<FileMultipleLoadException>());
    EXPECT_EQ(failure->message(), "Load bundle failed: atlases\nRethrown by:\nUnable to load bundle: "
                                  "http://one/atlases.bundle");
    // This list is not cleared during the test, so four is the count for all of it.
    EXPECT_EQ(cache->deletions.size(), 4u);
    log.clear();
}

TEST_F(CatalogueTest, ABundleThatCannotBeDownloadedFailsOnlyToItsCallers) {
    loader.initAssetManifest({publish("ui", {"http://one"})}, {});
    useServers({"http://one"});
    cache->served.clear();
    // The cache answers at once here, so every step of the retries is over before the caller can listen.
    for (bool downloadOnly : {false, true}) {
        // Both ways of asking must end in the same kind of failure, and the first failure must not
        // change the outcome of the second.
        const Future<> load =
            downloadOnly ? loader.downloadMinRequiredBundles({"ui"}) : loader.loadAllRequiredBundles("ui");
        ASSERT_TRUE(finish(load).exception().is<FileMultipleLoadException>());
    }
    // The caller receives the failure through its future, so it must not be reported as unhandled
    // as well.
    EXPECT_THAT(log.warnings, testing::Not(testing::Contains(HasSubstr("Unhandled Promise Failure"))));
    log.clear();
}

TEST_F(CatalogueTest, BackgroundDownloadsWaitForPermissionAndStayOffCarrierData) {
    loader.initAssetManifest({publish("ui", {"http://one"})}, {});
    useServers({"http://one"});
    AssetBundlePrefetchManager& prefetch = AssetBundlePrefetchManager::instance();
    // Captured by reference, so the change further down is seen by the hook that is already set.
    bool onCarrierData = true;
    prefetch.setHooks({.checkConnectivity = [&] { return futures::success(onCarrierData); },
                       .backgroundDownloadBundles =
                           [](const std::string& platform) {
                               return platform == "Android" ? std::vector<std::string>{"ui"}
                                                            : std::vector<std::string>{};
                           }});
    // Three starts: without permission, with permission but on carrier data, and with nothing in
    // the way. Only the last may reach the cache.
    prefetch.startDefaultPrefetch("Android");
    prefetch.setAllowPrefetch(true);
    prefetch.startDefaultPrefetch("Android");
    EXPECT_TRUE(cache->prefetches.empty());
    onCarrierData = false;
    prefetch.startDefaultPrefetch("Android");
    EXPECT_EQ(cache->prefetches.size(), 1u);
}

TEST_F(CatalogueTest, TheAssetManifestComesFromTheFirstServerThatGivesIt) {
    AssetManifestDownloader& downloader = AssetManifestDownloader::instance();
    downloader.setStorageFactory([this] { return cache; });
    downloader.setContentRoots([] { return std::vector<std::string>{"http://one", "http://two"}; });
    const std::string second = "http://two/assetManifest/Android/7.json";
    cache->served[second] = toBytes(AssetBundleManifestHelper::formatAssetManifest({publish("ui", {})}));
    // A damaged cached copy hides the good one on the server. Parsing it fails, the copy is
    // deleted, and the next attempt misses the cache and downloads the served bytes.
    cache->cached[second] = toBytes("[not json");

    const auto entries = await(downloader.getAssetManifest("Android", 7));
    ASSERT_EQ(entries.size(), 1u);
    // The first server has no such file and is tried four times before the second gets its turn.
    EXPECT_EQ(std::count(cache->downloads.begin(), cache->downloads.end(), "http://one/assetManifest/Android/7.json"),
              4);
    EXPECT_THAT(cache->deletions, testing::Contains(second));
    EXPECT_EQ(cache->reserved.size(), 2u);

    cache->served.clear();
    cache->cached.clear();
    // When each server fails, the message names their addresses in the order of the roots.
    EXPECT_THAT(finish(downloader.getAssetManifest("Android", 8)).exception()->message(),
                testing::StartsWith("Load asset manifest failed\nRethrown by:\nUnable to load asset manifest: "
                                    "http://one/assetManifest/Android/8.json\nUnable to load asset manifest: "
                                    "http://two/assetManifest/Android/8.json"));
    log.clear();
}

TEST_F(CatalogueTest, TextManifestsOfPackagedBundlesAreReadSectionBySection) {
    // Two lines start with "Hash:", so a value can be told apart only by the section it stands in.
    const AssetManifest manifest = AssetManifest::fromText("ManifestFileVersion: 0\n"
                                                           "CRC: 3542397711\n"
                                                           "Hashes:\n"
                                                           "  AssetFileHash:\n"
                                                           "    serializedVersion: 2\n"
                                                           "    Hash: " +
                                                           hashText +
                                                           "\n"
                                                           "  TypeTreeHash:\n"
                                                           "    serializedVersion: 2\n"
                                                           "    Hash: 0123\n"
                                                           "HashAppended: 0\n"
                                                           "Assets:\n"
                                                           "- Assets/Resources/Images/Icon.png\n"
                                                           "Dependencies:\n"
                                                           "- /build/bundles/atlases\n");
    // This value is above 2147483647, the largest signed 32-bit number, so the field has to be
    // unsigned.
    EXPECT_EQ(manifest.crc, 3542397711u);
    EXPECT_EQ(manifest.assetFileHash, hashText);
    EXPECT_EQ(manifest.typeTreeHash, "0123");
    // Names lose folder and extension while paths stay whole; a dependency keeps only the last
    // part of its path.
    EXPECT_THAT(manifest.assetNames, ElementsAre("Icon"));
    EXPECT_THAT(manifest.assetPaths, ElementsAre("Assets/Resources/Images/Icon.png"));
    EXPECT_THAT(manifest.dependencies, ElementsAre("atlases"));
}

} // namespace
} // namespace ZuRuntime
