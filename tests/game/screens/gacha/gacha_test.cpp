/*
 * Tests the summoning screens, first the endless pager alone in a small scene, then the screen
 * with its result, rate and level popups over its own tables. A roll starts from the screen or
 * from the result; it is paid and counted at once, and its cards open a frame later. With the auto
 * toggle on, the end of a reveal schedules the next roll. Nothing moves between calls unless a
 * test runs frames or seconds, so the length of a wait is part of what is checked.
 */
#include "core/futures/future.h"
#include "core/observable/change_scope.h"
#include "core/observable/map.h"
#include "core/support/log_capture.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/scroll_rect.h"
#include "framework/economy/game_item_factory.h"
#include "framework/economy/inventory_controller.h"
#include "framework/economy/reward_data.h"
#include "framework/economy/stackable_item.h"
#include "framework/gacha/gacha_controller.h"
#include "framework/panels/loading_ui.h"
#include "framework/player_data/user_data.h"
#include "framework/tables/records/gacha_info.h"
#include "framework/tables/records/level_table_info.h"
#include "game/features/support/features_test.h"
#include "game/info/character_info.h"
#include "game/info/support/shipped_tables.h"
#include "game/screens/components.h"
#include "game/screens/gacha/gacha_drop_rate_ui.h"
#include "game/screens/gacha/gacha_page_scroll.h"
#include "game/screens/gacha/gacha_result_ui.h"
#include "game/screens/gacha/gacha_ui.h"
#include "game/screens/heroes/character_detail_ui.h"
#include "game/screens/menu/home_menu_ui.h"
#include "game/screens/support/view_keys.h"
#include "ui/elements/display.h"
#include "ui/panels/ui_root.h"
#include "ui/support/probe.h"
#include "ui/support/ui_test.h"

#include <gmock/gmock.h>

namespace Kelvo::Marchfall::UI {
namespace {

using Engine::SceneObject;
using testing::ElementsAre;

// ---- the endless carousel ----

class GachaCarouselTest : public UITest {
protected:
    // The components are registered before the yaml that names them is bound. A page is 100 wide
    // and the view 300, which gives room for the selected page and one neighbour on either side.
    GachaCarouselTest() {
        registerScreenComponents(registry());
        addTemplate("Test/Page", "{size: [100, 50], Probe: {}}");
        for (const char* text : {"p0", "p1", "p2", "p3", "p4"})
            pages->add(std::make_shared<TextElement>(text));
        list.setSequence(pages);
        // The reports start with the first change of page: the page selected by binding the list
        // is not among those the tests expect.
        paging.setPageChangeCallback([this](int page) { reported.push_back(page); });
        view = &bind(list, R"yaml(
size: [300, 50]
ScrollRect: {horizontal: true, vertical: false}
GachaUIHorizontalPageScroll:
  selectedPageReferenceRect: Frame
  scrollSpeed: 4000
  childAspectFitterData: {mode: None}
GachaUIInfinitePageScrollBinder: {subUITemplate: '@Test/Page'}
children:
  Content: {}
  Frame: {size: [100, 50]}
)yaml");
    }

    GachaUIHorizontalPageScroll& pager() const { return *view->getComponent<GachaUIHorizontalPageScroll>(); }

    /// The texts of the live pages from left to right.
    std::vector<std::string> shown() {
        // Pending changes to the list and the scroll position are applied first. The live pages
        // are reused and their order in the pager says nothing about their place, so they are
        // sorted by x. Null entries and inactive pages are left out.
        runFrames();
        std::vector<std::pair<float, std::string>> placed;
        for (const auto& page : pager().pages()) {
            if (page && page->activeSelf())
                placed.emplace_back(page->getComponent<Engine::RectTransform>()->anchoredPosition().x,
                                    page->getComponent<Probe>()->last());
        }
        std::sort(placed.begin(), placed.end());
        std::vector<std::string> texts;
        texts.reserve(placed.size());
        for (const auto& [x, text] : placed)
            texts.push_back(text);
        return texts;
    }

