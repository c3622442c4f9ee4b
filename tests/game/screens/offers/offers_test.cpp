/*
 * Checks the limited offers and the month cards from unlock to purchase, expiry and restart,
 * against tables written out below. Unlocking a package queues it for the offer popup, which comes
 * up at a later frame and shows the offer that expires first; buying runs through the popup's own
 * button or the purchase window. The tests look at the popup stack, at the properties the panels
 * set, at owned currency and at the log. Because popups open and purchases finish over several
 * frames, most steps run frames or seconds before the result is read.
 */
#include "core/futures/future.h"
#include "core/lifetime.h"
#include "framework/economy/reward_dispatcher.h"
#include "framework/panels/loading_ui.h"
#include "framework/player_data/cloud_fetch_result.h"
#include "framework/player_data/cloud_save_result.h"
#include "framework/player_data/player_save_service.h"
#include "framework/player_data/user_data.h"
#include "framework/shop/popup_package_controller.h"
#include "framework/shop/shop_controller.h"
#include "framework/subscription/subscription_controller.h"
#include "framework/tables/records/product_info.h"
#include "framework/tutorial/tutorial_controller.h"
#include "game/features/shop/new_indicator_controller.h"
#include "game/features/support/features_test.h"
#include "game/info/support/shipped_tables.h"
#include "game/screens/offers/month_card_ui.h"
#include "game/screens/offers/popup_bundle_ui.h"
#include "game/screens/shop/purchase_window_ui.h"
#include "game/screens/support/recording_links.h"
#include "game/screens/support/view_keys.h"
#include "game/screens/widgets/result_popups.h"
#include "ui/core/scope.h"
#include "ui/panels/ui_root.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace Kelvo::Marchfall::UI {
namespace {

using testing::ElementsAre;

// Three products cost one token, which a watched video gives, and differ in how often they sell.
// The packages last 10, 60 and 30 minutes, so their order by expiry is not the order of the rows.
// Two packages are deliberately unfit: ghost names a product without a row, and priced costs hard
// currency. Of the month cards only a and b can be listed; the others are hidden, lack a template
// path or lack a subscription. Card b has the lower product index although it comes second.
constexpr const char* offerTables = R"yaml(
CurrencyInfo:
  - {templateId: hardCurrency}
  - {templateId: softCurrency}
  - {templateId: token, extraData: {hidden: "true"}}
AdvertisementInfo: [{advertisementId: video, rewards: ["currency(token,1)"]}]
ProductInfo:
  - {productId: once, maxBuy: 1, costs: ["currency(token,1)"], rewards: ["currency(softCurrency,5)"],
     extraData: {advertisementId: video}}
  - {productId: later, maxBuy: 1, costs: ["currency(token,1)"], rewards: ["currency(softCurrency,5)"],
     extraData: {advertisementId: video}}
  - {productId: thrice, maxBuy: 3, costs: ["currency(token,1)"], rewards: ["currency(softCurrency,5)"],
     extraData: {advertisementId: video}}
  - {productId: cardA, index: 2, costs: ["currency(hardCurrency,10)"], rewards: ["subscription(passA,600)"],
     displayName: A, extraData: {templatePath: UI/MonthCardUI/GoldCard, hotTag: "true", plainTag: "0"}}
  - {productId: cardB, index: 1, costs: ["currency(hardCurrency,10)"], rewards: ["subscription(passB,600)"],
     displayName: B, extraData: {templatePath: UI/MonthCardUI/GoldCard}}
  - {productId: cardHidden, costs: ["currency(hardCurrency,10)"], extraData: {templatePath: UI/MonthCardUI/GoldCard}}
  - {productId: cardBare, costs: ["currency(hardCurrency,10)"]}
PopupPackageInfo:
  - {popupId: soon, productId: once, durationMinutes: 10, extraData: {popupTitle: Soon}}
  - {popupId: late, productId: later, durationMinutes: 60, extraData: {popupTitle: Late}}
  - {popupId: many, productId: thrice, durationMinutes: 30, maxBuy: 3, extraData: {popupTitle: Many}}
  - {popupId: ghost, productId: gone, durationMinutes: 5}
  - {popupId: priced, productId: cardB, durationMinutes: 5, extraData: {popupTitle: " ", popupGreetings: ""}}
MonthCardInfo:
  - {monthCardId: a, productId: cardA, subscriptionId: passA, dailyRewards: ["currency(softCurrency,7)"]}
  - {monthCardId: b, productId: cardB, subscriptionId: passB}
  - {monthCardId: hidden, productId: cardHidden, subscriptionId: passH, hidden: true}
  - {monthCardId: bare, productId: cardBare, subscriptionId: passX}
  - {monthCardId: unsubscribed, productId: cardA}
)yaml";

