/*
 * Drives the relic screen and its popups through their callbacks and checks amounts, order, states
 * and what the player owns afterwards. The fixture installs small tables in which each priced
 * level-up succeeds, records toasts and reward notices, and enters the state that builds the list.
 * Tests then put relics at chosen levels with own(), give currency, and press, hold or tap. Rows
 * are looked up by relic id through the shown list, since sorting and filtering move them. A
 * derived fixture adds the state machine's relic state, for the popup that has to wait until
 * another has closed.
 */
#include "core/futures/validation.h"
#include "core/observable/change_scope.h"
#include "core/observable/map.h"
#include "core/support/log_capture.h"
#include "framework/economy/game_item_factory.h"
#include "framework/economy/reward_dispatcher.h"
#include "framework/player_data/user_data.h"
#include "framework/support/error_dialog.h"
#include "framework/support/tables.h"
#include "framework/tables/records/level_table_info.h"
#include "game/battle/world/battle_presenter.h"
#include "game/features/display/system_message.h"
#include "game/features/relics/relic_controller.h"
#include "game/features/support/features_test.h"
#include "game/info/relic_info.h"
#include "game/info/support/shipped_tables.h"
#include "game/screens/menu/home_menu_ui.h"
#include "game/screens/relics/relic_popups.h"
#include "game/screens/relics/relic_state.h"
#include "game/screens/relics/relic_ui.h"
#include "game/screens/support/recording_links.h"
#include "game/screens/support/view_keys.h"
#include "game/screens/widgets/item_popups.h"
#include "ui/core/property_map.h"
#include "ui/panels/ui_root.h"
#include "ui/support/ui_test.h"

#include <gmock/gmock.h>

namespace Kelvo::Marchfall::UI {
namespace {

// Rarity 1 has three relics over five sure levels, each asking for one shard and 10 gold; rarity 2 has two relics over
// two levels; rarity 3 has one relic and no summon row.
constexpr const char* relicTables = R"yaml(
RelicInfo:
  - {relicId: axe, rarity: 1, effectDescription: Axe_Effect,
     statInfos: [{level: 1, actions: [["PercentAddAttackDamage(axe,0.04)", "CharacterClass(Melee)"]]},
                 {level: 2, actions: [["PercentAddAttackDamage(axe,0.08)", "CharacterClass(Melee)"]]}]}
  - {relicId: bow, rarity: 1}
  - {relicId: cup, rarity: 1}
  - {relicId: dye, rarity: 2}
  - {relicId: elm, rarity: 2}
  - {relicId: fig, rarity: 3}
RelicRarityInfo:
  - {rarity: 1, summonLevel: 1, summonCosts: ["currency(hardCurrency,10)"], levelTableId: five}
  - {rarity: 2, summonLevel: 2, summonCosts: ["currency(hardCurrency,20)", "currency(softCurrency,5)"], levelTableId: two}
)yaml";

class RelicScreens : public FeaturesTest {
protected:
    // Texts, tables and panels come before log-in and Landing, as the list built there reads them.
    // The recorders are set before log-in as well, so that nothing it reports goes elsewhere.
    RelicScreens() {
        installTables(relicTables);
        std::vector<LevelUpgradeInfo> five;
        for (int level = 1; level <= 5; ++level) {
            LevelUpgradeInfo row{.level = level};
            // Level 5 gets no cost and no rate, which makes it the last. The four steps before it
            // cost four shards and 40 gold in all, and their rate of 1 keeps chance out of the
            // results.
            if (level < 5) {
                row.costsToNextLevel = {"relicShard(any,1)", "currency(softCurrency,10)"};
                row.extraData.set("successRate", "1");
            }
            five.push_back(row);
        }
        // The single step of the second rarity costs a shard and no gold, unlike those of the
        // first, so a relic such as dye can be levelled by a player without gold.
        LevelUpgradeInfo sure{.level = 1, .costsToNextLevel = {"relicShard(any,1)"}};
        sure.extraData.set("successRate", "1");
        addRows<LevelTableInfo>({{.levelId = "five", .levelingMethod = "costs", .levelInfos = five},
                                 {.levelId = "two", .levelingMethod = "costs", .levelInfos = {sure, {.level = 2}}}});
        // The format turns the number of the relic's action into a percentage, so 0.04 reads as
        // 4%. The second text gives a refusal a beginning that a test can recognise.
        addTexts(
            {{"Axe_Effect", "Melee heroes deal {0:0.#%} more."}, {"ERROR_NOT_ENOUGH_COSTS_CUSTOM", "Short of {0}."}});
        useGameViews(registry());
        UIRoot::instance().attachUI("UI/RelicUI", RelicUI::instance());
        UIRoot::instance().attachUI("UI/RelicDropRateUI", RelicDropRateUI::instance());
        UIRoot::instance().attachUI("UI/RelicLevelUpUI", RelicSummonLevelUpUI::instance());
        UIRoot::instance().attachUI("UI/RelicUpgradeResultUI", RelicUpgradeResultUI::instance());
        answerErrorsAtOnce([this](const ErrorPtr&, ErrorResolution) {
            ++errorsShown;
            return ErrorResolution::Ignore;
        });
        RewardDispatcher::setNoticePresenter(recordedNotices);
        SystemMessage::setActiveElement(toasts);
        logIn();
        enterState(GameStateID::Landing); // where the list is built
    }
    // The recorder is a member and goes after this body, so SystemMessage has to let go of it
    // first.
    ~RelicScreens() override { SystemMessage::clear(); }

