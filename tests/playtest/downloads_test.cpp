/*
 * Plays the whole game from its start against loopback content servers, a development server
 * process and a folder of raw bundles, and checks what is fetched, cached, read back and put to
 * the player when a fetch fails. Each run gets a settings file in its own data folder and a start
 * callback; where a loopback server is used, that callback also watches state changes, so that
 * versions and pictures are in place just before the state that needs them. The server's request
 * log supplies the download counts, and a stop followed by a start on the same data folder tells a
 * cached read from a fresh download.
 */
#include "app/support/packaged_bundles.h"
#include "app/support/server_process.h"
#include "core/events/registration.h"
#include "core/events/relay.h"
#include "core/futures/validation.h"
#include "core/io/files.h"
#include "core/json/json.h"
#include "core/support/temporary_folder.h"
#include "engine/content/resources.h"
#include "engine/host/image_codec.h"
#include "engine/support/loopback_server.h"
#include "framework/game_states/game_state_machine.h"
#include "framework/support/tables.h"
#include "framework/tables/config_data_loader.h"
#include "framework/tables/packed_binary_serializer.h"
#include "framework/tables/records/gacha_info.h"
#include "framework/tables/records/localization_info.h"
#include "game/battle/world/dungeon_manager.h"
#include "playtest/screen.h"
#include "playtest/shortcuts.h"
#include "runtime/asset/asset_manager.h"
#include "runtime/bundles/asset_bundle_loader.h"
#include "runtime/bundles/asset_manifest.h"
#include "runtime/bundles/content_bundle.h"

#include <gmock/gmock.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>

namespace Playtest {
namespace {

using enum GameStateID;

// Takes the wall clock as milliseconds since the Unix epoch, where the other runs here pin the
// clock to a fixed date.
DateTime realNow() {
    using namespace std::chrono;
    return DateTime::fromUnixTimeMilliseconds(
        duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

/// The pictures of the summoning pages, which the start-up fetches from the image server once the tables are in.
void serveBanners(Engine::LoopbackServer& server) {
    // The paths are built from the loaded rows of GachaInfo, so this has to run after the tables
    // are in and before the pictures are asked for; the callers do it on the way into UILoad. One
    // small picture is encoded once and stands for all pages.
    const std::string picture = Engine::encodePng(Engine::Bitmap(2, 2));
    for (const GachaInfo& page : GachaInfo::manager().values())
        server.serve("/images/" + page.banner, {picture});
}

/// The shipped game against a content server that has a newer glossary than the packaged one.
class TableDownloadPlay : public testing::Test {
protected:
    // When this body runs, the members below are built, game included, but the game has not been
    // started. The settings file is therefore written in time for start(), with the address that
    // the running server reports.
    TableDownloadPlay() {
        const Bytes bytes = PackedBinarySerializer().serialize(
            GlossaryInfo::layout(), *readRows(GlossaryInfo::layout(), "[{key: downloaded_term, localizationKey: k}]"));
        table = asText(bytes);
        // The name carries the hash and the length of the very bytes served, then a version, here
        // 9. Changing the bytes without rebuilding the name would make a good download look like a
        // damaged one.
        published = fmt::format("GlossaryInfo.{}.{}.9.bytes", Hash128::of(bytes).toString(), bytes.size());
        server.serve("/bytes/" + published, {table});
        // Doubled braces are fmt's way to write one literal brace; the lone pair takes the
        // server's address.
        Files::writeText(file("settings.json"), fmt::format(R"({{"byteDataLocation": "ServerAndLocal",
                                         "deploymentStage": {{"webStorageEndpointRoots": ["{}"]}}}})",
                                                            server.url()));
    }

