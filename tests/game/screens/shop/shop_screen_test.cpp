#include "core/futures/future.h"
#include "core/support/log_capture.h"
#include "core/time/date_time.h"
#include "core/views/views.h"
#include "engine/host.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/scroll_rect.h"
#include "framework/economy/inventory_controller.h"
#include "framework/notifications/notification_controller.h"
#include "framework/panels/loading_ui.h"
#include "framework/player_data/cloud_fetch_result.h"
#include "framework/player_data/cloud_save_bridge.h"
#include "framework/player_data/cloud_save_result.h"
#include "framework/player_data/player_save_service.h"
#include "framework/player_data/user_data.h"
#include "framework/shop/shop_controller.h"
#include "framework/subscription/subscription_controller.h"
#include "framework/tables/records/product_info.h"
#include "game/features/advertisement/advertisement_controller.h"
#include "game/features/features.h"
#include "game/features/notifications/notification_path.h"
#include "game/features/shop/new_indicator_controller.h"
#include "game/features/support/features_test.h"
#include "game/info/shop_catalog_info.h"
#include "game/info/support/shipped_tables.h"
#include "game/screens/shop/purchase_window_ui.h"
#include "game/screens/shop/shop_ui.h"
#include "game/screens/support/recording_links.h"
#include "game/screens/support/view_keys.h"
#include "game/screens/widgets/quantity_picker.h"
#include "runtime/time/synchronized_time.h"
#include "ui/core/scope.h"
#include "ui/panels/ui_root.h"

#include <gmock/gmock.h>

namespace Kelvo::Marchfall::UI {
namespace {

using testing::ElementsAre;

constexpr const char* shopTables = R"yaml(
CurrencyInfo:
  - {templateId: hardCurrency}
  - {templateId: softCurrency}
  - {templateId: allowance, extraData: {hidden: "true"}}
  - {templateId: token, extraData: {hidden: "true"}}
AdvertisementInfo: [{advertisementId: video, rewards: ["currency(token,1)"], skipCondition: "Subscription(noVideos)"}]
ShopCatalogInfo:
  - {shopType: Basic, catalogId: later, index: 2, productGroups: [{index: 0, productIds: [promo]}]}
  - {shopType: Basic, catalogId: first, index: 1, productGroups: [{index: 0, productIds: [c, a, b]}]}
  - {shopType: Gem, catalogId: gems, productGroups: [{index: 0, productIds: [many]}, {index: 1, productIds: [gift]},
                                                     {index: 2, productIds: [watched, offVideo]}]}
  - {shopType: Limited, catalogId: once, productGroups: [{index: 0, productIds: [single]}]}
  - {shopType: Event, catalogId: event, productGroups: [{index: 0, productIds: [promoted]}]}
  - {shopType: Event, catalogId: aside, productGroups: [{index: 0, productIds: [asidePromoted]}]}
ProductInfo:
  - {productId: a, catalogId: first, index: 0, costs: ["currency(hardCurrency,10)"], extraData: {templatePath: UI/ShopUI/Card}}
  - {productId: b, catalogId: first, index: 1, condition: "Subscription(promo)", costs: ["currency(hardCurrency,10)"]}
  - {productId: c, catalogId: first, index: 2, costs: ["currency(hardCurrency,10)"]}
  - {productId: promo, catalogId: later, condition: "Subscription(promo)", costs: ["currency(hardCurrency,10)"],
     extraData: {templatePath: UI/ShopUI/Card}}
  - {productId: single, catalogId: once, maxBuy: 1, costs: ["currency(hardCurrency,10)"],
     rewards: ["currency(softCurrency,5)"], extraData: {templatePath: UI/ShopUI/Card}}
  - {productId: many, catalogId: gems, maxBuy: 5, costs: ["currency(hardCurrency,10)"],
     rewards: ["currency(softCurrency,1)"], extraData: {templatePath: UI/ShopUI/Card, canBuyMultiple: "true"}}
  - {productId: gift, catalogId: gems, costs: ["currency(allowance,1)"], rewards: ["currency(softCurrency,100)"],
     extraData: {templatePath: UI/ShopUI/Card}}
  - {productId: watched, catalogId: gems, costs: ["currency(token,1)"], rewards: ["currency(softCurrency,50)"],
     extraData: {templatePath: UI/ShopUI/Card, advertisementId: video}}
  - {productId: offVideo, catalogId: gems, index: 1, condition: "Subscription(promo)", costs: ["currency(token,1)"],
     extraData: {advertisementId: video}}
  - {productId: rationed, costs: ["currency(token,1)", "currency(allowance,1)"], rewards: ["currency(softCurrency,20)"],
     extraData: {templatePath: UI/ShopUI/Card, advertisementId: video}}
  - {productId: dear, condition: "Subscription(promo)", costs: ["currency(hardCurrency,50)"]}
  - {productId: bulk, costs: ["currency(hardCurrency,10)"], rewards: ["currency(softCurrency,1)"],
     extraData: {canBuyMultiple: "1"}}
  - {productId: promoted, catalogId: event, condition: "Subscription(promo)", extraData: {templatePath: UI/ShopUI/Card}}
  - {productId: asidePromoted, catalogId: aside, condition: "Subscription(promo)", extraData: {templatePath: UI/ShopUI/Card}}
)yaml";

/// Videos that are ready at once; each one shown is watched to its end unless told otherwise.
struct CountedVideos final : Platform::IAdvertisementBridge {
    Future<bool> loadRewardedAdvertisementFuture() const override { return futures::sTrue(); }
    Future<bool> initialize(const Platform::AdServiceInitParam&) override { return futures::sTrue(); }
    Future<bool> showRewardedAdvertisement(const std::string&) override {
        ++shown;
        return futures::success(isWatchedToTheEnd);
    }