    struct Toasts final : SystemMessage::IElement {
        void showMessage(SystemMessage::Type, const std::string& message) override { messages.push_back(message); }
        void deactivateMessages() override {}
        std::vector<std::string> messages;
    };

    static RelicUI& screen() { return RelicUI::instance(); }
    static RelicController& relics() { return RelicController::instance(); }
    // Runs a moment after showing the panel, so that the rows are there to be looked up. Checks of
    // unbound keys wait longer, as they need the loaded view.
    void show() {
        screen().showPanel();
        runSeconds(0.1);
    }
    static std::string text(UIElement& element, std::string_view path, std::string_view key) {
        return element.add(path).getProperty(key).toText();
    }
    static bool flag(UIElement& element, std::string_view path, std::string_view key) {
        return element.add(path).getProperty(key).as<bool>();
    }
    static int level(const std::string& id) { return relics().relicRecordMap()->at(id)->levelRecord.level(); }
    // Gives null for a relic the list does not show at the moment. The press and release helpers
    // dereference the result, so the relic must not be filtered out when they are called.
    static RelicUI::ItemPtr item(const std::string& id) {
        for (const RelicUI::ItemPtr& shown : screen().shownItems())
            if (shown->relicId() == id)
                return shown;
        return nullptr;
    }
    /// What the list shows, in its order, each with the level it shows.
    static std::string shownWithLevels() {
        // A relic not yet found shows as level 0, so an entry can read "fig0". Comparing this one
        // string checks the order, the levels and that no relic is listed twice.
        std::string shown;
        for (const RelicUI::ItemPtr& row : screen().shownItems())
            shown += row->relicId() + std::to_string(row->level()) + " ";
        return shown;
    }
    static void press(const std::string& id) { UITest::invoke(*item(id), BinderProperty::leftMouseDownCallback); }
    // The row is looked up again for each event, as the one before may have changed the list.
    static void release(const std::string& id) {
        UITest::invoke(*item(id), BinderProperty::leftMouseUpCallback);
        // A row may have no click callback at the time, and invoking a null one is avoided here.
        // What a press does comes from the button going down, so a test still sees its effect.
        if (!item(id)->getProperty(BinderProperty::leftClickCallback).isNull())
            UITest::invoke(*item(id), BinderProperty::leftClickCallback);
    }
    /// Owns the relic at that level, with so many shards.
    static void own(const std::string& id, int atLevel, int shards) {
        // Sets the level directly without paying for it, and the summon rarity follows: putting
        // the last relic of a rarity at its last level this way finishes the rarity.
        relics().addRelic(RelicRecord(id, atLevel));
        if (shards > 0)
            give({"relicShard(" + id + "," + std::to_string(shards) + ")"});
    }

