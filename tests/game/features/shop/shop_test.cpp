/*
 * Runs summons, purchases, subscriptions, popup offers, dynamic shops and energy refills against
 * small tables written here, and checks the currencies, refusals and stored records they leave. A
 * test adds the extra rows or settings it needs, then logs in, gives the player currency and acts
 * through the controllers. Refused actions are compared as text codes, often with a snapshot of
 * the records before and after to show that nothing moved. Several tests save and restart midway,
 * so what they check afterwards has to come back from storage. Time moves through a skipped clock,
 * so windows, cooldowns and expiries need no real waiting.
 */
#include "core/error_ptr.h"
#include "core/random.h"
#include "core/support/log_capture.h"
#include "core/time/date_time.h"
#include "core/views/views.h"
#include "framework/conditions/condition_factory.h"
#include "framework/economy/currency_item.h"
#include "framework/economy/inventory_controller.h"
#include "framework/energy/energy_controller.h"
#include "framework/gacha/gacha_controller.h"
#include "framework/player_data/persisted_records.h"
#include "framework/player_data/user_data.h"
#include "framework/services/service_manager.h"
#include "framework/shop/daily_product_helper.h"
#include "framework/shop/popup_package_controller.h"
#include "framework/shop/shop_controller.h"
#include "framework/statistics/statistics_controller.h"
#include "framework/subscription/subscription_controller.h"
#include "framework/tables/records/currency_info.h"
#include "framework/tables/records/dynamic_shop_info.h"
#include "framework/tables/records/gacha_info.h"
#include "framework/tables/records/level_table_info.h"
#include "framework/tables/records/product_info.h"
#include "framework/tables/records/timed_gacha_info.h"
#include "framework/tutorial/tutorial_controller.h"
#include "game/features/display/system_message_exception.h"
#include "game/features/features.h"
#include "game/features/gacha/gacha_util.h"
#include "game/features/shop/new_indicator_controller.h"
#include "game/features/shop/product_helper.h"
#include "game/features/shop/subscription_offers.h"
#include "game/features/support/features_test.h"
#include "game/info/shop_catalog_info.h"
#include "game/info/support/shipped_tables.h"
#include "game/stats/reward_drop_modifier.h"
#include "runtime/time/synchronized_time.h"

#include <gmock/gmock.h>

namespace Kelvo::Marchfall {
namespace {

using testing::Contains;
using testing::HasSubstr;
using testing::Not;

// The tests' expected numbers are worked out from these rows, so a change here moves them. At
// group level 1 the banner draws knights and archers 3 to 1, and at level 2 it draws 7
// softCurrency a roll. Its first roll option has two prices, tried in order, and its second exists
// to draw 100,000 at once. The sequel has no catalog and opens once hero is bought, and card has
// no cost.
constexpr const char* tables = R"yaml(
ClientDropPoolInfo:
  - dropPoolId: heroes
    dropInfo: [{portion: 3, value: "character(knight)"}, {portion: 1, value: "character(archer)"}]
  - {dropPoolId: gold, dropInfo: [{portion: 1, value: "currency(softCurrency,7)"}]}
GachaGroupInfo: [{groupId: heroes, levelTableId: summons}]
GachaInfo:
  - pageId: banner
    groupId: heroes
    dropPoolInfos: [{level: 1, dropPoolId: heroes}, {level: 2, dropPoolId: gold}]
    rollInfos:
      - {primaryCost: "currency(softCurrency,999)", secondaryCost: "currency(hardCurrency,10)", rollCount: 10}
      - {primaryCost: "currency(hardCurrency,1)", rollCount: 100000}
ProductInfo:
  - {productId: gold, catalogId: goods, cooldown: 3600, costs: ["currency(hardCurrency,100)"],
     rewards: ["currency(softCurrency,10)"]}
  - {productId: hero, catalogId: goods, maxBuy: 1, rewards: ["character(knight)"], extraData: {newTag: "true"}}
  - {productId: sequel, condition: "PurchasedProduct(hero,1)", extraData: {newTag: "true"}}
  - {productId: card, rewards: ["subscription(subscription-monthCardExtraGold-0.5,600)"]}
  - {productId: pack, maxBuy: 3, costs: ["currency(hardCurrency,1)"], rewards: ["currency(softCurrency,1)"]}
  - {productId: pair, costs: ["currency(hardCurrency,2)", "currency(softCurrency,3)"]}
PopupPackageInfo:
  - {popupId: deal, productId: card, triggers: ["StateChangedTo(UI_Shop)"], durationMinutes: 30, cooldownMinutes: 60}
  - {popupId: star, productId: card, triggers: ["Statistics_UseFeature(Star-*)"], durationMinutes: 30,
     cooldownMinutes: 60}
)yaml";

// Logging in is left to each test, unlike a fixture that does it in its constructor, because many
// tests must first add rows or settings, or log in with stored records of their own.
class ShopTest : public FeaturesTest {
protected:
    // The level table asks 10 exp for level 2, which is the last level as it names no further exp.
    // One ten-roll summon is therefore enough to take the heroes group from level 1 to level 2,
    // which several tests count on.
    ShopTest() {
        installTables(tables);
        addRows<LevelTableInfo>({{.levelId = "summons",
                                  .levelingMethod = "exp",
                                  .levelInfos = {{.level = 1, .expToNextLevel = 10}, {.level = 2}}}});
        useControllers<NewIndicatorController, PopupPackageController>();
    }

