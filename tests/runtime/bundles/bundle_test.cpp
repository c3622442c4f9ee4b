/*
 * Covers content bundles from packing to use: reading entries, loading and unloading with use
 * counts, downloading newer ones and describing raw ones. A test writes bundle files into a
 * packaged folder, gives the loader singleton a manifest that lists them and then its storages,
 * and only after that loads through the loader or the asset manager. It checks which bundles are
 * loaded, how often they are counted and which bytes were used.
 */
#include "content/templates/template_library.h"
#include "content/yaml.h"
#include "core/error_ptr.h"
#include "core/errors.h"
#include "core/futures/future.h"
#include "engine/content/content_error.h"
#include "engine/device/device.h"
#include "engine/support/loopback_server.h"
#include "runtime/asset/asset_manager_impl.h"
#include "runtime/bundles/asset_bundle_loader.h"
#include "runtime/io/persistent_cache_storage.h"
#include "runtime/io/web_storage.h"
#include "runtime/support/runtime_test.h"

#include <gmock/gmock.h>
#include <thread>
#include <vector>

namespace ZuRuntime {
namespace {

using testing::HasSubstr;

// Gives the encoded template as a bundle entry stores it. The library is local to the call, so one
// name can be compiled with different YAML in the same test, as the "size: 1" and "size: 2" cards
// are. Equal input must give equal text, since the download test compares a stored entry with a
// second compilation.
std::string compiledTemplate(const std::string& name, const std::string& yaml) {
    ContentTools::TemplateLibrary library;
    library.add(name, ContentTools::parseYaml(yaml, name + ".yaml"));
    return library.compile(name).encode();
}

/// A packaged folder of bundles, listed by a packaged asset manifest.
struct PackagedBundleTest : RuntimeTest {
    // Writing a name again replaces the file, which the tests use to bring back a bundle they had
    // removed.
    void writeBundle(const std::string& name, const std::vector<std::pair<std::string, std::string>>& files) {
        Files::writeBytes(folder + "/" + name + ".bundle", ContentBundle::pack(files));
    }

    // The manifest goes in before initialize, as in the other set-ups here. Entries name the
    // bundle with its extension, "ui.bundle", while the loader is later asked for plain "ui".
    void useCatalogue(const std::vector<AssetManifestData>& entries) {
        loader.initLocalAssetManifest(entries);
        loader.initialize({.localBundleStorage = std::make_shared<WebStorage>(folder)});
    }