    int shown = 0;
    bool isWatchedToTheEnd = true;
};

class ShopScreenTest : public FeaturesTest {
protected:
    ShopScreenTest() {
        // Before the cards are made: a price button asks whether a video is ready as it is filled.
        AdvertisementController::instance().setBridge(videos, "unit");
        installTables(shopTables);
        addSettings({{"dailyResetStackables", "currency(allowance,1)"}, {"purchaseWindowMaxBuyAmount", "10"}});
        useControllers<NewIndicatorController>();
        useGameViews(registry());
        UIRoot::instance().attachUI("LocalUI/MiniLoadingUI", MiniLoadingUI::instance());
        UIRoot::instance().attachUI("UI/ShopUI/ShopUI", ShopUI::instance());
        UIRoot::instance().attachUI("UI/PurchaseWindowUI", PurchaseWindowUI::instance());
        RewardDispatcher::setNoticePresenter(notices);
        logIn();
        createNotificationMonitors();
    }

    static ShopUI& screen() { return ShopUI::instance(); }
    static PurchaseWindowUI& window() { return PurchaseWindowUI::instance(); }
    static std::vector<std::string> listedCatalogs() {
        std::vector<std::string> ids;
        for (const auto& catalog : screen().shownCatalogs().items())
            ids.push_back(catalog->catalogId);
        return ids;
    }
    /// Reads "enable" where the element writes it; a new element under the same path shares its keys.
    static bool isShown(UIElement& element, std::string_view path) {
        const PropertyValue flag = element.add(path).getProperty(BinderProperty::enable);
        return flag.isBool() && flag.as<bool>();
    }
    static bool isSoldOut() { return isShown(screen(), "soldOut"); }
    static void promote(bool isOn) {
        auto& subscriptions = SubscriptionController::instance();
        if (isOn)
            subscriptions.setExpiry("promo", SynchronizedTime::now() + TimeSpan::fromHours(1));
        else
            subscriptions.unsubscribe("promo");
    }
    void openOn(ShopUI::Type type) {
        screen().showPanel(std::make_shared<ShopUI::ShopStateParam>(type));
        runFrames();
    }
    /// Opens the purchase window for the product, and answers it with the amount chosen by pressing plus.
    Future<int> ask(const std::string& productId, int plusPresses = 0) {
        Future<int> answer = window().inquireProduct(ShopController::instance().tryGetProduct(productId));
        runFrames();
        for (int press = 0; press < plusPresses; ++press)
            invoke(window().add("selection").add("addButton"), BinderProperty::leftClickCallback);
        return answer;
    }
    static void pressBuy() { invoke(window().add("buyButton"), BinderProperty::leftClickCallback); }
    /// The shown objects of that name on the shop's view, in the order of the view.
    static std::vector<const Engine::SceneObject*> shownNamed(std::string_view name) {
        std::vector<const Engine::SceneObject*> found;
        for (const auto* transform : UIRoot::instance()
                                         .findPanel("UI/ShopUI/ShopUI")
                                         ->sceneObject()
                                         .getComponentsInChildren<Engine::RectTransform>()) {
            if (transform->sceneObject().name() == name)
                found.push_back(&transform->sceneObject());
        }
        return found;
    }
    /// A finger's press and release at that share of the object's rectangle from its bottom left, through the hit
    /// test, as the player taps.
    void tap(const Engine::SceneObject& object, Engine::Vec2 share = Engine::Vec2(0.5f)) {
        const Engine::Rect bounds = object.rectTransform().worldBounds();
        for (const auto kind : {Engine::HostEvent::Kind::PointerDown, Engine::HostEvent::Kind::PointerUp}) {
            host().inject({.kind = kind, .position = bounds.min() + bounds.size() * share});
            runFrames();
        }
        runSeconds(0.5);
    }
    /// Scrolls the tab to its last row.
    void scrollToTheEnd() {
        for (auto* scroll : UIRoot::instance()
                                .findPanel("UI/ShopUI/ShopUI")
                                ->sceneObject()
                                .getComponentsInChildren<Engine::ScrollRect>())
            scroll->setNormalizedPosition(1, 0);
        runSeconds(0.5);
    }