    // Gives the refusal code held in a future's exception. A future that succeeded gives an empty
    // string, which the daily product test relies on when it compares allowed purchases with an
    // empty refusal.
    template <class T>
    std::string failureOf(const Future<T>& outcome) {
        return refusalOf(outcome.exception());
    }
    // Skips the clock and then runs a tenth of a second of frames, so that whatever is updated by
    // frames sees the new time before the test looks at it.
    void pass(double seconds) {
        skipTime(TimeSpan::fromSeconds(seconds));
        runSeconds(0.1);
    }
    static ShopController& shop() { return ShopController::instance(); }
    static GachaController& gacha() { return GachaController::instance(); }
};

// With 25 hardCurrency the 999 softCurrency price is out of reach, so both summons pay the second
// price of 10 and leave 5. The first draws characters at level 1 and lifts the group to level 2.
// The second then draws from the gold pool: 10 rolls of 7 make 70.
TEST_F(ShopTest, ASummonPaysTheFirstAffordablePriceAndLevelsItsGroup) {
    logIn();
    // A refused summon must leave the stored records exactly as they were, not just the
    // currencies.
    const Json before = records();
    EXPECT_EQ(failureOf(gacha().gacha("banner", 0)), "NOT_ENOUGH_COSTS");
    EXPECT_EQ(records(), before);

    give({"currency(hardCurrency,25)"});
    // The objective is made while the group is still at level 1, so its completion has to come
    // from the summon that follows.
    const auto objective = ConditionFactory::makeObjective("GachaLevel(heroes,2)");
    const GachaUtil::Outcome outcome = GachaUtil::gacha("banner", 0).value();
    EXPECT_EQ(outcome.rewards.count(), 10);
    // The pool holds just two characters, so ten rewards bring at most two new ids. Comparing with
    // the gallery's count keeps the check true whichever of them the random rolls gave.
    EXPECT_EQ(std::ssize(outcome.newCharacterIds), gallery().characterMap()->count());
    EXPECT_TRUE(objective->isCompleted());

    // The restart shows that the group's level is stored. Were it lost, the next summon would draw
    // characters again and the player would end with no softCurrency.
    saveAndRestart();
    gacha().gacha("banner", 0);
    EXPECT_EQ(owned("softCurrency"), 70);
    EXPECT_EQ(owned("hardCurrency"), 5);
    EXPECT_EQ(timesUsed("Gacha-heroes-banner"), 20);
}

TEST_F(ShopTest, ASummonsQuoteNamesThePriceItWouldPayOrWhyNot) {
    // The page is hidden and has no timed row to open it, so it stays out of its window for the
    // whole test.
    addRows<GachaInfo>({{.pageId = "festival",
                         .rollInfos = {{.primaryCost = "currency(hardCurrency,1)", .rollCount = 1}},
                         .groupId = "heroes",
                         .hidden = true}});
    logIn();
    // Flattens a quote into one comparable value: the encoded prices joined together, the refusal
    // code, and whether the refusal is one that counts as a sanity failure.
    const auto quoted = [](const std::string& pageId, int index) {
        const Quote quote = gacha().quoteGacha(pageId, index);
        std::string prices;
        for (const StackableItemPtr& cost : quote.costs)
            prices += StackableItem::encode(*cost);
        return std::tuple(prices, quote.refusal, quote.isSanityFailure);
    };
    // An unknown page, an index past the banner's two roll options and a negative index are all
    // answered alike, with no price.
    const std::tuple<std::string, std::string, bool> none = {"", "NOT_FOUND", true};
    EXPECT_EQ(quoted("unknown", 0), none);
    EXPECT_EQ(quoted("banner", 2), none);
    EXPECT_EQ(quoted("banner", -1), none);
    // Short of every price, the quote names the last one tried, as the refusal's message does.
    EXPECT_EQ(quoted("banner", 0), std::tuple("currency(hardCurrency,10)", "NOT_ENOUGH_COSTS", false));
    EXPECT_EQ(failureOf(gacha().gacha("banner", 0)), "NOT_ENOUGH_COSTS");

    give({"currency(hardCurrency,10)"});
    EXPECT_EQ(quoted("banner", 0), std::tuple("currency(hardCurrency,10)", "", false));
    // The player can now pay either price, and the quote moves to the first one listed.
    give({"currency(softCurrency,999)"});
    EXPECT_EQ(quoted("banner", 0), std::tuple("currency(softCurrency,999)", "", false));
    // A page out of its window is refused even when the player can pay.
    EXPECT_EQ(quoted("festival", 0), std::tuple("currency(hardCurrency,1)", "CONDITION_FAILED", false));
    // The summon itself must refuse for the same reason as its quote, and take nothing though the
    // price of 1 is in hand.
    const Json before = records();
    EXPECT_EQ(failureOf(gacha().gacha("festival", 0)), "CONDITION_FAILED");
    EXPECT_EQ(records(), before);
}

TEST_F(ShopTest, ASummonGroupOpensOnceItsConditionIsMet) {
    addRows<GachaGroupInfo>({{.groupId = "pets", .condition = "GachaLevel(heroes,2)"}});
    logIn();
    EXPECT_TRUE(GachaController::isGroupUnlocked("heroes")); // it has no condition
    EXPECT_FALSE(GachaController::isGroupUnlocked("pets"));
    give({"currency(hardCurrency,10)"});
    // Ten rolls bring heroes to level 2, which is the condition on pets.
    GachaUtil::gacha("banner", 0).value();
    EXPECT_TRUE(GachaController::isGroupUnlocked("pets"));
}

// Knights have 3 of the 4 parts, so 75,000 of 100,000 rolls are expected. The standard deviation
// is about 137, which leaves the margin of 600 more than four deviations wide. The result also
// shows that the whole batch draws from the level 1 pool, although it has far more rolls than the
// group needs to reach level 2.
TEST_F(ShopTest, SummonsFollowThePoolsWeights) {
    logIn();
    // A fixed seed makes the draw repeatable, so the check cannot fail now and then by chance.
    Random::instance().seed(7);
    // Asks the service directly rather than the controller; the player has been given no currency
    // here.
    const GachaResult result = ServiceManager::getService<IGachaService>()->gacha("banner", 1).value();
    EXPECT_EQ(result.rollCount, 100'000);
    EXPECT_NEAR(std::ranges::count(result.rewards, "knight", &GameItem::templateId), 75'000, 600);
}

TEST_F(ShopTest, AHiddenPageShowsOnlyInItsWindow) {
    addRows<GachaInfo>({{.pageId = "festival", .groupId = "heroes", .hidden = true}});
    const DateTime start = DateTime::utcNow() + TimeSpan::fromHours(1);
    // The window runs from one hour to two hours after the start of the test.
    installRows<TimedGachaInfo>(
        {{.id = "week", .pageId = "festival", .startTime = start, .expiryTime = start + TimeSpan::fromHours(1)}});
    logIn();
    // The list is fetched once and read three times, so it has to follow the window by itself.
    const auto pages = gacha().sortedVisibleGachaGroups()->at("heroes");
    // The looks fall at about 0, 3700 and 7400 seconds, while the window covers 3600 to 7200:
    // before it, inside it and after it. The banner is the page that is there throughout.
    for (const int expected : {1, 2, 1}) {
        EXPECT_EQ(pages->count(), expected);
        pass(3700);
    }
}

// Each refusal has its own cause: sequel waits for hero, an amount of 0 makes no sense, 201 is
// over the limit for one purchase even for a product without maxBuy, 6 gold cost 600 of the 550
// held, and hero may be bought once.
TEST_F(ShopTest, PurchasesScaleAndRefusalsChangeNothing) {
    logIn();
    createNotificationMonitors();
    give({"currency(hardCurrency,550)"});
    const Json before = records();
    EXPECT_EQ(failureOf(shop().currencyBuy("sequel", 1)), "PRODUCT_NOT_AVAILABLE");
    EXPECT_EQ(failureOf(shop().currencyBuy("gold", 0)), "SANITY_CHECK_FAILED");
    EXPECT_EQ(failureOf(shop().currencyBuy("gold", 201)), "MAXIMUM_BUY_LIMIT_REACHED");
    EXPECT_EQ(failureOf(shop().currencyBuy("gold", 6)), "NOT_ENOUGH_COSTS");
    EXPECT_EQ(failureOf(shop().currencyBuy("hero", 2)), "MAXIMUM_BUY_LIMIT_REACHED");
    EXPECT_EQ(records(), before);

    // Five at 100 each take 500 of the 550 hardCurrency and bring 5 times 10 softCurrency.
    shop().currencyBuy("gold", 5);
    pass(600);
    saveAndRestart();
    EXPECT_EQ(owned("hardCurrency"), 50);
    EXPECT_EQ(owned("softCurrency"), 50);
    EXPECT_EQ(shop().tryGetProduct("gold")->purchaseCount, 5);
    // The cooldown of 3600 seconds has run for 600 before the restart and goes on from there
    // rather than starting again.
    EXPECT_NEAR(shop().tryGetProduct("gold")->remainingCooldownSeconds(), 3000, 300); // saving takes time
}

// Goes through much the same cases as the purchase itself, but by asking for the quote, which
// reports a sanity failure as a flag instead of making the exception.
TEST_F(ShopTest, APurchasesQuoteScalesThePriceAndMakesNoError) {
    logIn();
    give({"currency(hardCurrency,550)"});
    int sanityErrors = 0;
    // Counts sanity exceptions as they are created, so one that was made and then swallowed inside
    // the quote would still be noticed.
    const auto counting = SanityCheckException::onCreated().subscribe([&] { ++sanityErrors; });
    const auto quoted = [](const std::string& productId, int amount) {
        const Quote quote = shop().quoteCurrencyBuy(productId, amount);
        std::string prices;
        for (const StackableItemPtr& cost : quote.costs)
            prices += StackableItem::encode(*cost);
        return std::tuple(prices, quote.refusal, quote.isSanityFailure);
    };
    using Case = std::tuple<std::string, int, std::tuple<std::string, std::string, bool>>;
    // A price is quoted even when the purchase is refused: 201 gold show 20100, and an amount of 0
    // shows the price of one. Hero and sequel have no costs, so their price is empty.
    for (const auto& [productId, amount, expected] : {
             Case{"gold", 5, {"currency(hardCurrency,500)", "", false}},
             Case{"gold", 6, {"currency(hardCurrency,600)", "NOT_ENOUGH_COSTS", false}},
             Case{"gold", 0, {"currency(hardCurrency,100)", "SANITY_CHECK_FAILED", true}},
             Case{"gold", 201, {"currency(hardCurrency,20100)", "MAXIMUM_BUY_LIMIT_REACHED", true}},
             Case{"hero", 1, {"", "", false}},
             Case{"hero", 2, {"", "MAXIMUM_BUY_LIMIT_REACHED", true}},
             Case{"sequel", 1, {"", "PRODUCT_NOT_AVAILABLE", true}},
         })
        EXPECT_EQ(quoted(productId, amount), expected) << productId << " x" << amount;
    EXPECT_EQ(sanityErrors, 0);
}

// Pack may be bought 3 times. After 2 purchases one is left, so asking for 2 more is refused as a
// whole rather than cut down to 1.
TEST_F(ShopTest, APurchaseBeyondWhatIsLeftOfItsLimitIsRefused) {
    addSettings({{"dailyResetStackables", ""}});
    logIn();
    give({"currency(hardCurrency,10)"});
    ASSERT_TRUE(shop().currencyBuy("pack", 2).isSuccess());
    const Json before = records();
    const Quote tooMany = shop().quoteCurrencyBuy("pack", 2);
    EXPECT_EQ(tooMany.refusal, "MAXIMUM_BUY_LIMIT_REACHED");
    EXPECT_TRUE(tooMany.isSanityFailure) << "the purchase window never offers more than is left";
    EXPECT_EQ(failureOf(shop().currencyBuy("pack", 2)), "MAXIMUM_BUY_LIMIT_REACHED");
    EXPECT_EQ(records(), before);
    // One more still fits within the limit, so the helper's check lets it through.
    EXPECT_FALSE(
        LimitedProductHelper::validateEnoughLimit(LimitedProductHelper::quotePurchase(*shop().tryGetProduct("pack"), 1))
            .hasException());

    ASSERT_TRUE(shop().currencyBuy("pack", 1).isSuccess());
    // Sold out, the product is hidden and the shop no longer offers it, yet what the player hears of from the screens
    // is its limit, as a toast.
    EXPECT_EQ(shop().quoteCurrencyBuy("pack", 1).refusal, "PRODUCT_NOT_AVAILABLE");
    // The helper quotes from the product itself and so reports the limit, where the shop's own
    // quote stops earlier at availability. Being sold out is not flagged as a sanity failure,
    // since a player can come upon it in normal play.
    const Quote soldOut = LimitedProductHelper::quotePurchase(*shop().tryGetProduct("pack"), 1);
    EXPECT_EQ(soldOut.refusal, "MAXIMUM_BUY_LIMIT_REACHED");
    EXPECT_FALSE(soldOut.isSanityFailure);
    // The refusal has to be a SystemMessageException, the kind that is shown to the player, and to
    // carry the same code as the quote.
    const Validation<> limit = LimitedProductHelper::validateEnoughLimit(soldOut);
    EXPECT_TRUE(limit.exception().is<SystemMessageException>());
    EXPECT_EQ(refusalOf(limit.exception()), "MAXIMUM_BUY_LIMIT_REACHED");
    saveAndRestart();
    EXPECT_EQ(failureOf(shop().currencyBuy("pack", 1)), "PRODUCT_NOT_AVAILABLE");
    // Three packs at 1 each were paid from 10, and each brought 1 softCurrency. The refused
    // attempts took nothing.
    EXPECT_EQ(owned("hardCurrency"), 7);
    EXPECT_EQ(owned("softCurrency"), 3);
}

// The amount is the smallest of what each cost allows, what is left of the product's limit, and a
// general cap.
TEST_F(ShopTest, TheAffordableAmountIsWhatEveryCostCoversWithinTheLimitAndThePicker) {
    addSettings({{"purchaseWindowMaxBuyAmount", "150"}});
    logIn();
    give({"currency(hardCurrency,550)", "currency(softCurrency,6)"});
    const auto affordable = [] {
        std::vector<int> amounts;
        for (const char* id : {"gold", "pack", "pair", "card", "sequel"})
            amounts.push_back(shop().affordableAmount(id));
        // The helper's amount also obeys the purchase window's setting of 150, while the shop's
        // own amount for the same product goes up to 200.
        amounts.push_back(ProductHelper::getAffordableAmount(*shop().tryGetProduct("card")));
        return amounts;
    };
    // Gold is 550 / 100 = 5. Pack could be paid 550 times but is limited to 3. Pair is held back
    // by its second cost, 6 / 3 = 2. Card is free, so the caps of 200 and 150 decide. Sequel is
    // not available yet, which gives 0.
    EXPECT_EQ(affordable(), (std::vector<int>{5, 3, 2, 200, 0, 150}));
    shop().currencyBuy("pack", 2);
    shop().currencyBuy("pair", 2);
    // Two packs leave 1 of their limit and bring softCurrency to 8. Two pairs then take 6, and the
    // 2 left do not cover the 3 that another pair costs. The 544 hardCurrency left still buys 5
    // gold.
    EXPECT_EQ(affordable(), (std::vector<int>{5, 1, 0, 200, 0, 150}));
    // It is the most that the purchase's quote allows.
    for (const char* id : {"gold", "pack", "card"}) {
        // One more than the amount must fail for a different reason in each case: gold lacks the
        // currency, pack passes its own limit, and card passes the general one.
        const int most = shop().affordableAmount(id);
        EXPECT_TRUE(shop().quoteCurrencyBuy(id, most).isAllowed()) << id;
        EXPECT_FALSE(shop().quoteCurrencyBuy(id, most + 1).isAllowed()) << id;
    }
}

// Buying hero uses up its maxBuy and meets the sequel's condition at the same moment, so the badge
// moves from one to the other. The sequel has no catalog, so gold alone remains in goods.
TEST_F(ShopTest, ASoldOutProductMakesWayForItsSequel) {
    logIn();
    const auto goods = shop().getOrCreateShop("goods")->products();
    const auto badges = NewIndicatorController::instance().indicatorSet();
    EXPECT_EQ(badges->toVector(), std::vector<std::string>{"Product-hero"});
    shop().currencyBuy("hero", 1);
    // The first pass checks the state right after the purchase, the second the state after a
    // restart.
    for (int login = 0; login < 2; ++login) {
        EXPECT_EQ(goods->count(), 1);
        EXPECT_EQ(badges->toVector(), std::vector<std::string>{"Product-sequel"});
        saveAndRestart();
    }
}

TEST_F(ShopTest, ACardsBonusLastsAsLongAsItsSubscription) {
    const auto bonus = [] { return Dungeon::RewardDropModifier::tryGetRewardBonusMultiplier(false, "softCurrency"); };
    logIn();
    shop().currencyBuy("card", 1);
    // A second card bought while the first still runs adds its 600 seconds to the end, which makes
    // 1200 in all. The bonus is therefore still there after 700 seconds and gone after 1300.
    shop().currencyBuy("card", 1);
    saveAndRestart();
    pass(700);
    EXPECT_EQ(bonus(), 0.5f);
    pass(600);
    EXPECT_EQ(bonus(), 0.f);
    EXPECT_TRUE(SubscriptionController::instance().isExpired("subscription-monthCardExtraGold-0.5"));
    // The expired subscription is dropped from the stored records as well, which shows once the
    // player has been saved and loaded again.
    saveAndRestart();
    EXPECT_TRUE(userData().getRecordCollection("subscriptions").empty());
}

TEST_F(ShopTest, TheHomeListsTheSubscriptionsItCanShowAndPromotesACardUntilTheAdsStop) {
    installYaml<SubscriptionDisplayInfo>(R"(
- {subscriptionId: subscription-noAds}
- {subscriptionId: subscription-monthCardExtraGold-0.5}
- {subscriptionId: subscription-other})");
    installYaml<MonthCardInfo>("- {monthCardId: explorer}");
    addSettings({{"homeUIMonthCardPromotionId", "explorer"}});
    logIn();
    auto& subscriptions = SubscriptionController::instance();
    const DateTime later = SynchronizedTime::now() + TimeSpan::fromSeconds(600);
    for (const char* id : {"subscription-noAds", "subscription-monthCardExtraGold-0.5", "subscription-other",
                           "subscription-monthCardExtraGold-1"})
        subscriptions.setExpiry(id, later);
    // An expiry equal to the present moment already counts as ended, so this one is not shown
    // although it has a display row.
    subscriptions.setExpiry("subscription-monthCardExtraGold-0.5", SynchronizedTime::now());
    std::vector<std::string> shown;
    for (const SubscriptionPtr& record : subscriptions.subscriptions()->valueList())
        if (SubscriptionOffers::isShownAsEffect(*record))
            shown.push_back(record->subscriptionId);
    EXPECT_THAT(shown, testing::ElementsAre("subscription-noAds")); // the others have ended, or have no row

    EXPECT_EQ(SubscriptionOffers::getPromotedMonthCardId(), "explorer");
    // A card is configured, but no promotion is wanted while the subscription that removes the ads
    // is running. Ending it is enough to bring the promotion back.
    EXPECT_FALSE(SubscriptionOffers::isPromotionWanted());
    subscriptions.unsubscribe("subscription-noAds");
    EXPECT_TRUE(SubscriptionOffers::isPromotionWanted());
    // An id without a row in the month card table gives an empty id rather than the configured
    // one.
    addSettings({{"homeUIMonthCardPromotionId", "gone"}});
    EXPECT_EQ(SubscriptionOffers::getPromotedMonthCardId(), "");
}

TEST_F(ShopTest, AnOfferSurvivesARestartAndClosesWhenBought) {
    logIn();
    const auto offers = PopupPackageController::instance().activePopups();
    // Makes the offer's trigger fire. Passing through the home state first ensures that entering
    // the shop is a change even if the player was already there. The tutorial is marked finished
    // on each visit, as a visit may follow a restart.
    const auto visitShop = [this] {
        TutorialController::instance().resolveTutorialFinishedPromise(TutorialTypes::MainTutorial);
        enterState(GameStateID::UI_Home);
        enterState(GameStateID::UI_Shop);
        runFrames(); // the unlock is counted after the change of state has been told
    };
    visitShop();
    saveAndRestart();
    EXPECT_EQ(offers->count(), 1);
    // The offer sells the card, so buying that product closes it. The visit right after shows that
    // the trigger does not open it again during its cooldown.
    shop().currencyBuy("card", 1);
    visitShop();
    EXPECT_EQ(offers->count(), 0);
    // One second more than the 60 minutes of cooldown, after which the same trigger opens the
    // offer a second time and its unlock count reaches 2.
    pass(3601);
    visitShop();
    EXPECT_EQ(offers->count(), 1);
    EXPECT_EQ(timesUsed("UnlockPopupPackage-deal"), 2);
}

// The unlock is itself counted as a statistic. If that happened while the triggering statistic was
// still being told, one announcement would run inside another, which the check for a recursion
// warning would catch.
TEST_F(ShopTest, AnOfferTriggeredByAStatisticCountsItsUnlockOnceThatStatisticHasBeenTold) {
    logIn();
    TutorialController::instance().resolveTutorialFinishedPromise(TutorialTypes::MainTutorial);
    // Hides the fixture's log of the same name, so the check below reads what was captured from
    // this point on.
    const LogCapture log;
    StatisticsController::instance().useFeature("Star-knight");
    // The unlock is counted later than the statistic that caused it, so frames have to run before
    // the count is read.
    runFrames();
    EXPECT_EQ(PopupPackageController::instance().activePopups()->count(), 1);
    EXPECT_EQ(timesUsed("UnlockPopupPackage-star"), 1);
    EXPECT_THAT(log.warnings, Not(Contains(HasSubstr("Recursive"))));
}

// A stored shop without a table row and a stored slot whose product is unknown must neither break
// the login nor be thrown away: all three records are still in the player's data at the end.
TEST_F(ShopTest, StoredDynamicShopsFollowTheirProductsAndUnknownOnesAreSkipped) {
    installRows<ShopRefreshInfo>({{.shopId = "market"}, {.shopId = "fair"}});
    logIn(R"({"shopRecords": [{"shopId": "market", "products": {"2": "card"}}, {"shopId": "gone"},
                              {"shopId": "fair", "products": {"0": "gone"}}]})");
    const auto slots = shop().getOrCreateShop("market")->products();
    shop().currencyBuy("card", 1);
    // The stored product sits in slot 2, so the list has to reach from 0 to 2. The assertion stops
    // the test before slot 2 is read from a shorter list.
    ASSERT_EQ(slots->count(), 3);
    // The card was bought by its id and not through this shop, yet the slot shows the purchase.
    EXPECT_EQ(slots->at(2)->purchaseCount, 1);
    EXPECT_EQ(userData().getRecordCollection("shopRecords").size(), 3u);
}

TEST_F(ShopTest, SummonLevelsOfLostTablesStayStoredAndOldOnesAreCarriedOver) {
    addRows<LevelTableInfo>({{.levelId = "Gacha_CharacterGacha",
                              .levelingMethod = "exp",
                              .levelInfos = {{.level = 1, .expToNextLevel = 10}, {.level = 2}}}});
    logIn(R"({"gachaRecords": [
        {"groupId": "heroes", "levelRecord": {"levelTableId": "summons", "levelIndex": 7, "exp": 3}},
        {"groupId": "pets", "levelRecord": {"levelTableId": "retired", "levelIndex": 2, "exp": 0}},
        {"groupId": "character", "levelRecord": {"levelTableId": "retired", "levelIndex": 9, "exp": 4}}]})");
    // The stored index 7 lies beyond the table's two levels, so the group is held at the last one.
    EXPECT_EQ(gacha().getGachaLevel("heroes"), 2);
    // The record stored under the old group name character is read as CharacterGacha. Its table is
    // gone, so the level is taken from Gacha_CharacterGacha, and index 9 is held at level 2 in the
    // same way.
    EXPECT_EQ(gacha().getGachaLevel("CharacterGacha"), 2);
    log.clear();
    give({"currency(hardCurrency,10)"});
    gacha().gacha("banner", 0);
    saveAndRestart();
    // The pets record, whose level table no longer exists, is still stored after a summon, a save
    // and a restart, so its progress is not lost.
    EXPECT_EQ(userData().getRecordCollection("gachaRecords").size(), 3u);
    EXPECT_EQ(gacha().getGachaLevel("heroes"), 2);
    log.clear();
}

