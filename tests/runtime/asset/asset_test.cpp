/*
 * Exercises the managers for assets, template preloads, sprite atlases and web textures through
 * their singletons. A test starts loads, pumps them with await, finish or runFrames where they
 * need frames, and then checks results, events or logged errors. The texture tests put a
 * hand-driven cache behind the texture manager, so the test itself decides when each request ends
 * and whether it succeeds.
 */
#include "core/error_ptr.h"
#include "core/errors.h"
#include "core/events/registration.h"
#include "core/events/smart_event.h"
#include "core/futures/future.h"
#include "core/io/cache_file_result.h"
#include "engine/render/texture.h"
#include "runtime/asset/asset_manager_impl.h"
#include "runtime/asset/image_loader.h"
#include "runtime/asset/sprite_atlas_manager.h"
#include "runtime/asset/template_preload.h"
#include "runtime/language/language_manager.h"
#include "runtime/support/runtime_test.h"

#include <gmock/gmock.h>

namespace ZuRuntime {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using enum AssetLoadOption;

struct Tuning {
    int speed = 0;
};
// Describes speed by name to Boost.Describe, which lets the text "speed: 3" of the data asset
// reach the field.
BOOST_DESCRIBE_STRUCT(Tuning, (), (speed))

struct AssetTest : RuntimeTest {
    // Names that are not added here, such as "Missing" and "Late", are what the tests use to make
    // a load fail.
    AssetTest() {
        addTemplate("Card", "size: 10");
        addDataAsset("Tuning", "speed: 3");
    }