    MutableSeqPtr<std::shared_ptr<TextElement>> pages = MutableSeq<std::shared_ptr<TextElement>>::create();
    UISequence<TextElement> list;
    // Refers to an element inside the list, so it has to be declared after it: members are
    // initialised in the order of their declaration.
    PageElement& paging = list.add<PageElement>("");
    std::vector<int> reported;
    SceneObject* view = nullptr;
};

// Five items are shown through three pages, and the neighbours wrap: left of item 0 is item 4, and
// right of item 4 is item 0.
TEST_F(GachaCarouselTest, KeepsThreePagesAndGoesRoundTheList) {
    EXPECT_THAT(shown(), ElementsAre("p4", "p0", "p1"));
    EXPECT_EQ(pager().pages().size(), 3U);

    paging.setProperty(BinderProperty::jumpToPage, 4);
    EXPECT_THAT(shown(), ElementsAre("p3", "p4", "p0"));
    pager().goToNextPage(); // past the end of the list
    runSeconds(0.5);
    // The pager counts on past the end while the callback reports the index in the list: page 5 of
    // five items is item 0. Code that reads the current page has to reduce it by the length of the
    // list.
    EXPECT_EQ(pager().currentPage(), 5);
    EXPECT_THAT(shown(), ElementsAre("p4", "p0", "p1"));
    EXPECT_THAT(reported, ElementsAre(4, 0));
    EXPECT_EQ(pager().pages().size(), 3U);
}

// On page 4 the live pages hold p3, p4 and p0. The jump to 0 needs p4, p0 and p1 four steps away
// in the pager's own count, so none of the live pages can be kept for its old position.
TEST_F(GachaCarouselTest, AJumpLongerThanTheLivePagesRebindsThemAll) {
    for (int page = 1; page <= 4; ++page) {
        paging.setPage(page);
        runSeconds(0.5);
    }
    EXPECT_EQ(pager().currentPage(), 4);
    paging.setProperty(BinderProperty::jumpToPage, 0);
    // Checked before any frame has run, because a jump sets the page at once, unlike setPage,
    // which scrolls there.
    EXPECT_EQ(pager().currentPage(), 0);
    EXPECT_THAT(shown(), ElementsAre("p4", "p0", "p1"));
    EXPECT_THAT(reported, ElementsAre(1, 2, 3, 4, 0));
}

// The pager stands at 5, which is item 0. The request for item 4 goes four pages forward to 9,
// since 9 modulo 5 is 4, although page 4 is just one step back.
TEST_F(GachaCarouselTest, APageAskedForScrollsForwardWithinTheTurn) {
    paging.setPage(4);
    runSeconds(0.5);
    pager().goToNextPage();
    runSeconds(0.5);
    ASSERT_EQ(pager().currentPage(), 5);
    paging.setPage(4); // from normalized 0: four on, not one back
    runSeconds(1);
    EXPECT_EQ(pager().currentPage(), 9);
    EXPECT_THAT(shown(), ElementsAre("p3", "p4", "p0"));
}

// With three items the neighbours of p0 are p2 and p1, all different. With two, both neighbours
// would be the same item, so the side behind stays empty. With one, the item stands alone.
TEST_F(GachaCarouselTest, AListShorterThanThePagesShowsEachItemOnceWhereverItTurns) {
    pages->removeAt(4);
    pages->removeAt(3);
    EXPECT_THAT(shown(), ElementsAre("p2", "p0", "p1"));
    pages->removeAt(2); // two: the other one ahead, none behind
    EXPECT_THAT(shown(), ElementsAre("p0", "p1"));
    pager().goToNextPage();
    runSeconds(0.5);
    // The single neighbour is placed ahead after a turn too: from p1 the next item is p0, which
    // therefore appears on the right.
    EXPECT_THAT(shown(), ElementsAre("p1", "p0"));
    pager().goToPrevPage();
    runSeconds(0.5);
    EXPECT_THAT(shown(), ElementsAre("p0", "p1"));
    // The two turns are the only reports; removing items does not count as a change of page.
    EXPECT_THAT(reported, ElementsAre(1, 0));
    pages->removeAt(1);
    EXPECT_THAT(shown(), ElementsAre("p0"));
    pages->add(std::make_shared<TextElement>("p1"));
    pages->add(std::make_shared<TextElement>("p2"));
    EXPECT_THAT(shown(), ElementsAre("p2", "p0", "p1")); // long enough to go round again
}

// No index is valid in an empty list, so the jump to 2 neither shows nor reports a page. An item
// added later appears as usual, and without a list the pager shows nothing again.
TEST_F(GachaCarouselTest, AnEmptyListShowsNoPage) {
    pages->clear();
    EXPECT_TRUE(shown().empty());
    paging.setProperty(BinderProperty::jumpToPage, 2);
    EXPECT_TRUE(shown().empty());
    EXPECT_TRUE(reported.empty());
    list.setSequence(pages);
    pages->add(std::make_shared<TextElement>("again"));
    EXPECT_THAT(shown(), ElementsAre("again"));
    list.release(); // no list at all
    EXPECT_TRUE(shown().empty());
}

// ---- the screen, the result and the rates ----

constexpr const char* gachaTables = R"yaml(
CharacterSkillInfo:
  - {characterId: knight, skillIdx: 1, statInfos: [{star: 1}]}
  - {characterId: archer, skillIdx: 1, statInfos: [{star: 1}]}
CharacterSkillDisplayInfo:
  - {characterId: knight, skillIndex: 1, iconName: icon_attack}
  - {characterId: archer, skillIndex: 1, iconName: icon_attack}
CurrencyInfo:
  - {templateId: hardCurrency}
  - {templateId: softCurrency}
  - {templateId: secret, extraData: {hidden: "true"}}
  - {templateId: basicSummonTicket}
  - {templateId: PickUpSummonTicket}
ClientDropPoolInfo:
  - dropPoolId: outer
    dropInfo:
      - {portion: 70, value: "character(knight)"}
      - {portion: 30, value: "character(?RollDropPool(inner))", extraData: {isPickUp: "true"}}
  - dropPoolId: inner
    dropInfo: [{portion: 1, value: "knight"}, {portion: 1, value: "archer"}]
  - dropPoolId: ignoring
    dropInfo:
      - {portion: 70, value: "character(knight)"}
      - {portion: 30, value: "character(?RollDropPoolIgnore(inner,knight))"}
  - dropPoolId: secrets
    dropInfo: [{portion: 1, value: "currency(secret,1)"}]
  - dropPoolId: crowd
    dropInfo:
      - {portion: 1, value: "character(knight)"}
      - {portion: 1, value: "character(?RollDropPool(stars))"}
  - dropPoolId: stars
    dropInfo: [{portion: 1, value: "star1"}, {portion: 1, value: "star2"}, {portion: 1, value: "star3"},
               {portion: 1, value: "star4"}, {portion: 1, value: "star5"}, {portion: 1, value: "star6"},
               {portion: 1, value: "star7"}, {portion: 1, value: "star8"}, {portion: 1, value: "star9"},
               {portion: 1, value: "star10"}, {portion: 1, value: "star11"}, {portion: 1, value: "star12"},
               {portion: 1, value: "star13"}, {portion: 1, value: "star14"}, {portion: 1, value: "star15"},
               {portion: 1, value: "star16"}]
GachaGroupInfo: [{groupId: heroes, levelTableId: summons}]
GachaInfo:
  - pageId: open
    groupId: heroes
    dropPoolInfos: [{level: 1, dropPoolId: outer}, {level: 2, dropPoolId: ignoring}]
    rollInfos: [{primaryCost: "currency(hardCurrency,10)", rollCount: 1}]
  - pageId: twoPrices
    groupId: heroes
    displayOrder: 3
    dropPoolInfos: [{level: 1, dropPoolId: secrets}]
    rollInfos: [{primaryCost: "currency(softCurrency,10)", secondaryCost: "currency(hardCurrency,10)", rollCount: 1}]
  - pageId: secret
    groupId: heroes
    displayOrder: 1
    dropPoolInfos: [{level: 1, dropPoolId: secrets}]
    rollInfos: [{primaryCost: "currency(hardCurrency,10)", rollCount: 1}]
  - pageId: crowd
    groupId: heroes
    displayOrder: 4
    dropPoolInfos: [{level: 1, dropPoolId: crowd}, {level: 2, dropPoolId: secrets}]
    rollInfos: [{primaryCost: "currency(hardCurrency,10)", rollCount: 1},
                {primaryCost: "currency(hardCurrency,10)", rollCount: 10}]
  - pageId: locked
    groupId: heroes
    displayOrder: 2
    conditions: ["GachaLevel(heroes,2)"]
    dropPoolInfos: [{level: 1, dropPoolId: outer}]
    rollInfos: [{primaryCost: "currency(hardCurrency,10)", rollCount: 1}]
)yaml";

// Works on tables with one page per case: open has a different pool on each level, twoPrices can
// be paid in two currencies, secret drops nothing but a hidden currency, crowd has seventeen
// possible heroes on its first level and locked needs level 2. The popups are shared instances and
// keep their state unless a test closes them.
class GachaScreensTest : public FeaturesTest {
protected:
    GachaScreensTest() {
        installTables(gachaTables);
        // Level 1 ends at 100 points, so a test adds 100 to reach level 2 directly, or 99 to let
        // the next roll do it.
        addRows<LevelTableInfo>({{.levelId = "summons",
                                  .levelingMethod = "exp",
                                  .levelInfos = {{.level = 1, .expToNextLevel = 100}, {.level = 2}}}});
        addSettings({{"defaultGachaGroupId", "heroes"}, {"newCharacterForceDisplayRarity", "99"}});
        useGameViews(registry());
        UIRoot::instance().attachUI("LocalUI/MiniLoadingUI", MiniLoadingUI::instance());
        UIRoot::instance().attachUI("UI/GachaUI", GachaUI::instance());
        UIRoot::instance().attachUI("UI/GachaUI/GachaResultUI", GachaResultUI::instance());
        UIRoot::instance().attachUI("UI/UnlockGachaLevelUI", UnlockGachaLevelUI::instance());
        UIRoot::instance().attachUI("UI/GachaDropRateUI", GachaDropRateUI::instance());
        logIn();
    }