TEST_F(ShopTest, ADailyProductClimbsItsTiers) {
    installYaml<DailyProductInfo>(R"yaml(
- {id: tea, dailyMaxBuy: 3, costInfos: [{costs: ["currency(hardCurrency,1)"]}, {costs: ["currency(hardCurrency,5)"]}]}
)yaml");
    logIn();
    give({"currency(hardCurrency,20)"});
    // The price follows the number bought today: 1 for the first, then 5. The third purchase has
    // no tier of its own and stays at the last one, and the fourth is over the daily limit of 3
    // and has no price.
    for (const auto& [price, refusal] :
         std::vector<std::pair<std::string, std::string>>{{"currency(hardCurrency,1)", ""},
                                                          {"currency(hardCurrency,5)", ""},
                                                          {"currency(hardCurrency,5)", ""},
                                                          {"", "MAXIMUM_BUY_LIMIT_REACHED"}}) {
        // The quote is taken before the purchase, since buying moves the product on to its next
        // tier.
        const Quote quote = DailyProductHelper::quotePurchaseDailyProduct("tea");
        EXPECT_EQ(quote.costs.empty() ? "" : StackableItem::encode(*quote.costs.front()), price);
        EXPECT_EQ(quote.refusal, refusal);
        EXPECT_EQ(failureOf(DailyProductHelper::purchaseDailyProduct("tea")), refusal);
    }
    // The purchases took 1 + 5 + 5 = 11 of the 20, and the refused fourth took nothing.
    EXPECT_EQ(owned("hardCurrency"), 9);
    EXPECT_EQ(DailyProductHelper::quotePurchaseDailyProduct("coffee").refusal, "PRODUCT_NOT_FOUND");
}