    AssetManager& assets = AssetManager::instance();
    TemplatePreloadManager& preloads = TemplatePreloadManager::instance();
};

TEST_F(AssetTest, OverlappingLoadsShareOneIndicatorAndTrackedOnesShareTheLoad) {
    // Writes the events down as a string, so that one comparison checks both their number and
    // their order: "(" for show, "+" for an added load and ")" for hide.
    std::string heard;
    const RegistrationGroup tokens{assets.showLoadingAction().subscribe([&] { heard += "("; }),
                                   assets.addLoadingAction().subscribe([&](const Future<>&) { heard += "+"; }),
                                   assets.hideLoadingAction().subscribe([&] { heard += ")"; })};
    const auto first = assets.loadAssetAsync<Tuning>("Tuning", ShowLoading | TrackAssetExist);
    const auto second = assets.loadAssetAsync<Tuning>("Tuning", ShowLoading);
    const auto missing = assets.loadAssetAsync<Engine::SceneObject>("Missing", ShowLoading);
    // Three loads asked for the indicator but only two were added: the second request for "Tuning"
    // joined the tracked first one.
    EXPECT_EQ(heard, "(++");
    EXPECT_THAT(finish(missing).exception()->message(),
                testing::StartsWith("Cannot load the SceneObject \"Missing\": "));
    // The indicator hides once, after the loads under it have ended, so the values of first and
    // second can be read below without waiting.
    EXPECT_EQ(heard, "(++)");
    EXPECT_EQ(first.value(), second.value());
    EXPECT_EQ(first.value()->speed, 3);
    // "Tuning" exists but is no template, so the failure is a wrong cast and not a missing asset.
    EXPECT_TRUE(assets.loadTemplateAsync("Tuning").exception().is<InvalidCastException>());
}

TEST_F(AssetTest, AFailedTrackedLoadIsTriedAgain) {
    // Tracking must not remember the failure: once the template exists, the very same call has to
    // load it.
    EXPECT_TRUE(finish(assets.loadTemplateAsync("Late", TrackAssetExist)).isFailure());
    addTemplate("Late", "size: 1");
    EXPECT_EQ(await(assets.loadTemplateAsync("Late", TrackAssetExist))->name(), "Late");
}

TEST_F(AssetTest, FlushingFreesOnlyUnusedAssets) {
    auto held = await(assets.loadAssetAsync<Tuning>("Tuning", TrackAssetExist));
    // The weak pointer sees whether the asset is still alive without itself counting as a user of
    // it.
    const std::weak_ptr watch = held;
    runFrames();
    assets.flush();
    // Success is checked without pumping a frame, which shows that the flush left the held asset
    // ready to be handed out.
    EXPECT_TRUE(assets.loadAssetAsync<Tuning>("Tuning").isSuccess());
    held.reset();
    assets.flush();
    EXPECT_TRUE(watch.expired());
}

TEST_F(AssetTest, ScenesLoadAndUnload) {
    await(assets.loadSceneAsync("Card", LoadSceneMode::Additive));
    // A failed Single load must not take the scenes already there with it; "Card" is still loaded
    // afterwards.
    EXPECT_TRUE(finish(assets.loadSceneAsync("Missing", LoadSceneMode::Single)).isFailure());
    EXPECT_TRUE(Engine::Scene::instance().isLoaded("Card"));
    await(AssetManager::unloadSceneAsync("Card"));
    EXPECT_FALSE(Engine::Scene::instance().isLoaded("Card"));
}

TEST_F(AssetTest, ATicketIsClaimedOnce) {
    auto ticket = preloads.request("Card", 2);
    // The future is taken before the claim and only reports readiness; taking it does not use up
    // the one claim.
    const Future<> ready = ticket->claimFuture();
    const TemplateClones clones = await(ticket->claim());
    EXPECT_TRUE(ready.isSuccess());
    EXPECT_EQ(ticket->claim().exception()->message(), "Template Preload Ticket is Claimed");
    // After the claim the clones belong to the caller, so dropping the ticket must not destroy
    // them; the two frames give a clean-up the time to show.
    ticket.reset();
    runFrames(2);
    ASSERT_EQ(clones.size(), 2u);
    EXPECT_FALSE(clones[1]->activeSelf());
}

TEST_F(AssetTest, UnclaimedClonesAreDestroyedOrNeverMade) {
    auto kept = preloads.request("Card", 2);
    // The ticket is a temporary that dies at the end of this statement, so its five clones are
    // still unmade and its future ends as aborted.
    const Future<> dropped = preloads.request("Card", 5)->claimFuture();
    runFrames(2);
    EXPECT_TRUE(futures::isAborted(dropped.exception()));
    // Held by reference, so the last check reads the live list after the ticket is gone. It holds
    // 2 clones and not 7, because the dropped request made none.
    const auto& clones = Engine::Scene::instance().find("TemplatePreloadManager")->children();
    EXPECT_EQ(clones.size(), 2u);
    kept.reset();
    runFrames();
    EXPECT_TRUE(clones.empty());
}

TEST_F(AssetTest, ATicketReleasedBeforeItsClaimWasAskedForSaysSoAtTheAsk) {
    // As a slot that already shows the template does with a second ticket for it.
    auto ticket = preloads.request("Card", 1);
    ticket->release();
    // Asking after the release must still give a future that completes, or a caller waiting on it
    // would never go on.
    const Future<> ready = ticket->claimFuture();
    runFrames(2);
    ASSERT_TRUE(ready.isCompleted());
    EXPECT_TRUE(futures::isAborted(ready.exception()));
}

TEST_F(AssetTest, AFailedAtlasCanStillArriveAndTheFirstAtlasWithASpriteWins) {
    // Each call makes its own Sprite, so comparing the pointers tells which atlas answered
    // although both sprites are named "coin".
    const auto atlasWithCoin = [](std::string name) {
        return std::make_shared<Engine::SpriteAtlas>(
            name, std::vector<Engine::SpritePtr>{std::make_shared<Engine::Sprite>(Engine::Sprite::Definition{"coin"})});
    };
    SpriteAtlasManager& atlases = SpriteAtlasManager::instance();
    EXPECT_TRUE(finish(atlases.loadAtlas("Atlas/First")).isFailure());
    // Asked for after the failed load, this future stays open until an atlas of that name is
    // handed in from outside.
    const auto waiting = atlases.getSpriteAtlas("First");
    const SpriteAtlasPtr first = atlasWithCoin("First"), second = atlasWithCoin("Second");
    atlases.onAtlasLoadedExternal(first);
    atlases.onAtlasLoadedExternal(second);
    EXPECT_EQ(waiting.value(), first);
    EXPECT_EQ(atlases.getSprite("coin"), first->find("coin"));
    atlases.removeAtlas(first);
    // With the first atlas removed, the lookup falls through to the next one that has the sprite,
    // so no result of the earlier lookup may linger.
    EXPECT_EQ(atlases.getSprite("coin"), second->find("coin"));
}

// A cache that leaves each texture request open until the test settles it: answers[n] belongs to
// asked[n], in the order of the requests.
struct ManualTextureCache final : IWebTextureCacheStorage {
    Future<TexturePtr> getTexture(const std::string& url, const std::string&) override {
        asked.push_back(url);
        // Adding to the end of a deque does not move its elements, so promises handed out earlier
        // stay where they are.
        return answers.emplace_back().future();
    }
    void prefetch(const std::string& url, const std::string&) override { prefetched.push_back(url); }
    bool cacheFull() const override { return false; }
    Future<bool> cleanUpUnusedCache(const std::vector<CacheFileData>&) override { return futures::sTrue(); }
    Future<CacheFileGetResult> getFile(const std::string&, const std::string&, bool) override { return {}; }
    Future<CacheStatus> checkCacheStatus(const std::string&, const std::string&) override { return {}; }
    Future<bool> deleteCache(const std::string&, const std::string&) override { return {}; }

