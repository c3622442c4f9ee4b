#include "content/templates/template_library.h"
#include "content/yaml.h"
#include "engine/device/device.h"
#include "runtime/bundles/asset_bundle_loader.h"
#include "runtime/io/web_storage.h"
#include "runtime/support/runtime_test.h"

#include <gmock/gmock.h>

namespace ZuRuntime {
namespace {

using testing::HasSubstr;

std::string compiledTemplate(const std::string& name, const std::string& yaml) {
    ContentTools::TemplateLibrary library;
    library.add(name, ContentTools::parseYaml(yaml, name + ".yaml"));
    return library.compile(name).encode();
}

/// A packaged folder of bundles, listed by a packaged asset manifest.
struct PackagedBundleTest : RuntimeTest {
    void writeBundle(const std::string& name, const std::vector<std::pair<std::string, std::string>>& files) {
        Files::writeBytes(folder + "/" + name + ".bundle", ContentBundle::pack(files));
    }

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
    EXPECT_EQ(ContentBundle::pack({files[1], files[0]}), packed);
    const ContentBundlePtr bundle = await(AssetBundleHelper::loadAssetBundleFromMemory(packed));
    EXPECT_EQ(bundle->files(), (std::vector<std::string>{"UI/a.data", "UI/b.data"}));
    EXPECT_EQ(bundle->read("UI/b.data"), "second");
    EXPECT_FALSE(bundle->has("UI/c.data"));

    Bytes damaged = packed;
    damaged.resize(damaged.size() / 2);
    EXPECT_EQ(finish(AssetBundleHelper::loadAssetBundleFromMemory(damaged)).exception()->message(),
              "Asset bundle corrupted");
    EXPECT_TRUE(finish(AssetBundleHelper::loadAssetBundleFromMemory(toBytes("not a bundle"))).isFailure());
}

TEST_F(PackagedBundleTest, TheAssetManagerLoadsFromBundlesAndUnloadingKeepsWhatWasLoaded) {
    writeBundle("ui", {{"UI/Card.template", compiledTemplate("UI/Card", "size: 12")}});
    useCatalogue({{"ui.bundle", {"Assets/Resources/UI/Card.template"}, {}}});

    const TemplateHandle card = await(assets.loadTemplateAsync("UI/Card", AssetLoadOption::CacheBundle));
    EXPECT_EQ(card->name(), "Card");
    EXPECT_TRUE(loader.isBundleLoaded("ui"));
    EXPECT_TRUE(Engine::Resources::instance().exists("UI/Card.template"));

    EXPECT_TRUE(await(AssetManager::unloadBundleOfAsset("UI/Card")));
    EXPECT_FALSE(loader.isBundleLoaded("ui"));
    EXPECT_FALSE(Engine::Resources::instance().exists("UI/Card.template"));
    EXPECT_TRUE(card);
}

} // namespace
} // namespace ZuRuntime
