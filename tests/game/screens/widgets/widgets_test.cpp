/*
 * Drives widget elements directly, without any layout, and checks what they would show. A test
 * makes an element, changes the balance, statistics, options or subscriptions through the shared
 * controllers, and reads the element's properties back as text by key. Clicks and slider moves
 * call the bound callbacks of the element. Time passes when a test runs frames or seconds, so
 * checks between two steps see changes that arrive at once. The controllers are shared, so a
 * balance set early in a test still counts later in it.
 */
#include "core/futures/validation.h"
#include "core/lifetime.h"
#include "core/observable/change_scope.h"
#include "engine/math/color.h"
#include "framework/economy/currency_item.h"
#include "framework/economy/inventory_controller.h"
#include "framework/options/options_controller.h"
#include "framework/player_data/user_data.h"
#include "framework/statistics/statistics_controller.h"
#include "framework/subscription/subscription_controller.h"
#include "framework/tables/records/currency_info.h"
#include "framework/tables/records/dynamic_shop_info.h"
#include "game/features/support/features_test.h"
#include "game/info/character_skill_display_info.h"
#include "game/info/character_skill_info.h"
#include "game/info/character_stat_info.h"
#include "game/info/enemy_skill_info.h"
#include "game/info/enemy_stat_info.h"
#include "game/info/support/shipped_tables.h"
#include "game/screens/widgets/advertisement_buttons.h"
#include "game/screens/widgets/character_elements.h"
#include "game/screens/widgets/currency_elements.h"
#include "game/screens/widgets/item_lists.h"
#include "game/screens/widgets/notification_elements.h"
#include "game/screens/widgets/option_elements.h"
#include "game/screens/widgets/product_buttons.h"
#include "game/screens/widgets/quantity_picker.h"
#include "game/screens/widgets/result_popups.h"
#include "game/screens/widgets/selection_bar.h"
#include "game/screens/widgets/skill_tooltip.h"
#include "game/screens/widgets/sorting_filter.h"
#include "game/screens/widgets/stat_panels.h"
#include "game/screens/widgets/tabs.h"
#include "game/stats/unit_stat_component.h"
#include "runtime/time/synchronized_time.h"
#include "ui/core/property_map.h"
#include "ui/core/property_value_enum.h"
#include "ui/core/route.h"

namespace Kelvo::Marchfall::UI {
namespace {

// Logs in on small tables and offers short helpers to change the balance and to read or click an
// element.
class WidgetsTest : public FeaturesTest {
protected:
    // The tables are installed ahead of the log-in. Of the three advertisements, skippable alone
    // has a condition, so the other two cannot be skipped through a subscription.
    WidgetsTest() {
        installTables("AdvertisementInfo: [{advertisementId: first}, {advertisementId: second},"
                      " {advertisementId: skippable, skipCondition: 'Subscription(noVideos)'}]");
        logIn();
    }

    static StackableItemPtr gold(int amount) { return ICurrencyItem::create("softCurrency", amount); }
    static StackableItemPtr gems(int amount) { return ICurrencyItem::create("hardCurrency", amount); }
    // Goes through the shared inventory, so any element that follows this currency hears of the
    // change.
    static void earn(const StackableItemPtr& item) { InventoryController::instance().addStackableItem(item); }
    static void spend(const StackableItemPtr& item) { InventoryController::instance().deductStackableItem(item); }