    std::vector<std::string> asked, prefetched;
    std::deque<Promise<TexturePtr>> answers;
};

struct TextureTest : RuntimeTest {
    TextureTest() {
        // The suffix takes the place of "_loc": banner_loc.png is fetched as banner_en.png in
        // English and as banner_de.png in German, while hero.png keeps its name.
        addDataAsset("ZuLanguageSettings", "settings: [{key: English, suffix: _en}, {key: German, suffix: _de}]");
        TextureManager::instance().initialize({{cache, {"A", "B"}, {{"banner_loc.png", ""}}}});
    }

    // Member initializers run before the constructor's body, so the cache exists when the body
    // passes it to the manager.
    std::shared_ptr<ManualTextureCache> cache = std::make_shared<ManualTextureCache>();
    TexturePtr picture = Engine::Texture::create(1, 1);
};

TEST_F(TextureTest, EveryRootIsTriedBeforeThePlaceholder) {
    TextureManager::setRecoverCallback([&] { return futures::success(picture); });
    const auto load = ImageLoader::loadWebTextureAsync("hero.png");
    // The order of the two rejections matters: root B is asked only once A has failed, so
    // answers[1] does not exist before this line. Only after B fails too does the recover callback
    // supply the picture.
    cache->answers[0].reject("down");
    cache->answers[1].reject("down");
    EXPECT_EQ(load.value(), picture);
    // The exchange empties the log while its last entry is read; that entry names both the request
    // and each root that failed.
    EXPECT_EQ(std::exchange(log.exceptions, {}).back(),
              "Load texture failed: hero.png\nRethrown by:\nUnable to load texture: A/hero.png\n"
              "Unable to load texture: B/hero.png");
}

TEST_F(TextureTest, ALanguageChangeDuringALoadMakesLaterRequestsLoadAgain) {
    const auto before = ImageLoader::loadWebTextureAsync("banner_loc.png");
    const auto shared = ImageLoader::loadWebTextureAsync("banner_loc.png");
    // The change comes while the English load is still open. The two requests before it share that
    // load, whereas the one after it must not, or it would show the English picture in German.
    LanguageManager::instance().setLanguage("German");
    const auto after = ImageLoader::loadWebTextureAsync("banner_loc.png");
    cache->answers[0].resolve(picture);
    EXPECT_EQ(shared.value(), picture);
    EXPECT_FALSE(after.isCompleted());
    // Three requests made two fetches, and root B was not asked because A had not failed.
    EXPECT_THAT(cache->asked, ElementsAre("A/banner_en.png", "A/banner_de.png"));
    EXPECT_EQ(cache->prefetched, cache->asked);
}

TEST_F(TextureTest, AMissingLocalTextureIsLoggedAndAnswersNone) {
    // The await succeeds with a null texture, so callers have to check the pointer; the failure
    // itself shows only in the log, under the path without its extension.
    EXPECT_EQ(await(ImageLoader::loadLocalTextureAsync("nowhere.png")), nullptr);
    EXPECT_THAT(std::exchange(log.exceptions, {}), ElementsAre(HasSubstr("\"Images/nowhere\"")));
}

} // namespace
} // namespace ZuRuntime