    /// Starts the game with the glossary named as the back end's current one, and plays up to the home screen.
    void startAndReachHome() {
        game.start();
        Shortcuts::reachHome(game, player);
    }
    std::string file(const std::string& name) { return Paths::join(folder.dataFolder(), name); }
    // Follows the present value of published, so a test that changes published must take the old
    // path first if it still needs it.
    std::string cachedFile() { return file("ConfigData/GlossaryInfo/" + published); }
    bool hasDownloadedRow() const { return GlossaryInfo::manager().tryGetValue("downloaded_term") != nullptr; }
    /// Runs the game, whose failures are logged on the way, until the error dialog is up.
    bool runUntilErrorDialog() {
        // The dialog counts as shown once a search for it finds at least one element.
        const auto isShown = [] { return !findShown("ErrorConfirmationUI").empty(); };
        // The limit of 6000 frames turns a dialog that does not come into a false result instead
        // of an endless loop. The outcome of each Validation is dropped, so a frame that fails
        // does not end the wait.
        for (int frame = 0; frame < 6000 && !isShown(); ++frame)
            Validation<>::of([&] { game.runFrame(); });
        // Asked once more after the loop, so that a dialog brought up by the very last frame still
        // counts.
        return isShown();
    }
    /// Of table files.
    std::size_t downloads() const {
        std::size_t tables = 0;
        // Counts by path: one request under /bytes/ and three under /images/ give 1. The log
        // belongs to the server, not to a run of the game, so the count goes on over a stop and a
        // new start.
        for (const auto& request : server.requests())
            tables += request.path.starts_with("/bytes/") ? 1 : 0;
        return tables;
    }

    // The callback captures the fixture and reads online and published when it runs, not when the
    // settings are made. That is why a test can change either between two starts and have the next
    // start see it.
    RunSettings runSettings() {
        const auto start = [this](const LaunchOptions& options) {
            // Stands in for the back end's list of table versions, which the login registers.
            Engine::Device::instance().overrideReachability(online);
            // Subscribed before startGame, so that the first state changes are seen too. The
            // registration goes into a member because it has to last beyond this callback; a
            // second start puts a new one in its place.
            stateWatch =
                GameStateMachine::instance().onBeforeChangeStateFromTo().subscribe([this](GameStateID, GameStateID to) {
                    // The version has to be known when InfoDownload begins, and this hook runs
                    // just before the state changes.
                    if (to == InfoDownload)
                        ConfigDataLoader::instance().addGameDataVersion(
                            "GlossaryInfo", std::make_shared<LocalGameDataVersionItem>("normal", published));
                    if (to == UILoad)
                        serveBanners(server);
                });
            startGame(options);
        };
        return {.launch = {.dataFolder = folder.dataFolder(), .settingsFile = file("settings.json")},
                .clock = DateTime::parse("2027-01-04T12:00:00Z"),
                .start = start};
    }