    /// Reads and calls the keys of a child by a second element at its path.
    static UIElement& at(UIElement& element, std::string_view path) { return element.add(path); }
    // Compares values as the text they turn into, so numbers and flags read alike, for instance
    // "0" and "True".
    static std::string text(const UIElement& element, std::string_view key) {
        return element.getProperty(key).toText();
    }
    // Calls the callback itself, so neither a pointer position nor a shown object is needed.
    static void click(const UIElement& element) { invoke(element, BinderProperty::leftClickCallback); }
};

TEST_F(WidgetsTest, ACostButtonFollowsTheSumOfItsCostsUntilItIsUnset) {
    CurrencyCostButtonElement button;
    // Two costs in the same currency add up to 12. With 10 gems either one alone could be paid, so
    // an active button at that point would mean that the costs were checked one by one.
    button.setPrice({gems(6), gems(6)});
    earn(gems(10));
    EXPECT_EQ(text(button, "state"), "inactive");
    earn(gems(2));
    EXPECT_EQ(text(button, "state"), "active");
    // After this the button no longer listens: spending all 12 gems leaves it active, as it was
    // last shown.
    button.unsetCost();
    spend(gems(12));
    EXPECT_EQ(text(button, "state"), "active");
}

TEST_F(WidgetsTest, AFreePriceShowsNoIconUntilTheNextPrice) {
    CurrencyCostButtonElement button;
    const auto opacity = [&] { return button.getProperty(BinderProperty::color).as<Engine::Color>().a; };
    // An empty list of costs means free: nothing has to be owned, so the button is active at once.
    button.setPrice({});
    EXPECT_EQ(text(button, "spriteName"), "");
    EXPECT_EQ(opacity(), 0.f); // a picture without a sprite would show as a white square
    EXPECT_EQ(text(button, "state"), "active");
    // The opacity must come back along with the icon, or the price after a free one would stay
    // invisible.
    button.setPrice({gems(6)});
    EXPECT_EQ(text(button, "spriteName"), CurrencyInfo::manager().at("hardCurrency").iconName);
    EXPECT_EQ(opacity(), 1.f);
}

TEST_F(WidgetsTest, ABalanceAndABadgeShowWhereAnOperationLeavesThemOnceItEnds) {
    // The gold is there before the element is made, so the element has to read the balance at its
    // start as well as follow later changes.
    earn(gold(100));
    UserCurrencyElement balance("softCurrency", 5);
    NotificationElement badge;
    badge.setNotification(2);
    {
        // Holds back what the elements show until the block ends. Three payments of 10 take the
        // balance from 100 to 70, yet inside the block it still reads 100, and the steps 90 and 80
        // never appear. The badge likewise goes from 2 to 0 without being hidden early.
        const ChangeScope operation;
        for (int paid = 0; paid < 3; ++paid)
            spend(gold(10));
        badge.setNotification(1);
        badge.setNotification(0);
        EXPECT_EQ(text(balance, "value"), "100"); // as the operation found them
        EXPECT_TRUE(badge.enabled());
    }
    EXPECT_EQ(text(balance, "value"), "70");
    EXPECT_FALSE(badge.enabled());
    spend(gold(20)); // with the operation over, at once
    EXPECT_EQ(text(balance, "value"), "50");
}

// A quote carries its costs and possibly a further reason against the purchase. The costs can be
// met by earning; the reason cannot.
TEST_F(WidgetsTest, AQuotedPriceFollowsTheCostsOnlyWhileTheyAreAllThatItLacks) {
    CurrencyCostButtonElement button;
    button.setQuotedPrice(quoteCosts({gems(6), gems(6)}));
    earn(gems(10));
    EXPECT_EQ(text(button, "value") + " " + text(button, "state"), "12 inactive");
    earn(gems(2));
    EXPECT_EQ(text(button, "state"), "active");
    // The 12 gems held would cover this price of 3, so the reason alone makes the button inactive.
    button.setQuotedPrice({{gems(3)}, "MAX_LEVEL_REACHED"});
    EXPECT_EQ(text(button, "value") + " " + text(button, "state"), "3 inactive");
    // Emptying and refilling the balance sends two changes past the button. Neither may switch it
    // on while the reason stands.
    spend(gems(12));
    earn(gems(12));
    EXPECT_EQ(text(button, "state"), "inactive");
}

TEST_F(WidgetsTest, APriorityButtonOffersTheFirstAffordablePriceOrElseTheLast) {
    // The order of the prices is their priority: gems are tried before gold.
    PriorityCostButtonElement button({gems(10), gold(1000)});
    const auto shown = [&] { return text(button, "value") + " " + text(button, "state"); };
    earn(gold(1000));
    EXPECT_EQ(shown(), "1000 active");
    // Both prices can now be paid, and the earlier one wins although gold was shown until now.
    earn(gems(10));
    EXPECT_EQ(shown(), "10 active");
    // With neither affordable the button falls back on the last price, 1000 gold, and shows it as
    // inactive.
    spend(gold(1000));
    spend(gems(10));
    EXPECT_EQ(shown(), "1000 inactive");
}

TEST_F(WidgetsTest, ASoldOutDailyProductStaysOffUntilTheNextDay) {
    // The button looks its product up by id, so the row is installed before the button is made.
    installYaml<DailyProductInfo>("[{id: key, dailyMaxBuy: 1, costInfos: [{costs: ['currency(hardCurrency,5)']}]}]");
    DailyProductCurrencyCostButtonElement button("key");
    // Counts a purchase in the statistics without paying for one, which is enough to use up the
    // limit of 1.
    StatisticsController::instance().useFeature("PurchaseDailyProduct-key");
    // Covers the price of 5, so the inactive state below can come only from the limit.
    earn(gems(5));
    EXPECT_EQ(text(button, "remaining") + " " + text(button, "state"), "0 inactive");
    // Clears the day's count, and the button bound earlier goes back to 1 remaining by itself.
    StatisticsController::instance().dailyRefresh();
    EXPECT_EQ(text(button, "remaining") + " " + text(button, "state"), "1 active");
}

// Without a daily limit, each purchase moves to the next price and the counts stay 0 but for the purchases.
TEST_F(WidgetsTest, ADailyProductWithoutALimitWalksItsPricesAndThenStopsOrRepeatsTheLast) {
    // The two products differ in repeating alone, so the last check in the loop shows what that
    // flag decides.
    for (const std::string id : {"once", "again"}) {
        installYaml<DailyProductInfo>("[{id: " + id + ", repeating: " + (id == "again" ? "true" : "false") +
                                      ", costInfos: [{costs: ['currency(hardCurrency,5)']},"
                                      " {costs: ['currency(hardCurrency,10)']}]}]");
        DailyProductCurrencyCostButtonElement button(id);
        const auto shown = [&] {
            // Joins max, current, remaining, price and interactable in this order. No gems are
            // earned in this test, yet interactable starts as True, so it does not tell whether
            // the price can be paid.
            return text(button, "max") + " " + text(button, "current") + " " + text(button, "remaining") + " " +
                   text(button, "value") + " " + text(button, "interactable");
        };
        EXPECT_EQ(shown(), "0 0 0 5 True") << id;
        StatisticsController::instance().useFeature("PurchaseDailyProduct-" + id);
        EXPECT_EQ(shown(), "0 1 0 10 True") << id;
        StatisticsController::instance().useFeature("PurchaseDailyProduct-" + id);
        // After two purchases the two prices are used up. The repeating product stays at 10 and
        // keeps its max at 0; the other reports 2 of 2 and can no longer be pressed.
        EXPECT_EQ(shown(), id == "again" ? "0 2 0 10 True" : "2 2 0 10 False");
    }
}

TEST_F(WidgetsTest, ARebindingForgetsTheSkipCostOfThePreviousAdvertisement) {
    AdvertisementOrCostButtonElement button;
    int paid = 0;
    // Set once, ahead of the first advertisement; the click further down still reaches it after
    // setAdvertisement.
    button.setAdvertisementLeftClick([&] { ++paid; });
    button.setAdvertisement("first", {gems(1)});
    earn(gems(1));
    EXPECT_EQ(text(button, "state"), "skip");
    click(button);
    EXPECT_EQ(paid, 1);
    // The balance drops before the rebinding and rises again after it, so a button still following
    // the old cost would turn to skip on that change.
    spend(gems(1));

    button.setAdvertisement("second");
    earn(gems(1));
    EXPECT_NE(text(button, "state"), "skip");
    // A plain cost instead of an advertisement: the same gem now makes the button active rather
    // than skippable.
    button.setCost({gems(1)});
    EXPECT_EQ(text(button, "state"), "active");
}

// A soft restart makes the video's conditions anew; a button bound before it follows the new ones.
TEST_F(WidgetsTest, AVideoButtonFollowsItsConditionsPastASoftRestart) {
    AdvertisementButtonElement button("skippable");
    EXPECT_NE(text(button, "state"), "skip");
    // Comes before the subscription, so the expiry reaches the new conditions; a button tied to
    // the old ones would miss it.
    softRestart();
    SubscriptionController::instance().setExpiry("noVideos", SynchronizedTime::now() + TimeSpan::fromHours(1));
    EXPECT_EQ(text(button, "state"), "skip");
    // Once unset, the button must ignore both the end of the subscription and another restart,
    // either of which would otherwise take skip away.
    button.unsetAdvertisement();
    SubscriptionController::instance().unsubscribe("noVideos");
    softRestart();
    EXPECT_EQ(text(button, "state"), "skip") << "an unbound button keeps what it shows";
}

TEST_F(WidgetsTest, TheShardBarFollowsTheShardsAndEndsAtTheLastStar) {
    CharacterItem knight("knight");
    CharacterUpgradeBarElement bar(knight);
    const auto shown = [&] { return text(bar, "current") + "/" + text(bar, "max") + " " + text(bar, "state"); };
    EXPECT_EQ(shown(), "0/10 inProgress");
    // The count is not capped at the need: 12 shards against 10 read as 12/10.
    give({"characterShard(knight,12)"});
    EXPECT_EQ(shown(), "12/10 canUpgrade");

    // Two steps bring the knight to the last star. The bar is given the character again to take
    // this in.
    knight.starLevelRecord.incrementLevelIndex(2);
    bar.setCharacter(knight);
    // 13 shards are held by now, but at the last star the bar reads 1/1, so it looks full whatever
    // the number held.
    give({"characterShard(knight,1)"});
    EXPECT_EQ(shown(), "1/1 max");
}

TEST_F(WidgetsTest, EqualStacksMergeAndHeroesDoNot) {
    KeyedCollapseGameItemUISequence list;
    const auto knight = std::make_shared<CharacterItem>("knight");
    // Four entries go in and three remain: the gold merges into 100 + 50 = 150, while the knight
    // stays twice although both entries are the same object.
    list.addRange({gold(100), knight, gold(50), knight});
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.getProperty("list").as<ItemListPtr>()->count(), 3);
    EXPECT_EQ(list.items().back()->as<StackableItem>()->getAmountString(), "150");
    list.clearSequence();
    EXPECT_EQ(list.count(), 0);
}

TEST_F(WidgetsTest, ARewardSummaryListsItsItemsByTypeAndThenFromTheRarestDown) {
    installTables("ConsumableInfo: [{templateId: tonic, rarity: 1}, {templateId: elixir, rarity: 3}]");
    KeyedCollapseGameItemUISequence list;
    // The input starts with the currency and has the common tonic ahead of the rare elixir, so
    // keeping the order of arrival would fail the check.
    list.addRange(GameItemFactory::decodeList(
        {"currency(softCurrency,5)", "consumable(tonic,1)", "consumable(elixir,1)", "character(knight,1,1)"}));
    std::vector<std::string> shown;
    const ItemListPtr entries = list.getProperty("list").as<ItemListPtr>();
    for (int index = 0; index < entries->count(); ++index) {
        const ListItem& entry = entries->at(index);
        // The text behind the key is the entry's state, which for the two consumables equals their
        // rarity, 3 and 1.
        shown.push_back(entry.key + " " + entry.map->find({0, UIRouter::tokenize("state")})->toText());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"character 1", "consumable 3", "consumable 1", "currency 0"}));
}