// One point returns every 600 seconds. From 3 points, 1900 seconds bring 3 more and make 6.
// Another 9000 seconds would bring 15, but the total stops at the maximum of 10.
TEST_F(ShopTest, EnergyRefillsUpToItsMaximumAlsoWhileAway) {
    installRows<EnergyInfo>({{.id = "stamina", .regenTime = 600'000, .maxCap = 10}});
    // Energy is made known as a kind of stackable item before anything is given, as the text form
    // energy(stamina,3) has to be decoded into one.
    GameItemFactory::registerStackable<EnergyItem>();
    InventoryController::instance().registerStackableItemValidator(ItemTypes::Energy, EnergyItem::isEnergyExist);
    useControllers<EnergyController>();
    logIn();
    auto& energies = EnergyController::instance();
    energies.addEnergy(EnergyItem("stamina"));
    give({"energy(stamina,3)"});
    saveAndRestart();
    pass(1900);
    energies.updateEnergy("stamina");
    EXPECT_EQ(owned("stamina", ItemTypes::Energy), 6);
    pass(9000);
    // No update is asked for this time: a little over a second of frames lets the controller
    // refill the energy by itself.
    runSeconds(1.1);
    EXPECT_EQ(owned("stamina", ItemTypes::Energy), 10);
    EXPECT_FALSE(energies.energyMap()->at("stamina").isRefilling());
}

} // namespace
} // namespace Kelvo::Marchfall