    // The order of these members matters, since they are built from top to bottom: runSettings()
    // needs folder, and player needs game. They are destroyed in reverse, so the server, the
    // folder and stateWatch outlast the game that uses them.
    Engine::LoopbackServer server;
    std::string table;
    std::string published;
    std::optional<bool> online = true; ///< The loopback is enough.
    Engine::Device folder;
    Registration stateWatch;
    GameRun game{runSettings()};
    Player player{game};
};

TEST_F(TableDownloadPlay, DownloadsANewerTableOnceAndPlaysWithIt) {
    startAndReachHome();
    EXPECT_NE(GlossaryInfo::manager().tryGetValue("downloaded_term"), nullptr);
    EXPECT_TRUE(Files::exists(cachedFile()));
    EXPECT_EQ(downloads(), 1u);

    game.stop();
    // Takes effect at the next start, when the callback passes it on as the reachability. The
    // published name stays the same, so the file cached by the first start is still the current
    // one.
    online = false;
    startAndReachHome();
    EXPECT_NE(GlossaryInfo::manager().tryGetValue("downloaded_term"), nullptr) << "read from the cache, offline";
    // Still the one request of the first start, because the log was not emptied in between.
    EXPECT_EQ(downloads(), 1u);
}

TEST_F(TableDownloadPlay, ANewerVersionReplacesTheCachedOneAndDeletesIt) {
    startAndReachHome();
    game.stop();
    // Kept before published changes below, since cachedFile() would then give the path of the new
    // version.
    const std::string older = cachedFile();
    const Bytes bytes = PackedBinarySerializer().serialize(
        GlossaryInfo::layout(), *readRows(GlossaryInfo::layout(), "[{key: newer_term, localizationKey: k}]"));
    // The next start registers this name on entering InfoDownload. The file of version 9 is still
    // on the server, so what changes is the version named to the game, not whether the old one can
    // be had.
    published = fmt::format("GlossaryInfo.{}.{}.10.bytes", Hash128::of(bytes).toString(), bytes.size());
    server.serve("/bytes/" + published, {std::string(asText(bytes))});

    startAndReachHome();
    EXPECT_NE(GlossaryInfo::manager().tryGetValue("newer_term"), nullptr);
    // ElementsAre asks for exactly this one file, so a leftover of any other version would fail
    // here as well.
    EXPECT_THAT(Files::listFiles(file("ConfigData/GlossaryInfo")), testing::ElementsAre(cachedFile()));
    EXPECT_FALSE(Files::exists(older));
}

TEST_F(TableDownloadPlay, ADamagedCachedTableIsDownloadedAgain) {
    // Put under the right name before the first start, so a check that the file exists would
    // accept it. The single download below shows that its contents are looked at.
    Files::writeText(cachedFile(), "damaged");
    startAndReachHome();
    EXPECT_NE(GlossaryInfo::manager().tryGetValue("downloaded_term"), nullptr);
    EXPECT_EQ(downloads(), 1u);
}

TEST_F(TableDownloadPlay, AFailedDownloadIsPutToThePlayerAndRetriedUntilItComesWhole) {
    using Reply = Engine::LoopbackServer::Reply;
    std::string otherBytes = table;
    // Flips the lowest bit of the last byte: 0x41 would become 0x40. The length stays what the
    // name says, so the hash is what gives the damage away.
    otherBytes.back() ^= 1;
    // Two cases fail by their status. The other two arrive with a body that does not fit the
    // published name: one has half the length, the other the right length and another hash.
    const struct {
        const char* fault;
        Reply reply;
    } cases[] = {{"a server error", {.status = 500}},
                 {"an answer cut short", {.body = table.substr(0, table.size() / 2)}},
                 {"other bytes of the same length", {.body = otherBytes}},
                 {"no such file", {.status = 404}}};
    for (const auto& [fault, reply] : cases) {
        // Atomic because the test sets it while the server may be answering a request.
        std::atomic<bool> mended = false;
        // Takes the place of the plain answer that the fixture set for this path. The faulty reply
        // is copied into the handler, while mended is read afresh at each request, so one handler
        // serves both the failure and the recovery.
        server.handle("/bytes/" + published,
                      [&, faulty = reply](const auto&) { return mended ? Reply{.body = table} : faulty; });
        game.start();
        ASSERT_TRUE(runUntilErrorDialog()) << fault;
        EXPECT_EQ(GameStateMachine::instance().currentState(), InfoDownload) << fault;
        // The bar stands at its start again: bytes that were received and then rejected do not
        // count as progress.
        EXPECT_THAT(textsOf(*findShown("LoadingUI/loadingBar").front()), testing::Contains("0.00%")) << fault;
        EXPECT_FALSE(Files::exists(cachedFile())) << fault;

        // Set before the tap, since the retry may send its request at once and would otherwise
        // meet the same fault again.
        mended = true;
        player.tap(player.reach("ErrorConfirmationUI/retryButton"));
        Shortcuts::reachHome(game, player);
        EXPECT_TRUE(hasDownloadedRow()) << fault;
        game.stop();
        // Clears the table that the retry has just cached. With it in place the next case would
        // load from the cache, make no request, and wait in vain for the error dialog.
        Files::removeAll(file("ConfigData"));
    }
}

TEST_F(TableDownloadPlay, AFullDiskStillPlaysWithTheDownloadedTableAndTheNextStartDownloadsIt) {
    {
        // Makes the creation of files below ConfigData fail with ENOSPC and lets every other step
        // and path through with 0. It is in force until the end of this block, so the second start
        // can write again.
        const Files::FaultInjector fullDisk([](Files::Step step, const std::string& path) {
            return step == Files::Step::Create && path.find("/ConfigData/") != std::string::npos ? ENOSPC : 0;
        });
        game.start();
        // Goes on until the state is past InfoLoad, which relies on the order of the GameStateID
        // values. The tables are loaded by then, so the fault has done its work before the block
        // ends.
        for (int frame = 0; frame < 6000 && GameStateMachine::instance().currentState() <= InfoLoad; ++frame)
            Validation<>::of([&] { game.runFrame(); }); // the failed write is logged
    }
    Shortcuts::reachHome(game, player);
    EXPECT_TRUE(hasDownloadedRow());
    // The row is there although no file is, so the table was loaded from the downloaded bytes and
    // not read back from disk.
    EXPECT_FALSE(Files::exists(cachedFile()));
    game.stop();
    startAndReachHome();
    EXPECT_TRUE(Files::exists(cachedFile()));
    // One request for each start: the first left nothing in the cache for the second to use.
    EXPECT_EQ(downloads(), 2u);
}

TEST_F(TableDownloadPlay, ATableNameThatStepsOutOfTheRootIsRefusedWithoutARequest) {
    // Changed before the start, as the callback hands the name over on entering InfoDownload.
    published = "../" + published;
    game.start();
    ASSERT_TRUE(runUntilErrorDialog());
    // The name has to be turned down before anything is sent; the check after this one shows that
    // no cache folder was made for it either.
    EXPECT_EQ(downloads(), 0u);
    EXPECT_FALSE(Files::exists(file("ConfigData/GlossaryInfo")));
}

/// The shipped game taking every bundle from a content server on this machine, which publishes the packaged ones.
class BundleDownloadPlay : public testing::Test {
protected:
    BundleDownloadPlay() {
        Kelvo::Marchfall::servePackagedBundles(server, 5);
        // Both roots lie on the one server: {0} is used twice, once with /api for the back end's
        // calls and once bare for the stored files.
        Files::writeText(file("settings.json"),
                         fmt::format(R"({{"bootstrapOption": ["CheckGameStatus", "LoadGameInfos", "LoadBundle",
                                                              "UseLocalImages"],
                                         "bundleLocation": "ServerOnly",
                                         "deploymentStage": {{"apiEndpointRoot": "{0}/api",
                                                              "webStorageEndpointRoots": ["{0}"]}}}})",
                                     server.url()));
    }

    std::string file(const std::string& name) { return Paths::join(folder.dataFolder(), name); }
    // Bundles are told from pictures and back-end calls by the start of the path. As the log
    // outlives a stop, the sum covers all starts of a test.
    std::size_t bundleDownloads() const {
        std::size_t bundles = 0;
        for (const auto& request : server.requests())
            bundles += request.path.starts_with("/assetbundles/") ? 1 : 0;
        return bundles;
    }

    Engine::LoopbackServer server;
    Engine::Device folder;
    GameRun game{{.launch = {.dataFolder = folder.dataFolder(), .settingsFile = file("settings.json")},
                  .clock = DateTime::parse("2027-01-04T12:00:00Z"),
                  .start = [this](const LaunchOptions& options) {
                      // Runs at each start, when the whole fixture is built, so it may assign
                      // stateWatch although that is declared after game.
                      stateWatch = GameStateMachine::instance().onBeforeChangeStateFromTo().subscribe(
                          [this](GameStateID, GameStateID to) {
                              if (to == UILoad)
                                  serveBanners(server);
                          });
                      startGame(options);
                  }}};
    Player player{game};
    Registration stateWatch;
};