// Brings up the tables, the shop features and the panels, and records reward notices so that they
// can be counted. The helpers hide the waiting that a tap or a purchase needs, and read the
// popup's properties directly, which works whether or not its view is loaded.
class OffersTest : public FeaturesTest {
protected:
    OffersTest() {
        // The tables and settings go in before the controllers, the panels and the log-in that
        // follow.
        installTables(offerTables);
        addSettings({{"dailyResetStackables", ""}, {"purchaseWindowMaxBuyAmount", "10"}});
        useControllers<NewIndicatorController, PopupPackageController>();
        useGameViews(registry());
        UIRoot::instance().attachUI("LocalUI/MiniLoadingUI", MiniLoadingUI::instance());
        UIRoot::instance().attachUI("UI/PopupBundleUI", PopupBundleUI::instance());
        UIRoot::instance().attachUI("UI/AllBundlePopupUI", AllBundlePopupUI::instance());
        UIRoot::instance().attachUI("UI/PurchaseWindowUI", PurchaseWindowUI::instance());
        logIn();
        // As in the game, the cards are made once the shop has its products.
        UIRoot::instance().attachUI("UI/MonthCardUI", MonthCardUI::instance());
        UIRoot::instance().attachUI("UI/MonthCardPromotionUI", MonthCardPromotionUI::instance());
        // Reward notices go to a recorder from here on, so a test can tell how many were shown.
        RewardDispatcher::setNoticePresenter(notices);
    }

    static PopupBundleUI& popup() { return PopupBundleUI::instance(); }
    // Looks the row up by its id, which must be in the table, and unlocks it. The popup does not
    // open within this call; frames have to run first.
    static void unlock(const std::string& popupId) {
        PopupPackageController::instance().unlockPopupPackage(PopupPackageInfo::manager().at(popupId));
    }
    // Tells whether the panel is anywhere on the stack, so it also holds for one that another
    // popup covers.
    static bool isOpen(const PopupPanelElement& panel) {
        const auto& stack = PopupPanelElement::popupUIStack();
        return std::ranges::find(stack, &panel) != stack.end();
    }
    static std::string title() { return popup().getProperty("title").toText(); }
    // The popup object exists from the start, while its view is found only once it has been
    // loaded. The two have to be told apart in the tests about loading.
    static bool hasView() { return UIRoot::instance().findPanel("UI/PopupBundleUI") != nullptr; }
    // Runs frames after the tap, so that what it sets off, such as the next offer moving up, is
    // there when the caller looks. An empty path taps the element itself.
    void click(UIElement& element, std::string_view path) {
        invoke(element.add(path), BinderProperty::leftClickCallback);
        runFrames();
    }
    /// Pays with a watched video's token, so that the button buys at once.
    void buyShown() {
        // One token is the price of each offer that is sold for tokens. The frames let the button
        // take up the new balance before it is tapped, and the seconds afterwards let the purchase
        // finish.
        give({"currency(token,1)"});
        runFrames();
        click(popup(), "buyButton");
        runSeconds(3);
    }
    // Lists the ids in the order in which the popup pages through them.
    static std::vector<std::string> rows() {
        std::vector<std::string> ids;
        for (const PopupPackageInfo* row : *popup().packageRows())
            ids.push_back(row->popupId);
        return ids;
    }
    /// Pays for card A through its purchase window.
    std::shared_ptr<UIElement> buyCardA() {
        // Card A is the last one, since the cards are listed as B, A.
        const auto card = MonthCardUI::instance().shownCards().items().back().second;
        // Exactly the price of the card, so nothing is left over for a second purchase.
        give({"currency(hardCurrency,10)"});
        click(*card, "");
        click(PurchaseWindowUI::instance(), "buyButton");
        runSeconds(3);
        return card;
    }
    static std::vector<std::string> cardNames() {
        std::vector<std::string> names;
        for (const auto& [path, card] : MonthCardUI::instance().shownCards().items())
            names.push_back(card->getProperty("displayName").toText());
        return names;
    }