TEST_F(WidgetsTest, ThePickerRepeatsWhileHeldAndStopsAtTheLimit) {
    AddMinusMinMaxButtonSelectionElement picker;
    std::vector<int> reported;
    // Rising is allowed up to 4 and falling down to 1. The first 1 in the reported list comes from
    // this call, which reports the starting amount.
    picker.setup([](int, int to) { return to <= 4; }, [](int, int to) { return to >= 1; },
                 [&](int amount) { reported.push_back(amount); }, 1);
    // The button is pressed and never released, so the steps that follow come from holding it.
    invoke(at(picker, "addButton"), BinderProperty::leftMouseDownCallback);
    // Holding has a delay before it repeats: after 0.9 seconds the amount is still 1, and the next
    // second brings the first steps.
    runSeconds(0.9);
    EXPECT_EQ(picker.amount(), 1);
    runSeconds(1);
    click(at(picker, "maxButton"));
    click(at(picker, "minButton"));
    // The press still lasts, but this further second adds no report, so the repeat has ended and
    // does not climb again from 1.
    runSeconds(1);
    EXPECT_EQ(reported, (std::vector{1, 2, 3, 4, 1}));
}

TEST_F(WidgetsTest, TabsAndFiltersReportOnlyANewChoice) {
    SelectionBarElement<int> bar;
    std::vector<int> tabs;
    // Set before select(1), so the result also shows that choosing by code is not reported.
    bar.setOnTabClick([&](int key) { tabs.push_back(key); });
    for (const int key : {1, 2, 2})
        bar.registerPlainTab(key, "Tab");
    bar.select(1);
    // Index 0 is the tab already chosen and stays silent. The first click on index 1 reports key 2
    // and the second repeats that choice, leaving a single report.
    for (const int index : {0, 1, 1})
        click(*bar.at(index));
    EXPECT_EQ(tabs, std::vector{2});

    FormationPageSelectionElement picker;
    std::vector<int> pages;
    picker.setOnPageChanged([&](int page) { pages.push_back(page); });
    // Page 5 is asked for before there are pages. With three of them it becomes page 3, so the
    // click on index 2 below changes nothing. Index 1 is page 2, as pages count from 1, and it is
    // reported once.
    picker.setPage(5);
    picker.initPages(3);
    for (const int index : {2, 1, 1})
        click(*picker.at(index));
    EXPECT_EQ(pages, std::vector{2});
}