TEST_F(BundleDownloadPlay, DownloadsTheBundlesOnceAndPlaysFromTheCache) {
    game.start();
    Shortcuts::reachHome(game, player);
    // Kept as a measure instead of a fixed number, since it depends on which bundles are packaged
    // and fetched on the way home. The second start is held against it.
    const std::size_t downloaded = bundleDownloads();
    EXPECT_GT(downloaded, 0u);
    EXPECT_FALSE(Files::listFiles(file("AssetBundles/ui")).empty());
    EXPECT_EQ(AssetManager::getBundleName("UI/HomeUI"), "ui");
    EXPECT_TRUE(AssetBundlePrefetchManager::instance().allowPrefetch()) << "the other bundles follow in the background";

    game.stop();
    game.start();
    Shortcuts::reachHome(game, player);
    EXPECT_EQ(bundleDownloads(), downloaded) << "the second start reads the cache";
}

TEST_F(BundleDownloadPlay, TheBackgroundDownloadWaitsOfflineForTheRetryOfThePlayer) {
    game.start();
    Shortcuts::reachHome(game, player);
    // Cut off after the home screen is reached, so the bundles needed to get there are already in
    // and the background ones are what is left to ask about.
    Engine::Device::instance().overrideReachability(false);
    // The answer stays open while the player is being asked: being offline neither fails the
    // future nor completes it with false.
    const Future<bool> allowed = AssetBundlePrefetchManager::instance().canPrefetchBundles();
    const auto isAsked = [] { return !findShown("ErrorConfirmationUI").empty(); };
    // Bounded by a number of frames, so that a dialog that stays away fails the assertion below
    // instead of hanging the test.
    for (int frame = 0; frame < 6000 && !isAsked(); ++frame)
        Validation<>::of([&] { game.runFrame(); }); // the error dialog logs the error that it shows
    ASSERT_TRUE(isAsked()) << "offline, the player is asked to retry";
    EXPECT_FALSE(allowed.isCompleted());

    // Back online before the tap, or the retry would find the device offline again.
    Engine::Device::instance().overrideReachability(true);
    player.tap(player.reach("ErrorConfirmationUI/retryButton"));
    ASSERT_TRUE(game.runUntil([&] { return allowed.isCompleted(); }, 600));
    // Success is asked first, so the value is not read from a future that failed.
    EXPECT_TRUE(allowed.isSuccess() && allowed.value()) << "online again, the bundles may come";
}