    int errorsShown = 0;
    // Shared with RewardDispatcher, which is given this same object. The reference below is bound
    // to its contents and so has to be declared after it.
    std::shared_ptr<RecordingNotices> recordedNotices = std::make_shared<RecordingNotices>();
    std::vector<RewardData>& notices = recordedNotices->shown;
    Toasts toasts;
};

TEST_F(RelicScreens, TheMultipleSummonTakesAsManyAsTheSmallestCostAllowsUpToAHundred) {
    struct Case {
        int gems;
        std::string amount;
        std::string cost;
        bool interactable;
    };
    show();
    // give() adds to what is there, so the amount already given is kept and each case hands over
    // the difference: from 20 to 370 that is 350 gems. The cases therefore have to be in rising
    // order.
    int given = 0;
    for (const Case& test : std::vector<Case>{{0, "1", "10", false},
                                              {10, "1", "10", true},
                                              {20, "2", "20", true},
                                              {370, "37", "370", true},
                                              {2500, "100", "1000", true}}) {
        give({"currency(hardCurrency," + std::to_string(test.gems - given) + ")"});
        given = test.gems;
        // The amount is what the gems pay for, at 10 a summon, held between 1 and 100. With no
        // gems it still reads 1 for 10 and the button is not interactable; 2500 would pay for 250
        // but stops at 100 for 1000.
        EXPECT_EQ(text(screen(), "summonMultipleRelicsButton", "summonAmount"), test.amount) << test.gems;
        EXPECT_EQ(text(screen(), "summonMultipleRelicsButton", "cost"), test.cost) << test.gems;
        EXPECT_EQ(flag(screen(), "summonMultipleRelicsButton", "interactable"), test.interactable) << test.gems;
        // Also for a summon of one, or of none that the player can pay for.
        EXPECT_TRUE(screen().add("summonMultipleRelicsButton").enabled()) << test.gems;
        EXPECT_TRUE(screen().add("summonRelicButton").enabled()) << test.gems;
    }
    EXPECT_EQ(text(screen(), "summonRelicButton", "cost"), "10");

    // Whatever the gifts above may have announced is dropped, so the one notice counted below
    // belongs to the summon.
    notices.clear();
    UITest::invoke(screen().add("summonMultipleRelicsButton"), BinderProperty::leftClickCallback);
    EXPECT_EQ(owned("hardCurrency"), 1500);
    ASSERT_EQ(notices.size(), 1U);
    int shards = 0;
    // Which relics come out is left to chance, so the shards are added up over all three of the
    // first rarity: a hundred summons give a hundred shards.
    for (const char* id : {"axe", "bow", "cup"})
        shards += owned(id, ItemTypes::RelicShard);
    EXPECT_EQ(shards, 100);
    EXPECT_EQ(errorsShown, 0);
}

// A summon of the second rarity costs 20 gems and 5 gold, so it takes a finished first rarity to
// have two costs to compare.
TEST_F(RelicScreens, WithTwoCostsTheSmallerCountLeadsAndATooDearSummonNamesWhatIsShort) {
    own("axe", 5, 0);
    own("bow", 5, 0);
    own("cup", 4, 1);
    give({"currency(softCurrency,10)"});
    relics().levelUpRelicOnce("cup"); // the first rarity is done, so the summon is of the second
    ASSERT_EQ(relics().currentRarity().getValue(), 2);
    // Tops up by the difference to what the player already has, so the amounts come out exact
    // whatever came before. That makes 100 / 20 = 5 by gems and 15 / 5 = 3 by gold, and the
    // smaller one counts.
    give({"currency(hardCurrency," + std::to_string(100 - owned("hardCurrency")) + ")"}); // five summons' worth
    give({"currency(softCurrency," + std::to_string(15 - owned("softCurrency")) + ")"});  // and gold for three
    show();
    EXPECT_EQ(text(screen(), "summonMultipleRelicsButton", "summonAmount"), "3");
    // Gold is now 45, enough for nine, so the gems set the limit with five. The button follows the
    // change while the screen is open.
    give({"currency(softCurrency,30)"});
    EXPECT_EQ(text(screen(), "summonMultipleRelicsButton", "summonAmount"), "5");

    // Six summons need 120 gems where there are 100. The screen takes the number as given here, so
    // the refusal is what keeps the gems untouched and names what is short.
    screen().onSummonRelicClick(6);
    ASSERT_EQ(toasts.messages.size(), 1U);
    EXPECT_EQ(toasts.messages[0].rfind("Short of ", 0), 0U) << toasts.messages[0];
    EXPECT_EQ(owned("hardCurrency"), 100);
}

TEST_F(RelicScreens, DropRatesShareOutTheRelicsNotYetAtTheirLastLevel) {
    auto& popup = RelicDropRateUI::instance();
    // Joins the rarity and the rate of each row into one string, so that an extra row would fail a
    // comparison as well as a wrong rate.
    const auto rates = [&] {
        std::string shown;
        for (const auto& row : popup.shownRates())
            shown += row->getProperty("state").toText() + ":" + row->getProperty("dropRate").toText() + " ";
        return shown;
    };
    popup.inquire(1);
    EXPECT_TRUE(popup.enabled());
    runSeconds(0.5);
    EXPECT_TRUE(unboundKeysAre("UI/RelicDropRateUI", {"RelicDropRateUI: summonRarity"}));
    EXPECT_EQ(rates(), "1:33.3333% 1:33.3333% 1:33.3333% ");
    EXPECT_FALSE(flag(popup, "emptyLabel", "enable"));
    EXPECT_EQ(popup.getProperty("summonRarity").toText(), "1");
    EXPECT_FALSE(flag(popup, "previousLevelButton", "interactable"));
    EXPECT_TRUE(flag(popup, "nextLevelButton", "interactable"));

    own("axe", 5, 0);
    // The popup is asked again because its rows are made when it is opened. With the axe at its
    // last level two relics are left, at 100 / 2 = 50% each.
    popup.inquire(1);
    EXPECT_EQ(rates(), "1:50% 1:50% ");
    own("bow", 5, 0);
    own("cup", 5, 0);
    popup.inquire(1); // below the present summon level now
    // All three are at their last level, so there is nothing to share out. The popup shows its
    // empty text and stays on the rarity it was asked for, although summons are of the second by
    // now.
    EXPECT_EQ(rates(), "");
    EXPECT_TRUE(flag(popup, "emptyLabel", "enable"));
    EXPECT_EQ(popup.getProperty("summonRarity").toText(), "1");

    invoke(popup.add("nextLevelButton"), BinderProperty::leftClickCallback);
    EXPECT_EQ(popup.shownRarity(), 2);
    EXPECT_EQ(rates(), "2:50% 2:50% ");
    EXPECT_TRUE(flag(popup, "nextLevelButton", "interactable")); // rarity 3 has a relic, though no summon row
    // Hiding drops the rows at once, while the panel itself needs its hide clip to end before the
    // next question can tell whether it opened.
    popup.hidePanel();
    EXPECT_EQ(rates(), "");
    runSeconds(1);    // its hide clip
    popup.inquire(7); // no relics of it: nothing opens
    EXPECT_FALSE(popup.enabled());
}

TEST_F(RelicScreens, TheListSortsByStateThenRarityThenLevelAndId) {
    give({"currency(softCurrency,100)"}); // first, as an item's place is fixed when it comes in
    own("axe", 5, 2);                     // Recycle
    own("bow", 2, 3);                     // CanUpgrade
    own("cup", 5, 0);                     // Max
    own("dye", 1, 0);                     // InProgress
    show();
    const auto order = [] {
        std::string shown;
        for (const RelicUI::ItemPtr& row : screen().shownItems())
            shown += row->relicId() + " ";
        return shown;
    };
    // The states run Recycle, CanUpgrade, InProgress, Max and NotOwned. Among those not owned the
    // higher rarity leads, so fig (3) comes before elm (2).
    EXPECT_EQ(order(), "axe bow dye cup fig elm ");
    // A tap on the button turns the whole order around, down to the tie-breaks, so the expected
    // string is the first one read backwards.
    invoke(screen().add("sortingFilter").add("sortButton"), BinderProperty::leftClickCallback);
    EXPECT_EQ(order(), "elm fig cup dye bow axe ");
    EXPECT_EQ(item("axe")->getProperty("state").toText(), "Recycle");
    EXPECT_EQ(item("elm")->getProperty("state").toText(), "NotOwned");

    screen().onRefreshRarityFilter(3);
    EXPECT_EQ(order(), "fig ");
    EXPECT_FALSE(flag(screen(), "emptyLabel", "enable"));
}

TEST_F(RelicScreens, ALevelledRelicKeepsItsItemAndARefreshSortsItByItsNewLevel) {
    own("axe", 1, 3);
    own("bow", 2, 3);
    give({"currency(softCurrency,1000)"});
    show();
    const auto order = shownWithLevels;
    // Sorts to ascending and back, which refreshes every place and leaves the direction as it was.
    // One tap would refresh too, but would turn the order around.
    const auto sortTwice = [] {
        for (int turn = 0; turn < 2; ++turn)
            invoke(screen().add("sortingFilter").add("sortButton"), BinderProperty::leftClickCallback);
    };
    // Axe and bow can both be upgraded, so the higher level leads. The rest are not owned: rarity
    // 3, then 2, then 1, and elm before dye as ids fall too.
    EXPECT_EQ(order(), "bow2 axe1 fig0 elm0 dye0 cup0 ");
    const RelicUI::ItemPtr axe = item("axe");
    LogCapture log;
    // Two taps pay two shards and raise the axe from 1 to 3, past the bow. The list leaves it
    // where it is, so the row does not slip from under the player's finger.
    for (int attempt = 0; attempt < 2; ++attempt) {
        press("axe");
        release("axe");
    }
    EXPECT_EQ(order(), "bow2 axe3 fig0 elm0 dye0 cup0 "); // in place until the list is refreshed
    EXPECT_EQ(text(*axe, "", "level"), "3");
    EXPECT_EQ(text(*axe, "", "owned"), "1");
    sortTwice();
    EXPECT_EQ(order(), "axe3 bow2 fig0 elm0 dye0 cup0 ");
    // The same item object and not just an equal one. The checks through the pointer kept above
    // depend on it, as an item that was replaced would no longer get updates.
    EXPECT_EQ(item("axe"), axe);

    give({"relicShard(axe,4)"}); // a change of shards alone reaches the same item
    EXPECT_EQ(text(*axe, "", "owned"), "5");
    // The axe goes from 3 to 5 with two of its five shards and has three left to recycle. The bow
    // uses all three to get from 2 to 5 and is simply at its maximum, so it comes after.
    UITest::invoke(screen().add("levelUpAllButton"), BinderProperty::leftClickCallback);
    EXPECT_EQ(order(), "axe5 bow5 fig0 elm0 dye0 cup0 "); // the one left with shards to melt first
    EXPECT_EQ(item("axe"), axe);
    EXPECT_THAT(log.warnings,
                testing::Not(testing::Contains(testing::HasSubstr("SortedSeq")))); // views that lost a row
    EXPECT_THAT(log.problems(), testing::IsEmpty());
}

/// Counts the writes of one key of an element.
class KeyWrites final : public PropertyMap::Observer {
public:
    // Registers itself with the element's property map. The map reports changes of other keys too,
    // so the key is resolved here once and compared in the callback.
    KeyWrites(const UIElement& element, std::string_view key)
        : map(element.map()), watched(element.refreshedRouteKey(key)) {
        map->addObserver(*this);
    }
    // The observer has to leave the map before it is destroyed, as it was registered by address.
    // Holding the map by pointer makes sure there is still one to leave.
    ~KeyWrites() { map->removeObserver(*this); }
    // A copy would not be registered itself, yet would remove an observer from the map when
    // destroyed.
    KeyWrites(const KeyWrites&) = delete;
    KeyWrites& operator=(const KeyWrites&) = delete;