    static GachaResultUI& result() { return GachaResultUI::instance(); }
    static int gems() { return owned("hardCurrency"); }
    // Rolls are read from the usage counter whose name joins the group and the page, such as
    // Gacha-heroes-open.
    static double rolls(const std::string& pageId) { return timesUsed("Gacha-heroes-" + pageId); }
    // The price handed to the result as the one already chosen. A repeat has to be payable at this
    // same price, which is why a test passes it along with the page.
    static StackableItemPtr tenGems() {
        return std::dynamic_pointer_cast<const StackableItem>(GameItemFactory::decode("currency(hardCurrency,10)"));
    }
    // Goes through the toggle's own callback, as a tap would, so whatever the result does on a
    // switch happens here as well.
    void switchAuto(bool isOn) { invoke(toggle, BinderProperty::toggle, {isOn}); }

    UIElement& toggle = result().add("state").add("autoGachaToggle");
    /// As the reveal does when the cards have turned, with the reveal skipped.
    void finishReveal() {
        invoke(result(), BinderProperty::allListItemAnimationEndCallback, {std::string(GachaResultUI::ANIM_SKIP)});
    }
    // Opens the result with a predicted reward, so no roll is made and no currency is spent. Tests
    // can count gems and rolls from zero afterwards.
    void showResult() {
        result().inquire({RewardData::predictReward({"character(knight)"}), {}, "open", true}).onFailure([] {});
        runSeconds(0.5);
        // The result is shared between tests, so a repeat left on by an earlier one would falsify
        // the counts that follow.
        ASSERT_FALSE(result().isAutoOn());
    }
};

// The group is on level 1 and the locked page asks for level 2. The same call on the open page
// then costs 10 of the 30 gems, which shows that the refusal came from the condition and not from
// the price or the set-up.
TEST_F(GachaScreensTest, APageWhoseConditionsDoNotHoldIsNeitherRolledNorPaid) {
    give({"currency(hardCurrency,30)"});
    GachaUI::PanelElement::drawGacha("locked", 0);
    // Gives a roll time to go through, so that the unchanged count means that it was refused and
    // not merely late.
    runSeconds(0.5);
    EXPECT_EQ(gems(), 30);
    EXPECT_EQ(rolls("locked"), 0);

    GachaUI::PanelElement::drawGacha("open", 0);
    runSeconds(0.5);
    EXPECT_EQ(gems(), 20);
    EXPECT_EQ(rolls("open"), 1);
}

// A valid index is taken as given, even against the remembered page: 1 shows page 1 while 2 is
// remembered. Out of range, 99 ends on page 2 and -2 on page 0.
TEST_F(GachaScreensTest, AGivenPageIsShownAndOnlyMinusOneLeavesTheChoiceToTheRememberedPage) {
    GachaUI& gacha = GachaUI::instance();
    gacha.showPanel();
    const auto shownPage = [&gacha] {
        return gacha.add("gachaList").getProperty(BinderProperty::jumpToPage).as<int>();
    };
    struct Case {
        int pageIndex;
        int shown;
    };
    // The page shown last, 2, is remembered for the group.
    for (const Case& c : std::vector<Case>{{2, 2}, {-1, 2}, {99, 2}, {-2, 0}, {1, 1}}) {
        gacha.setGachaGroup("heroes", c.pageIndex);
        EXPECT_EQ(shownPage(), c.shown) << c.pageIndex;
        // Makes page 2 the remembered one again, since the case before may have put another in its
        // place.
        gacha.setGachaGroup("heroes", 2);
    }
}

// Opens three views one after the other and compares the properties they leave unbound with the
// lists given here. The rates are hidden before the level rise is asked for, which must then be
// the popup in front.
TEST_F(GachaScreensTest, TheScreenTheRatesAndALevelRiseShowOverTheirTemplates) {
    GachaUI::instance().showPanel();
    runSeconds(0.5);
    EXPECT_TRUE(unboundKeysAre("UI/GachaUI", {"GachaUI: achievementButton/notification.count"}));

    GachaDropRateUI::instance().inquire("open");
    runSeconds(0.5);
    const std::vector<std::string> dropRateKeys = {
        "GachaDropRateUI/Stage/Window/Rates/Content/RateGroup/Body/active/RateItem: amount.enable",
        "GachaDropRateUI/Stage/Window/Rates/Content/RateGroup/Body/active/RateItem: bonus.enable",
        "GachaDropRateUI/Stage/Window/Rates/Content/RateGroup/Body/active/RateItem: displayName",
        "GachaDropRateUI/Stage/Window/Rates/Content/RateGroup/Body/active/RateItem: fullAmount.enable",
        "GachaDropRateUI/Stage/Window/Rates/Content/RateGroup/Body/active/RateItem: level.text",
        "GachaDropRateUI/Stage/Window/Rates/Content/RateGroup/Body/active/RateItem: selectElement",
        "GachaDropRateUI/Stage/Window/Rates/Content/RateGroup/Body/active/RateItem: type.state",
        "GachaDropRateUI: level",
        "GachaDropRateUI: state",
    };
    EXPECT_TRUE(unboundKeysAre("UI/GachaDropRateUI", dropRateKeys));
    GachaDropRateUI::instance().hidePanel();

    // Exactly the 100 points that level 1 needs, so the rise has a new level to show.
    GachaController::instance().upgradeGachaLevel("heroes", 100);
    UnlockGachaLevelUI::instance().inquire();
    runSeconds(0.5);
    ASSERT_FALSE(PopupPanelElement::popupUIStack().empty());
    EXPECT_EQ(PopupPanelElement::popupUIStack().back(), &UnlockGachaLevelUI::instance());
    EXPECT_TRUE(
        unboundKeysAre("UI/UnlockGachaLevelUI", {"UnlockGachaLevelUI: level.state", "UnlockGachaLevelUI: state"}));
}

// Building the popups' views waits until the screen has been up for a number of frames, so that it
// does not compete with the opening. Two frames before that number none of them exists; seven
// frames later, which is one for each of the three popups and four to spare, all of them do.
TEST_F(GachaScreensTest, TheScreenMakesItsPopupsViewsHiddenAfterItHasBeenShownForAWhile) {
    const std::vector<std::string> popups = {"UI/GachaUI/GachaResultUI", "UI/GachaDropRateUI", "UI/UnlockGachaLevelUI"};
    GachaUI::instance().showPanel();
    runFrames(GachaUI::popupViewsDelay - 2);
    for (const std::string& path : popups)
        EXPECT_EQ(UIRoot::instance().findPanel(path), nullptr) << path;
    runFrames(std::ssize(popups) + 4);
    for (const std::string& path : popups) {
        const ZuScope* view = UIRoot::instance().findPanel(path);
        ASSERT_NE(view, nullptr) << path;
        // The views exist but stay inactive, and no popup has been put on the stack: building one
        // must not open it.
        EXPECT_FALSE(view->sceneObject().activeSelf()) << path;
    }
    EXPECT_TRUE(PopupPanelElement::popupUIStack().empty());
}

/// The drop-rate rows that are shown.
int shownRateItems(const SceneObject& object) {
    // A hidden object hides everything under it, so a folded group ends the descent here and its
    // rows are not counted.
    if (!object.activeInHierarchy())
        return 0;
    int count = object.name() == "RateItem" ? 1 : 0;
    for (const SceneObject* child : object.children())
        count += shownRateItems(*child);
    return count;
}

/// The sixteen heroes of the pool "stars", the first `higher` of them of a rarity above the knight's, the rest of his.
void addStars(int higher) {
    std::vector<CharacterInfo> stars;
    for (int i = 1; i <= 16; ++i) {
        stars.push_back(character("star" + std::to_string(i), CharacterType::Hero, CharacterClass::Tank));
        // With 4 the ids star1 to star4 get rarity 3 and star5 to star16 get rarity 1. The ids are
        // those of the pool in the tables, so the number of stars has to match the pool.
        stars.back().rarity = i <= higher ? 3 : 1;
    }
    addRows<CharacterInfo>(stars);
}

/// -1 while the view is not there.
int shownRateItems() {
    const ZuScope* view = UIRoot::instance().findPanel("UI/GachaDropRateUI");
    return view ? shownRateItems(view->sceneObject()) : -1;
}

// The list holds seventeen rows: the knight and sixteen stars. One frame after the request it
// shows the first portion, and the last row has to wait for the end of the opening clip.
TEST_F(GachaScreensTest, TheRatesShowTheItemsAtTheTopAtOnceAndTheRestOnceTheOpeningHasEnded) {
    // Four stars of a higher rarity come first; the window's sixteen end within the knight's rarity, which has
    // thirteen.
    addStars(4);
    // Asks for the view without showing it, so that the building of the view does not count as
    // part of the opening measured below.
    UIRoot::instance().getPanelFuture("UI/GachaDropRateUI", false);
    runSeconds(0.5); // the view is there before the rates are asked for

    GachaDropRateUI::instance().inquire("crowd");
    runFrames(1);
    EXPECT_EQ(shownRateItems(), GachaDropRateUI::itemsShownAtOnce);
    runFrames(GachaDropRateUI::firstPoolDelay + 1); // the opening clip still plays
    EXPECT_EQ(shownRateItems(), GachaDropRateUI::itemsShownAtOnce);
    // Closed before the rest has come, it makes the rest after the next opening clip.
    GachaDropRateUI::instance().hidePanel();
    // Long enough for the late row to arrive. It must not be lost by the closing either, which is
    // what the second opening checks.
    runSeconds(1);
    GachaDropRateUI::instance().inquire("crowd");
    runFrames(1);
    EXPECT_EQ(shownRateItems(), GachaDropRateUI::itemsShownAtOnce);
    runSeconds(0.5);
    EXPECT_EQ(shownRateItems(), 17);

    // Shown again, the page at the same level has all its items at once.
    GachaDropRateUI::instance().hidePanel();
    runSeconds(0.5);
    GachaDropRateUI::instance().inquire("crowd");
    runFrames(1);
    EXPECT_EQ(shownRateItems(), 17);
    runSeconds(0.5);

    // A level asked for while the popup is up gets the rest of its items a few frames later, and another level asked
    // for before they have come shows that level alone.
    const GachaInfo& crowd = *GachaInfo::manager().tryGetValue("crowd");
    GachaDropRateUI::instance().setGachaDropInfo(2, crowd);
    runFrames(1);
    EXPECT_EQ(shownRateItems(), 1);
    // Back to level 1 and its seventeen rows, of which the first portion is up. The switch to
    // level 2 below comes while the last row is still due; if that work were not called off, it
    // would add its row to the single one of level 2.
    GachaDropRateUI::instance().setGachaDropInfo(1, crowd);
    runFrames(1);
    EXPECT_EQ(shownRateItems(), GachaDropRateUI::itemsShownAtOnce);
    GachaDropRateUI::instance().setGachaDropInfo(2, crowd);
    runFrames(GachaDropRateUI::firstPoolDelay + 3);
    EXPECT_EQ(shownRateItems(), 1);
    GachaDropRateUI::instance().setGachaDropInfo(1, crowd);
    runFrames(GachaDropRateUI::firstPoolDelay + 1);
    EXPECT_EQ(shownRateItems(), 17);
}

// The rates are prepared for level 1 with its seventeen rows, and the group reaches level 2 before
// they are opened. Rows made ahead count only for the level they were made for, so the opening has
// to show the one item of level 2.
TEST_F(GachaScreensTest, RatesMadeAheadGiveWayToTheLevelReachedSinceAndLeaveAShownListAlone) {
    addStars(0);
    UIRoot::instance().getPanelFuture("UI/GachaDropRateUI", false);
    runSeconds(0.5);
    GachaDropRateUI::instance().prepare("crowd"); // at the first level, the knight and the stars
    runFrames(1);
    GachaController::instance().upgradeGachaLevel("heroes", 100);
    GachaDropRateUI::instance().inquire("crowd");
    runFrames(1);
    EXPECT_EQ(shownRateItems(), 1); // the second level's one item

    // Preparing another page while the rates are open must leave the visible rows as they are.
    GachaDropRateUI::instance().prepare("open");
    runSeconds(0.5);
    EXPECT_EQ(shownRateItems(), 1);
}

/// The first shown object of that name at or below `object`, or null.
SceneObject* findShown(SceneObject& object, std::string_view name) {
    // Looks depth first and skips hidden branches, so the object found is one the player could
    // tap.
    if (!object.activeInHierarchy())
        return nullptr;
    if (object.name() == name)
        return &object;
    // Children are searched in their order in the scene, which makes the first row found the
    // topmost branch that contains one.
    for (SceneObject* child : object.children())
        if (SceneObject* found = findShown(*child, name))
            return found;
    return nullptr;
}

// Folding is a state of the rows themselves, and the rows are kept when the same page and level
// are opened again. The opening therefore has to unfold them itself, or the group folded earlier
// would come back closed.
TEST_F(GachaScreensTest, TheRatesOpenWithEveryRarityUnfoldedThoughOneWasFoldedBefore) {
    UIRoot::instance().getPanelFuture("UI/GachaDropRateUI", false);
    runSeconds(0.5);
    GachaDropRateUI::instance().inquire("open");
    runSeconds(0.5);
    const int unfolded = shownRateItems();
    ASSERT_GT(unfolded, 0);

    SceneObject* heading = findShown(UIRoot::instance().findPanel("UI/GachaDropRateUI")->sceneObject(), "Heading");
    ASSERT_NE(heading, nullptr);
    // As its heading's tap does.
    heading->parent()->getComponent<ZuScope>()->getCallback(BinderProperty::leftClickCallback).dispatch(nullptr, {});
    runSeconds(0.2);
    // Makes sure that the tap did fold a group; otherwise the equal count at the end would prove
    // nothing.
    ASSERT_LT(shownRateItems(), unfolded);

    // The page and level are those shown before, so the rows are those made before: unfolded again.
    GachaDropRateUI::instance().hidePanel();
    runSeconds(0.5);
    GachaDropRateUI::instance().inquire("open");
    runSeconds(0.5);
    EXPECT_EQ(shownRateItems(), unfolded);
}

// The hero's page replaces the rates and does not stack over them: the rates are disabled while it
// is up and return to the front of the stack when it closes. The menu's top bar has to follow in
// both directions.
TEST_F(GachaScreensTest, AHerosRateLeadsToTheHerosPageInPlaceOfTheRatesWhichComeBackAsItCloses) {
    // An empty view is enough, since the menu's state is read from its properties and not from
    // what is drawn. It is loaded before anything else opens.
    addTemplate("UI/HomeMenuUI", "{}");
    HomeMenuUI& menu = HomeMenuUI::instance();
    UIRoot::instance().attachUI("UI/HomeMenuUI", menu);
    await(UIRoot::instance().loadPanel("UI/HomeMenuUI", true));
    UIRoot::instance().attachUI("UI/CharacterDetailUI", CharacterDetailUI::instance());
    // The frame's bar over a full screen shows the combat power, over the summoning screen its currencies.
    const auto isOverFullScreen = [&menu] {
        return menu.add("topBar").add("combatPower").getProperty(BinderProperty::enable).as<bool>();
    };
    GachaDropRateUI& rates = GachaDropRateUI::instance();
    // Looks the row up at the time of the tap, because the rates have been closed and opened again
    // before the second one. A failed assertion leaves just this lambda and not the test.
    const auto tapFirstRate = [] {
        SceneObject* row = findShown(UIRoot::instance().findPanel("UI/GachaDropRateUI")->sceneObject(), "RateItem");
        ASSERT_NE(row, nullptr);
        row->getComponent<ZuScope>()->getCallback(BinderProperty::leftClickCallback).dispatch(nullptr, {});
    };

    rates.inquire("open");
    runSeconds(0.5);
    tapFirstRate();
    runSeconds(0.5);
    EXPECT_FALSE(rates.enabled());
    ASSERT_FALSE(PopupPanelElement::popupUIStack().empty());
    EXPECT_EQ(PopupPanelElement::popupUIStack().back(), &CharacterDetailUI::instance());
    EXPECT_EQ(CharacterDetailUI::instance().getProperty("canvasState").toText(), "tooltip");
    EXPECT_TRUE(isOverFullScreen());

    CharacterDetailUI::instance().hidePanel();
    runSeconds(0.5);
    EXPECT_TRUE(rates.enabled());
    EXPECT_EQ(PopupPanelElement::popupUIStack().back(), &rates);
    // The outer pool gives the knight and rolls the inner pool, which holds knight and archer. The
    // knight is not listed twice, so two rows are shown.
    EXPECT_EQ(shownRateItems(), 2);
    EXPECT_FALSE(isOverFullScreen());

    // Once the screen is left, the hero's page that it closes brings no rates back.
    tapFirstRate();
    runSeconds(0.5);
    // Has to come before the hero's page is closed. That closing normally brings the rates back,
    // and this call is what prevents it.
    rates.stayHidden();
    CharacterDetailUI::instance().abortIfShown();
    runSeconds(0.5);
    EXPECT_FALSE(rates.enabled());
}

// Ten rolls for 10 gems change the shard counts many times within a single call. The test checks
// that a listener hears of them once, that the payment is made at the tap, and that the result
// follows one frame later.
TEST_F(GachaScreensTest, ARollOfTenTellsWhereItLeavesTheShardsOnceAndOpensItsResultInTheFrameAfterTheTap) {
    addStars(0);
    give({"currency(hardCurrency,30)"});
    GachaUI::instance().showPanel();
    // Waits until the result's view exists, since a view built at the tap could delay the opening
    // past the next frame.
    runFrames(GachaUI::popupViewsDelay + 6); // the popups' views are made meanwhile
    const auto isOpen = [] { return std::ranges::count(PopupPanelElement::popupUIStack(), &result()) > 0; };
    const auto shards = InventoryController::instance().getStackableMap(ItemTypes::CharacterShard);
    // Sums all the stacks, because the heroes drawn are random: ten rolls may give ten shards of
    // one hero or of ten, but the total is the same.
    const auto shardCount = [&] {
        int count = 0;
        for (const StackableItemPtr& stack : shards->valueList())
            count += static_cast<int>(stack->getAmount());
        return count;
    };

    // A listener that needs only where the roll leaves the shards answers once for the ten heroes.
    int answers = 0;
    // Gathers the notices that arrive during the roll into one answer. It is declared before the
    // subscription that uses it, so the subscription is destroyed first.
    GatheredAnswer shardsShown{[&] { ++answers; }};
    const Registration watch = shards->onAnyChange([&] { shardsShown.notice(); });
    GachaUI::PanelElement::drawGacha("crowd", 1);
    // Read straight after the call and without running a frame, so the answer is given at the end
    // of the roll itself and already sees the final counts.
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(shardCount(), 10);
    EXPECT_EQ(gems(), 20);
    EXPECT_FALSE(isOpen());
    runFrames(1);
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(result().state(), GachaResultUI::State::manual); // revealing its cards
    result().hidePanel();
    runSeconds(0.5);

    // Leaving the screen in the tap's frame calls off the result that has not opened yet; the roll stands.
    GachaUI::PanelElement::drawGacha("crowd", 1);
    // The result has not opened yet, so hiding the screen has to cancel its opening. Payment and
    // shards stay: 20 gems become 10, and 10 shards become 20.
    GachaUI::instance().hidePanel();
    runSeconds(1);
    EXPECT_EQ(gems(), 10);
    EXPECT_EQ(shardCount(), 20);
    EXPECT_FALSE(isOpen());
    EXPECT_FALSE(result().enabled());
}

// Of 30 gems the first roll takes 10 at the press and two repeats take the rest, which the loop
// reads as 10 and 0. The next repeat cannot be paid, so the result goes to its finished state with
// three rolls counted.
TEST_F(GachaScreensTest, ARepeatPaysAsAtThePressUntilThatCurrencyRunsOut) {
    give({"currency(hardCurrency,30)"});
    showResult();
    const std::vector<std::string> gachaResultKeys = {
        "GachaResultUI/Stage/Cards/Content/GachaCard: description",
        "GachaResultUI/Stage/Cards/Content/GachaCard: displayName",
        "GachaResultUI/Stage/Cards/Content/GachaCard: fullAmount.enable",
        "GachaResultUI/Stage/Cards/Content/GachaCard: fullAmount.value",
        "GachaResultUI/Stage/Cards/Content/GachaCard: selectElement",
        "GachaResultUI/Stage/state/finish/gachaButtons/RollButton: rollCount",
        "GachaResultUI: closeButton.leftClickCallback",
    };
    EXPECT_TRUE(unboundKeysAre("UI/GachaUI/GachaResultUI", gachaResultKeys));
    switchAuto(true);
    result().gacha("open", 0, tenGems());
    runSeconds(0.1);
    EXPECT_EQ(result().state(), GachaResultUI::State::autoGacha);
    for (int expected : {10, 0}) {
        finishReveal();
        // A repeat follows its reveal after a pause of 0.2 s, so 0.3 s lets exactly one of them
        // through before the gems are read.
        runSeconds(0.3);
        EXPECT_EQ(gems(), expected);
    }
    finishReveal();
    runSeconds(0.3);
    EXPECT_EQ(result().state(), GachaResultUI::State::finish);
    EXPECT_EQ(rolls("open"), 3);
}

// A repeat that raises the level shows the rise in front and rolls on only once it is closed: the rolls would
// otherwise go on unseen behind it, and a hero that one of them presents would come up over it.
TEST_F(GachaScreensTest, ARepeatThatRaisesTheLevelWaitsForTheRiseToBeClosed) {
    give({"currency(hardCurrency,30)"});
    // One point short of level 2, so the roll below is the one that raises the level.
    GachaController::instance().upgradeGachaLevel("heroes", 99);
    showResult();
    switchAuto(true);
    result().gacha("open", 0, tenGems());
    runSeconds(0.1);
    // The end of this reveal would normally schedule the next roll; here the rise comes to the
    // front in its place. Half a second is more than the usual pause, so the 20 gems show that the
    // repeat is really waiting.
    finishReveal();
    runSeconds(0.5);
    UnlockGachaLevelUI& rise = UnlockGachaLevelUI::instance();
    ASSERT_FALSE(PopupPanelElement::popupUIStack().empty());
    EXPECT_EQ(PopupPanelElement::popupUIStack().back(), &rise);
    EXPECT_FALSE(result().isCovered()) << "the summoning screen is hidden behind the result, which stays in sight";
    EXPECT_EQ(gems(), 20) << "no roll behind the rise";
    EXPECT_EQ(rolls("open"), 1);

    // Closed through its own button, as a player would do it. The repeat picks up from there with
    // its auto state intact and takes the next 10 gems.
    invoke(rise.add("closeButton"), BinderProperty::leftClickCallback);
    runSeconds(0.3);
    EXPECT_EQ(gems(), 10);
    EXPECT_EQ(result().state(), GachaResultUI::State::autoGacha);
}

// Payment and display are one frame apart here as well. In the frame of the roll the gems are gone
// while the result still shows its finished state, and the cards begin to turn in the next frame.
TEST_F(GachaScreensTest, ARollOfTheResultsOwnButtonsShowsItsCardsInTheFrameAfterIt) {
    give({"currency(hardCurrency,30)"});
    showResult();
    finishReveal();
    runSeconds(0.3);
    ASSERT_EQ(result().state(), GachaResultUI::State::finish);
    result().gacha("open", 0, tenGems());
    EXPECT_EQ(gems(), 20); // paid in the roll's frame
    EXPECT_EQ(result().state(), GachaResultUI::State::finish);
    runFrames(1);
    EXPECT_EQ(result().state(), GachaResultUI::State::manual); // revealing its cards

    // Hiding the result in the roll's frame calls its cards off; the roll stands.
    finishReveal();
    runSeconds(0.3);
    result().gacha("open", 0, tenGems());
    // Hidden before that next frame, so the result keeps its finished state. Both rolls are
    // counted and paid, which leaves 10 of the 30 gems.
    result().hidePanel();
    runSeconds(0.5);
    EXPECT_EQ(gems(), 10);
    EXPECT_EQ(result().state(), GachaResultUI::State::finish);
    EXPECT_EQ(rolls("open"), 2);
}

// The page prefers gold and accepts gems instead. The first roll finds no gold and takes gems;
// once gold arrives, the next roll would take that, which is not the price the player agreed to
// when the repeat was started, so the repeat ends.
TEST_F(GachaScreensTest, ARepeatStopsWhenTheRollWouldBePaidAtAnotherPrice) {
    give({"currency(hardCurrency,50)"});
    showResult();
    switchAuto(true);
    result().gacha("twoPrices", 0, tenGems());
    runSeconds(0.1);
    EXPECT_EQ(gems(), 40); // without gold, the roll is paid in gems
    give({"currency(softCurrency,10)"});
    finishReveal();
    runSeconds(0.3);
    EXPECT_EQ(result().state(), GachaResultUI::State::finish);
    EXPECT_EQ(gems(), 40);
    EXPECT_EQ(owned("softCurrency"), 10); // the gold that the next roll would take stays
    EXPECT_EQ(rolls("twoPrices"), 1);
}

// The pause between two rolls is a gap in which the result can be closed. The roll already
// scheduled must then not happen, or gems would be spent with no result on screen.
TEST_F(GachaScreensTest, HidingTheResultStopsARepeatThatIsAlreadyScheduled) {
    give({"currency(hardCurrency,50)"});
    showResult();
    switchAuto(true);
    result().gacha("open", 0, tenGems());
    runSeconds(0.1);
    finishReveal(); // the next roll is due in 0.2 s
    result().hidePanel();
    // Waits well past the 0.2 s at which the roll would have been made, and finds one payment of
    // 10 out of 50.
    runSeconds(1);
    EXPECT_EQ(gems(), 40);
    // Hiding also switches the repeat off, so the next opening starts without it.
    EXPECT_FALSE(result().isAutoOn());
}

// A hidden currency gets no card, so there is no reveal whose end could move the result on. The
// test never reports one: the result has to reach its finished state by itself, and a repeat must
// not run on with nothing to show.
TEST_F(GachaScreensTest, AResultOfHiddenCurrenciesOnlyStillFinishes) {
    give({"currency(hardCurrency,50)"});
    showResult();
    switchAuto(true);
    result().gacha("secret", 0, tenGems());
    runSeconds(0.5);
    EXPECT_EQ(gems(), 40);
    EXPECT_EQ(result().state(), GachaResultUI::State::finish);
    runSeconds(1);
    EXPECT_EQ(gems(), 40); // and the repeat does not go on
}

// The result takes over the menu's back button while it is shown and gives it back when hidden, to
// the state found before and not to a fixed one.
TEST_F(GachaScreensTest, TheMenuBackButtonClosesTheResultWhileItIsShown) {
    addTemplate("UI/HomeMenuUI", "{}");
    HomeMenuUI& menu = HomeMenuUI::instance();
    UIRoot::instance().attachUI("UI/HomeMenuUI", menu);
    await(UIRoot::instance().loadPanel("UI/HomeMenuUI", true));
    const HomeMenuUI::BackButtonState before = menu.backButtonState();
    // If the button already stood on back, the change expected below could not be seen.
    ASSERT_NE(before, HomeMenuUI::BackButtonState::back);

    // Starts after the menu has loaded, so it holds just the warnings that come from showing and
    // hiding the result.
    LogCapture log;
    showResult();
    EXPECT_EQ(menu.backButtonState(), HomeMenuUI::BackButtonState::back);
    result().hidePanel();
    result().hidePanel(); // a second hide unregisters nothing twice
    EXPECT_EQ(menu.backButtonState(), before);
    // The message is built only when the expectation fails, so front() is not reached with an
    // empty list.
    EXPECT_TRUE(log.warnings.empty()) << log.warnings.front();
}

// The screen behind a full result is not drawn, but the moment of the change matters: switched off
// too early, or on too late, the battle would show through the half transparent result.
TEST_F(GachaScreensTest, TheSummoningScreenGoesFromBehindTheResultOnlyOnceTheResultHasComeIn) {
    GachaUI::instance().showPanel();
    runSeconds(0.5);
    // Looks at the canvas and not at the active state, because the screen is switched off by its
    // canvas and its objects stay active.
    const auto isScreenShown = [] {
        return UIRoot::instance().findPanel("UI/GachaUI")->sceneObject().getComponent<Engine::Canvas>()->enabled();
    };
    // Opens the result without waiting, unlike showResult, so that the frames of its fading in can
    // be looked at.
    const auto inquire = [] {
        result().inquire({RewardData::predictReward({"character(knight)"}), {}, "open", true}).onFailure([] {});
    };
    ASSERT_TRUE(isScreenShown());

    // While the result fades in, the screen stays under it, and the battle behind the screen stays hidden.
    inquire();
    runFrames(2);
    ASSERT_EQ(PopupPanelElement::popupUIStack().back(), &result());
    EXPECT_TRUE(isScreenShown());
    runSeconds(0.5);
    EXPECT_FALSE(isScreenShown());
    // It comes back as the result begins to fade out over it.
    result().hidePanel();
    // Read before any frame runs: the screen is back at the call itself, when the result has not
    // yet begun to fade.
    EXPECT_TRUE(isScreenShown());
    runSeconds(0.5);

    // A result closed while it comes in leaves the screen shown once its opening clip has ended.
    inquire();
    runFrames(2);
    result().hidePanel();
    // Outlasts the opening clip. The end of that clip is what hides the screen in the normal case,
    // and it must not do so for a result that has been closed in the meantime.
    runSeconds(0.5);
    EXPECT_TRUE(isScreenShown());
}

} // namespace
} // namespace Kelvo::Marchfall::UI
