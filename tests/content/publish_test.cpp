/*
 * Publishes a packaged folder into a content folder and checks what a client would find there:
 * versioned file names, manifests, the status file and pictures. PublishTest builds a tiny
 * packaged folder by hand, and its tests publish it whole or in part, then follow the status
 * file's build number to the manifest of that number. TableRowsTest instead reads the content that
 * the engine's resource folder holds, and checks that the published forms of tables and pictures
 * fit the game's own records and sprites.
 */
#include "content/publish.h"

#include "content/art/drawing.h"
#include "content/tables/table_pass.h"
#include "core/errors.h"
#include "core/io/files.h"
#include "core/json/json.h"
#include "core/values/hash128.h"
#include "engine/content/resources.h"
#include "engine/device/device.h"
#include "engine/host/image_codec.h"
#include "engine/render/sprite.h"
#include "framework/tables/record_layout.h"
#include "framework/tables/records/localization_info.h"
#include "game/info/client_tables.h"
#include "runtime/bundles/asset_manifest.h"
#include "runtime/bundles/content_bundle.h"

#include <gmock/gmock.h>

namespace ContentTools {
namespace {

using namespace ZuEngine;
using namespace ZuRuntime;
using Kind = PublishRequest::Kind;

class PublishTest : public testing::Test {
protected:
    // Lays out the least that a publish needs here: one table with its rows and manifest, and two
    // bundles with theirs. The asset manifest lists atlases first and ui second, which is why the
    // tests read entry 0 for atlases and entry 1 for ui.
    PublishTest() {
        Files::writeText(packaged + "/ConfigData/HeroInfo.bytes", "heroes");
        Files::writeText(packaged + "/Checks/rows/HeroInfo.json", R"({"hero_1": {"id": "hero_1"}})");
        Files::writeText(packaged + "/ConfigData/configDataManifest.json",
                         R"([{"dataPrefix": "HeroInfo", "experimentId": "normal", "byteFileName": "HeroInfo.bytes"}])");
        packBundle({{"UI/Home.template", "home"}});
        Files::writeBytes(packaged + "/AssetBundles/atlases.bundle", ContentBundle::pack({{"atlases/a.atlas", "a"}}));
        Files::writeText(packaged + "/AssetBundles/assetManifest.json",
                         AssetBundleManifestHelper::formatAssetManifest(
                             {{"atlases.bundle", {"Assets/Resources/atlases/a.atlas"}, {}},
                              {"ui.bundle", {"Assets/Resources/UI/Home.template"}, {"atlases"}}}));
    }

    // Replaces the packaged ui bundle and keeps its bytes in uiBytes, from which uiName() works
    // out the expected name. The asset manifest stays as it is, so the files packed should keep
    // the same paths.
    void packBundle(const std::vector<std::pair<std::string, std::string>>& files) {
        uiBytes = ContentBundle::pack(files);
        Files::writeBytes(packaged + "/AssetBundles/ui.bundle", uiBytes);
    }
    void run(Kind kind = Kind::Everything, std::string name = {}) { publish({packaged, content, kind, name}); }
    Json status() const { return Json::parse(Files::readText(content + "/systemService/checkGameStatus.json")); }
    // The manifest that was published under this build number for the current platform. Older ones
    // stay readable, so a test can compare two builds.
    std::vector<AssetManifestData> manifest(int build) const {
        return AssetBundleManifestHelper::parseAssetManifest(Files::readBytes(
            content + "/assetManifest/" + AssetPlatform::currentPlatform() + "/" + std::to_string(build) + ".json"));
    }
    // The published name joins hash, size in bytes and version. It follows the bytes packed last,
    // so after packBundle() it no longer gives the name of an earlier publish.
    std::string uiName(int version) const {
        return "ui." + Hash128::of(uiBytes).toString() + "." + std::to_string(uiBytes.size()) + "." +
               std::to_string(version) + ".bundle";
    }