    void handlePropertyChange(RouteKey key, const PropertyValue&) override { writes += key == watched ? 1 : 0; }

    int writes = 0;

private:
    PropertyMapPtr map;
    RouteKey watched;
};

TEST_F(RelicScreens, AnOperationOnManyRelicsRefreshesEachRowOnceWithWhereItEnds) {
    own("axe", 1, 3);
    own("bow", 2, 3);
    own("dye", 1, 1);
    give({"currency(softCurrency,1000)"});
    show();
    const auto order = shownWithLevels;
    LogCapture log;
    {
        // The scope ends the counting before the changes further down. The observers are held by
        // pointer, since they cannot be copied and must keep the address they were registered
        // with.
        std::vector<std::unique_ptr<KeyWrites>> levels;
        for (const char* id : {"axe", "bow", "dye"})
            levels.push_back(std::make_unique<KeyWrites>(*item(id), "level"));
        // The axe rises by three levels, the bow by three and the dye by one. A count of 1 for
        // each means the steps in between never reached the row.
        invoke(screen().add("levelUpAllButton"), BinderProperty::leftClickCallback);
        for (const auto& written : levels)
            EXPECT_EQ(written->writes, 1);
    }
    // Waiting for gold first, then at their last level by rarity, then those not found.
    EXPECT_EQ(order(), "axe4 dye2 bow5 fig0 elm0 cup0 ");
    // Its three shards took the axe to level 4, one short of the last, so it is in progress. The
    // dye is at the last level of its shorter table with 2 and, by its rarity, comes before the
    // bow.
    EXPECT_EQ(text(*item("axe"), "", "owned"), "0");
    EXPECT_EQ(item("bow")->getProperty("state").toText(), "Max");

    // One relic levelled twice inside a scope: its row waits for the scope, and is then placed by its last level.
    own("cup", 1, 2);
    const RelicUI::ItemPtr cup = item("cup");
    {
        // Holds back the refresh of the rows until it is destroyed at the closing brace. The
        // controller's own data moves on meanwhile, which lets the second attempt start from level
        // 2.
        const ChangeScope operation;
        for (int attempt = 0; attempt < 2; ++attempt)
            EXPECT_TRUE(relics().levelUpRelicOnce("cup").value());
        // Still the level from before the scope, though both attempts have succeeded.
        EXPECT_EQ(text(*cup, "", "level"), "1");
    }
    EXPECT_EQ(text(*cup, "", "level"), "3");
    EXPECT_EQ(text(*cup, "", "owned"), "0");
    // The refresh puts the cup among those in progress, behind the axe as 3 is less than 4. Had it
    // been placed by the level it had before the scope, the order could come out differently
    // later.
    for (int turn = 0; turn < 2; ++turn)
        invoke(screen().add("sortingFilter").add("sortButton"), BinderProperty::leftClickCallback);
    EXPECT_EQ(order(), "axe4 cup3 dye2 bow5 fig0 elm0 ");
    EXPECT_THAT(log.warnings, testing::Not(testing::Contains(testing::HasSubstr("SortedSeq"))));
    EXPECT_THAT(log.problems(), testing::IsEmpty());
}

// Both relics have shards, but the gold is enough for one level of one of them. Paying for the axe
// thus changes the state of the bow, whose own record did not change.
TEST_F(RelicScreens, ARelicThatTheGoldStoppedPayingForStaysOnceInTheListWhenItsShardsChange) {
    own("axe", 1, 3);
    own("bow", 1, 3);
    give({"currency(softCurrency,10)"}); // one level of either
    show();
    LogCapture log;
    press("axe");
    release("axe");
    EXPECT_EQ(item("bow")->getProperty("state").toText(), "InProgress");
    // Comes right after the gold has changed the bow's state. The list has to find the row by its
    // present place to take it out and put it back, or it would lose it or list it twice.
    give({"relicShard(bow,1)"});
    invoke(screen().add("sortingFilter").add("sortButton"), BinderProperty::leftClickCallback);
    std::string shown;
    for (const RelicUI::ItemPtr& row : screen().shownItems())
        shown += row->relicId() + " ";
    EXPECT_EQ(shown, "cup dye elm fig bow axe "); // ascending now, both waiting for gold
    EXPECT_THAT(log.warnings, testing::Not(testing::Contains(testing::HasSubstr("SortedSeq"))));
}

TEST_F(RelicScreens, APressTriesOnceAndAHoldEveryHalfSecondUntilTheShardsRunOut) {
    own("axe", 1, 3);
    give({"currency(softCurrency,1000)"});
    show();
    ASSERT_TRUE(item("axe"));
    press("axe");
    release("axe");
    // A press and its release make one attempt together and not one each, and the second that
    // follows shows that no repeat is left running.
    EXPECT_EQ(level("axe"), 2);
    runSeconds(1);
    EXPECT_EQ(level("axe"), 2);

    press("axe");
    // Two shards are left of three: one goes at once, for level 3, and one at half a second, for
    // level 4. The attempt at one second finds none and ends the hold, with the button still down.
    runSeconds(1.2);
    EXPECT_EQ(level("axe"), 4); // at once and after half a second; at one second the shards are gone
    EXPECT_FALSE(screen().isLevelUpHeld());
    EXPECT_EQ(item("axe")->getProperty("state").toText(), "InProgress");
    EXPECT_EQ(errorsShown, 0);
}

TEST_F(RelicScreens, AHoldThatReachesTheLastLevelKeepsTheLeftoverShardsUntilAPressThere) {
    // Two steps are left to level 5 and there are three shards, so one has to remain. That shard
    // puts the row into the Recycle state, where a press melts shards and no longer levels.
    own("axe", 3, 3);
    give({"currency(softCurrency,1000)"});
    show();
    press("axe");
    runSeconds(0.6); // at once and after half a second: the last level, one shard over
    ASSERT_EQ(level("axe"), 5);
    EXPECT_EQ(item("axe")->getProperty("state").toText(), "Recycle");
    // Letting go after the hold must not count as a press in the new state, or the leftover shard
    // would be melted without the player asking for it.
    release("axe");
    EXPECT_EQ(owned("axe", ItemTypes::RelicShard), 1);
    EXPECT_TRUE(notices.empty());

    // A new press at the last level recycles: the shard goes and a reward is announced.
    press("axe");
    release("axe");
    EXPECT_EQ(owned("axe", ItemTypes::RelicShard), 0);
    EXPECT_EQ(notices.size(), 1U);
    EXPECT_EQ(errorsShown, 0);
}

TEST_F(RelicScreens, FinishingARarityRaisesTheSummonAndTheLastLeavesTheBarFull) {
    own("bow", 5, 0);
    own("cup", 5, 0);
    // Left one step short, with the one shard it needs. The bar adds up the levels of the rarity's
    // relics, 5 + 5 + 4 = 14, out of three relics times five levels.
    own("axe", 4, 1);
    give({"currency(softCurrency,1000)"});
    show();
    EXPECT_EQ(text(screen(), "levelBar", "current") + "/" + text(screen(), "levelBar", "max"), "14/15");
    runSeconds(0.5);
    const std::vector<std::string> relicKeys = {
        "RelicUI/Page/Relics/Content/RelicRow: level",
        "RelicUI/Page/Relics/Content/RelicRow: notification.count",
        "RelicUI/Page/Relics/Content/RelicRow: owned",
        "RelicUI/Page/Relics/Content/RelicRow: successRate",
        "RelicUI/Page/Relics/Content/RelicRow: value",
        "RelicUI: sortingFilter/rarityFilter/allButton.selectElement",
        "RelicUI: sortingFilter/rarityFilter/allButton.state",
        "RelicUI: summonLevel",
        "RelicUI: summonLevelState.state",
        "RelicUI: summonMultipleRelicsButton.summonAmount",
    };
    EXPECT_TRUE(unboundKeysAre("UI/RelicUI", relicKeys));
    press("axe");
    release("axe");
    // The same press that finishes the first rarity raises the summon and opens the popup for it,
    // with no results popup to wait for, as this was a single relic.
    EXPECT_EQ(relics().currentRarity().getValue(), 2);
    EXPECT_TRUE(RelicSummonLevelUpUI::instance().enabled());
    runSeconds(0.5);
    EXPECT_TRUE(unboundKeysAre("UI/RelicLevelUpUI", {"RelicLevelUpUI: state"}));
    EXPECT_EQ(text(screen(), "summonLevelState", "state"), "2");
    EXPECT_EQ(text(screen(), "levelBar", "state"), "inProgress");
    // The bar starts over for the second rarity, whose goal is two relics at two levels each.
    EXPECT_EQ(text(screen(), "levelBar", "max"), "4");

    // The last rarity with a summon row reaches its goal: the bar stays full on the highest rarity.
    for (const char* id : {"dye", "elm"})
        own(id, 2, 0);
    // Rarity 3 has a relic but no summon row, so there is nothing more to work towards: the state
    // shows 3 and the bar says max. A summon is then answered with a toast.
    EXPECT_EQ(text(screen(), "levelBar", "state"), "max");
    EXPECT_EQ(text(screen(), "summonLevelState", "state"), "3");
    invoke(screen().add("summonRelicButton"), BinderProperty::leftClickCallback);
    EXPECT_EQ(toasts.messages.back(), LocalizationKey("RelicUI_MaxSummon").localized());
}

TEST_F(RelicScreens, LevelUpAllAndRecycleAllGatherTheirResultsIntoOnePopup) {
    own("axe", 1, 2);
    own("bow", 1, 1);
    give({"currency(softCurrency,1000)"});
    show();
    EXPECT_TRUE(flag(screen(), "levelUpAllButton", "interactable"));
    // Neither relic is at its last level, so none of their shards is left over for recycling.
    EXPECT_FALSE(flag(screen(), "recycleAllButton", "interactable"));
    invoke(screen().add("levelUpAllButton"), BinderProperty::leftClickCallback);
    EXPECT_TRUE(RelicUpgradeResultUI::instance().enabled());
    runSeconds(0.5);
    const std::vector<std::string> relicUpgradeResultKeys = {
        "RelicUpgradeResultUI/Stage/Window/Results/Content/ResultRow: newLv",
        "RelicUpgradeResultUI/Stage/Window/Results/Content/ResultRow: oldLv",
        "RelicUpgradeResultUI/Stage/Window/Results/Content/ResultRow: successCount",
        "RelicUpgradeResultUI/Stage/Window/Results/Content/ResultRow: total",
    };
    EXPECT_TRUE(unboundKeysAre("UI/RelicUpgradeResultUI", relicUpgradeResultKeys));
    EXPECT_EQ(level("axe"), 3);
    EXPECT_EQ(level("bow"), 2);
    // Each shard has been used, the axe's two and the bow's one, so no level can be paid for in
    // spite of the gold that remains.
    EXPECT_FALSE(flag(screen(), "levelUpAllButton", "interactable"));

    own("cup", 5, 3);
    // The axe stands at 3 and needs two shards to finish. The call below takes it as far as it
    // gets, to level 5, and leaves three to recycle next to the cup's three.
    give({"relicShard(axe,5)"});
    relics().levelUpRelic("axe");
    EXPECT_EQ(owned("axe", ItemTypes::RelicShard), 3);
    EXPECT_TRUE(flag(screen(), "recycleAllButton", "interactable"));
    const int gems = owned("hardCurrency");
    // Cleared so that the count below is that of the recycling. Both relics have to arrive in one
    // notice, with a reward each, and not as two notices one after the other.
    notices.clear();
    invoke(screen().add("recycleAllButton"), BinderProperty::leftClickCallback);
    EXPECT_EQ(owned("hardCurrency"), gems + 60); // 3 + 3 shards, at 10 gems a summon
    ASSERT_EQ(notices.size(), 1U);
    EXPECT_EQ(notices[0].rewards().size(), 2U);
    EXPECT_FALSE(flag(screen(), "recycleAllButton", "interactable"));
}

/// Levels up all relics of the first rarity to their last level, which opens the second.
class RelicRiseByLevelUpAll : public RelicScreens {
protected:
    // Runs after the base fixture has logged in and entered Landing, and goes on to the real
    // relics state, because leaving that state is what one of the tests is about.
    RelicRiseByLevelUpAll() {
        UIRoot::instance().attachUI("UI/HomeMenuUI", HomeMenuUI::instance()); // the screen's frame
        // Set before any state is entered here, so that a battle behind the menu finds a presenter
        // that stays mute.
        Dungeon::BattlePresenter::setActive(std::make_shared<Dungeon::MutedBattlePresenter>());
        GameStateMachine::instance().registerState(std::make_unique<RelicState>(), GameStateMachine::gameplayGroup);
        GameStateMachine::instance().goToState(GameStateID::UI_Relics);
        runSeconds(0.1);
        // These two are finished outright. The axe gets one shard and the gold for one step, so
        // that it is the button's level-up, and not own(), that completes the rarity.
        for (const char* id : {"bow", "cup"})
            own(id, 5, 0);
        own("axe", 4, 1);
        give({"currency(softCurrency,10)"});
        invoke(screen().add("levelUpAllButton"), BinderProperty::leftClickCallback);
    }
    static bool isRiseShown() { return RelicSummonLevelUpUI::instance().enabled(); }
};

TEST_F(RelicRiseByLevelUpAll, IsToldOnceTheResultsAreClosedByTheBackKeyToo) {
    ASSERT_EQ(relics().currentRarity().getValue(), 2);
    ASSERT_TRUE(RelicUpgradeResultUI::instance().enabled());
    // The rarity has already changed at this point, so the popup is held back for the results and
    // is not waiting for the data.
    EXPECT_FALSE(isRiseShown());                  // after the results, not over them
    RelicUpgradeResultUI::instance().hidePanel(); // the back key, or a tap beside the window
    EXPECT_TRUE(isRiseShown());
    EXPECT_EQ(RelicSummonLevelUpUI::instance().getProperty("state").toText(), "2");
}

TEST_F(RelicRiseByLevelUpAll, GoesWithTheScreenWhenThePlayerLeavesWithTheResultsUp) {
    ASSERT_TRUE(RelicUpgradeResultUI::instance().enabled());
    // Leaving closes the results as well, and in the other test it is their closing that brings up
    // the next popup. Here it must not, or it would open over the home screen.
    enterState(GameStateID::UI_Home);
    EXPECT_FALSE(RelicUpgradeResultUI::instance().enabled());
    EXPECT_FALSE(isRiseShown());
}

// The axe has effect numbers for levels 1 and 2. Not owned, it shows those of level 1, 0.04 or 4%,
// beside the state NotOwned; owned at level 2 it shows 0.08 or 8%.
TEST_F(RelicScreens, ARelicNotYetFoundTellsWhatItsFirstLevelGives) {
    show();
    EXPECT_EQ(item("axe")->getProperty("description").toText(), "Melee heroes deal 4% more.");
    EXPECT_EQ(item("axe")->getProperty("state").toText(), "NotOwned");
    own("axe", 2, 0);
    EXPECT_EQ(item("axe")->getProperty("description").toText(), "Melee heroes deal 8% more.");
    EXPECT_EQ(item("axe")->getProperty("level").toText(), "2");
}

TEST_F(RelicScreens, AShardsTooltipTellsWhatItsRelicDoesAtTheLevelOwned) {
    // Attached here because the fixture leaves this panel out.
    UIRoot::instance().attachUI("UI/TooltipUI", TooltipUI::instance());
    TooltipUI& tooltip = TooltipUI::instance();
    // The decoder's result is cast to the kind of item a tooltip can show, and would be null for
    // an item that is not of that kind.
    const auto decodeItem = [](const std::string& text) {
        return std::dynamic_pointer_cast<const IDisplayableItem>(GameItemFactory::decode(text));
    };
    const auto shown = [&tooltip] {
        return tooltip.getProperty("description").toText() + " / " + text(tooltip, "stateControl", "state");
    };
    tooltip.inquire(decodeItem("relicShard(axe,3)"));
    EXPECT_EQ(shown(), "Melee heroes deal 4% more. / relicShard");
    own("axe", 2, 0);
    // The tooltip is asked again with the same text. The shard itself says nothing about a level,
    // so the different answer comes from the relic the player now owns.
    tooltip.inquire(decodeItem("relicShard(axe,3)"));
    EXPECT_EQ(shown(), "Melee heroes deal 8% more. / relicShard");
    tooltip.inquire(decodeItem("currency(softCurrency,5)"));
    // The panel is used again for an item that is no shard, so both the description and the state
    // of the one before have to be replaced.
    EXPECT_NE(tooltip.getProperty("description").toText(), "Melee heroes deal 8% more.");
    EXPECT_EQ(text(tooltip, "stateControl", "state"), "default");
}

} // namespace
} // namespace Kelvo::Marchfall::UI