    // Made before the constructor's body runs, as a default member initialiser, so the recorder
    // handed over there already exists. It is shared, which lets the test keep reading it.
    std::shared_ptr<RecordingNotices> notices = std::make_shared<RecordingNotices>();
};

// The longer offer is unlocked first, so Soon can come up first only through its expiry, 10
// minutes against 60. Closing one offer moves the open popup on to the next, and only the last
// close takes it off the stack.
TEST_F(OffersTest, OffersUnlockedTogetherAreShownFirstToExpireFirstAndClosedOneByOne) {
    unlock("late");
    unlock("soon");
    runFrames();
    EXPECT_EQ(title(), "Soon");
    runSeconds(0.5);
    const std::vector<std::string> popupBundleKeys = {
        "PopupBundleUI/Stage/Window/Rewards/List/ItemTile: description",
        "PopupBundleUI/Stage/Window/Rewards/List/ItemTile: displayName",
        "PopupBundleUI/Stage/Window/Rewards/List/ItemTile: fullAmount.enable",
        "PopupBundleUI/Stage/Window/Rewards/List/ItemTile: fullAmount.value",
        "PopupBundleUI/Stage/Window/Rewards/List/ItemTile: selectElement",
        "PopupBundleUI: buyButton.current",
        "PopupBundleUI: buyButton.max",
        "PopupBundleUI: state",
        "PopupBundleUI: timer.enable",
    };
    EXPECT_TRUE(unboundKeysAre("UI/PopupBundleUI", popupBundleKeys));
    click(popup(), "closeButton");
    EXPECT_EQ(title(), "Late");
    EXPECT_TRUE(isOpen(popup()));
    click(popup(), "closeButton");
    EXPECT_FALSE(isOpen(popup()));
}

TEST_F(OffersTest, OffersComeUpAtTheNextStepUnderAPopupAskedForThen) {
    // Loaded ahead, so that the two rounds differ only in whether the offer popup already has its
    // view.
    UIRoot::instance().loadPanel("UI/AllBundlePopupUI", false);
    runFrames();
    // Declared outside the loop, so it outlasts the requests of both rounds.
    Lifetime asked;
    // The first round loads the popup's view, which begins with the unlock; the second finds it there.
    for (const bool viewBefore : {false, true}) {
        SCOPED_TRACE(viewBefore ? "with its view" : "without a view yet");
        ASSERT_EQ(hasView(), viewBefore);
        unlock("late");
        unlock("soon");
        // Asked for in the same frame as the unlocks, after them. It must still end up above the
        // offers, even when their popup has to load a view first.
        ResultPopups::inquireAtNextStep(asked, [] { AllBundlePopupUI::instance().inquire(popup().packageRows()); });
        EXPECT_FALSE(isOpen(popup())) << "not in the frame of the unlocks";
        runFrames();
        // Bottom to top: the offers lie under the list that was asked for.
        const std::vector<PopupPanelElement*> stacked = {&popup(), &AllBundlePopupUI::instance()};
        EXPECT_EQ(PopupPanelElement::popupUIStack(), stacked);
        EXPECT_EQ(title(), "Soon");
        // The list goes first because it is in front; then it takes one close for each of the two
        // offers, which leaves the stack clear for the second round.
        click(AllBundlePopupUI::instance(), "closeButton");
        click(popup(), "closeButton");
        click(popup(), "closeButton");
        EXPECT_FALSE(isOpen(popup()));
    }
}

// No frame runs between the unlock and the change of state, so the offer is still waiting when the
// game leaves. Even half a second later it must not have opened over the restart.
TEST_F(OffersTest, AnOfferWaitingWhenTheGameLeavesForARestartDoesNotComeUp) {
    unlock("soon");
    enterState(GameStateID::RestartGame);
    runSeconds(0.5);
    EXPECT_FALSE(isOpen(popup()));
    EXPECT_FALSE(popup().enabled());
}

