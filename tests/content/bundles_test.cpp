/*
 * Packs a handful of files into bundles and reads the results back through the runtime's own
 * parsers, so that the packer and the game agree on the formats. The files go in through a Build;
 * compileBundles() then groups them by top folder and adds two manifests, one of asset paths and
 * dependencies, one of bundle names and hashes. Both are read only after finish().
 */
#include "content/bundles.h"

#include "content/build.h"
#include "core/io/files.h"
#include "engine/content/content_node.h"
#include "engine/device/device.h"
#include "runtime/bundles/asset_manifest.h"
#include "runtime/bundles/content_bundle.h"

#include <gmock/gmock.h>

namespace ContentTools {
namespace {

using namespace ZuEngine;
using namespace ZuRuntime;
using testing::ElementsAre;
using testing::IsEmpty;

/// A compiled template whose one field holds `text`.
std::string templateReferring(const std::string& text) {
    Engine::ContentNode document = Engine::ContentNode::map();
    document.set("field", Engine::ContentNode::scalar(text));
    return document.encode();
}

TEST(BundlesTest, EachFolderBecomesABundleThatListsEveryBundleItNeedsAndWhatStartsTheGameStaysOut) {
    Engine::Device device;
    const std::string out = device.dataFolder() + "/out";
    // No source folder is given, since the test writes the packaged files itself.
    Build build({}, out);
    const std::string home = templateReferring("Sounds/click");
    build.write("UI/Home.template", home);
    build.write("Template/Parts/Button.template", templateReferring("plain text"));
    build.write("Scenes/Battle.template", templateReferring("@UI/Home"));
    build.write("atlases/ui.atlas", "atlas");
    build.write("Sounds/click.sound", "click");
    build.write("Settings/Client.data", "settings");
    build.write("colors.data", "colors");
    compileBundles(build);
    build.finish();
    ASSERT_TRUE(build.errors().empty());

    const std::string bundles = out + "/AssetBundles/";
    const auto assets = AssetBundleManifestHelper::parseAssetManifest(Files::readBytes(bundles + "assetManifest.json"));
    // Seven files make five bundles, in name order: atlases, scenes, sounds, template, ui. The
    // file under Settings and colors.data, which lies in no folder, get none.
    ASSERT_EQ(assets.size(), 5u);
    EXPECT_EQ(assets[0].assetBundle, "atlases.bundle");
    EXPECT_THAT(assets[1].assetPaths, ElementsAre("Assets/Scenes/Battle.template"));
    // Battle names only UI/Home, and Home names Sounds/click, so sounds comes in through ui.
    // Atlases and template are listed though no text here refers to them.
    EXPECT_THAT(assets[1].dependencies, ElementsAre("atlases", "sounds", "template", "ui"));
    EXPECT_THAT(assets[2].dependencies, IsEmpty());
    EXPECT_THAT(assets[3].dependencies, ElementsAre("atlases"));
    EXPECT_THAT(assets[4].assetPaths, ElementsAre("Assets/Resources/UI/Home.template"));
    EXPECT_THAT(assets[4].dependencies, ElementsAre("atlases", "sounds", "template"));

    const auto list = AssetBundleManifestHelper::parseBundleManifest(Files::readBytes(bundles + "bundleManifest.json"));
    ASSERT_EQ(list.size(), 5u);
    const Bytes ui = Files::readBytes(bundles + "ui.bundle");
    EXPECT_EQ(list[4].name, "ui");
    EXPECT_EQ(list[4].hash, Hash128::of(ui));
    EXPECT_EQ(ContentBundle::fromBytes(ui)->read("UI/Home.template"), home);
    EXPECT_FALSE(Files::exists(bundles + "settings.bundle"));
}

} // namespace
} // namespace ContentTools