TEST_F(WidgetsTest, MovingTheVolumeSliderUnmutes) {
    OptionVolumeElement volume(OptionTypes::BGMVOLUME, OptionTypes::BGMVMUTE);
    // The click mutes: the volume reads 0 and the state turns inactive.
    click(volume);
    EXPECT_EQ(text(volume, "volume") + " " + text(volume, "state"), "0 inactive");
    // The slider works on a scale up to 100 while the controller stores a fraction, so 40 arrives
    // there as 0.4.
    invoke(volume, BinderProperty::sliderCallback, {40.f});
    EXPECT_EQ(text(volume, "volume") + " " + text(volume, "state"), "40 active");
    EXPECT_FLOAT_EQ(OptionsController::instance().bgmVolume(), 0.4f);
}

TEST_F(WidgetsTest, AUnitsStatsFollowItsModifiers) {
    Dungeon::UnitStatComponent stats({.health = 1003, .attackSpeed = 100});
    UnitStatInfoElement panel;
    panel.setStat(stats, 5);
    // The health is split over the count of 5 and rounded down: 1003 / 5 = 200.6 shows as 200.
    EXPECT_EQ(text(at(panel, "health"), "base") + text(at(panel, "health"), "count"), "200x5");

    const UIElement& speed = at(panel, "attackSpeed");
    // The added 2.6 shows as +3, rounded to the nearest number, while the base stays at 100. The
    // panel was bound before the modifier came, so it has to follow the change.
    stats.AttackSpeed.addModifier(std::make_shared<Dungeon::UnitStatModifier::FloatBaseAdd>(2.6f, 1));
    EXPECT_EQ(text(speed, "base") + " " + text(speed, "value") + " " + text(speed, "state"), "100 +3 positive");
}