/// A new player whose connection gives out after the first screens' bundles, before the sounds, which come in the
/// background: the opening, the story and the first stage go on without their sounds, rather than stop on a stage
/// that never starts.
TEST(SoundlessStartPlay, ANewPlayerWhoseSoundsCannotBeDownloadedReachesHomeWithoutThem) {
    Engine::LoopbackServer server;
    Kelvo::Marchfall::servePackagedBundles(server, 5);
    const std::string platform = AssetPlatform::currentPlatform();
    // The path below has to be exactly the one under which the sounds were published, so hash and
    // size are taken from the packaged file itself and follow it when its contents change.
    const Bytes sounds =
        Files::readBytes(Paths::join(Engine::Device::executableFolder(), "content/AssetBundles/sounds.bundle"));
    const std::string soundsPath =
        fmt::format("/assetbundles/{}/sounds.{}.{}.1.bundle", platform, Hash128::of(sounds).toString(), sounds.size());
    // Comes after the bundles are served, so that this answer replaces the good one for the sounds
    // and leaves the others as they are.
    server.serve(soundsPath, {.status = 503});

    Engine::Device folder;
    const std::string settings = Paths::join(folder.dataFolder(), "settings.json");
    Files::writeText(settings, fmt::format(R"({{"bootstrapOption": ["CheckGameStatus", "LoadGameInfos", "LoadBundle",
                                                                     "ShowTutorials", "UseLocalImages"],
                                               "bundleLocation": "ServerOnly",
                                               "deploymentStage": {{"apiEndpointRoot": "{0}/api",
                                                                    "webStorageEndpointRoots": ["{0}"]}}}})",
                                           server.url()));
    // Declared before game, whose start callback refers to it, so it also outlives the game.
    Registration stateWatch;
    GameRun game{{.launch = {.dataFolder = folder.dataFolder(), .settingsFile = settings},
                  .clock = DateTime::parse("2027-01-04T12:00:00Z"),
                  .start =
                      [&](const LaunchOptions& options) {
                          stateWatch = GameStateMachine::instance().onBeforeChangeStateFromTo().subscribe(
                              [&](GameStateID, GameStateID to) {
                                  if (to == UILoad)
                                      serveBanners(server);
                              });
                          startGame(options);
                      },
                  // What the missing bundle and the clips that it held log on their way.
                  .toleratedErrors = {"Download file failed", "ZuEngine::IOException: Download file failed",
                                      "ZuEngine::FileLoadException: Unable to load bundle",
                                      "ZuRuntime::FileMultipleLoadException", "Audio file load failed",
                                      "Audio Clip has failed to load"}}};
    Player player{game};

    game.start();
    Shortcuts::reachHome(game, player);
    EXPECT_EQ(GameStateMachine::instance().currentState(), UI_Home);
    EXPECT_NE(Kelvo::Marchfall::Dungeon::DungeonManager::getWorld(), nullptr) << "the first stage is running";
    // Counts requests for this one path. Without at least one, the game might have reached home
    // without trying the sounds, and the test would prove nothing about their failure.
    std::size_t soundRequests = 0;
    for (const auto& request : server.requests())
        soundRequests += request.path == soundsPath ? 1 : 0;
    EXPECT_GT(soundRequests, 0u);
}