    std::string folder = Engine::Device::instance().dataFolder() + "/packaged";
    AssetBundleLoader& loader = AssetBundleLoader::instance();
    AssetManager& assets = AssetManager::instance();
};

TEST_F(PackagedBundleTest, PackedFilesReadBackAlwaysAsTheSameBytesAndOtherBytesAreRefused) {
    const std::vector<std::pair<std::string, std::string>> files{{"UI/b.data", "second"}, {"UI/a.data", "first"}};
    const Bytes packed = ContentBundle::pack(files);
    // Packing does not depend on the order the files are given in. File names on the server carry
    // a hash of the packed bytes, so the same content has to give the same bytes.
    EXPECT_EQ(ContentBundle::pack({files[1], files[0]}), packed);
    const ContentBundlePtr bundle = await(AssetBundleHelper::loadAssetBundleFromMemory(packed));
    EXPECT_EQ(bundle->files(), (std::vector<std::string>{"UI/a.data", "UI/b.data"}));
    EXPECT_EQ(bundle->read("UI/b.data"), "second");
    EXPECT_FALSE(bundle->has("UI/c.data"));

    // Cut to half its length, the bundle must be refused as a whole when it is loaded, not later
    // when an entry is read.
    Bytes damaged = packed;
    damaged.resize(damaged.size() / 2);
    EXPECT_EQ(finish(AssetBundleHelper::loadAssetBundleFromMemory(damaged)).exception()->message(),
              "Asset bundle corrupted");
    EXPECT_TRUE(finish(AssetBundleHelper::loadAssetBundleFromMemory(toBytes("not a bundle"))).isFailure());

    Files::writeBytes(folder + "/packed.bundle", packed);
    const ContentBundlePtr fromFile = ContentBundle::fromFile(folder + "/packed.bundle");
    EXPECT_EQ(fromFile->read("UI/a.data"), "first");
    // Read later, on another thread, an entry comes from the file through an archive of that thread's own; a file
    // since laid in the bundle's place fails the read rather than giving another entry.
    std::function<std::string()> later = fromFile->readLater("UI/b.data");
    std::string readElsewhere;
    // The join comes before the string is read, so the two threads need no lock around it.
    std::thread([&] { readElsewhere = later(); }).join();
    EXPECT_EQ(readElsewhere, "second");
    // Reads on several threads at once, and on this one meanwhile, share the bundle's archive in turn.
    std::vector<std::string> readAtOnce(4);
    std::vector<std::thread> readers;
    for (std::size_t reader = 0; reader < readAtOnce.size(); ++reader) {
        // The index is captured by value because the loop variable goes on changing. Even readers
        // take b and odd ones a, hence "second", "first", "second", "first" below.
        readers.emplace_back([&, reader, read = fromFile->readLater(reader % 2 ? "UI/a.data" : "UI/b.data")] {
            for (int time = 0; time < 50; ++time)
                readAtOnce[reader] = read();
        });
    }
    for (int time = 0; time < 50; ++time)
        EXPECT_EQ(fromFile->read("UI/a.data"), "first");
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(readAtOnce, (std::vector<std::string>{"second", "first", "second", "first"}));
    // Taken while the old file is still in place, so the function stands for an entry of the old
    // bundle when the new file, which has only c and d, is written over it.
    later = fromFile->readLater("UI/b.data");
    Files::writeBytes(folder + "/packed.bundle",
                      ContentBundle::pack({{"UI/c.data", "third"}, {"UI/d.data", "fourth"}}));
    EXPECT_THROW(later(), Engine::ContentError);
    EXPECT_EQ(bundle->readLater("UI/a.data")(), "first"); // one in memory is read at once
    Files::writeBytes(folder + "/damaged.bundle", damaged);
    // The two failures differ in type: a file that is there but broken is a FormatException, one
    // that cannot be read an IOException.
    EXPECT_THROW(ContentBundle::fromFile(folder + "/damaged.bundle"), FormatException);
    EXPECT_THROW(ContentBundle::fromFile(folder + "/missing.bundle"), IOException);
}

TEST_F(PackagedBundleTest, TheAssetManagerLoadsFromBundlesAndUnloadingKeepsWhatWasLoaded) {
    writeBundle("ui", {{"UI/Card.template", compiledTemplate("UI/Card", "size: 12")}});
    useCatalogue({{"ui.bundle", {"Assets/Resources/UI/Card.template"}, {}}});

    // CacheBundle keeps the bundle loaded after the asset has arrived; the checks below need it to
    // be there until it is explicitly unloaded.
    const TemplateHandle card = await(assets.loadTemplateAsync("UI/Card", AssetLoadOption::CacheBundle));
    EXPECT_EQ(card->name(), "Card");
    EXPECT_TRUE(loader.isBundleLoaded("ui"));
    // Loading a bundle makes its files visible to Resources, and unloading takes them away again;
    // a template handle already given out outlives both.
    EXPECT_TRUE(Engine::Resources::instance().exists("UI/Card.template"));

    EXPECT_TRUE(await(AssetManager::unloadBundleOfAsset("UI/Card")));
    EXPECT_FALSE(loader.isBundleLoaded("ui"));
    EXPECT_FALSE(Engine::Resources::instance().exists("UI/Card.template"));
    EXPECT_TRUE(card);

    // A bundle unloaded a moment ago loads again without being read again.
    Files::remove(folder + "/ui.bundle");
    await(loader.loadAllRequiredBundles("ui"));
    EXPECT_TRUE(Engine::Resources::instance().exists("UI/Card.template"));
    loader.unloadMainBundle("ui", false);
    // A flush keeps an unloaded bundle read from its file, which holds no more than the list of its files, but
    // forgets one whose bytes lie in memory.
    await(loader.flush());
    // The file is still gone here, so success can only come from the unloaded bundle that the
    // flush kept.
    EXPECT_TRUE(finish(loader.loadAllRequiredBundles("ui")).isSuccess());
    loader.unloadMainBundle("ui", false);
    Bytes inverted = ContentBundle::pack({{"UI/Badge.template", compiledTemplate("UI/Badge", "size: 3")}});
    // EncryptedWebStorage reads files whose bytes are all inverted, 0x50 being stored as 0xAF, so
    // the bundle has to be decoded into memory. The cast is needed because ~ works on an int.
    for (std::uint8_t& byte : inverted)
        byte = static_cast<std::uint8_t>(~byte);
    Files::writeBytes(folder + "/badge.bundle", inverted);
    loader.initLocalAssetManifest({{"badge.bundle", {"Assets/Resources/UI/Badge.template"}, {}}});
    loader.initialize({.localBundleStorage = std::make_shared<EncryptedWebStorage>(folder)});
    await(loader.loadAllRequiredBundles("badge"));
    // A size above zero confirms that this bundle holds its bytes in memory, which is the case the
    // next flush is about.
    EXPECT_GT(loader.findBundle("badge")->bundle->byteSize(), 0u);
    loader.unloadMainBundle("badge", false);
    Files::remove(folder + "/badge.bundle");
    await(loader.flush());
    // With the file removed and the bytes forgotten by the flush, nothing is left to load from.
    EXPECT_TRUE(finish(loader.loadAllRequiredBundles("badge")).isFailure());
    log.clear();
}

// A type that no bundle here contains, used to ask for a template's path with the wrong type.
struct Tuning {
    int speed = 0;
};
BOOST_DESCRIBE_STRUCT(Tuning, (), (speed))

/// Bundles a, b and c, each holding one template, where `needs` says what each depends on.
struct BundleLoadTest : PackagedBundleTest {
    // Bundle "a" becomes a.bundle holding UI/a.template. The call writes the files anew, so a test
    // that wants one missing removes it after this call, not before.
    void catalogue(const std::map<std::string, std::vector<std::string>>& needs, bool write = true) {
        std::vector<AssetManifestData> entries;
        for (const auto& [name, dependencies] : needs) {
            if (write)
                writeBundle(name, {{"UI/" + name + ".template", compiledTemplate("UI/" + name, "size: 1")}});
            entries.push_back({name + ".bundle", {"Assets/Resources/UI/" + name + ".template"}, dependencies});
        }
        useCatalogue(entries);
    }
    // The path goes in without ".template"; the loader finds the full path in the manifest. With
    // cacheBundle true the use stays counted after the load, until unloadMainBundle ends it.
    Future<TemplateHandle> loadFrom(const std::string& bundle, bool cacheBundle, bool cacheDependencies = false) {
        return loader.loadAssetAsync<Engine::SceneObject>("Assets/Resources/UI/" + bundle, cacheBundle,
                                                          cacheDependencies);
    }
    // Counts the loaded bundles that depend on this one. Direct uses are counted apart, in
    // mainBundleLoadAssetCount, so a bundle loaded only for itself has 0 here. The name must be in
    // the catalogue, since the result of the lookup is dereferenced.
    int refCount(const std::string& bundle) const { return loader.findBundle(bundle)->refCount; }
    bool loaded(const std::string& bundle) const { return loader.isBundleLoaded(bundle); }
};

TEST_F(BundleLoadTest, ALoadedBundleStillWaitsForTheDependenciesThatAreNotLoaded) {
    catalogue({{"a", {"b"}}, {"b", {}}});
    Files::remove(folder + "/b.bundle");
    EXPECT_TRUE(finish(loader.loadAllRequiredBundles("a")).isFailure());
    // The request fails as soon as b does, perhaps while a is still loading; the frames let a
    // finish, which leaves it loaded without its dependency.
    runFrames(2);
    ASSERT_TRUE(loaded("a"));

    writeBundle("b", {{"UI/b.template", compiledTemplate("UI/b", "size: 1")}});
    const Future<> again = loader.loadAllRequiredBundles("a");
    // Although a is loaded already, the request must stay open until b has arrived, or its caller
    // would use a without what it needs.
    EXPECT_FALSE(again.isCompleted());
    await(again);
    EXPECT_TRUE(loaded("b"));
    log.clear();
}

TEST_F(BundleLoadTest, BundlesThatNeedEachOtherAreCountedOnceEachAndStillUnload) {
    // Here a names b twice and itself once, and b needs a in return. Only one count may come of
    // it, b's from a: a count on a from itself or from b would keep a from ever reaching zero.
    catalogue({{"a", {"b", "a", "b"}}, {"b", {"a"}}});
    await(loader.loadAllRequiredBundles("a"));
    EXPECT_EQ(refCount("b"), 1);
    EXPECT_EQ(refCount("a"), 0);
    EXPECT_TRUE(await(loader.unloadMainBundle("a", false)));
    EXPECT_FALSE(loaded("a"));
    EXPECT_FALSE(loaded("b"));
    EXPECT_EQ(refCount("b"), 0);
}

TEST_F(BundleLoadTest, ALoadThatFailedGivesItsDependencyCountsBack) {
    catalogue({{"a", {"b"}}, {"b", {}}});
    Files::remove(folder + "/a.bundle");
    EXPECT_TRUE(finish(loadFrom("a", false)).isFailure());
    // The load counts its use of b before it is known that a will fail, so the failure has to take
    // that count back, or b could not be unloaded.
    EXPECT_EQ(refCount("b"), 0);
    EXPECT_EQ(loader.findBundle("a")->mainBundleLoadAssetCount, 0);
    runFrames(2);
    ASSERT_TRUE(loaded("b"));
    // Giving back the count does not unload b by itself; it stays loaded and unused until a flush
    // removes it.
    EXPECT_TRUE(await(loader.flush()));
    EXPECT_FALSE(loaded("b"));
    log.clear();
}

TEST_F(BundleLoadTest, TheLastUseUnloadsTheBundleWithOrWithoutItsDependencies) {
    for (const bool cacheDependencies : {false, true}) {
        catalogue({{"a", {"b"}}, {"b", {}}});
        await(loadFrom("a", true));
        await(loadFrom("a", true));
        // Two loads made two uses. The first unload leaves one and answers false with both bundles
        // still loaded; the second reaches zero, answers true and unloads a.
        EXPECT_FALSE(await(loader.unloadMainBundle("a", cacheDependencies)));
        EXPECT_TRUE(loaded("a") && loaded("b"));
        EXPECT_TRUE(await(loader.unloadMainBundle("a", cacheDependencies)));
        EXPECT_FALSE(loaded("a"));
        // With cacheDependencies false b goes together with a; with true it stays loaded, though
        // no longer needed, until the flush.
        EXPECT_EQ(loaded("b"), cacheDependencies);
        await(loader.flush());
        EXPECT_FALSE(loaded("b"));
    }
}

TEST_F(BundleLoadTest, OverlappingLoadsShareOneAndALoadDuringAnUnloadWaitsForIt) {
    catalogue({{"a", {}}});
    Files::remove(folder + "/a.bundle");
    const Future<> first = loader.loadAllRequiredBundles("a"), second = loader.loadAllRequiredBundles("a");
    // Both futures end with the same error object, not merely the same text, which shows that a
    // single load served them.
    EXPECT_EQ(finish(first).exception(), finish(second).exception());
    writeBundle("a", {{"UI/a.template", compiledTemplate("UI/a", "size: 1")}});
    await(loader.loadAllRequiredBundles("a"));
    EXPECT_TRUE(loaded("a"));

    // Three uses so far, of which the two failed ones are still counted.
    for (int use = 0; use < 3; ++use)
        loader.unloadMainBundle("a", false);
    // The unloads are not awaited, so the third, which takes the count from 1 to 0, is still under
    // way here. A load asked for now has to wait for it and then load again.
    ASSERT_TRUE(loader.findBundle("a")->isUnloading());
    const Future<> reload = loader.loadAllRequiredBundles("a");
    EXPECT_FALSE(reload.isCompleted());
    await(reload);
    EXPECT_TRUE(loaded("a"));
    log.clear();
}

TEST_F(BundleLoadTest, AWrongTypeEndsTheUseAndAnAlwaysCachedBundleStays) {
    catalogue({{"a", {"b"}}, {"b", {}}});
    // Initializes the loader a second time, over the manifest that catalogue set, because the
    // always cached bundles are given only in these options.
    loader.initialize({.localBundleStorage = std::make_shared<WebStorage>(folder), .alwaysCachedBundles = {"a"}});
    const ErrorPtr failure = finish(loader.loadAssetAsync<Tuning>("Assets/Resources/UI/a", false, false)).exception();
    EXPECT_THAT(failure->message(), testing::StartsWith("Type mismatch: assetPath=\"Assets/Resources/UI/a.template\""));
    // The bundle loads and only the type is wrong; the use must still be given back, as after a
    // load that fails.
    EXPECT_EQ(loader.findBundle("a")->mainBundleLoadAssetCount, 0);
    // Only a was listed, but what it depends on has to stay as well, so b counts as always cached
    // too.
    EXPECT_TRUE(loader.isBundleAlwaysCached("b"));
    await(loader.flush());
    EXPECT_TRUE(loaded("a") && loaded("b"));
    // Even a direct request to unload answers false and changes nothing for such a bundle.
    EXPECT_FALSE(await(loader.unloadBundle("a", false)));
    EXPECT_TRUE(loaded("a"));
}

TEST_F(PackagedBundleTest, ANewerServerBundleIsDownloadedOnceAndUsedInPlaceOfThePackagedOne) {
    writeBundle("ui", {{"UI/Card.template", compiledTemplate("UI/Card", "size: 1")}});
    const Bytes newer = ContentBundle::pack({{"UI/Card.template", compiledTemplate("UI/Card", "size: 2")}});
    // The name carries the bundle, hash, size and version, as in "ui.<hash>.<size>.2.bundle". Hash
    // and size are taken from the very bytes that are served, so the download passes the check
    // against its name.
    const std::string file = fmt::format("ui.{}.{}.2.bundle", Hash128::of(newer).toString(), newer.size());
    Engine::LoopbackServer server;
    server.serve("/assetbundles/StandaloneLinux64/" + file, {std::string(asText(newer))});
    const auto start = [&] {
        // The second argument gives the hash of the packaged bundle. It differs from the hash in
        // the server's file name, so the packaged copy is not taken in its place.
        loader.initAssetManifest({{file, {"Assets/Resources/UI/Card.template"}, {}}},
                                 {{"ui", Hash128::of(Files::readBytes(folder + "/ui.bundle"))}});
        // Each call makes a new storage object under the same cache name, so the second start
        // finds the download on disk and not in memory.
        loader.initialize({.serverBundleStorage = std::make_shared<PersistentCacheStorage>("AssetBundles", 4, 3),
                           .localBundleStorage = std::make_shared<WebStorage>(folder),
                           .serverBundleRoots = {server.url("/assetbundles/StandaloneLinux64/")}});
        await(loader.downloadMinRequiredBundles({"ui"}));
        await(loader.loadAllRequiredBundles("ui"));
        return loader.findBundle("ui")->bundle->read("UI/Card.template");
    };
    EXPECT_EQ(start(), compiledTemplate("UI/Card", "size: 2"));
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(start(), compiledTemplate("UI/Card", "size: 2"));
    // Still one request: the second start took the newer bundle from the cache.
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(PackagedBundleTest, AFileThatDoesNotMatchItsNameIsNeverUsedAndTheNextServerIsTried) {
    const Bytes bundle = ContentBundle::pack({{"UI/Card.template", compiledTemplate("UI/Card", "size: 2")}});
    const std::string file = fmt::format("ui.{}.{}.2.bundle", Hash128::of(bundle).toString(), bundle.size());
    Engine::LoopbackServer server;
    // The wrong file has exactly the right length, so its size cannot give it away; only its hash
    // can.
    server.serve("/one/" + file, {std::string(bundle.size(), 'x')});
    server.serve("/two/" + file, {std::string(asText(bundle))});
    // Both loads share this cache, so the second one meets the file that the test damages in
    // between.
    const auto cache = std::make_shared<PersistentCacheStorage>("AssetBundles", 4, 3);
    const auto load = [&] {
        loader.initAssetManifest({{file, {"Assets/Resources/UI/Card.template"}, {}}}, {});
        loader.initialize(
            {.serverBundleStorage = cache, .serverBundleRoots = {server.url("/one"), server.url("/two")}});
        return finish(loader.loadAllRequiredBundles("ui"));
    };
    // Lists the folder anew at each call, since the loads delete and write files there.
    const auto cachedFiles = [&] { return Files::listFiles(cache->cacheDirPath(), true); };

    EXPECT_TRUE(load().isSuccess());
    // One file is cached, and it is the one from the second server; the refused bytes were not
    // left behind.
    ASSERT_EQ(cachedFiles().size(), 1u);
    EXPECT_EQ(Files::readBytes(cachedFiles()[0]), bundle);

    // Damaged since: deleted, and fetched again.
    Files::writeText(cachedFiles()[0], "half a bundle");
    EXPECT_TRUE(load().isSuccess());
    EXPECT_EQ(Files::readBytes(cachedFiles()[0]), bundle);
    // The log names the address without hash, size and version: ui.bundle, not the full file name
    // that was asked for.
    EXPECT_THAT(log.problems(), testing::Contains(HasSubstr("Unable to load bundle: " + server.url("/one/ui.bundle"))));
    log.clear();
}

TEST_F(PackagedBundleTest, RawBundlesAreDescribedByTheMainBundleAndTheirTextManifests) {
    // Not computed from any bundle. The template still loads at the end, so for these packaged raw
    // bundles the hash serves as part of the version and not as a check of the bytes.
    const std::string hash(32, 'c');
    // The main bundle has the name of the platform folder and says which bundle depends on which;
    // hashes and asset paths come from the text manifest beside each bundle.
    Files::writeBytes(
        folder + "/StandaloneLinux64",
        ContentBundle::pack({{"assetbundlemanifest", R"({"bundles": {"ui": ["atlases"], "atlases": []}})"}}));
    for (const std::string name : {"ui", "atlases"}) {
        Files::writeText(folder + "/" + name + ".manifest", "ManifestFileVersion: 0\nHashes:\n  AssetFileHash:\n"
                                                            "    serializedVersion: 2\n    Hash: " +
                                                                hash + "\nAssets:\n- Assets/Resources/UI/" + name +
                                                                ".template\n");
        // Raw bundles lie in the folder under their bare names, without ".bundle", which is why
        // writeBundle is not used and isRawBundle is set below.
        Files::writeBytes(folder + "/" + name, ContentBundle::pack({{"UI/" + name + ".template",
                                                                     compiledTemplate("UI/" + name, "size: 1")}}));
    }
    WebAssetManifestLoader manifests;
    EXPECT_TRUE(await(manifests.initialize(std::make_shared<WebStorage>(folder), "StandaloneLinux64", folder)));
    // One asset from each of the two text manifests.
    EXPECT_EQ(manifests.totalAssetCount(), 2);
    loader.initLocalAssetManifest(manifests);
    loader.initialize({.localBundleStorage = std::make_shared<WebStorage>(folder), .isRawBundle = true});

    const AssetBundleLoader::AssetBundleItem& ui = *loader.findBundle("ui");
    // A raw name has no version part, so the item holds -1, and the version text becomes the hash
    // followed by ".0".
    EXPECT_EQ(ui.version, -1);
    EXPECT_EQ(ui.hash.toString(), hash);
    EXPECT_EQ(loader.getBundleVersion(ui), hash + ".0");
    EXPECT_THAT(ui.dependencies, testing::ElementsAre("atlases"));
    EXPECT_EQ(await(assets.loadTemplateAsync("UI/ui"))->name(), "ui");
}

} // namespace
} // namespace ZuRuntime