TEST_F(WidgetsTest, AResultPopupAskedForAtTheNextStepGivesWayToALaterOneOrToTheEndOfItsLifetime) {
    Lifetime pending;
    std::vector<int> asked;
    ResultPopups::inquireAtNextStep(pending, [&] { asked.push_back(1); });
    // Uses the same lifetime as the request before it and replaces it, so the next frame runs the
    // second callback alone.
    ResultPopups::inquireAtNextStep(pending, [&] { asked.push_back(2); });
    EXPECT_TRUE(asked.empty());
    runFrames(1);
    EXPECT_EQ(asked, std::vector<int>{2});

    ResultPopups::inquireAtNextStep(pending, [&] { asked.push_back(3); });
    // Ends the lifetime while the third request is still waiting; the two frames after it give a
    // leftover callback the chance to show itself.
    pending.reset();
    runFrames(2);
    EXPECT_EQ(asked, std::vector<int>{2});
}

TEST_F(WidgetsTest, ASkillTooltipShowsEachOwnersRangeAndCooldownAndReadsItsStatusLevels) {
    // The one status mapping reads "lv" for a hero's skill; an enemy's takes only a mapping to the level, and falls
    // back on "statusEffectLevel". The levels show in the errors for the records that the tables lack.
    installTables(R"yaml(
CharacterSkillInfo:
  - {characterId: knight, skillIdx: 1, skillRange: 30, statInfos: [{star: 1, extraData: {coolDown: 2.5, lv: 3}}]}
  - {characterId: knight, skillIdx: 3, skillRange: 12, statInfos: [{star: 1, extraData: {coolDown: 3}}]}
  - {characterId: knight, skillIdx: 150, skillRange: 30, statInfos: [{star: 1, extraData: {}}]}
EnemySkillInfo:
  - {enemyId: slime, skillIdx: 3, extraData: {coolDown: 4.9, initialCoolDown: 1, lv: 3, statusEffectLevel: 2}}
CharacterSkillDisplayInfo:
  - {characterId: knight, skillIndex: 1, displayStatusTypes: [Stun], propertyMappings: ['Map(Stun,lv,duration)']}
  - {characterId: knight, skillIndex: 3}
  - {characterId: knight, skillIndex: 150}
  - {characterId: slime, skillIndex: 3, displayStatusTypes: [Stun], propertyMappings: ['Map(Stun,lv,duration)']}
)yaml");
    // Gathers the three table rows behind one skill. It points into the tables, so it can be
    // called only after they are installed.
    const auto heroSkill = [](int index) {
        const CharacterSkillInfo& info = CharacterSkillInfo::manager().at({"knight", index});
        return HeroSkillRows{&info, info.tryGetStatInfo(1),
                             &CharacterSkillDisplayInfo::manager().at({"knight", index})};
    };
    // Turns each row of the tooltip into one line, with a dash for a figure whose element is
    // hidden.
    const auto figures = [](SkillTooltipElement& tooltip) {
        std::vector<std::string> shown;
        for (int index = 0; index < tooltip.skillList.count(); ++index) {
            UIElement& row = *tooltip.skillList.at(index);
            std::string line;
            for (const char* figure : {"range", "cooldown", "initialCooldown"})
                line += at(row, figure).enabled() ? text(at(row, figure), figure) + " " : "- ";
            shown.push_back(line);
        }
        return shown;
    };

    CharacterStatLevelInfo heroStats;
    heroStats.attackRange = 7;
    SkillTooltipElement hero;
    // Skill 1 shows the hero's attack range of 7 instead of the 30 in its row, while skill 3 shows
    // its own 12. The cooldown 2.5 is cut to 2. Skill 150 has no cooldown and shows no range
    // either, despite its 30.
    hero.setContent(heroStats, {heroSkill(1), heroSkill(3), heroSkill(150)});
    EXPECT_EQ(figures(hero), (std::vector<std::string>{"7 2 - ", "12 3 - ", "- - - "}));

    EnemyStatInfo enemyStats;
    const EnemySkillInfo& enemySkill = EnemySkillInfo::manager().at({"slime", 3});
    SkillTooltipElement enemy;
    // The enemy has no range to show, and 4.9 is cut to 4. Its initial cooldown of 1 appears, a
    // figure that none of the hero's rows has.
    enemy.setContent(enemyStats, {{&enemySkill, &CharacterSkillDisplayInfo::manager().at({"slime", 3})}});
    EXPECT_EQ(figures(enemy), std::vector<std::string>{"- 4 1 "});

    // The hero's level 3 is read from lv. The enemy also has lv 3, but level 2 in its error proves
    // that statusEffectLevel was used.
    EXPECT_EQ(log.errors, (std::vector<std::string>{"StatusEffectInfo not found, statusType: Stun, level: 3",
                                                    "StatusEffectInfo not found, statusType: Stun, level: 2"}));
    log.clear();
    EXPECT_FALSE(hero.statusEffectList.enabled());
}