// Separates preparing the view from showing it. Nothing is loaded during the tutorial or within
// ten frames of its end; two seconds later the view is there, but its scene object is inactive and
// the popup is not on the stack.
TEST_F(OffersTest, TheViewIsMadeHiddenAMomentAfterTheOpeningTutorialEnds) {
    popup().prepareViewWhenOffersCome();
    runSeconds(2);
    EXPECT_FALSE(hasView()) << "no offer comes during the tutorial";
    TutorialController::instance().resolveTutorialFinishedPromise(TutorialTypes::MainTutorial);
    runFrames(10);
    EXPECT_FALSE(hasView()) << "the tutorial's last screens go first";
    runSeconds(2);
    ASSERT_TRUE(hasView());
    EXPECT_FALSE(UIRoot::instance().findPanel("UI/PopupBundleUI")->sceneObject().activeSelf());
    EXPECT_FALSE(isOpen(popup()));
}

// Closing the offers does not end them: both stay active, which is why the popup can be opened
// again by hand and lead on to the list.
TEST_F(OffersTest, TheListOfEveryOfferShowsOverItsTemplate) {
    unlock("late");
    unlock("soon");
    click(popup(), "closeButton");
    click(popup(), "closeButton");
    popup().manualInquire();
    click(popup(), "packageListButton");
    runSeconds(0.5);
    ASSERT_TRUE(isOpen(AllBundlePopupUI::instance()));
    const std::vector<std::string> allBundleKeys = {
        "AllBundlePopupUI/Stage/Window/List/Content/OfferRow/Rewards/ItemTile: description",
        "AllBundlePopupUI/Stage/Window/List/Content/OfferRow/Rewards/ItemTile: displayName",
        "AllBundlePopupUI/Stage/Window/List/Content/OfferRow/Rewards/ItemTile: fullAmount.enable",
        "AllBundlePopupUI/Stage/Window/List/Content/OfferRow/Rewards/ItemTile: fullAmount.value",
        "AllBundlePopupUI/Stage/Window/List/Content/OfferRow/Rewards/ItemTile: selectElement",
        "AllBundlePopupUI/Stage/Window/List/Content/OfferRow: buyButton.current",
        "AllBundlePopupUI/Stage/Window/List/Content/OfferRow: buyButton.max",
        "AllBundlePopupUI/Stage/Window/List/Content/OfferRow: state",
    };
    EXPECT_TRUE(unboundKeysAre("UI/AllBundlePopupUI", allBundleKeys));
}

// Goes through the two unfit packages, one without a product and one priced in hard currency. Each
// lasts 5 minutes, less than the 10 of the offer on show, so it takes that offer's place and must
// clear the title, the greetings and the purchase behind the button.
TEST_F(OffersTest, AnOfferThatCannotBeBoughtHereKeepsNothingOfTheOfferShownBefore) {
    for (const char* broken : {"ghost", "priced"}) {
        SCOPED_TRACE(broken);
        unlock("soon");
        runFrames();
        ASSERT_EQ(title(), "Soon");
        // The table gives this offer no greetings, so they are set by hand; without them a
        // leftover could not be noticed.
        popup().add("banner").setProperty("greetings", "Welcome");
        unlock(broken); // it expires first, so it is shown at once
        runFrames();
        EXPECT_EQ(title(), "");
        EXPECT_EQ(popup().add("banner").getProperty("greetings").toText(), "");
        // Enough to pay for either the earlier offer or card B, so a wrong purchase would go
        // through and show up below, and not fail for lack of money.
        give({"currency(token,1)", "currency(hardCurrency,10)"});
        click(popup(), "buyButton");
        runSeconds(3);
        EXPECT_EQ(owned("softCurrency"), 0) << "the tap bought the offer shown before";
        EXPECT_FALSE(SubscriptionController::instance().isActive("passB"));
        EXPECT_EQ(popup().add("buyButton").getProperty(BinderProperty::interactable).toText(), "False");
        // The first close takes away the unfit offer, the second the one that was shown before it.
        click(popup(), "closeButton");
        click(popup(), "closeButton");
    }
    // One error for each round, in the order of the loop, and nothing else.
    EXPECT_THAT(log.errors, ElementsAre("Product id not found", "not expecting Gem as payment"));
    log.clear();
}