/// The shipped game with its packaged bundles as raw files, without an extension, each described by a text manifest
/// beside it and all of them by the main bundle named after the platform, in a packaged folder whose other entries are
/// the shipped ones.
TEST(RawBundlePlay, PackagedRawBundlesAreReadWithoutSizesAndPlay) {
    const std::string shipped = Paths::join(Engine::Device::executableFolder(), "content");
    const TemporaryFolder packaged;
    // Everything but AssetBundles is linked to the shipped folder, which spares a copy;
    // AssetBundles is left out because it is built anew below.
    for (const auto& entry : std::filesystem::directory_iterator(shipped)) {
        if (entry.path().filename() != "AssetBundles")
            std::filesystem::create_symlink(entry.path(), packaged / entry.path().filename().string());
    }
    const std::string bundles = packaged / "AssetBundles";
    Files::createDirectories(bundles);
    Json main = Json::object();
    for (const AssetManifestData& entry : AssetBundleManifestHelper::parseAssetManifest(
             Files::readBytes(Paths::join(shipped, "AssetBundles/assetManifest.json")))) {
        // Cuts off the extension at the last dot: "ui.bundle" becomes "ui". A name without a dot
        // would stay whole, since substr takes npos as the rest of the string.
        const std::string name = entry.assetBundle.substr(0, entry.assetBundle.find_last_of('.'));
        const std::string file = Paths::join(shipped, "AssetBundles/" + entry.assetBundle);
        // The bundle's bytes are the shipped ones; the link just gives them the raw name without
        // the extension.
        std::filesystem::create_symlink(file, Paths::join(bundles, name));
        // Builds the text manifest by hand: the hash of the bundle's bytes, then one line with a
        // dash for each asset path.
        std::string manifest =
            "ManifestFileVersion: 0\nHashes:\n  AssetFileHash:\n    serializedVersion: 2\n    Hash: " +
            Hash128::of(Files::readBytes(file)).toString() + "\nAssets:\n";
        for (const std::string& path : entry.assetPaths)
            manifest += "- " + path + "\n";
        Files::writeText(Paths::join(bundles, name + ".manifest"), manifest);
        // Each bundle gets an entry in the main manifest, an empty list if it depends on nothing.
        // The entry of "ui" lists "atlases" among others, which the loader is asked for at the
        // end.
        Json dependencies = Json::array();
        for (const std::string& dependency : entry.dependencies)
            dependencies.push(dependency);
        main.set(name, std::move(dependencies));
    }
    // Written after the loop, when main holds all bundles. The JSON text is the single entry of a
    // bundle whose file name is the platform's.
    Files::writeBytes(Paths::join(bundles, AssetPlatform::currentPlatform()),
                      ContentBundle::pack({{"assetbundlemanifest", Json::object({{"bundles", main}}).dump()}}));

    Engine::Device folder;
    const std::string settings = Paths::join(folder.dataFolder(), "settings.json");
    Files::writeText(settings, R"({"bootstrapOption": ["LoadGameInfos", "LoadBundle", "UseLocalImages"],
                                  "bundleLocation": "LocalOnly", "localBundleManifestType": "Raw"})");
    GameRun game{{.launch = {.dataFolder = folder.dataFolder(), .settingsFile = settings},
                  .clock = DateTime::parse("2027-01-04T12:00:00Z"),
                  .start = [&](const LaunchOptions& options) {
                      // Set before startGame, so that the start reads the folder made above and
                      // not the shipped content.
                      Engine::Resources::instance().setFolder(packaged.path());
                      startGame(options);
                  }}};
    Player player{game};

    game.start();
    Shortcuts::reachHome(game, player);
    const AssetBundleLoader& loader = AssetBundleLoader::instance();
    // Stops the test here if the bundle is not found, as the next lines go through the pointer.
    ASSERT_NE(loader.findBundle("ui"), nullptr);
    EXPECT_EQ(loader.findBundle("ui")->size, 0) << "the web storage that reads them tells no sizes";
    // A raw file name holds no hash, size or version, unlike the published names with their four
    // parts before the extension, so the loader has 0 and -1 to show.
    EXPECT_EQ(loader.findBundle("ui")->version, -1);
    EXPECT_THAT(loader.getDependencies("ui"), testing::Contains("atlases"));
    EXPECT_TRUE(loader.isBundleLoaded("ui"));
    game.stop();
}

