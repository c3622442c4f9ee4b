/*
 * Drives the hero screens of the game without a player: tests grant items, press buttons by
 * calling the callbacks bound under a child's path, let time pass, and then read back keys, rows
 * and hero records. A shared fixture installs the tables, attaches the screens to the UI root,
 * logs in, and records toasts and error dialogs, so that a test can also state what the player was
 * told. Time moves when a test asks for it through runSeconds or runFrames, which lets a check
 * tell what happens within a frame from what waits for a later one. The screens are reached
 * through their instance() singletons, so the object that is attached is the one that the tests
 * press and read. One test stands outside the fixture, since the pager that it turns needs no
 * screen.
 */
#include "core/errors.h"
#include "core/futures/future.h"
#include "core/numbers/number_display.h"
#include "framework/support/error_dialog.h"
#include "framework/support/tables.h"
#include "game/features/display/system_message.h"
#include "game/features/heroes/character_helper.h"
#include "game/features/support/features_test.h"
#include "game/info/support/shipped_tables.h"
#include "game/screens/heroes/accessory_ui.h"
#include "game/screens/heroes/character_detail_ui.h"
#include "game/screens/heroes/character_pager.h"
#include "game/screens/heroes/character_popups.h"
#include "game/screens/heroes/character_stat_ui.h"
#include "game/screens/heroes/character_story_ui.h"
#include "game/screens/heroes/character_ui.h"
#include "game/screens/heroes/new_character_ui.h"
#include "game/screens/menu/home_menu_ui.h"
#include "game/screens/support/view_keys.h"
#include "ui/core/scope.h"
#include "ui/panels/ui_root.h"

#include <functional>
#include <map>
#include <regex>

namespace Kelvo::Marchfall::UI {
namespace {

class HeroScreens : public FeaturesTest {
protected:
    // The order carries meaning: the tables and views are in place before the login, and the error
    // answer and the toast element are installed before it too, so whatever the login itself
    // reports is already recorded.
    HeroScreens() {
        // Three heroes with one skill each, and three stars for that skill. The tests below
        // advance up to star 3, so a test that goes further needs more statInfos entries here.
        installTables(R"yaml(
CharacterSkillInfo:
  - {characterId: knight, skillIdx: 1, statInfos: [{star: 1}, {star: 2}, {star: 3}]}
  - {characterId: archer, skillIdx: 1, statInfos: [{star: 1}, {star: 2}, {star: 3}]}
  - {characterId: pikemen, skillIdx: 1, statInfos: [{star: 1}, {star: 2}, {star: 3}]}
CharacterSkillDisplayInfo:
  - {characterId: knight, skillIndex: 1, iconName: icon_attack}
  - {characterId: archer, skillIndex: 1, iconName: icon_attack}
  - {characterId: pikemen, skillIndex: 1, iconName: icon_attack}
)yaml");
        useGameViews(registry());
        attach<CharacterUI>("UI/CharacterUI");
        attach<CharacterDetailUI>("UI/CharacterDetailUI");
        attach<CharacterAdvanceResultUI>("UI/CharacterAdvanceResultUI");
        attach<CharacterAdvanceAllResultUI>("UI/CharacterAdvanceAllResultUI");
        attach<CharacterResetLevelUI>("UI/CharacterResetLevelUI");
        attach<CharacterStoryUI>("UI/CharacterStoryUI");
        attach<AccessoryUI>("UI/AccessoryUI");
        // An error dialog is answered with Ignore in the moment it is raised, so no test waits on
        // one. The count is what remains of it, and tests that expect a clean run check that it is
        // still zero.
        answerErrorsAtOnce([this](const ErrorPtr&, ErrorResolution) {
            ++errorsShown;
            return ErrorResolution::Ignore;
        });
        SystemMessage::setActiveElement(toasts);
        logIn();
    }
    // The destructor's body runs before the members are destroyed, so the message system drops its
    // element while toasts still exists.
    ~HeroScreens() override { SystemMessage::clear(); }

    /// Counts what the player is told in passing.
    struct Toasts final : SystemMessage::IElement {
        void showMessage(SystemMessage::Type, const std::string& message) override { messages.push_back(message); }
        void deactivateMessages() override {}
        std::vector<std::string> messages;
    };

    template <class Screen>
    void attach(const std::string& path) {
        UIRoot::instance().attachUI(path, Screen::instance());
    }

    static CharacterDetailUI& detail() { return CharacterDetailUI::instance(); }
    // The result is dereferenced without a check, so the hero must be owned by then. For a hero
    // that the player lacks, tryGetCharacter gives an empty pointer, which other tests here use as
    // the sign of a missing hero.
    static int level(const std::string& id = "knight") { return gallery().tryGetCharacter(id)->level(); }
    static int star(const std::string& id = "knight") { return gallery().tryGetCharacter(id)->starLevel(); }
    /// A second element that reads and calls the keys of the child at that path.
    static UIElement& at(UIElement& element, std::string_view path) { return element.add(path); }
    static std::string text(UIElement& element, std::string_view path, std::string_view key) {
        return at(element, path).getProperty(key).toText();
    }
    static bool flag(UIElement& element, std::string_view path, std::string_view key) {
        return at(element, path).getProperty(key).as<bool>();
    }
    static void call(UIElement& element, std::string_view path, std::string_view key) {
        invoke(at(element, path), key);
    }
    // Sends just the button going down. The level rises later, as time runs, and the hold lasts
    // until release() or until the page ends it by itself.
    void press() { call(detail(), "levelUpButton", BinderProperty::leftMouseDownCallback); }
    /// The button's binder sends the release, and then the click.
    void release() {
        call(detail(), "levelUpButton", BinderProperty::leftMouseUpCallback);
        call(detail(), "levelUpButton", BinderProperty::leftClickCallback);
    }