// Follows the list as purchases shorten it. The first purchase sells out an offer with a limit of
// 1; the next three use up the one with a limit of 3. Four purchases at 5 soft currency each make
// the 20 at the end.
TEST_F(OffersTest, TheHomeButtonPagesThroughActiveOffersAndDropsThoseBoughtUp) {
    popup().manualInquire(); // none active: nothing opens
    EXPECT_FALSE(isOpen(popup()));

    unlock("many");
    unlock("soon");
    click(popup(), "closeButton");
    click(popup(), "closeButton");
    popup().manualInquire();
    EXPECT_THAT(rows(), ElementsAre("soon", "many"));
    EXPECT_EQ(title(), "Soon");

    buyShown(); // sold out: the offer leaves, and the popup shows the next at the same place
    EXPECT_THAT(rows(), ElementsAre("many"));
    EXPECT_EQ(title(), "Many");
    buyShown(); // purchases left: it stays, and so does its time
    EXPECT_THAT(rows(), ElementsAre("many"));
    // One of three purchases is made, so 2 are left.
    EXPECT_EQ(popup().add("buyButton").getProperty("current").toText(), "2");
    // The package must still be active once, neither ended nor unlocked a second time by the
    // purchase.
    EXPECT_EQ(PopupPackageController::instance().activePopups()->count(), 1);
    EXPECT_THAT(log.warnings, testing::Not(testing::Contains("Popup package probably expired")));
    buyShown();
    buyShown();
    EXPECT_TRUE(rows().empty());
    EXPECT_FALSE(isOpen(popup()));
    EXPECT_EQ(owned("softCurrency"), 20);
}

TEST_F(OffersTest, AnOfferBoughtUpTakesNoSecondTapWhileThePopupClosesOrMovesOn) {
    unlock("soon");
    click(popup(), "closeButton");
    popup().manualInquire();
    give({"currency(token,2)"}); // a second video's token too, which must not make the button a buyer again
    runFrames();
    click(popup(), "buyButton");
    // The list empties right after the tap, while the popup is still on its way out. A second
    // token is in hand, so it is the sold-out offer that has to keep the button from taking
    // presses, not a lack of money.
    EXPECT_TRUE(rows().empty());
    EXPECT_FALSE(takesPresses(popup(), "buyButton")) << "the popup still closes, and the offer is sold out";
    runSeconds(3);

    unlock("late"); // the popup shows it of itself, and its button buys again
    runSeconds(1);
    EXPECT_EQ(title(), "Late");
    EXPECT_TRUE(takesPresses(popup(), "buyButton"));
}

// Sorted by product index, B with 1 before A with 2, although the table lists A first. The hidden
// card, the one without a template path and the one without a subscription are left out.
TEST_F(OffersTest, OnlyOfferedCardsAreListedInTheOrderOfTheirProducts) {
    EXPECT_THAT(cardNames(), ElementsAre("B", "A"));
    MonthCardUI::instance().showPanel();
    runSeconds(0.5);
    const std::vector<std::string> monthCardKeys = {
        "MonthCardUI/Page/Board/Scroll/Content/GoldCard/Daily/dailyRewardList/ItemTile: description",
        "MonthCardUI/Page/Board/Scroll/Content/GoldCard/Daily/dailyRewardList/ItemTile: displayName",
        "MonthCardUI/Page/Board/Scroll/Content/GoldCard/Daily/dailyRewardList/ItemTile: fullAmount.enable",
        "MonthCardUI/Page/Board/Scroll/Content/GoldCard/Daily/dailyRewardList/ItemTile: fullAmount.value",
        "MonthCardUI/Page/Board/Scroll/Content/GoldCard/Daily/dailyRewardList/ItemTile: selectElement",
        "MonthCardUI/Page/Board/Scroll/Content/GoldCard: timer.enable",
    };
    EXPECT_TRUE(unboundKeysAre("UI/MonthCardUI", monthCardKeys));
    // The path is that of the card's template, which both cards share, so it cannot tell them
    // apart; the position does.
    const auto [path, cardA] = MonthCardUI::instance().shownCards().items().back();
    EXPECT_EQ(path, "UI/MonthCardUI/GoldCard");
    EXPECT_EQ(cardA->getProperty(BinderProperty::state).toText(), "normal");
    EXPECT_EQ(cardA->getProperty(BinderProperty::value).toText(), "10");

    // A hidden card and an unknown id are both turned down without opening the promotion, while a
    // listed card opens it.
    MonthCardPromotionUI::instance().inquire("hidden");
    MonthCardPromotionUI::instance().inquire("nothing");
    EXPECT_FALSE(isOpen(MonthCardPromotionUI::instance()));
    MonthCardPromotionUI::instance().inquire("b");
    runFrames();
    EXPECT_TRUE(isOpen(MonthCardPromotionUI::instance()));
    runSeconds(0.5);
    const std::vector<std::string> monthCardPromotionKeys = {
        "MonthCardPromotionUI/Stage/Window/Card/GoldCard: timer.enable",
    };
    EXPECT_TRUE(unboundKeysAre("UI/MonthCardPromotionUI", monthCardPromotionKeys));
}