/// A packaged folder of tables and bundles, copied from the shipped one, for the content compiler to publish.
class PackagedCopy {
public:
    // Copies the files and does not link them, because writeGlossary() overwrites one: through a
    // link it would change the shipped table.
    PackagedCopy() {
        const std::string shipped = Paths::join(Engine::Device::executableFolder(), "content");
        for (const char* name : {"ConfigData", "AssetBundles"})
            std::filesystem::copy(Paths::join(shipped, name), folder / name, std::filesystem::copy_options::recursive);
    }

    /// A glossary of one row, with this key.
    void writeGlossary(const std::string& key) const {
        // Changes the copy alone; the server has the new glossary after the next publish(). The
        // key goes into the row as it is, so "second_term" gives [{key: second_term,
        // localizationKey: k}].
        Files::writeBytes(
            folder / "ConfigData/GlossaryInfo.bytes",
            PackedBinarySerializer().serialize(
                GlossaryInfo::layout(),
                *readRows(GlossaryInfo::layout(), fmt::format("[{{key: {}, localizationKey: k}}]", key))));
    }
    /// Publishes it on the server, all of it or what `options` name, such as "--table GlossaryInfo".
    bool publish(const Kelvo::Marchfall::ServerProcess& server, const std::string& options = {}) const {
        // The folders are quoted for the shell, so that spaces in them do no harm, while the
        // options are left bare to be split into separate arguments. Standard output is thrown
        // away, but errors still reach the test's output.
        const std::string command =
            fmt::format("'{}/compile_content' publish '{}' '{}' {} > /dev/null", Engine::Device::executableFolder(),
                        folder.path(), server.contentFolder(), options);
        // Zero is the tool's success; a tool that fails or cannot be started gives false.
        return std::system(command.c_str()) == 0;
    }
    /// The pictures that the start-up fetches: those of the summoning pages.
    void publishBanners(const Kelvo::Marchfall::ServerProcess& server) const {
        // Reads the rows from the copied file, since this runs before the game has loaded any
        // tables. The pictures go straight into the server's content folder, without the compiler.
        const RecordListPtr pages = PackedBinarySerializer().deserialize(
            GachaInfo::layout(), Files::readBytes(folder / "ConfigData/GachaInfo.bytes"));
        for (std::size_t page = 0; page < pages->size(); ++page) {
            // The cast holds because the rows were read with the layout of GachaInfo.
            const std::string& banner = static_cast<const GachaInfo*>(pages->at(page))->banner;
            Files::writeText(Paths::join(server.contentFolder(), "images/" + banner),
                             Engine::encodePng(Engine::Bitmap(2, 2)));
        }
    }

private:
    TemporaryFolder folder;
};

/// The shipped game against the development server itself, which publishes a glossary with one row more than the
/// packaged one: the login names it, and the start downloads it and loads it.
TEST(DevelopmentServerPlay, ATablePublishedAnewIsDownloadedOnceAndPlayed) {
    Kelvo::Marchfall::ServerProcess server;
    const PackagedCopy packaged;
    packaged.writeGlossary("downloaded_term");
    ASSERT_TRUE(packaged.publish(server));
    packaged.publishBanners(server);

    Engine::Device folder;
    const std::string settings = Paths::join(folder.dataFolder(), "settings.json");
    Files::writeText(settings,
                     fmt::format(R"({{"userDataLocation": "ServerAndLocal", "byteDataLocation": "ServerAndLocal",
                                              "deploymentStage": {{"apiEndpointRoot": "{0}",
                                                                   "webStorageEndpointRoots": ["{0}"]}}}})",
                                 server.url()));
    // The callback needs no hook on state changes here: the server's login names the table
    // version, and the pictures were published beforehand.
    GameRun game{{.launch = {.dataFolder = folder.dataFolder(), .settingsFile = settings},
                  .clock = DateTime::parse("2027-01-04T12:00:00Z"),
                  .start = [](const LaunchOptions& options) { startGame(options); }}};

    game.start();
    // Ends once the state is past InfoLoad, when the tables are in; the home screen is not needed
    // for what is checked.
    ASSERT_TRUE(game.runUntil([] { return GameStateMachine::instance().currentState() > InfoLoad; }, 600));
    EXPECT_NE(GlossaryInfo::manager().tryGetValue("downloaded_term"), nullptr);
    EXPECT_EQ(Files::listFiles(Paths::join(folder.dataFolder(), "ConfigData/GlossaryInfo")).size(), 1u);
    game.stop();
}