    // The device comes first because members are initialised in order of declaration, and both
    // folders below are built from its data folder.
    Engine::Device device;
    std::string packaged = device.dataFolder() + "/packaged";
    std::string content = device.dataFolder() + "/content";
    Bytes uiBytes;
};

TEST_F(PublishTest, EverythingGoesOutAtTheFirstVersionNamedByItsHash) {
    run();
    // "heroes" is six bytes long and goes out for the first time, hence ".6.1.bytes" after the
    // hash.
    const std::string table = "HeroInfo." + Hash128::of(asBytes("heroes")).toString() + ".6.1.bytes";
    EXPECT_EQ(Files::readText(content + "/bytes/" + table), "heroes");
    EXPECT_EQ(Files::readBytes(content + "/assetbundles/" + AssetPlatform::currentPlatform() + "/" + uiName(1)),
              uiBytes);
    EXPECT_TRUE(Files::isDirectory(content + "/images"));
    EXPECT_EQ(Json::parse(Files::readText(content + "/systemService/getInfo/HeroInfo.json")).getMap("hero_1")->size(),
              1u);

    const Json game = status();
    EXPECT_GT(game.getInt("assetBundleBuildNo"), 0);
    EXPECT_EQ(game.getList("gameDataRecords")->at(0).getString("bytes"), table);
    // The status file is the way in: its build number names the manifest to read, just as its
    // table record names the bytes file above.
    const auto entries = manifest(game.getInt("assetBundleBuildNo"));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].assetBundle, uiName(1));
    // Dependencies keep the plain bundle name, without hash, size or version, so a new version of
    // atlases leaves this entry valid.
    EXPECT_THAT(entries[1].dependencies, testing::ElementsAre("atlases"));
}

TEST_F(PublishTest, ATableOrBundleGoesOutAgainUnderItsNextVersionAndTheRestStays) {
    run();
    const int first = status().getInt("assetBundleBuildNo");
    packBundle({{"UI/Home.template", "new home"}});
    // Only ui is asked for, so the new manifest has a new name for ui and repeats the atlases
    // entry of the first one.
    run(Kind::Bundle, "ui");
    const Json game = status();
    EXPECT_EQ(game.getInt("assetBundleBuildNo"), first + 1);
    const auto entries = manifest(first + 1);
    EXPECT_EQ(entries[1].assetBundle, uiName(2));
    EXPECT_EQ(entries[0].assetBundle, manifest(first)[0].assetBundle);

    // The table's bytes are the same as before, yet it moves to version 2: a request by name
    // raises the version even without a change. The bundle build number stays, since no bundle
    // went out.
    run(Kind::Table, "HeroInfo");
    EXPECT_THAT(status().getList("gameDataRecords")->at(0).getString("bytes"), testing::EndsWith(".6.2.bytes"));
    EXPECT_EQ(status().getInt("assetBundleBuildNo"), first + 1);

    EXPECT_THROW(run(Kind::Bundle, "nothing"), ArgumentException);
    EXPECT_THROW(run(Kind::Table, "../x"), ArgumentException);
    // The whole publish made this number 1 and the table publish made it 2. The bundle publish and
    // the two refused requests left it alone.
    EXPECT_EQ(status().getInt("localGameDataBuildNo"), 2);
}

TEST_F(PublishTest, AWholePublishOfOtherContentNeverHandsOutABuildNumberThatNamedAnotherManifest) {
    // A client keeps each manifest by its build number: a folder published afresh, as each development run does,
    // must not reuse the number of an earlier folder's list for a list of other bundles.
    run();
    const int first = status().getInt("assetBundleBuildNo");
    Files::removeAll(content);

    run();
    EXPECT_EQ(status().getInt("assetBundleBuildNo"), first) << "the same content, the same number";

    Files::removeAll(content);
    packBundle({{"UI/Home.template", "new home"}});
    run();
    const int other = status().getInt("assetBundleBuildNo");
    EXPECT_NE(other, first);
    // The emptied folder remembers no versions, so ui starts again at version 1. Only the build
    // number tells this manifest from the one published before.
    EXPECT_EQ(manifest(other)[1].assetBundle, uiName(1));
    run(Kind::Bundle, "ui");
    // Once a folder has its first number, a later publish into it counts on by one, whatever that
    // first number was.
    EXPECT_EQ(status().getInt("assetBundleBuildNo"), other + 1);
}