TEST(EqualPartsBar, GivesEachSectionTheSameWidth) {
    EqualPartsBar bar;
    bar.updateSections({0, 100, 300, 700});
    // Three sections share 700, so each gets 233 in whole numbers although they span 100, 200 and
    // 400. The amount 100 ends the first section, hence 233 / 700. The amount 200 is halfway
    // through the second: 233 + 116 = 349. Amounts outside the range stop at 0 and 1.
    for (const auto& [amount, fill] : {std::pair{-5, 0.f}, {100, 233 / 700.f}, {200, 349 / 700.f}, {900, 1.f}})
        EXPECT_FLOAT_EQ(bar.calculatePercentage(amount), fill) << amount;
}

/// The rewards' row and its bar share the element's keys: the buttons as its list, the bar's amount and fill beside it,
/// and a click reaches the button that was tapped.
TEST_F(WidgetsTest, AProgressRewardElementListsItsRewardsBesideItsBar) {
    ProgressRewardElement row;
    // 10 out of a range from 0 to 40 gives the fill of 0.25 checked below.
    row.progressBar.updateMinMax(0, 40);
    row.progressBar.setCurrent(10);
    const auto first = std::make_shared<ProgressRewardElement::RewardButtonElement>();
    const auto second = std::make_shared<ProgressRewardElement::RewardButtonElement>();
    int claimed = 0;
    // The second button alone gets a callback, so a click that went to the first would leave the
    // count at 0.
    second->setLeftClick([&] { ++claimed; });
    row.setSequence({first, second});

    EXPECT_FLOAT_EQ(row.getProperty("fillPercent").as<float>(), 0.25f);
    EXPECT_EQ(row.getProperty("max").toText(), "40");
    const ItemListPtr rewards = row.getProperty("list").as<ItemListPtr>();
    ASSERT_TRUE(rewards);
    // The list must hold the buttons' own maps in the order given, not new entries that merely
    // look alike.
    EXPECT_EQ(rewards->toVector(), (std::vector<ListItem>{{first->map()}, {second->map()}}));
    click(*second);
    EXPECT_EQ(claimed, 1);
}

} // namespace
} // namespace Kelvo::Marchfall::UI