    int errorsShown = 0;
    Toasts toasts;
};

TEST_F(HeroScreens, AHoldLevelsAfterHalfASecondThenTwentyTimesASecondAndItsReleaseOnceMore) {
    // Far more gold than the four level-ups below need, so that timing alone decides how many
    // there are.
    give({"character(knight)", "currency(softCurrency,100000)"});
    detail().inspect("knight").onFailure([] {});
    // Lets the page finish opening before its keys are compared.
    runSeconds(0.5);
    const std::vector<std::string> characterDetailKeys = {
        "CharacterDetailUI: accessoryButton/notification.count",
        "CharacterDetailUI: bonusStatsButton.leftClickCallback",
        "CharacterDetailUI: combatPower",
        "CharacterDetailUI: detailStat.accuracy",
        "CharacterDetailUI: detailStat.attackRange",
        "CharacterDetailUI: detailStat.attackSpeed",
        "CharacterDetailUI: detailStat.criticalDamageMultiplier",
        "CharacterDetailUI: detailStat.criticalResist",
        "CharacterDetailUI: detailStat.evasion",
        "CharacterDetailUI: detailStat.healthRegenMultiplier",
        "CharacterDetailUI: detailStat.movementSpeed",
        "CharacterDetailUI: detailStat.reductionRate",
        "CharacterDetailUI: detailStat.totalHealth",
        "CharacterDetailUI: detailStat.weaknessAttackRate",
        "CharacterDetailUI: level",
        "CharacterDetailUI: levelUpButton.owned",
        "CharacterDetailUI: maxLevel",
        "CharacterDetailUI: portrait.list",
        "CharacterDetailUI: potentialButton.leftClickCallback",
        "CharacterDetailUI: storyButton/notification.count",
        "CharacterDetailUI: type.current",
        "CharacterDetailUI: type.max",
        "CharacterDetailUI: voiceButton/animation.enable",
    };
    // The comparison is with the whole list for this view, so a key that becomes bound, or a new
    // one that is left unbound, calls for a change to the list above.
    EXPECT_TRUE(unboundKeysAre("UI/CharacterDetailUI", characterDetailKeys));
    press();
    // The three checks fall at 0.45, 0.55 and 0.65 seconds after the press, between the steps
    // rather than on them. Nothing has happened at the first, one level at the second, and two
    // more at the third, which is twenty a second over a tenth of a second.
    runSeconds(0.45);
    EXPECT_EQ(level(), 1);
    runSeconds(0.1);
    EXPECT_EQ(level(), 2);
    runSeconds(0.1);
    EXPECT_EQ(level(), 4);
    // The click that follows the release buys one more level, 4 to 5, without any time passing. A
    // quick tap, too short for the half second, gets its single level in the same way.
    release();
    EXPECT_EQ(level(), 5);
    EXPECT_FALSE(detail().isLevelUpHeld());
    // A second would be worth about twenty levels if the hold were still running.
    runSeconds(1);
    EXPECT_EQ(level(), 5);
    EXPECT_EQ(errorsShown, 0);
}

TEST_F(HeroScreens, AHoldStopsAtTheFirstRefusalAndAtTheLastLevel) {
    give({"character(knight)", "character(archer)", "currency(softCurrency,600)"}); // levels 2, 3 and 4
    detail().inspect("knight").onFailure([] {});
    press();
    // Two seconds leave 1.5 after the initial wait, room for about thirty steps. The hold ends
    // after three, so it is the gold that stops it and not the clock.
    runSeconds(2);
    EXPECT_EQ(level(), 4);
    EXPECT_FALSE(detail().isLevelUpHeld());
    EXPECT_EQ(toasts.messages.size(), 1U); // the lack of gold, once

    // The knight's hold ended by itself with no release, and the new press on another hero must
    // start afresh from that state.
    give({"currency(softCurrency,100000)"});
    detail().inspect("archer").onFailure([] {});
    press();
    runSeconds(2);
    // Nine steps lead from level 1 to 10, well within the thirty or so that the time allows, and
    // the gold is ample. What ends this hold is the last level.
    EXPECT_EQ(level("archer"), 10);
    EXPECT_FALSE(detail().isLevelUpHeld());
    EXPECT_EQ(text(detail(), "levelUpButton", "state"), "max");
    // Still the one message from the knight: reaching the last level ends the hold silently,
    // unlike running out of gold.
    EXPECT_EQ(toasts.messages.size(), 1U);
    EXPECT_EQ(errorsShown, 0);
}

TEST_F(HeroScreens, APageThatGoesAwayDuringAHoldStopsSpending) {
    give({"character(knight)", "currency(softCurrency,100000)"});
    detail().inspect("knight").onFailure([] {});
    press();
    // Called before any time has run, so the half second of the hold is still pending and must be
    // dropped with the page.
    detail().abortIfShown(); // the back key or a change of screen: no release comes
    runSeconds(2);
    EXPECT_EQ(level(), 1);
    EXPECT_FALSE(detail().isLevelUpHeld());

    // A press that lands on the page as it fades out, whose release goes nowhere once it has gone.
    detail().inspect("knight").onFailure([] {});
    runSeconds(0.5);
    detail().abortIfShown();
    press();
    runSeconds(2);
    EXPECT_EQ(level(), 1);
    EXPECT_FALSE(detail().isLevelUpHeld());
}

TEST_F(HeroScreens, AdvancingShowsTheHeroBeforeAndAfterAndAPreviewCannotAdvance) {
    give({"character(pikemen)", "characterShard(pikemen,10)"});
    // Read after the grant, so the check below measures what the advance spends and does not
    // depend on what the hero may have brought along.
    const int shards = owned("pikemen", ItemTypes::CharacterShard);
    detail().inspect("pikemen").onFailure([] {});
    call(detail(), "advanceButton", BinderProperty::leftClickCallback);
    EXPECT_EQ(star("pikemen"), 2);
    EXPECT_EQ(owned("pikemen", ItemTypes::CharacterShard), shards - 10);
    auto& result = CharacterAdvanceResultUI::instance();
    // Joining both sides into one string makes a failure show the old and the new value together.
    // The result page has to keep the old star, as the hero itself is already at 2 by now.
    EXPECT_EQ(text(result, "oldStar", "state") + ">" + text(result, "newStar", "state"), "1>2");
    EXPECT_EQ(text(result, "type", "previous") + ">" + text(result, "type", "current"), "4>5");
    EXPECT_TRUE(flag(result, "type", "enable"));

    // The knight was not granted in this test, so the page opens as a preview. The advance button
    // then has no callback at all, which is stronger than a callback that refuses.
    detail().inspect("knight").onFailure([] {});
    EXPECT_EQ(detail().getProperty("state").toText(), "Preview");
    EXPECT_TRUE(at(detail(), "advanceButton").getProperty(BinderProperty::leftClickCallback).isNull());
    EXPECT_EQ(errorsShown, 0);
}

TEST_F(HeroScreens, APageOnItsWayOutOpensNoMorePopupsOverTheScreenBehind) {
    // The ten shards would pay for the star, as the test before this one shows, so the star that
    // stays at 1 is not due to a lack of means.
    give({"character(pikemen)", "characterShard(pikemen,10)", "currency(hardCurrency,1000)"});
    detail().inspect("pikemen").onFailure([] {});
    runSeconds(0.5);
    // Unlike abortIfShown in the tests above, this starts the ordinary way out. No time runs
    // between here and the calls below, so they arrive while the page is still fading.
    detail().hidePanel(); // the back key: the page fades out, its buttons still in sight
    for (const char* button : {"storyButton", "advanceButton", "resetButton"})
        call(detail(), button, BinderProperty::leftClickCallback);
    EXPECT_FALSE(CharacterStoryUI::instance().enabled());
    EXPECT_FALSE(CharacterAdvanceResultUI::instance().enabled());
    EXPECT_FALSE(CharacterResetLevelUI::instance().enabled());
    EXPECT_EQ(star("pikemen"), 1);

    detail().inspect("pikemen").onFailure([] {}); // shown again, it opens them as before
    call(detail(), "storyButton", BinderProperty::leftClickCallback);
    EXPECT_TRUE(CharacterStoryUI::instance().enabled());
}

TEST_F(HeroScreens, TheStoryOfAHeroOutsideItsListHasNoArrowsUntilThePageTurnsIntoTheList) {
    // Opens the story from the page, reads both arrows and closes it again, so that a second call
    // starts from a closed popup. It yields true when both arrows show, and false if either is
    // missing.
    const auto storyArrows = [] {
        call(detail(), "storyButton", BinderProperty::leftClickCallback);
        auto& story = CharacterStoryUI::instance();
        const bool shown = flag(story, "leftButton", "enable") && flag(story, "rightButton", "enable");
        story.hidePanel();
        return shown;
    };
    // The index -1 marks a hero who is not in the list: the page shows the knight while the list
    // holds the other two. One step forward from -1 leads to index 0, the archer.
    detail().inspect({"archer", "pikemen"}, -1, "knight").onFailure([] {});
    EXPECT_FALSE(storyArrows());
    call(detail(), "nextButton", BinderProperty::leftClickCallback); // to the archer, in the list
    EXPECT_TRUE(storyArrows());
}

TEST_F(HeroScreens, TheTeamsPowerOnTheMenuCountsEveryAdvanceOfAFrameByItsEnd) {
    give({"character(knight)", "character(archer)", "characterShard(knight,30)", "characterShard(archer,30)"});
    // The expected label, worked out from the heroes as they are at the moment of the call. It
    // uses the same display format as the menu, so the two strings can be compared directly.
    const auto teamPower = [] {
        BigInt sum;
        for (const char* id : {"knight", "archer"})
            sum += CharacterHelper::calculateCombatPower(*gallery().tryGetCharacter(id), true);
        return toDisplayString(sum, 5, false);
    };
    HomeMenuUI::CombatPowerElement power;
    const auto shown = [&power] { return power.getProperty(HomeMenuUI::CombatPowerElement::powerLabel).toText(); };
    // The blank id in the middle is an empty place in the team. It must add nothing, as the
    // expected sum has just the knight and the archer in it.
    const FormationRecord team{{"knight", " ", "archer"}, 0};
    power.setFormation(&team);
    const std::string before = shown();
    EXPECT_EQ(before, teamPower());

    // Three changes to two heroes within one frame, with the knight changed twice. The label must
    // take in both of the knight's steps and the archer's one, not just the first or the last
    // change.
    ASSERT_FALSE(gallery().advanceCharacterStar("knight").hasException());
    ASSERT_FALSE(gallery().advanceCharacterStar("archer").hasException());
    ASSERT_FALSE(gallery().advanceCharacterStar("knight").hasException());
    runFrames(1);
    // Without this check the next one could pass on a label that did not move, if an advance left
    // the power as it was.
    EXPECT_NE(shown(), before);
    EXPECT_EQ(shown(), teamPower());

    // A change still waiting for the frame's end does not outlast the team that it was for.
    ASSERT_FALSE(gallery().advanceCharacterStar("archer").hasException());
    power.setFormation(nullptr);
    runFrames(1);
    EXPECT_EQ(shown(), BigIntFloat::zero().toString());
}

TEST(CharacterPagerTest, TurnsRoundTheListAndOnlyWhereThereIsAnotherHero) {
    using enum CharacterPager::Direction;
    // Index -1 means that the hero given to the pager, here x, stands outside the list. The turns
    // are made first, and canTurn and shown are what must hold after the last of them.
    struct Case {
        std::vector<std::string> list;
        int index;
        std::vector<CharacterPager::Direction> turns;
        bool canTurn;
        std::string shown;
    };
    // To trace two rows: from index 2 of three, Next passes the end and comes to index 0, a. From
    // -1, the first Next gives index 0, a, and the second gives index 1, b. Turning from outside a
    // list of one lands on its sole hero, after which there is nowhere left to turn.
    const std::vector<Case> cases = {
        {{"a"}, 0, {Next}, false, "a"}, // alone in its list: no arrows
        {{"a"}, -1, {}, true, "x"},     // not in a list of one: both arrows lead to it
        {{"a"}, -1, {Previous}, false, "a"},
        {{"a", "b", "c"}, 2, {Next}, true, "a"},     // past the last, the first
        {{"a", "b", "c"}, 0, {Previous}, true, "c"}, // before the first, the last
        {{"a", "b", "c"}, -1, {Next, Next}, true, "b"},
    };
    for (const Case& test : cases) {
        CharacterPager pager("Test", test.list, test.index, "x");
        for (const auto turn : test.turns)
            pager.turn(turn);
        EXPECT_EQ(pager.canTurn(), test.canTurn) << test.shown;
        EXPECT_EQ(pager.current(), test.shown);
    }
    // In a list of one the valid indexes are 0 and the special -1. An index equal to the size is
    // refused on construction, not at the first turn.
    EXPECT_THROW(CharacterPager("Test", {"a"}, 1, "a"), IndexOutOfRangeException);
}

TEST_F(HeroScreens, AHeroOpenedAloneLendsTheGearNoArrowsOfAnEarlierList) {
    give({"character(knight)", "character(archer)"});
    detail().inspect({"knight", "archer"}, 0, "knight").onFailure([] {});
    // Turning the page first shows that the list is in use, and the gear opened from it then has
    // arrows as well.
    call(detail(), "nextButton", BinderProperty::leftClickCallback);
    EXPECT_EQ(detail().characterId(), "archer");
    call(detail(), "accessoryButton", BinderProperty::leftClickCallback);
    EXPECT_TRUE(flag(AccessoryUI::instance(), "leftButton", "enable"));

    // Opening the knight alone must replace the earlier list of two. The gear takes its arrows
    // from what the detail page holds, so a list left behind there would show up in the second
    // gear check.
    detail().inspect("knight").onFailure([] {});
    EXPECT_FALSE(flag(detail(), "nextButton", "enable"));
    call(detail(), "accessoryButton", BinderProperty::leftClickCallback);
    EXPECT_FALSE(flag(AccessoryUI::instance(), "leftButton", "enable"));
}

TEST_F(HeroScreens, TheListIsBoundOnLandingAndAdvanceAllRaisesEachListedHeroOnce) {
    give({"character(knight)", "character(archer)", "characterShard(knight,30)", "characterShard(archer,10)"});
    CharacterUI& list = CharacterUI::instance();
    enterState(GameStateID::Landing);
    // Read before showPanel: entering the landing state is enough to build the list, and showing
    // it is not needed for that.
    const std::vector<std::string> shown = list.shownCharacterIds();
    ASSERT_EQ(shown.size(), 3U);
    EXPECT_EQ(shown.back(), "pikemen"); // not owned, so last
    list.showPanel();
    runSeconds(0.5);
    const std::vector<std::string> characterKeys = {
        "CharacterUI/Page/Heroes/Content/HeroRow: amount.enable",
        "CharacterUI/Page/Heroes/Content/HeroRow: bonus.enable",
        "CharacterUI/Page/Heroes/Content/HeroRow: fullAmount.enable",
        "CharacterUI/Page/Heroes/Content/HeroRow: level.text",
        "CharacterUI/Page/Heroes/Content/HeroRow: notification.count",
        "CharacterUI/Page/Heroes/Content/HeroRow: selectElement",
        "CharacterUI/Page/Heroes/Content/HeroRow: type.state",
        "CharacterUI/Page/Heroes/Content/HeroRow: upgradeBar.owned",
        "CharacterUI/Page/Heroes/Content/HeroRow: upgradeBar.spriteName",
        "CharacterUI/Page/Heroes/Content/HeroRow: upgradeBar.value",
        "CharacterUI: current",
        "CharacterUI: max",
        "CharacterUI: raycastBlocker.enable",
        "CharacterUI: raycastBlocker.leftClickCallback",
        "CharacterUI: sortingFilter/characterClassFilter/allButton.selectElement",
        "CharacterUI: sortingFilter/characterClassFilter/allButton.state",
        "CharacterUI: sortingFilter/characterRarityFilter/allButton.selectElement",
        "CharacterUI: sortingFilter/characterRarityFilter/allButton.state",
        "CharacterUI: sortingFilter/characterTypeFilter/allButton.selectElement",
        "CharacterUI: sortingFilter/characterTypeFilter/allButton.state",
    };
    EXPECT_TRUE(unboundKeysAre("UI/CharacterUI", characterKeys));

    const int shards = owned("knight", ItemTypes::CharacterShard);
    // The walk gives a hero at most one star per tap. The knight has 30 shards and spends 10 here,
    // and the archer spends its 10.
    list.onAdvanceAllButtonClicked();
    EXPECT_EQ(star("knight"), 2); // once, though it could pay for two
    EXPECT_EQ(star("archer"), 2);
    EXPECT_EQ(owned("knight", ItemTypes::CharacterShard), shards - 10);
    EXPECT_EQ(errorsShown, 0);
    EXPECT_EQ(list.shownCharacterIds().size(), 3U);

    list.onAdvanceAllButtonClicked(); // only the knight can pay for its third star: the comparison of one
    EXPECT_EQ(star("knight"), 3);
    // With a single hero advanced, the result goes to the page that compares before and after, not
    // to the popup that lists several heroes.
    EXPECT_EQ(text(CharacterAdvanceResultUI::instance(), "newStar", "state"), "3");
    runSeconds(0.5);
    const std::vector<std::string> characterAdvanceResultKeys = {
        "CharacterAdvanceResultUI: character.displayName",
        "CharacterAdvanceResultUI: character.selectElement",
        "CharacterAdvanceResultUI: character/amount.enable",
        "CharacterAdvanceResultUI: character/bonus.enable",
        "CharacterAdvanceResultUI: character/fullAmount.enable",
        "CharacterAdvanceResultUI: character/level.text",
        "CharacterAdvanceResultUI: character/type.state",
        "CharacterAdvanceResultUI: newStat.accuracy",
        "CharacterAdvanceResultUI: newStat.attackRange",
        "CharacterAdvanceResultUI: newStat.attackSpeed",
        "CharacterAdvanceResultUI: newStat.criticalChance",
        "CharacterAdvanceResultUI: newStat.criticalDamageMultiplier",
        "CharacterAdvanceResultUI: newStat.criticalResist",
        "CharacterAdvanceResultUI: newStat.evasion",
        "CharacterAdvanceResultUI: newStat.healthRegenMultiplier",
        "CharacterAdvanceResultUI: newStat.movementSpeed",
        "CharacterAdvanceResultUI: newStat.reductionRate",
        "CharacterAdvanceResultUI: newStat.totalHealth",
        "CharacterAdvanceResultUI: newStat.weaknessAttackRate",
        "CharacterAdvanceResultUI: oldStat.accuracy",
        "CharacterAdvanceResultUI: oldStat.attackRange",
        "CharacterAdvanceResultUI: oldStat.attackSpeed",
        "CharacterAdvanceResultUI: oldStat.criticalChance",
        "CharacterAdvanceResultUI: oldStat.criticalDamageMultiplier",
        "CharacterAdvanceResultUI: oldStat.criticalResist",
        "CharacterAdvanceResultUI: oldStat.evasion",
        "CharacterAdvanceResultUI: oldStat.healthRegenMultiplier",
        "CharacterAdvanceResultUI: oldStat.movementSpeed",
        "CharacterAdvanceResultUI: oldStat.reductionRate",
        "CharacterAdvanceResultUI: oldStat.totalHealth",
        "CharacterAdvanceResultUI: oldStat.weaknessAttackRate",
        "CharacterAdvanceResultUI: posY",
        "CharacterAdvanceResultUI: type.current",
        "CharacterAdvanceResultUI: type.max",
        "CharacterAdvanceResultUI: type.previous",
        "CharacterAdvanceResultUI: type.state",
    };
    EXPECT_TRUE(unboundKeysAre("UI/CharacterAdvanceResultUI", characterAdvanceResultKeys));
    // After the second tap neither hero can advance any more, and the button says so without
    // having to be pressed.
    EXPECT_EQ(text(list, "advanceAllButton", "state"), "inactive");
}

TEST_F(HeroScreens, AHiddenListTakesInNewHeroesAWhileAfterTheirFrameAndAtOnceWhenItShows) {
    CharacterUI& list = CharacterUI::instance();
    enterState(GameStateID::Landing);
    // With the filter on and no hero owned yet, the list starts empty, so whatever appears later
    // must come from the grants.
    invoke(at(list, "ownedOnlyToggle"), BinderProperty::toggle, {true});
    ASSERT_TRUE(list.shownCharacterIds().empty());

    give({"character(knight)", "character(archer)"});
    EXPECT_TRUE(list.shownCharacterIds().empty()); // not in the frame that brought them
    // The two waits bracket the delay: the heroes are still missing after 0.6 seconds and present
    // after 0.8. Changing the delay beyond that range means changing these numbers too.
    runSeconds(0.6);
    EXPECT_TRUE(list.shownCharacterIds().empty());
    runSeconds(0.2);
    EXPECT_EQ(list.shownCharacterIds(), (std::vector<std::string>{"knight", "archer"}));

    list.hidePanel();
    give({"character(pikemen)"});
    // Showing the list does not wait out that delay. Two frames are far less than the 0.6 seconds
    // for which a hidden list was seen to hold back.
    list.showPanel();
    runFrames(2);
    EXPECT_EQ(list.shownCharacterIds(), (std::vector<std::string>{"knight", "archer", "pikemen"}));
    give({"characterShard(archer,10)"});
    ASSERT_FALSE(gallery().advanceCharacterStar("archer").hasException());
    const auto rows = list.shownRows();
    // The rows are shared pointers, and the projection calls characterId through them. The local
    // copy of the rows matters, because the iterator found and the end that it is compared with
    // must belong to the same container.
    const auto archer = std::ranges::find(rows, "archer", &CharacterItemElement::characterId);
    ASSERT_NE(archer, rows.end());
    EXPECT_EQ(text(**archer, "star", "state"), "2"); // while shown, at once
    EXPECT_EQ(errorsShown, 0);
}

TEST_F(HeroScreens, AdvanceAllAdvancesInItsFrameAndTheRowsFollowAFewAFrameAfterIt) {
    const std::vector<std::string> heroes = {"knight", "archer", "pikemen"};
    // A hundred shards each pay for both walks below, so all three heroes advance in both.
    for (const std::string& hero : heroes)
        give({"character(" + hero + ")", "characterShard(" + hero + ",100)"});
    CharacterUI& list = CharacterUI::instance();
    enterState(GameStateID::Landing);
    list.showPanel();
    runSeconds(0.5);
    // Reads the star from the rows on display, whereas star() reads the hero itself. The test
    // rests on the two differing for a frame.
    const auto starsShown = [&] {
        std::map<std::string, std::string> stars;
        for (const auto& row : list.shownRows())
            stars[row->characterId()] = text(*row, "star", "state");
        return stars;
    };
    const auto starsOf = [&](const std::string& shown) {
        std::map<std::string, std::string> stars;
        for (const std::string& hero : heroes)
            stars[hero] = shown;
        return stars;
    };
    ASSERT_EQ(starsShown(), starsOf("1"));

    list.onAdvanceAllButtonClicked();
    for (const std::string& hero : heroes)
        EXPECT_EQ(star(hero), 2) << hero; // the heroes themselves advance at once
    // No frame has run since the tap, so the rows still show the old star although the heroes have
    // the new one.
    EXPECT_EQ(starsShown(), starsOf("1"));
    EXPECT_EQ(text(list, "advanceAllButton", "state"), "active");
    runFrames(1);
    EXPECT_EQ(starsShown(), starsOf("2")); // three a frame
    EXPECT_EQ(list.shownCharacterIds(), (std::vector<std::string>{"knight", "archer", "pikemen"}));

    // Hidden before the rows follow, the list still takes them in, in the frame after the walk.
    list.onAdvanceAllButtonClicked();
    list.hidePanel();
    EXPECT_EQ(starsShown(), starsOf("2"));
    runFrames(1);
    EXPECT_EQ(starsShown(), starsOf("3"));
    EXPECT_EQ(errorsShown, 0);
}

TEST_F(HeroScreens, AdvanceAllSavesWhatAdvancingEachListedHeroInTurnSaves) {
    give({"character(knight)", "character(archer)", "characterShard(knight,30)", "characterShard(archer,10)"});
    save();
    CharacterUI& list = CharacterUI::instance();
    // Both runs open the list by the same steps and the same half second, so that the way there
    // leaves no difference between the two records.
    const auto open = [&] {
        enterState(GameStateID::Landing);
        list.showPanel();
        runSeconds(0.5);
    };
    open();
    // Walks the ids in the order shown, as the button does, with one star for each owned hero. The
    // pikemen are listed but not owned, and the check skips them.
    for (const std::string& id : list.shownCharacterIds())
        if (gallery().tryGetCharacter(id)) {
            ASSERT_FALSE(gallery().advanceCharacterStar(id).hasException());
        }
    // The second walk comes later by the clock, which only the moments at which records were made tell.
    const auto timeless = [this] {
        // The pattern expects digits directly after the colon. A dump written with a space there
        // would no longer match, and the differing times would make the comparison fail.
        return std::regex_replace(records().dump(), std::regex("\"createdAt\":[0-9]+"), "\"createdAt\":0");
    };
    const std::string inTurn = timeless();

    // The records from the first run are already held as a string, so going back to the save
    // cannot disturb them. The save was made after the grants, which gives the second run the same
    // shards to spend.
    softRestart(); // back to the save from before the advances
    open();
    list.onAdvanceAllButtonClicked();
    EXPECT_EQ(star("knight"), 2);
    EXPECT_EQ(timeless(), inTurn);
}

TEST_F(HeroScreens, EverySortShowsAfterAnAdvanceAllWhatAFreshListShows) {
    give({"character(knight)", "character(archer)", "characterShard(knight,30)", "characterShard(archer,10)",
          "character(pikemen)"});
    CharacterUI& list = CharacterUI::instance();
    const auto flipSort = [&] {
        invoke(list.add("sortingFilter").add("sortButton"), BinderProperty::leftClickCallback);
    };
    const auto showOwnedOnly = [&](bool ownedOnly) {
        invoke(at(list, "ownedOnlyToggle"), BinderProperty::toggle, {ownedOnly});
    };
    // Descending first, as the list opens, then ascending, each with and without the heroes the player lacks.
    const auto everyOrder = [&] {
        std::vector<std::vector<std::string>> orders;
        for (int flip = 0; flip < 2; ++flip) {
            for (const bool ownedOnly : {false, true}) {
                showOwnedOnly(ownedOnly);
                orders.push_back(list.shownCharacterIds());
            }
            flipSort();
        }
        showOwnedOnly(false);
        return orders;
    };
    enterState(GameStateID::Landing);
    list.showPanel();
    const auto before = everyOrder();
    // All three stand in the formation, whose block the sort turns round.
    const std::vector<std::vector<std::string>> expected = {{"knight", "archer", "pikemen"},
                                                            {"knight", "archer", "pikemen"},
                                                            {"pikemen", "archer", "knight"},
                                                            {"pikemen", "archer", "knight"}};
    EXPECT_EQ(before, expected);

    // Only the descending views were built when the walk ran; the ascending ones, built since, follow as well.
    list.onAdvanceAllButtonClicked();
    ASSERT_EQ(star("knight"), 2);
    ASSERT_EQ(star("archer"), 2);
    runFrames(2); // the rows follow the walk in the frames after it
    const auto afterAdvance = everyOrder();
    // Turns to ascending for the second walk, and the flip after it turns back. everyOrder starts
    // from the current direction, so both must be made for its four lists to line up with those
    // compared below.
    flipSort();
    list.onAdvanceAllButtonClicked(); // the knight's third star, walked in ascending order
    ASSERT_EQ(star("knight"), 3);
    runFrames(2);
    flipSort();
    const auto afterSecond = everyOrder();

    // The views that were patched after the walks are compared with views built anew. A row left
    // in its old place by the patching would show as a difference in one of the four lists.
    enterState(GameStateID::Landing); // rebuilds every view from the heroes as they are now
    EXPECT_EQ(everyOrder(), afterSecond);
    EXPECT_EQ(afterAdvance.size(), 4U);
    EXPECT_EQ(errorsShown, 0);
}

TEST_F(HeroScreens, AChangedHeroKeepsItsRowWhichShowsTheChangeAndMovesWhereAFreshListPutsIt) {
    give({"character(knight)", "character(archer)", "character(pikemen)", "characterShard(archer,10)",
          "currency(softCurrency,1000)"});
    CharacterUI& list = CharacterUI::instance();
    enterState(GameStateID::Landing);
    list.showPanel();
    const auto rowsById = [&] {
        std::map<std::string, std::shared_ptr<CharacterItemElement>> rows;
        for (const auto& row : list.shownRows())
            rows[row->characterId()] = row;
        return rows;
    };
    // Holding the shared pointers keeps the first rows alive, so a row created later cannot reuse
    // the address of an old one and pass for it.
    const auto before = rowsById();
    ASSERT_EQ(list.shownCharacterIds(), (std::vector<std::string>{"knight", "archer", "pikemen"}));

    struct Step {
        // A function without a result, because a failing ASSERT leaves by a plain return. It
        // leaves just the lambda, and the loop goes on to the checks of that step.
        std::function<void()> change;
        std::vector<std::string> shown; // descending, as the list opens
        std::string hero;
        std::string star;
        std::string level;
    };
    // The steps build on each other. The archer's star lifts it over the knight, then the knight's
    // level 2 brings it back to the front, and the pikemen's two levels, from 1 to 3, do not move
    // them at all.
    const std::vector<Step> steps = {
        {[] { ASSERT_FALSE(gallery().advanceCharacterStar("archer").hasException()); },
         {"archer", "knight", "pikemen"},
         "archer",
         "2",
         "1"},
        {[] { ASSERT_FALSE(gallery().upgradeCharacterLevel("knight", 1).hasException()); },
         {"knight", "archer", "pikemen"},
         "knight",
         "1",
         "2"},
        {[] { ASSERT_FALSE(gallery().upgradeCharacterLevel("pikemen", 2).hasException()); },
         {"knight", "archer", "pikemen"}, // a squad stays below the heroes
         "pikemen",
         "1",
         "3"},
    };
    for (const Step& step : steps) {
        step.change();
        // No frame runs between the change and this line: a list that is showing reorders at once,
        // unlike after an advance of all heroes, where the rows wait for the next frame.
        EXPECT_EQ(list.shownCharacterIds(), step.shown) << step.hero;
        const auto rows = rowsById();
        // Maps of shared pointers compare by address, so this asks for the very same row objects
        // and not for rows that look alike. What the rows show is checked next.
        EXPECT_EQ(rows, before) << step.hero;
        EXPECT_EQ(text(*rows.at(step.hero), "star", "state"), step.star);
        EXPECT_EQ(text(*rows.at(step.hero), "level", "text"), step.level);
    }

    // The other order, built from the changed heroes, and a list rebuilt from scratch agree with it.
    invoke(list.add("sortingFilter").add("sortButton"), BinderProperty::leftClickCallback);
    const std::vector<std::string> ascending = list.shownCharacterIds();
    EXPECT_EQ(ascending, (std::vector<std::string>{"pikemen", "archer", "knight"}));
    enterState(GameStateID::Landing);
    // The order is still ascending after the rebuild, so entering the landing state keeps the
    // direction that the player chose.
    EXPECT_EQ(list.shownCharacterIds(), ascending);
    EXPECT_EQ(errorsShown, 0);
}

TEST_F(HeroScreens, GearShowsWhatAStarUnlocksAndAnUpgradeLightsItsSlot) {
    give({"character(knight)", "currency(hardCurrency,5)"});
    AccessoryUI& gear = AccessoryUI::instance();
    gear.inquire("knight"); // below the ring's star: a locked row, and why
    EXPECT_EQ(gear.getProperty("level").toText(), "Lv.0/1");
    EXPECT_EQ(gear.getProperty("currentStat").toText() + " " + gear.getProperty("upgradedStat").toText(), "0% 50%");
    // An ASSERT, since the next line reads element 0 and must not do so on an empty list.
    ASSERT_EQ(toasts.messages.size(), 1U);
    EXPECT_EQ(toasts.messages[0], "Accessory_Locked");

    give({"characterShard(knight,10)"});
    // handleError answers whether there was an error to handle, so false means that the advance
    // went through.
    ASSERT_FALSE(ErrorHandler::handleError(gallery().advanceCharacterStar("knight")));
    gear.inquire("knight");
    EXPECT_EQ(gear.getProperty("level").toText(), "Lv.0/1");
    // The five granted are exactly what the upgrade takes. After it the button shows a text in
    // place of a price, because 1 of 1 is the last level at this star.
    EXPECT_EQ(text(gear, "upgradeButton", "cost"), "5/5");
    call(gear, "upgradeButton", BinderProperty::leftClickCallback);
    EXPECT_EQ(gear.getProperty("level").toText(), "Lv.1/1");
    EXPECT_EQ(text(gear, "upgradeButton", "cost"), "Upgrade_Max");
    EXPECT_EQ(text(gear, "effect", "state"), "max");
    EXPECT_EQ(text(gear, "characterBaseVFX", "state"), "1");
    EXPECT_EQ(errorsShown, 0);
}

TEST_F(HeroScreens, TheHeroPopupsShowOverTheirTemplates) {
    give({"character(knight)", "character(archer)"});
    AccessoryUI::instance().inquire("knight");
    runSeconds(0.5);
    EXPECT_TRUE(unboundKeysAre("UI/AccessoryUI", {"AccessoryUI/Stage/Window/Slots/AccessorySlot: notification.count",
                                                  "AccessoryUI: characterBaseVFX.state"}));
    // Each popup is closed before the next one opens, so that the keys read belong to a popup with
    // nothing left over it.
    AccessoryUI::instance().hidePanel();

    CharacterStoryUI::instance().inquire("knight");
    runSeconds(0.5);
    const std::vector<std::string> characterStoryKeys = {
        "CharacterStoryUI/Stage/Window/Reward/inactive/Rewards/ItemTile: description",
        "CharacterStoryUI/Stage/Window/Reward/inactive/Rewards/ItemTile: displayName",
        "CharacterStoryUI/Stage/Window/Reward/inactive/Rewards/ItemTile: fullAmount.enable",
        "CharacterStoryUI/Stage/Window/Reward/inactive/Rewards/ItemTile: fullAmount.value",
        "CharacterStoryUI/Stage/Window/Reward/inactive/Rewards/ItemTile: selectElement",
        "CharacterStoryUI: contentButton.leftClickCallback",
        "CharacterStoryUI: contentButton.state",
        "CharacterStoryUI: voiceButton/animation.enable",
    };
    EXPECT_TRUE(unboundKeysAre("UI/CharacterStoryUI", characterStoryKeys));
    CharacterStoryUI::instance().hidePanel();

    CharacterResetLevelUI::instance().inquire("knight").onFailure([] {});
    runSeconds(0.5);
    // The popup must be on top of the stack before its keys are read. The empty list after it says
    // that this view leaves no key unbound.
    ASSERT_EQ(PopupPanelElement::popupUIStack().back(), &CharacterResetLevelUI::instance());
    EXPECT_TRUE(unboundKeysAre("UI/CharacterResetLevelUI", {}));
    // Closes the popup with the answer no, which also settles the future that inquire returned. A
    // plain hide is enough for the popups above, whose inquire is called without keeping a result.
    CharacterResetLevelUI::instance().hideAndResolve(false);

    // The heroes are handed over directly and none has been advanced, so the popup shows whatever
    // it is given and does not look for changes itself.
    CharacterAdvanceAllResultUI::instance().inquire(
        {gallery().tryGetCharacter("knight"), gallery().tryGetCharacter("archer")});
    runSeconds(0.5);
    const std::vector<std::string> advanceAllResultKeys = {
        "CharacterAdvanceAllResultUI/Stage/Window/Heroes/Content/ResultHero: amount.enable",
        "CharacterAdvanceAllResultUI/Stage/Window/Heroes/Content/ResultHero: bonus.enable",
        "CharacterAdvanceAllResultUI/Stage/Window/Heroes/Content/ResultHero: fullAmount.enable",
        "CharacterAdvanceAllResultUI/Stage/Window/Heroes/Content/ResultHero: level.text",
        "CharacterAdvanceAllResultUI/Stage/Window/Heroes/Content/ResultHero: selectElement",
        "CharacterAdvanceAllResultUI/Stage/Window/Heroes/Content/ResultHero: type.state",
    };
    EXPECT_TRUE(unboundKeysAre("UI/CharacterAdvanceAllResultUI", advanceAllResultKeys));
}

TEST_F(HeroScreens, TheAdvanceAllPopupShowsTheHeroesOfTheLastTapWhetherItsViewWasLoadingOrThere) {
    give({"character(knight)", "character(archer)"});
    CharacterAdvanceAllResultUI& popup = CharacterAdvanceAllResultUI::instance();
    const auto rows = [&] {
        const auto list = popup.getProperty(BinderProperty::list).as<ItemListPtr>();
        // -1 stands for no list at all, which keeps it apart from a list with no rows, counted as
        // 0.
        return list ? list->count() : -1;
    };
    const CharacterItemPtr knight = gallery().tryGetCharacter("knight");
    const CharacterItemPtr archer = gallery().tryGetCharacter("archer");
    popup.inquire({knight});
    popup.inquire({knight, archer}); // before the view has loaded
    // The list exists but is empty until the view is there. The two requests must then give 2 rows
    // from the second one, not 3 from both together.
    EXPECT_EQ(rows(), 0);
    runSeconds(0.5);
    EXPECT_EQ(rows(), 2);
    popup.hidePanel();
    runSeconds(0.5);
    popup.inquire({archer}); // the view is there: at once
    EXPECT_EQ(rows(), 1);
}

TEST_F(HeroScreens, TheAdvanceAllPopupsViewIsMadeWhileTheListShowsAndTheTapsPopupOpensInTheFrameAfterIt) {
    give({"character(knight)", "character(archer)", "characterShard(knight,10)", "characterShard(archer,10)"});
    CharacterUI& list = CharacterUI::instance();
    CharacterAdvanceAllResultUI& popup = CharacterAdvanceAllResultUI::instance();
    const auto rows = [&] {
        const auto shown = popup.getProperty(BinderProperty::list).as<ItemListPtr>();
        return shown ? shown->count() : -1;
    };
    const auto isOpen = [&] { return std::ranges::count(PopupPanelElement::popupUIStack(), &popup) > 0; };
    enterState(GameStateID::Landing);
    // The view must not exist yet, or finding it later would prove nothing about the list having
    // made it.
    ASSERT_EQ(UIRoot::instance().findPanel(popup.panelPath()), nullptr);
    list.showPanel();
    runSeconds(1);
    ASSERT_NE(UIRoot::instance().findPanel(popup.panelPath()), nullptr);
    EXPECT_FALSE(UIRoot::instance().findPanel(popup.panelPath())->sceneObject().activeSelf()); // made, not shown
    EXPECT_FALSE(popup.enabled());

    // Both heroes can pay, so the tap leads to the popup for several heroes and not to the
    // comparison of one.
    list.onAdvanceAllButtonClicked();
    EXPECT_EQ(star("knight"), 2);
    EXPECT_EQ(star("archer"), 2);
    // Checked in the tap's own frame: the stars are already there while the popup is not yet on
    // the stack.
    EXPECT_FALSE(isOpen());
    runFrames(1);
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(rows(), 2);
    EXPECT_EQ(errorsShown, 0);
}

TEST_F(HeroScreens, LeavingTheListCallsOffTheAdvanceAllPopupsViewAndATapsPopupThatHasNotOpened) {
    give({"character(knight)", "character(archer)", "characterShard(knight,10)", "characterShard(archer,10)"});
    CharacterUI& list = CharacterUI::instance();
    CharacterAdvanceAllResultUI& popup = CharacterAdvanceAllResultUI::instance();
    enterState(GameStateID::Landing);
    list.showPanel();
    // Ten frames are enough for the list to be showing and too few for the popup's view to have
    // been made, as the check after the hide confirms.
    runFrames(10);
    list.hidePanel(); // before the moment the view would be made
    runSeconds(1);
    EXPECT_EQ(UIRoot::instance().findPanel(popup.panelPath()), nullptr);

    list.showPanel();
    runFrames(10);
    list.onAdvanceAllButtonClicked();
    list.hidePanel(); // in the tap's frame, as a soft restart does
    runSeconds(1);
    // Hiding the list calls off the popup but does not take back the advance, which was complete
    // within the tap.
    EXPECT_EQ(star("knight"), 2);
    EXPECT_EQ(std::ranges::count(PopupPanelElement::popupUIStack(), &popup), 0);
    EXPECT_FALSE(popup.enabled());
    EXPECT_EQ(errorsShown, 0);
}

TEST_F(HeroScreens, AnotherHeroForTheOpenPageKeepsOnePlaceOnThePopupStack) {
    give({"character(knight)"});
    detail().inspect("knight").onFailure([] {});
    runFrames();
    // The page is still open for the knight, so this reaches the same page object by another way
    // in, with no hide between the two.
    detail().inquireTooltip("archer").onFailure([] {}); // as a hero tile elsewhere would
    runFrames();
    // A second entry for the same page would make this 2, and a single press of the back key would
    // then leave one behind on the stack.
    EXPECT_EQ(PopupPanelElement::popupUIStack().size(), 1U);
    EXPECT_TRUE(PopupPanelElement::hideTopPopup()); // the back key
    runFrames();
    EXPECT_TRUE(PopupPanelElement::popupUIStack().empty());
}

} // namespace
} // namespace Kelvo::Marchfall::UI