// The shop empties and fills again over a soft restart; the cards hear their products come back while it announces
// them, and keep following them without subscribing in the middle of that.
TEST_F(OffersTest, ACardKeepsFollowingItsProductOverASoftRestart) {
    saveAndRestart();
    runFrames();
    // Taken after the restart, so it is the card that lives through the products coming back.
    const auto card = MonthCardUI::instance().shownCards().items().back().second;
    EXPECT_EQ(card->getProperty(BinderProperty::state).toText(), "normal");
    EXPECT_EQ(card->getProperty(BinderProperty::value).toText(), "10");
    EXPECT_THAT(log.warnings, testing::Not(testing::Contains(testing::HasSubstr("during event firing"))));
    // Buying is the proof that the card still follows its product: its state has to change from
    // normal to purchased without the card being fetched again.
    buyCardA();
    EXPECT_EQ(card->getProperty(BinderProperty::state).toText(), "purchased");
}

// Takes card A through its whole life. The purchase starts the subscription, switches the timer on
// and claims the daily rewards once; when the time has run out, the card is for sale again and the
// timer is off.
TEST_F(OffersTest, ABoughtCardRunsItsTimerMailsItsRewardsAndReturnsWhenItExpires) {
    const auto card = buyCardA();
    EXPECT_TRUE(SubscriptionController::instance().isActive("passA"));
    EXPECT_EQ(card->getProperty(BinderProperty::state).toText(), "purchased");
    EXPECT_EQ(card->add("timer").getProperty(BinderProperty::enable).toText(), "True");
    EXPECT_EQ(timesUsed("ClaimMonthCard-a-1"), 1);

    // Goes past the 600 that the product grants. The second that runs afterwards gives the card
    // time to notice the expiry.
    skipTime(TimeSpan::fromSeconds(700));
    runSeconds(1);
    EXPECT_EQ(card->getProperty(BinderProperty::state).toText(), "normal");
    EXPECT_EQ(card->add("timer").getProperty(BinderProperty::enable).toText(), "False");
}

/// A cloud that is ready for a signed-in player, and refuses every save.
class RefusingCloud final : public ICloudSaveBridge, public ICloudSignIn {
public:
    // Answers at once with a failed future, so a save is refused and not left waiting.
    Future<CloudPlayerSaveResult> savePlayerData(const CloudPlayerSaveRequest&) override {
        return futures::failure<CloudPlayerSaveResult>("the cloud is down");
    }
    Future<CloudPlayerSaveFetchResult> fetchPlayerData() override {
        return futures::failure<CloudPlayerSaveFetchResult>("the cloud is down");
    }
    // Reports ready and clears the exception, so that a save gets as far as being attempted and is
    // refused there, not skipped beforehand.
    bool isCloudReady(ErrorPtr& exception) override {
        exception = {};
        return true;
    }
    bool isBackEndLoggedIn() override { return true; }
    std::string signedInPlayerId() const override { return "player-1"; }
};

// The purchase happens on the player's side even though the save fails: the subscription runs and
// exactly one notice shows what was given.
TEST_F(OffersTest, ACardBoughtWhileTheCloudRefusesTheSaveStillShowsWhatItGave) {
    const auto cloud = std::make_shared<RefusingCloud>();
    // One object fills both roles, saving and signing in. It is put in after the fixture has
    // logged in, so only what follows meets the refusal.
    PlayerSaveService::instance().setCloudServices(cloud, cloud);
    buyCardA();
    EXPECT_TRUE(SubscriptionController::instance().isActive("passA"));
    EXPECT_EQ(notices->shown.size(), 1u);
    // However many refused saves are logged, no other kind of error may be among them.
    EXPECT_THAT(log.errors, testing::Each(testing::HasSubstr("the cloud is down")));
    log.clear();
}

} // namespace
} // namespace Kelvo::Marchfall::UI