    std::shared_ptr<CountedVideos> videos = std::make_shared<CountedVideos>();
    std::shared_ptr<RecordingNotices> notices = std::make_shared<RecordingNotices>();
};

/// The shipped shop, without its screens.
class ShippedShopTest : public FeaturesTest {
protected:
    ShippedShopTest() { loadShippedTables(); }
};

// The gem tab is where a summon short of tickets leads, and a product whose first cost is not gems shows as free.
TEST_F(ShippedShopTest, EveryProductOfTheGemTabIsPaidInGems) {
    int products = 0;
    for (const Info::ShopCatalogInfo& catalog : Info::ShopCatalogInfo::manager().values()) {
        if (catalog.shopType != "Gem")
            continue;
        for (const Info::ProductGroup& group : catalog.productGroups)
            for (const std::string& id : group.productIds) {
                const ProductInfo* product = ProductInfo::manager().tryGetValue(id);
                ASSERT_NE(product, nullptr) << id;
                ASSERT_FALSE(product->costs.empty()) << id;
                EXPECT_EQ(product->costs.front().rfind("currency(hardCurrency,", 0), 0U) << id;
                ++products;
            }
    }
    EXPECT_GT(products, 0);
}

TEST_F(ShopScreenTest, OpensOnTheTabOfItsParameterAndListsVisibleCataloguesByIndex) {
    screen().showPanel();
    runFrames();
    EXPECT_EQ(screen().shownType(), "Limited");
    EXPECT_THAT(listedCatalogs(), ElementsAre("once"));

    openOn(ShopUI::Type::Basic);
    EXPECT_EQ(screen().getProperty(ShopUI::groupLabel).toText(), "Basic");
    EXPECT_THAT(listedCatalogs(), ElementsAre("first"));
    runSeconds(0.5);
    const std::vector<std::string> shopKeys = {
        "ShopUI/Page/Board/Scroll/catalogsList/SmallCatalog/Groups/Group/Card/Card: background.spriteName",
        "ShopUI/Page/Board/Scroll/catalogsList/SmallCatalog/Groups/Group/Card/Card: newTag.count",
        "ShopUI/Page/Board/Scroll/catalogsList/SmallCatalog/Groups/Group/Card/Card: notification.count",
        "ShopUI/Page/Board/Scroll/catalogsList/SmallCatalog/Groups/Group/Card/Card: offlineItemAmount.enable",
        "ShopUI/Page/Board/Scroll/catalogsList/SmallCatalog/Groups/Group/Card/Card: portrait.spriteName",
        "ShopUI/Page/Tabs/Basic: notification.count",
        "ShopUI/Page/Tabs/Event: notification.count",
        "ShopUI/Page/Tabs/Gem: notification.count",
        "ShopUI/Page/Tabs/Limited: notification.count",
        "ShopUI: group",
    };
    EXPECT_TRUE(unboundKeysAre("UI/ShopUI/ShopUI", shopKeys));
    promote(true);
    EXPECT_THAT(listedCatalogs(), ElementsAre("first", "later"));
    promote(false);
    EXPECT_THAT(listedCatalogs(), ElementsAre("first"));
}

TEST_F(ShopScreenTest, ATabWhoseProductsAllGoShowsTheSoldOutMarkUntilOneComesBack) {
    openOn(ShopUI::Type::Event);
    EXPECT_TRUE(listedCatalogs().empty());
    EXPECT_TRUE(isSoldOut());
    promote(true);
    EXPECT_FALSE(isSoldOut());
    EXPECT_THAT(listedCatalogs(), ElementsAre("event", "aside")); // one index: in the order of the table

    openOn(ShopUI::Type::Limited);
    give({"currency(hardCurrency,10)"});
    ShopController::instance().currencyBuy("single", 1);
    EXPECT_TRUE(isSoldOut());
    LogCapture log; // the refusal is the error handler's to show
    ShopUI::ProductElement::purchase("single");
    runFrames();
    EXPECT_FALSE(window().hasPendingRequest());
}

TEST_F(ShopScreenTest, AGroupShowsItsFirstVisibleProductAndStepsThroughAllInIndexOrder) {
    const auto products = ShopController::instance().fullCatalogs()->at("first")->sortBy(
        [](const ProductPtr& product) { return product->productInfo->index; }, &Product::productId);
    ShopUI::ProductGroupElement group(products);
    const auto arrows = [&group] {
        return std::pair(isShown(group, "leftArrowButton"), isShown(group, "rightArrowButton"));
    };
    EXPECT_EQ(group.getProperty(BinderProperty::assetPath).toText(), "UI/ShopUI/Card");
    EXPECT_EQ(arrows(), std::pair(false, true));
    group.setProductByIndex(products, 1); // "b", which is not on offer, is still shown by the arrows
    EXPECT_EQ(arrows(), std::pair(true, true));
    invoke(group.add("rightArrowButton"), BinderProperty::leftClickCallback);
    EXPECT_EQ(arrows(), std::pair(true, false));
    promote(true); // a change of visibility keeps the player's place
    EXPECT_EQ(arrows(), std::pair(true, false));
}

TEST_F(ShopScreenTest, APriceThatThePlayerCannotPayIsGreyUntilHeCan) {
    openOn(ShopUI::Type::Gem);
    runSeconds(0.5);
    const Engine::SceneObject* card =
        UIRoot::instance().findPanel("UI/ShopUI/ShopUI")->sceneObject().findDescendant("Card");
    ASSERT_TRUE(card);
    const Engine::SceneObject* face = card->findDescendant("Faces")->findDescendant("Gem");
    ASSERT_TRUE(face && face->activeInHierarchy()) << "the first product of the tab is paid in gems";
    const Engine::SceneObject* shade = face->findDescendant("Grey");
    ASSERT_TRUE(shade) << "the price tag shows whether it can be paid";
    const auto* grey = shade->getComponent<Engine::Image>();
    EXPECT_TRUE(grey->enabled()) << "10 gems, and the player has none";
    give({"currency(hardCurrency,10)"});
    runFrames();
    EXPECT_FALSE(grey->enabled());
}

// The video on a card's price is played by a tap on the price and pays what the video gives; the product itself is
// still bought through the card, whose window then asks for no second video. A gem price is only a picture on the card.
TEST_F(ShopScreenTest, ATapOnAVideoPriceShowsTheVideoAndTheCardStillBuysTheProduct) {
    openOn(ShopUI::Type::Gem);
    runSeconds(0.5);
    const std::vector<const Engine::SceneObject*> prices = shownNamed("Faces");
    const std::vector<const Engine::SceneObject*> cards = shownNamed("inquireButton");
    ASSERT_EQ(prices.size(), 3U) << "many, gift, watched";
    ASSERT_EQ(cards.size(), 3U);

    tap(*prices[0]);
    EXPECT_TRUE(window().hasPendingRequest()) << "a tap on a gem price opens the card's window";
    window().onClickClose();
    runSeconds(0.5);

    scrollToTheEnd(); // the video is on the second row
    videos->isWatchedToTheEnd = false;
    tap(*prices[2]);
    EXPECT_EQ(videos->shown, 1);
    EXPECT_EQ(owned("token"), 0) << "a video closed early pays nothing";
    videos->isWatchedToTheEnd = true;
    tap(*prices[2]);
    EXPECT_EQ(videos->shown, 2);
    EXPECT_EQ(owned("token"), 1);
    EXPECT_FALSE(window().hasPendingRequest()) << "the price is not the card";

    tap(*cards[2], Engine::Vec2(0.5f, 0.9f)); // above the picture
    ASSERT_TRUE(window().hasPendingRequest());
    pressBuy();
    runSeconds(3);
    EXPECT_EQ(videos->shown, 2) << "the video was watched on the price";
    EXPECT_EQ(owned("token"), 0);
    EXPECT_EQ(owned("softCurrency"), 50);
    EXPECT_EQ(notices->shown.size(), 1U) << "the purchase's rewards; the video's token is not shown";
}

// A video whose purchases of the day are spent would pay a token that no purchase can spend today: its price takes no
// press until the day turns, skippable or not.
TEST_F(ShopScreenTest, AVideoPriceIsOffWhileTheDaysAllowanceIsSpentAndComesBackWithIt) {
    ShopUI::ProductElement card(*ShopController::instance().tryGetProduct("rationed"));
    UIElement& price = card.add("button");
    const auto shown = [&price] {
        const PropertyValue pressable = price.getProperty(BinderProperty::interactable);
        return price.getProperty(BinderProperty::state).toText() +
               (pressable.isBool() && pressable.as<bool>() ? "" : " off");
    };
    EXPECT_EQ(shown(), "inactive off") << "none of today's allowance";
    InventoryController::instance().dailyResetStackables();
    EXPECT_EQ(shown(), "ready");
    invoke(price, BinderProperty::leftClickCallback);
    EXPECT_EQ(videos->shown, 1);
    ASSERT_TRUE(ShopController::instance().currencyBuy("rationed", 1).isSuccess());
    EXPECT_EQ(shown(), "inactive off") << "the day's one purchase is made";
    SubscriptionController::instance().setExpiry("noVideos", SynchronizedTime::now() + TimeSpan::fromHours(1));
    EXPECT_EQ(shown(), "inactive off") << "a skipped video pays a token too";
    InventoryController::instance().dailyResetStackables();
    EXPECT_EQ(shown(), "skip");
}

// The price of a product that is not on offer is locked: a press there is the card's, whose window then refuses the
// purchase, and no video plays under the lock.
TEST_F(ShopScreenTest, ALockedPriceTakesThePressForTheCardAndPlaysNoVideo) {
    openOn(ShopUI::Type::Gem);
    scrollToTheEnd();
    ASSERT_EQ(shownNamed("rightArrowButton").size(), 1U) << "the videos' group";
    tap(*shownNamed("rightArrowButton")[0]);
    ASSERT_EQ(shownNamed("buttonLock").size(), 1U) << "the video not on offer";
    tap(*shownNamed("buttonLock")[0]);
    EXPECT_EQ(videos->shown, 0);
    EXPECT_EQ(owned("token"), 0);
    ASSERT_TRUE(window().hasPendingRequest()) << "as a tap on the card";
    {
        LogCapture log; // the refusal is the error handler's to show
        pressBuy();
    }
    EXPECT_TRUE(window().hasPendingRequest());
}

// A card that the list or a group fills with a product of another kind of payment shows that kind only: a price in
// gems, a video, or, for a free product, none, whatever it showed before.
TEST_F(ShopScreenTest, ACardRefilledWithAnotherKindOfPaymentShowsThatKindOnly) {
    const auto product = [](const std::string& id) { return *ShopController::instance().tryGetProduct(id); };
    ShopUI::ProductElement card(product("watched"));
    UIElement& price = card.add("button");
    const auto shown = [&card, &price] {
        return card.getProperty(BinderProperty::state).toText() + " " +
               price.getProperty(BinderProperty::state).toText() +
               (price.getProperty(BinderProperty::leftClickCallback).isNull() ? "" : " pressable");
    };
    EXPECT_EQ(shown(), "Ads ready pressable");
    for (const auto& [id, expected] :
         std::vector<std::pair<std::string, std::string>>{{"gift", "Free inactive"},
                                                          {"watched", "Ads ready pressable"},
                                                          {"many", "Gem inactive pressable"},
                                                          {"gift", "Free inactive"},
                                                          {"many", "Gem inactive pressable"},
                                                          {"watched", "Ads ready pressable"}}) {
        card.setProduct(product(id));
        EXPECT_EQ(shown(), expected) << id;
    }
    card.setProduct(product("gift"));
    SubscriptionController::instance().setExpiry("noVideos", SynchronizedTime::now() + TimeSpan::fromHours(1));
    EXPECT_EQ(shown(), "Free inactive") << "the video shown before no longer writes on the card";
}

// A soft restart empties the shop and fills it again from the save. The tab's list goes before the shop is emptied and
// comes back as the game lands, each in one step, rather than following the products row by row as they go and come.
TEST_F(ShopScreenTest, ASoftRestartTakesTheListAwayAndBringsItBackInOneStepEach) {
    openOn(ShopUI::Type::Basic);
    promote(true);
    save();
    const auto bound = [] { return screen().add("catalogsList").getProperty(BinderProperty::list); };
    const std::weak_ptr<Seq<ListItem>> before = bound().as<ItemListPtr>();
    {
        LogCapture log; // rows that followed the emptying shop would show products without a view
        enterState(GameStateID::RestartGame);
        EXPECT_TRUE(bound().isNull()) << "as the restart begins";
        EXPECT_TRUE(before.expired()) << "nothing follows the rows shown before";
        enterState(GameStateID::RestartInitialization);
        logIn();
        EXPECT_TRUE(bound().isNull()) << "until the game lands";
        enterState(GameStateID::Landing);
        EXPECT_THAT(log.problems(), testing::IsEmpty());
    }
    ASSERT_FALSE(bound().isNull());
    EXPECT_EQ(bound().as<ItemListPtr>()->count(), 2);
    EXPECT_THAT(listedCatalogs(), ElementsAre("first", "later"));
    EXPECT_EQ(screen().shownType(), "Basic");
    promote(false); // the new list follows the products as the old one did
    EXPECT_THAT(listedCatalogs(), ElementsAre("first"));
    EXPECT_FALSE(isSoldOut());
}

// A video that the player may skip says so on the price, and a tap there pays at once, without a video.
TEST_F(ShopScreenTest, AVideoPriceThatMaySkipItsVideoSaysClaimAndPaysAtTheTap) {
    openOn(ShopUI::Type::Gem);
    scrollToTheEnd();
    EXPECT_TRUE(shownNamed("skip").empty());
    SubscriptionController::instance().setExpiry("noVideos", SynchronizedTime::now() + TimeSpan::fromHours(1));
    runFrames();
    ASSERT_EQ(shownNamed("skip").size(), 1U);
    tap(*shownNamed("Faces")[2]);
    EXPECT_EQ(videos->shown, 0);
    EXPECT_EQ(owned("token"), 1);
}

// With the video's token already held, the window's buy claims the product without a video, and its video button says
// so rather than asking for one.
TEST_F(ShopScreenTest, TheWindowsVideoButtonSaysClaimWhileTheVideoIsAlreadyPaidFor) {
    const auto videoState = [] {
        return window().add("paymentState").add("adsState").getProperty(BinderProperty::state).toText();
    };
    ask("watched");
    EXPECT_EQ(videoState(), "ready");
    window().onClickClose();

    give({"currency(token,1)"});
    const Future<int> answer = ask("watched");
    EXPECT_EQ(videoState(), "skip");
    pressBuy();
    ASSERT_TRUE(answer.isSuccess());
    EXPECT_EQ(answer.value(), 1);
    EXPECT_EQ(videos->shown, 0);

    ASSERT_TRUE(ShopController::instance().currencyBuy("watched", 1).isSuccess()); // the token is spent
    ask("watched");
    EXPECT_EQ(videoState(), "ready");
}

TEST_F(ShopScreenTest, PromotionTagsAcceptTrueInAnyCaseOrANumberOtherThanZero) {
    for (const auto& [text, expected] : std::vector<std::pair<std::string, bool>>{
             {"TRUE", true}, {"2", true}, {"-1", true}, {"0", false}, {"no", false}, {"  ", false}}) {
        ProductInfo info;
        info.extraData.add("hotTag", text);
        EXPECT_EQ(ShopUI::ProductElement::tryGetPromoteTag(info, "hotTag"), expected) << '"' << text << '"';
    }
    EXPECT_FALSE(ShopUI::ProductElement::tryGetPromoteTag(ProductInfo(), "hotTag"));
}

TEST_F(ShopScreenTest, ThePickerStopsAtTheLimitLeftBeforeWhatThePlayerAffords) {
    give({"currency(hardCurrency,100)"});
    ASSERT_TRUE(ShopController::instance().currencyBuy("many", 3).isSuccess());
    Future<int> answer = ask("many", 9); // 7 affordable, the setting's 10, but 2 left of 5
    runSeconds(0.5);
    const std::vector<std::string> purchaseWindowKeys = {
        "PurchaseWindowUI/Stage/Window/Rewards/List/ItemTile: description",
        "PurchaseWindowUI/Stage/Window/Rewards/List/ItemTile: displayName",
        "PurchaseWindowUI/Stage/Window/Rewards/List/ItemTile: fullAmount.enable",
        "PurchaseWindowUI/Stage/Window/Rewards/List/ItemTile: fullAmount.value",
        "PurchaseWindowUI/Stage/Window/Rewards/List/ItemTile: selectElement",
        "PurchaseWindowUI: limitText.available",
        "PurchaseWindowUI: limitText.limit",
        "PurchaseWindowUI: paymentState/adsState.interactable",
    };
    EXPECT_TRUE(unboundKeysAre("UI/PurchaseWindowUI", purchaseWindowKeys));
    EXPECT_EQ(window().selectedAmount(), 2);
    EXPECT_EQ(window().add("limitText").getProperty(BinderProperty::state).toText(), "Account");
    pressBuy();
    ASSERT_TRUE(answer.isSuccess());
    EXPECT_EQ(answer.value(), 2);
}

TEST_F(ShopScreenTest, ThePickerOfAnUnlimitedProductFollowsTheSettingAndScalesThePrice) {
    give({"currency(hardCurrency,70)"});
    ask("bulk", 20);
    EXPECT_EQ(window().selectedAmount(), 7);
    EXPECT_EQ(window().add("paymentState").getProperty(BinderProperty::value).toText(), "70");
    give({"currency(hardCurrency,1000)"});
    ask("bulk", 20);
    EXPECT_EQ(window().selectedAmount(), 10);
}

TEST_F(ShopScreenTest, AnAmountThatThePlayerCanNoLongerPayForIsRefusedAndTheWindowStaysOpen) {
    give({"currency(hardCurrency,70)"});
    Future<int> answer = ask("bulk", 20);
    EXPECT_EQ(window().selectedAmount(), 7);
    ASSERT_TRUE(ShopController::instance().currencyBuy("bulk", 3).isSuccess()); // elsewhere, while it is open
    {
        LogCapture log; // the shortfall is the error handler's to show
        pressBuy();
    }
    EXPECT_TRUE(window().hasPendingRequest());
    EXPECT_FALSE(answer.isCompleted());
}

TEST_F(ShopScreenTest, AWindowClosedOrReplacedAnswersNothingAndAnUnaffordableOneStaysOpen) {
    Future<int> first = ask("single");
    EXPECT_EQ(window().add("buyButton").getProperty(BinderProperty::state).toText(), "inactive");
    {
        LogCapture log; // the shortfall is the error handler's to show
        pressBuy();
    }
    EXPECT_TRUE(window().hasPendingRequest());
    const Future<int> second = ask("gift");
    EXPECT_TRUE(first.isFailure());
    EXPECT_FALSE(window().canSelectQuantity());
    pressBuy();
    ASSERT_TRUE(second.isSuccess());
    EXPECT_EQ(second.value(), 1);

    const Future<int> closed = ask("gift");
    window().onClickClose();
    EXPECT_TRUE(closed.isFailure());
}

TEST_F(ShopScreenTest, ATapOnBuyWhileTheAnsweredWindowFadesOutAsksNothingMore) {
    give({"currency(hardCurrency,10)"});
    const Future<int> answer = ask("single");
    pressBuy();
    ASSERT_TRUE(answer.isSuccess());
    ASSERT_TRUE(ShopController::instance().currencyBuy("single", answer.value()).isSuccess()); // now sold out
    LogCapture log;
    pressBuy(); // the same finger again, before the window is gone
    runSeconds(0.5);
    EXPECT_THAT(log.problems(), testing::IsEmpty());
    EXPECT_EQ(owned("softCurrency"), 5);
}

// A gift of the day already taken reads as spent, grey and waiting for the next day under the card's sold-out mark,
// and the day's reset brings its price back as it was.
TEST_F(ShopScreenTest, AFreePriceReadsAsSpentOnceTheDaysGiftIsTakenAndComesBackWithTheDay) {
    give({"currency(allowance,1)"});
    openOn(ShopUI::Type::Gem);
    runSeconds(0.5);
    const auto price = [this] {
        runFrames();
        std::string shown;
        for (const Engine::SceneObject* face : shownNamed("Free")) {
            if (!face->activeInHierarchy())
                continue;
            if (face->findDescendant("Grey")->getComponent<Engine::Image>()->enabled())
                shown += "grey ";
            // The face of each state names its text.
            for (const auto& [state, text] : {std::pair("active", "Free"), std::pair("inactive", "Tomorrow")}) {
                if (const Engine::SceneObject* side = face->findDescendant(state); side && side->activeInHierarchy())
                    shown += text;
            }
        }
        return shown;
    };
    const auto isSoldOut = [] {
        return std::ranges::any_of(shownNamed("soldOut"),
                                   [](const Engine::SceneObject* mark) { return mark->activeInHierarchy(); });
    };
    EXPECT_EQ(price(), "Free");
    EXPECT_FALSE(isSoldOut());
    ASSERT_TRUE(ShopController::instance().currencyBuy("gift", 1).isSuccess());
    EXPECT_EQ(price(), "grey Tomorrow");
    EXPECT_TRUE(isSoldOut());
    InventoryController::instance().dailyResetStackables();
    EXPECT_EQ(price(), "Free");
    EXPECT_FALSE(isSoldOut());
}

TEST_F(ShopScreenTest, AFreeProductIsLitOnlyWhileItsDailyAllowanceLasts) {
    const NoticePath dot =
        NotificationPath::getProductNotificationPath(*ShopController::instance().tryGetProduct("gift")->productInfo);
    const auto count = [&dot] { return NotificationController::instance().getNoticeCount(dot); };
    EXPECT_EQ(count(), 0);
    give({"currency(allowance,1)"});
    EXPECT_EQ(count(), 1);
    EXPECT_TRUE(ShopController::instance().currencyBuy("gift", 1).isSuccess());
    EXPECT_EQ(owned("softCurrency"), 100);
    EXPECT_EQ(count(), 0);

    LogCapture log; // the spent allowance is the error handler's to tell
    ShopUI::ProductElement::purchase("gift");
    runFrames();
    EXPECT_FALSE(window().hasPendingRequest());
    EXPECT_EQ(LimitedProductHelper::quotePurchase(*ShopController::instance().tryGetProduct("gift"), 1).refusal,
              "MAXIMUM_BUY_LIMIT_REACHED");
}

// The arrows step onto products that are not on sale as well: such a card shows its own price, greyed under the lock,
// and not the price of the card shown before.
TEST_F(ShopScreenTest, ACardOfAProductNotOnSaleShowsItsOwnPriceUnderTheLock) {
    give({"currency(hardCurrency,100)"});
    ShopUI::ProductElement card;
    const auto price = [&card] { return card.add("button").getProperty(BinderProperty::value).toText(); };
    const auto state = [&card] { return card.add("button").getProperty(BinderProperty::state).toText(); };
    card.setProduct(*ShopController::instance().tryGetProduct("a"));
    EXPECT_EQ(price(), "10");
    EXPECT_EQ(state(), "active");
    card.setProduct(*ShopController::instance().tryGetProduct("dear"));
    EXPECT_EQ(price(), "50");
    EXPECT_EQ(state(), "inactive") << "it cannot be bought, whatever the player holds";
    EXPECT_TRUE(isShown(card.add("button"), "buttonLock"));
}

/// A signed-in player's cloud that answers only when told to.
class SlowCloud final : public ICloudSaveBridge, public ICloudSignIn {
public:
    Future<CloudPlayerSaveResult> savePlayerData(const CloudPlayerSaveRequest&) override { return saved.future(); }
    Future<CloudPlayerSaveFetchResult> fetchPlayerData() override { return fetched.future(); }
    bool isCloudReady(ErrorPtr& exception) override {
        exception = {};
        return true;
    }
    bool isBackEndLoggedIn() override { return true; }
    std::string signedInPlayerId() const override { return "player-1"; }

    Promise<CloudPlayerSaveResult> saved;
    Promise<CloudPlayerSaveFetchResult> fetched;
};

// The rewards of a purchase wait for the save that follows it; on a slow server the small overlay stays up meanwhile,
// and goes before the rewards show.
TEST_F(ShopScreenTest, TheOverlayCoversTheSaveAfterABuyUntilTheRewardsShow) {
    const auto cloud = std::make_shared<SlowCloud>();
    PlayerSaveService::instance().setCloudServices(cloud, cloud);
    give({"currency(hardCurrency,10)"});
    ShopUI::ProductElement::purchase("single");
    runFrames();
    pressBuy();
    runSeconds(5);
    EXPECT_EQ(owned("softCurrency"), 5);
    EXPECT_TRUE(MiniLoadingUI::instance().enabled()) << "the save is still on its way";
    EXPECT_TRUE(notices->shown.empty());

    LogCapture log; // the save that fails is logged by the save
    cloud->fetched.reject("the cloud is down");
    runSeconds(1);
    EXPECT_FALSE(MiniLoadingUI::instance().enabled());
    EXPECT_EQ(notices->shown.size(), 1U) << "what was bought is the player's, saved or not";
}

} // namespace
} // namespace Kelvo::Marchfall::UI