TEST_F(PublishTest, ThePicturesThatTheTablesNameGoOutAsPngUnderTheirOwnNames) {
    Engine::ContentNode atlas = Engine::ContentNode::list();
    // Both pictures are in the atlas but only banner_a is listed, so that icon_b shows that an
    // unlisted sprite stays at home.
    for (const char* name : {"banner_a", "icon_b"})
        atlas.add(compiledSprite({.name = name, .size = {40, 23}, .shapes = R"(<rect width="40" height="23"/>)"}));
    Files::writeText(packaged + "/atlases/Interface.atlas", atlas.encode());
    Files::writeText(packaged + "/" + webImagesFile, R"(["banner_a"])");
    run();
    // The file has no extension, so its format shows only on decoding. The size must be the
    // sprite's own, 40 by 23.
    const Engine::Bitmap picture = Engine::decodeImage(Files::readText(content + "/images/banner_a"));
    EXPECT_EQ(picture.width(), 40);
    EXPECT_EQ(picture.height(), 23);
    EXPECT_FALSE(Files::exists(content + "/images/icon_b"));

    // A picture that no atlas holds, or a name that would lead out of the folder, publishes nothing.
    for (const char* listed : {R"(["banner_a", "banner_gone"])", R"(["../banner_a"])"}) {
        Files::writeText(packaged + "/" + webImagesFile, listed);
        // The list is checked even when just a table is asked for, and before anything is counted:
        // the number stays at the 1 of the first publish.
        EXPECT_THROW(run(Kind::Table, "HeroInfo"), ArgumentException) << listed;
        EXPECT_EQ(status().getInt("localGameDataBuildNo"), 1) << listed;
    }
}

} // namespace
} // namespace ContentTools

namespace ContentTools {
namespace {

TEST(TableRowsTest, TheRowsOfEveryPackagedTableReadBackAsTheBackEndWouldHandThemOut) {
    for (const ZuGameEngine::TableEntry& entry : Kelvo::Marchfall::clientTables().gameTables) {
        const std::string file =
            Engine::Resources::instance().folder() + "/" + tableRowsFolder + "/" + entry.dataPrefix + ".json";
        // Texts have no rows file to look for, so they must be skipped before the check that the
        // file exists.
        if (entry.layout == &ZuGameEngine::LocalizationInfo::layout())
            continue;
        ASSERT_TRUE(Files::exists(file)) << file;
        const Json rows = Json::parse(Files::readText(file));
        const ZuGameEngine::RecordListPtr records = entry.layout->makeList();
        for (const auto& [key, row] : rows.asObject()) {
            void* record = records->append();
            EXPECT_NO_THROW(entry.layout->readJson(row, record)) << entry.dataPrefix << " " << key;
            // The key that the record works out from its own fields must match the key its row is
            // filed under, or a lookup by key would find another row.
            EXPECT_EQ(entry.layout->keyText(record), key);
        }
    }
}

TEST(TableRowsTest, ThePicturesThatTheShippedTablesNameForImageServersAreSprites) {
    const Json listed = Json::parse(Files::readText(Engine::Resources::instance().folder() + "/" + webImagesFile));
    // Without this an empty list would pass the loop below without checking a single name.
    ASSERT_FALSE(listed.empty());
    for (const Json& name : listed.asArray())
        EXPECT_TRUE(Engine::Sprite::exists(name.asString())) << name.asString();
}

} // namespace
} // namespace ContentTools