/// The shipped game against the development server while it publishes the glossary and the "ui" bundle anew, twice:
/// each start takes the newest version and leaves only that one in the cache.
TEST(DevelopmentServerPlay, EachNewerVersionReplacesTheCachedFilesAndDeletesThem) {
    Kelvo::Marchfall::ServerProcess server;
    const PackagedCopy packaged;
    packaged.writeGlossary("first_term");
    ASSERT_TRUE(packaged.publish(server));
    packaged.publishBanners(server);

    Engine::Device folder;
    const std::string settings = Paths::join(folder.dataFolder(), "settings.json");
    Files::writeText(settings, fmt::format(R"({{"bootstrapOption": ["CheckGameStatus", "LoadGameInfos", "LoadBundle",
                                                                     "UseLocalImages"],
                                               "userDataLocation": "ServerAndLocal",
                                               "byteDataLocation": "ServerAndLocal", "bundleLocation": "ServerOnly",
                                               "deploymentStage": {{"apiEndpointRoot": "{0}",
                                                                    "webStorageEndpointRoots": ["{0}"]}}}})",
                                           server.url()));
    GameRun game{{.launch = {.dataFolder = folder.dataFolder(), .settingsFile = settings},
                  .clock = realNow(), // which the back end checks a returning player's login against
                  .start = [](const LaunchOptions& options) { startGame(options); }}};
    // Gives bare file names, so that the checks can look at the version at their end whatever the
    // folder is.
    const auto cached = [&](const std::string& cacheFolder) {
        std::vector<std::string> names;
        for (const std::string& file : Files::listFiles(Paths::join(folder.dataFolder(), cacheFolder)))
            names.push_back(Paths::fileName(file));
        return names;
    };
    // Hands back whether the state was reached in time, so that the caller can assert it and know
    // which start failed.
    const auto startPastTheBundles = [&] {
        game.start();
        // Past the bundles' downloads, and stopped while the start still loads its sounds through them.
        return game.runUntil([] { return GameStateMachine::instance().currentState() >= TutorialCheck; }, 600);
    };

    ASSERT_TRUE(startPastTheBundles());
    // The first publishing gives version 1 to both the table and the bundle, and each cache folder
    // holds that one file.
    ASSERT_THAT(cached("ConfigData/GlossaryInfo"), testing::ElementsAre(testing::EndsWith(".1.bytes")));
    ASSERT_THAT(cached("AssetBundles/ui"), testing::ElementsAre(testing::EndsWith(".1.bundle")));
    game.stop();

    // Each pass publishes both once more, so the versions rise in step: 2 with "second_term", 3
    // with "third_term". A pass builds on the cache that the one before it left.
    for (const auto& [key, version] : {std::pair{"second_term", 2}, std::pair{"third_term", 3}}) {
        SCOPED_TRACE(key);
        packaged.writeGlossary(key);
        ASSERT_TRUE(packaged.publish(server, "--table GlossaryInfo"));
        // The bundle in the copy has not changed, yet publishing it by name still gives it the
        // next version, as the check of its cached file shows.
        ASSERT_TRUE(packaged.publish(server, "--bundle ui"));
        ASSERT_TRUE(startPastTheBundles());
        EXPECT_NE(GlossaryInfo::manager().tryGetValue(key), nullptr);
        EXPECT_THAT(cached("ConfigData/GlossaryInfo"),
                    testing::ElementsAre(testing::EndsWith(fmt::format(".{}.bytes", version))));
        EXPECT_THAT(cached("AssetBundles/ui"),
                    testing::ElementsAre(testing::EndsWith(fmt::format(".{}.bundle", version))));
        // Stopped before the next publishing, since it is at a start that the game takes up new
        // versions.
        game.stop();
    }
}

} // namespace
} // namespace Playtest
