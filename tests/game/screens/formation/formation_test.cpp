/*
 * Exercises the formation editor from the edit copy of a single page up to the whole view. A test
 * stores a page through the controller, opens a copy of it directly or through the editor, changes
 * the copy and compares its slots, leader and dirty state with what is stored. Later tests hand
 * the copy's characters to the editor's card list or inject pointer events over the built view.
 * The editor is one shared instance, so the tests that use it end by cleaning its cache or hiding
 * its panel.
 */
#include "core/futures/validation.h"
#include "core/support/log_capture.h"
#include "core/views/views.h"
#include "engine/host.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "framework/formation/formation_controller.h"
#include "framework/player_data/user_data.h"
#include "framework/support/tables.h"
#include "game/features/support/features_test.h"
#include "game/info/character_info.h"
#include "game/info/support/shipped_tables.h"
#include "game/screens/formation/formation_state.h"
#include "game/screens/formation/formation_ui.h"
#include "game/screens/support/view_keys.h"
#include "ui/core/property_map.h"
#include "ui/core/scope.h"
#include "ui/panels/ui_root.h"

#include <gmock/gmock.h>
#include <map>

namespace Kelvo::Marchfall::UI {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

/// A grid of three lines of three, of which all nine are open for four characters, two of them heroes; and an
/// "arena" of nine open to all.
class FormationEditTest : public FeaturesTest {
protected:
    // The unlock entries make the limits used throughout. The default group has four capacity
    // entries without a condition, so its capacity is 4, and the unlock entry for capacity 4 then
    // opens nine slots and allows two heroes. The arena group reaches nine of both.
    FormationEditTest() {
        installTables(R"yaml(
FormationSizeInfo:
  - {key: default, row: 3, column: 3, heroCount: 3, unlockInfo: [{capacity: 1, count: 3, heroCount: 1},
                                                                  {capacity: 4, count: 9, heroCount: 2}]}
  - {key: arena, row: 3, column: 3, heroCount: 9, unlockInfo: [{capacity: 9, count: 9, heroCount: 9}]}
FormationCapacityUnlockInfo:
  - {key: default, infos: [{capacity: 1}, {capacity: 2}, {capacity: 3}, {capacity: 4}]}
  - {key: arena, infos: [{capacity: 1}, {capacity: 2}, {capacity: 3}, {capacity: 4}, {capacity: 5}, {capacity: 6},
                         {capacity: 7}, {capacity: 8}, {capacity: 9}]}
)yaml");
        // The mage is the archer with another id and class, so it is a hero as well. With knight
        // and archer that makes three owned heroes for two hero places, which lets tests run into
        // the limit. Its row is added before the character is given under that id.
        CharacterInfo mage = CharacterInfo::manager().at("archer");
        mage.characterId = "mage";
        mage.class_ = CharacterClass::Support;
        addRows<CharacterInfo>({mage});
        logIn();
        give({"character(knight,1)", "character(archer,1)", "character(pikemen,1)", "character(mage,1)"});
    }

    /// Whether the editor's save button can be pressed, as its view sees it.
    static bool canSave() {
        // Looks the key up by its full text among the properties the editor publishes. A missing
        // key or a value that is not a bool counts as "cannot save", so an expectation of true
        // also proves that the key exists.
        const auto map = FormationUI::instance().map();
        for (const RouteKey& routeKey : map->keys()) {
            if (routeKey.toString() == "saveButton.interactable") {
                const PropertyValue value = *map->find(routeKey);
                return value.isBool() && value.as<bool>();
            }
        }
        return false;
    }

    // Pages count from 1. The record is returned by value, so a test compares what was stored at
    // the time of the call and is not affected by a later save.
    static FormationRecord saved(int page = 1) {
        return FormationController::instance().getFormationGroup("default")->at(page);
    }
    // The function returns void because ASSERT_EQ needs that. A refused save leaves this helper
    // and not the calling test, which goes on with the page as it was before.
    static void store(const FormationRecord& record, int page = 1) {
        ASSERT_EQ(FormationController::instance().saveFormation(record, page, "default").hasException(), false);
    }

    /// The slots as ids, "-" for an empty one.
    static std::vector<std::string> slots(const FormationEditCache& cache) {
        // The position in the result is the slot index, since an empty slot still adds an entry. A
        // knight in slot 1 of nine reads as "-", "knight" and seven more "-".
        std::vector<std::string> ids;
        for (const CharacterItemPtr& item : *cache.characters())
            ids.push_back(item ? item->templateId() : "-");
        return ids;
    }

    // The map is sorted by id, so whatever walks it gets the cards alphabetically and not in the
    // order of the list. Comparing two such maps compares the card pointers, which is how tests
    // tell a kept card from a new one with the same content.
    static std::map<std::string, FormationCharacterListElement::Ptr>
    cardsById(const FormationCharacterListElement& list) {
        std::map<std::string, FormationCharacterListElement::Ptr> cards;
        list.forEach([&](const FormationCharacterListElement::Ptr& card) { cards[card->characterId()] = card; });
        return cards;
    }
    // Reads the text the card displays rather than the level of the owned character, so a card
    // that was not refreshed gives itself away by its old number.
    static std::string level(const FormationCharacterListElement::Ptr& card) {
        return card->add("level").getProperty("text").toText();
    }

    /// Runs an edit and answers the key it was refused with, or "" when it was carried out.
    template <class Edit>
    static std::string refusal(Edit edit) {
        // The callback writes into this local string, so an edit has to report its refusal before
        // it returns. With several reports the last one would be kept.
        std::string key;
        edit([&key](const std::string& error) { key = error; });
        return key;
    }
};

// The record has ten entries for nine slots: an id nobody owns at 0, the knight at 1 and the
// archer at 9, one past the last slot. The copy drops the two bad entries with one logged error
// for each and keeps the knight where he was instead of moving him up.
TEST_F(FormationEditTest, ASavedPageKeepsOnlyItsOpenSlotsAndTheCharactersOwned) {
    // The controller refuses to save such a page; one comes from a save made under other tables.
    store({{"", "knight"}, 1});
    // Has to exist before the copy, because the errors are logged while the copy is being
    // constructed.
    LogCapture log;
    FormationEditCache cache("default", 1, {{"ghost", "knight", "", "", "", "", "", "", "", "archer"}, 1});
    EXPECT_THAT(slots(cache), ElementsAre("-", "knight", "-", "-", "-", "-", "-", "-", "-"));
    // The count is asserted first, since the next two lines index into the list.
    ASSERT_EQ(log.errors.size(), 2u);
    EXPECT_THAT(log.errors[0], HasSubstr("characterId: ghost"));
    EXPECT_THAT(log.errors[1], HasSubstr("characterId: archer, index: 9, allowed: 9"));
    // Both numbers come from the unlock tables: four capacity entries give 4, and the entry for
    // capacity 4 gives two heroes. The heroCount of 3 on the size row is not what the copy
    // reports.
    EXPECT_EQ(cache.capacity(), 4);
    EXPECT_EQ(cache.heroCount(), 2);
}

// Slots 0 to 2 are the front line and 3 to 8 the lines behind. The archer takes 3, the first free
// slot behind, and the pikemen take 4, while 1 and 2 stay empty although they come earlier in the
// index order.
TEST_F(FormationEditTest, TanksTakeTheFrontAndTheOthersTheLinesBehindUntilTheyAreFull) {
    store({{"knight"}, 0});
    FormationEditCache cache("default", 1, saved());
    cache.addCharacter("archer");
    cache.addCharacter("pikemen");
    EXPECT_THAT(slots(cache), ElementsAre("knight", "-", "-", "archer", "pikemen", "-", "-", "-", "-"));

    // With the lines behind full, a ranged character takes the first free slot in front.
    FormationEditCache full("arena", 1,
                            {{"", "", "", "pikemen", "pikemen", "pikemen", "pikemen", "pikemen", "pikemen"}, 3});
    // The six squads fill slots 3 to 8, so the search behind finds nothing and falls back to slot
    // 0. The arena group is used because the default one has room for four characters, fewer than
    // the six needed to fill the back.
    full.addCharacter("archer");
    EXPECT_THAT(slots(full),
                ElementsAre("archer", "-", "-", "pikemen", "pikemen", "pikemen", "pikemen", "pikemen", "pikemen"));
    full.unregister();
}

// Knight and archer use up both hero places while capacity for two more characters is left, so the
// mage fails on the hero limit and not on the capacity. The other refusals are an unknown id, slot
// 9 where 8 is the last, a swap of two empty slots and a leader mark on an empty slot.
TEST_F(FormationEditTest, EditsAreRefusedByTheirRulesAndLeaveTheCopyAsItWas) {
    store({{"knight", "", "", "archer"}, 0});
    FormationEditCache cache("default", 1, saved());
    EXPECT_EQ(refusal([&](auto onError) { cache.addCharacter("mage", onError); }),
              FormationEditCache::ERROR_FORMATION_NO_HERO_SPACE);
    EXPECT_EQ(refusal([&](auto onError) { cache.addCharacter("nobody", onError); }),
              FormationEditCache::ERROR_FORMATION_INVALID);
    EXPECT_EQ(refusal([&](auto onError) { cache.upsertCharacter("pikemen", 9, onError); }),
              FormationEditCache::ERROR_FORMATION_INVALID);
    EXPECT_EQ(refusal([&](auto onError) { cache.swapCharacter(2, 5, onError); }),
              FormationEditCache::ERROR_FORMATION_INVALID);
    EXPECT_EQ(refusal([&](auto onError) { cache.setLeader(4, onError); }), FormationEditCache::ERROR_FORMATION_INVALID);

    // A hero may replace a hero at the limit, but not a squad.
    EXPECT_EQ(refusal([&](auto onError) { cache.upsertCharacter("mage", 3, onError); }), "");
    // Slot 4 is empty and a squad uses no hero place, so this edit goes through and sets up the
    // next one: the archer over the pikemen would be a third hero beside knight and mage.
    EXPECT_EQ(refusal([&](auto onError) { cache.upsertCharacter("pikemen", 4, onError); }), "");
    EXPECT_EQ(refusal([&](auto onError) { cache.upsertCharacter("archer", 4, onError); }),
              FormationEditCache::ERROR_FORMATION_NO_HERO_SPACE);
    // Two edits succeeded, and the slots show exactly these two. A refused edit that had changed
    // something before reporting would show up here.
    EXPECT_THAT(slots(cache), ElementsAre("knight", "-", "-", "mage", "pikemen", "-", "-", "-", "-"));
    EXPECT_EQ(refusal([&](auto onError) { cache.addCharacter("archer", onError); }),
              FormationEditCache::ERROR_FORMATION_NO_HERO_SPACE);
    EXPECT_EQ(refusal([&](auto onError) { cache.removeCharacter("nobody", onError); }),
              FormationEditCache::ERROR_FORMATION_INVALID);
}

// The leader index names a slot, so an edit that moves the leading character has to move the index
// too. The archer starts as leader in slot 3 and the index follows him to 5 and then to 0.
TEST_F(FormationEditTest, TheLeaderMarkStaysWithItsCharacter) {
    store({{"knight", "", "", "archer"}, 3});
    FormationEditCache cache("default", 1, saved());
    std::vector<int> told;
    // Collects the changes as they are announced. The starting value 3 does not appear in the list
    // checked below, so this subscription reports changes and not the value it finds.
    const Registration watch = cache.leaderIndex().explicitHandle([&](int leader) { told.push_back(leader); });

    // A swap of a slot with itself announces nothing: the list of changes starts with the move to
    // 5.
    cache.swapCharacter(2, 2);
    cache.swapCharacter(3, 5); // into an empty slot: a move
    EXPECT_EQ(cache.leaderIndex().getValue(), 5);
    cache.swapCharacter(0, 5); // the one displaced goes to the other slot
    EXPECT_THAT(slots(cache), ElementsAre("archer", "-", "-", "-", "-", "knight", "-", "-", "-"));
    EXPECT_EQ(cache.leaderIndex().getValue(), 0);

    // Removing the leader himself passes the mark to a character that is left, here the knight in
    // slot 5. He is then the last one, and the removal that would leave the page empty is refused.
    cache.removeCharacter(0);
    EXPECT_EQ(cache.leaderIndex().getValue(), 5);
    EXPECT_THAT(told, ElementsAre(5, 0, 5));
    EXPECT_EQ(refusal([&](auto onError) { cache.removeCharacter(5, onError); }),
              FormationEditCache::ERROR_FORMATION_REMOVE_LAST_CHARACTER);
    EXPECT_EQ(saved().leaderIndex, 3); // nothing is stored while editing
}

// Dirty is a comparison with the saved page and not a flag set by the first edit, so undoing the
// edit makes the page clean again. The stored record has four entries and the copy nine slots, and
// yet they count as equal: slots missing from a record are taken as empty.
TEST_F(FormationEditTest, APageIsDirtyOnlyWhileItDiffersFromTheSavedOne) {
    store({{"knight", "", "", "archer"}, 0});
    FormationEditCache cache("default", 1, saved());
    int fired = 0;
    const Registration watch = cache.dirtyEvent().subscribe([&] { ++fired; });
    cache.addCharacter("pikemen");
    EXPECT_TRUE(cache.isDirty());
    cache.removeCharacter("pikemen");
    EXPECT_FALSE(cache.isDirty());
    // One event for becoming dirty and one for becoming clean again.
    EXPECT_EQ(fired, 2);

    // A reset does not return to the saved page. It leaves the knight alone, who is the leader
    // here, and so the page differs from the stored one and is dirty.
    cache.reset();
    EXPECT_THAT(slots(cache), ElementsAre("knight", "-", "-", "-", "-", "-", "-", "-", "-"));
    EXPECT_TRUE(cache.isDirty());
    // The copy writes out all nine slots, with an empty id for an empty slot, even though it was
    // made from a record of four.
    EXPECT_EQ(cache.toRecord(), (FormationRecord{{"knight", "", "", "", "", "", "", "", ""}, 0}));
}

// Five levels put the archer ahead of the other heroes. Three heroes compete for two places, so
// the mage stays out, and three of the four places of the capacity are used.
TEST_F(FormationEditTest, AutoSetPutsTheStrongestTanksInFrontAndKeepsToTheLimits) {
    give({"currency(softCurrency,100000)"});
    ASSERT_FALSE(gallery().upgradeCharacterLevel("archer", 5).hasException());
    store({{"knight"}, 0});
    FormationEditCache cache("default", 1, saved());
    cache.autoSet(gallery().characterMap()->valueList());
    // Two heroes at most: the stronger archer, then the knight in front; the squad fills the back.
    EXPECT_THAT(slots(cache), ElementsAre("knight", "-", "-", "archer", "pikemen", "-", "-", "-", "-"));
    EXPECT_EQ(cache.leaderIndex().getValue(), 0);

    // With nobody to place, the page ends up empty and the leader index names slot 3, which holds
    // no one. The save test below uses this to get a page that the controller refuses.
    cache.autoSet({});
    EXPECT_THAT(slots(cache), ElementsAre("-", "-", "-", "-", "-", "-", "-", "-", "-"));
    EXPECT_EQ(cache.leaderIndex().getValue(), 3);
}

// The archer is moved from slot 3 to 4 before he gains levels. The update has to find him where he
// stands now: applied to his old slot, it would put him into 3 a second time and leave level 1 in
// slot 4.
TEST_F(FormationEditTest, ALevelUpReachesTheSlotThatHoldsTheHero) {
    give({"currency(softCurrency,100000)"});
    store({{"knight", "", "", "archer"}, 0});
    FormationEditCache cache("default", 1, saved());
    cache.swapCharacter(3, 4);
    ASSERT_FALSE(gallery().upgradeCharacterLevel("archer", 2).hasException());
    // An upgrade by 2 adds to the starting level, so 1 becomes 3.
    EXPECT_EQ(cache.characters()->at(4)->level(), 3);
    EXPECT_EQ(cache.characters()->at(3), nullptr);
}

// Page 1 is made unsavable and page 2 gets a valid edit. The save meets page 1 first and stops
// there, so page 2 must stay as stored and both must still count as dirty, or the player's change
// to page 2 would be lost without a word.
TEST_F(FormationEditTest, ARefusedSaveStopsAndKeepsTheRemainingPagesDirty) {
    // Pays for the second page; the upgrade has to succeed before anything can be stored on page
    // 2.
    give({"currency(hardCurrency,50)"});
    ASSERT_FALSE(FormationController::instance().upgradeFormationPages("default").hasException());
    store({{"knight"}, 0}, 1);
    store({{"knight"}, 0}, 2);

    FormationUI& editor = FormationUI::instance();
    editor.getEditCache("default", 1).autoSet({}); // no leader is left: the controller refuses it
    editor.getEditCache("default", 2).addCharacter("archer");
    ASSERT_TRUE(editor.isPageDirty(1) && editor.isPageDirty(2));

    LogCapture log;
    EXPECT_FALSE(editor.save());
    EXPECT_TRUE(editor.isPageDirty(1));
    EXPECT_TRUE(editor.isPageDirty(2));
    EXPECT_EQ(saved(2), (FormationRecord{{"knight"}, 0}));
    EXPECT_TRUE(canSave()) << "the pages kept dirty can be saved again";

    // The knight is a tank and lands in slot 0. The mark is then set on that slot, because
    // clearing the page had left the index on an empty one.
    editor.getEditCache("default", 1).addCharacter("knight");
    editor.getEditCache("default", 1).setLeader(0);
    EXPECT_TRUE(editor.save());
    EXPECT_FALSE(editor.isAnyDirty());
    EXPECT_FALSE(canSave());
    // The archer went to the first slot behind the front line, so index 3 of the stored record
    // shows that page 2 was written by the second save.
    EXPECT_EQ(saved(2).characters.at(3), "archer");
    editor.cleanCache(1);
}

// Moving between pages has to reuse the card objects, so the maps of pointers are compared and not
// just the ids. What may differ from page to page is the order, the formation mark and the level
// shown.
TEST_F(FormationEditTest, TheListKeepsEachCardAcrossPagesAndShowsWhatChangedMeanwhile) {
    give({"currency(hardCurrency,50)", "currency(softCurrency,100000)"});
    ASSERT_FALSE(FormationController::instance().upgradeFormationPages("default").hasException());
    store({{"knight", "", "", "archer"}, 0}, 1);
    store({{"pikemen"}, 0}, 2);
    FormationUI& editor = FormationUI::instance();
    FormationCharacterListElement& list = editor.characterList();
    // Collects the cards that carry the formation mark. The ids come out alphabetically because of
    // the sorted map, which is why the archer is expected before the knight although the knight
    // holds the earlier slot.
    const auto membersShown = [&list] {
        std::vector<std::string> ids;
        for (const auto& [id, card] : cardsById(list))
            if (card->formation.getProperty(BinderProperty::enable).as<bool>())
                ids.push_back(id);
        return ids;
    };

    list.initialize(editor.getEditCache("default", 1).characters());
    const auto cards = cardsById(list);
    ASSERT_EQ(cards.size(), 4U);
    list.initialize(editor.getEditCache("default", 2).characters());
    EXPECT_EQ(cardsById(list), cards);
    EXPECT_THAT(membersShown(), ElementsAre("pikemen"));
    EXPECT_EQ(list.shownIds().front(), "pikemen");

    // Left behind while the screen is away, the first page's list no longer follows its members; coming back, it
    // shows the knight as he is now.
    list.initialize(editor.getEditCache("default", 1).characters());
    editor.cleanCache(1);
    ASSERT_FALSE(gallery().upgradeCharacterLevel("knight", 2).hasException());
    // Confirms that the card really is out of date at this point. Without it the expectation of
    // "3" below could pass because the list had followed the change all along.
    ASSERT_EQ(level(cards.at("knight")), "1");
    list.initialize(editor.getEditCache("default", 1).characters());
    EXPECT_EQ(cardsById(list), cards);
    EXPECT_EQ(level(cards.at("knight")), "3");
    EXPECT_THAT(membersShown(), ElementsAre("archer", "knight"));

    // A list built from nothing serves as the reference: the reused one must show the same order
    // and the same levels, whatever pages it has been through.
    FormationCharacterListElement fresh;
    fresh.initialize(editor.getEditCache("default", 1).characters());
    EXPECT_EQ(list.shownIds(), fresh.shownIds());
    for (const FormationCharacterListElement::Ptr& card : fresh.items())
        EXPECT_EQ(level(card), level(cards.at(card->characterId()))) << card->characterId();
    editor.cleanCache(1);
}

// The filter belongs to the list and not to a page. Page 2 has the pikemen as its one member and
// still shows the knight alone, so the filter also applies to members.
TEST_F(FormationEditTest, TheListKeepsTheFilterItShowsOnAnotherPageAndAtTheNextOpening) {
    give({"currency(hardCurrency,50)"});
    ASSERT_FALSE(FormationController::instance().upgradeFormationPages("default").hasException());
    store({{"knight", "", "", "archer"}, 0}, 1);
    store({{"pikemen"}, 0}, 2);
    FormationUI& editor = FormationUI::instance();
    FormationCharacterListElement& list = editor.characterList();
    list.initialize(editor.getEditCache("default", 1).characters());
    // The player picks the first class of the dropdown, Tank, as its view would.
    const auto classes = list.sortingFilter.add("characterClassFilter").getProperty(BinderProperty::list);
    // The entries of the dropdown are plain property maps, so the tap callback is searched for by
    // the text of its key and dispatched without a sender. The knight is the one tank among the
    // four characters.
    const PropertyMapPtr tank = classes.as<ItemListPtr>()->at(0).map;
    for (const RouteKey& key : tank->keys())
        if (key.toString() == BinderProperty::leftClickCallback)
            tank->find(key)->as<OnElementCallback>().dispatch(nullptr, {});
    ASSERT_THAT(list.shownIds(), ElementsAre("knight")) << "the tanks";

    list.initialize(editor.getEditCache("default", 2).characters());
    EXPECT_THAT(list.shownIds(), ElementsAre("knight")) << "another page, under the same filter";
    list.setAside();
    editor.cleanCache(1);
    list.initialize(editor.getEditCache("default", 1).characters());
    EXPECT_THAT(list.shownIds(), ElementsAre("knight")) << "the next opening";
    editor.cleanCache(1);
}

// Opening the dropdown switches on an area that catches taps beside it. Choosing "All" while it is
// already chosen changes no filter, so switching the area off must not depend on a change of
// filter, or the area would stay and swallow the next tap.
TEST_F(FormationEditTest, TheListsCatchAllAreaGoesWithTheDropdownThatClosesWithoutAChange) {
    store({{"knight"}, 0});
    FormationUI& editor = FormationUI::instance();
    FormationCharacterListElement& list = editor.characterList();
    list.initialize(editor.getEditCache("default", 1).characters());
    // Dispatches the callback directly and sends no pointer event, so the catch-all area cannot
    // get in the way of the taps made here.
    const auto tap = [](UIElement& element) {
        element.getProperty(BinderProperty::leftClickCallback).as<OnElementCallback>().dispatch(nullptr, {});
    };
    const auto blocks = [&list] { return list.add("raycastBlocker").getProperty(BinderProperty::enable).as<bool>(); };
    UIElement& classes = list.sortingFilter.add("characterClassFilter");
    tap(classes);
    ASSERT_TRUE(blocks()) << "an open dropdown takes a tap beside it";
    // "All" is the choice already: the dropdown closes and the next tap must reach what it is on.
    tap(classes.add("allButton"));
    EXPECT_FALSE(blocks());
    editor.cleanCache(1);
}

// A list that was set aside defers its work: nothing happens in the frame of a change, the kept
// cards are refreshed over later frames, and the card of a new character is there after the next
// initialize.
TEST_F(FormationEditTest, SetAsideTheListFollowsNoChangeAndReadiesItsCardsForTheNextOpening) {
    CharacterInfo druid = CharacterInfo::manager().at("archer");
    druid.characterId = "druid";
    addRows<CharacterInfo>({druid});
    give({"currency(softCurrency,100000)"});
    store({{"knight"}, 0}, 1);
    FormationUI& editor = FormationUI::instance();
    FormationCharacterListElement& list = editor.characterList();
    list.initialize(editor.getEditCache("default", 1).characters());
    const auto cards = cardsById(list);
    ASSERT_EQ(cards.size(), 4U);
    list.setAside();
    editor.cleanCache(1);

    // More changes than are refreshed in one frame, a member's among them, and a new character: the hidden list
    // makes no card in the frame of the change and stays as it was.
    for (const char* id : {"knight", "archer", "pikemen", "mage"})
        ASSERT_FALSE(gallery().upgradeCharacterLevel(id, 2).hasException()) << id;
    // The druid's row was added at the start, but the character is given here, after the list has
    // been set aside, so the list has never had a card for it.
    give({"character(druid,1)"});
    EXPECT_EQ(cardsById(list), cards);
    EXPECT_EQ(level(cards.at("archer")), "1");

    // A while later the kept cards show the changes, before any opening; the next one takes every card.
    runFrames(40);
    for (const auto& [id, card] : cards)
        EXPECT_EQ(level(card), "3") << id;
    list.initialize(editor.getEditCache("default", 1).characters());
    // A copy that is not const, since the druid is taken out before the rest is compared with the
    // four cards from before.
    auto shown = cardsById(list);
    ASSERT_EQ(shown.size(), 5U);
    EXPECT_EQ(level(shown.at("druid")), "1");
    shown.erase("druid");
    EXPECT_EQ(shown, cards);
    EXPECT_EQ(list.shownIds().front(), "knight");
    editor.cleanCache(1);
}

// The view is built before anybody opens it, so the opening has to find it and must not build a
// second one. The scope pointer taken here is compared again after the panel is shown.
TEST_F(FormationEditTest, TheEditorsViewIsMadeHiddenWithTheScreensAndItsOpeningShowsThatOne) {
    give({"currency(softCurrency,100000)"});
    useGameViews(registry());
    UIRoot::instance().attachUI("UI/FormationUI", FormationUI::instance());
    FormationState::initializeUI();
    runSeconds(0.5);
    const ZuScope* made = UIRoot::instance().findPanel("UI/FormationUI");
    ASSERT_NE(made, nullptr);
    EXPECT_FALSE(made->sceneObject().activeSelf());
    // The copies of the nine slots and of a first view of cards are made with it.
    const Engine::SceneObject* shelf = Engine::Scene::instance().find("listGOPool");
    ASSERT_NE(shelf, nullptr);
    // Copies the list of children, because the opening takes objects off this shelf and the check
    // further down needs to know what lay on it before.
    const std::vector<Engine::SceneObject*> ahead = shelf->children();
    // Nine slots and nine cards, 18 in all.
    EXPECT_EQ(ahead.size(), 18U);
    // So are the cards of the characters owned then; what changes before the opening shows as it is then.
    ASSERT_FALSE(gallery().upgradeCharacterLevel("knight", 2).hasException());

    FormationUI::instance().showPanel(std::make_shared<FormationUI::Param>("default", 1, "", false));
    runFrames(1);
    EXPECT_EQ(UIRoot::instance().findPanel("UI/FormationUI"), made);
    EXPECT_TRUE(made->sceneObject().activeInHierarchy());
    const Engine::SceneObject* grid = made->sceneObject().findDescendant("Grid");
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->children().size(), 9U);
    // The slots of the opened grid must be among the objects made ahead; a slot created during the
    // opening would not be found there.
    for (Engine::SceneObject* slot : grid->children())
        EXPECT_THAT(ahead, testing::Contains(slot));
    FormationCharacterListElement& list = FormationUI::instance().characterList();
    // Four characters are owned, so four of the nine prepared cards are in use.
    EXPECT_EQ(list.count(), 4);
    list.forEach([](const FormationCharacterListElement::Ptr& card) {
        if (card->characterId() == "knight") {
            EXPECT_EQ(card->add("level").getProperty("text").toText(), "3");
        }
    });
    // The panel outlives the test, so its closing is played to the end here.
    FormationUI::instance().hidePanel();
    runSeconds(0.5);
}

// Slot 0 comes first on purpose: its drag leaves a figure set, and the drags from the slots after
// it must not show that figure again.
TEST_F(FormationEditTest, DraggingAnEmptyOrLockedSlotCarriesNoFigure) {
    CharacterInfo knight = CharacterInfo::manager().at("knight");
    // Gives the knight a model path that is known here, so that the figure of the drag can be
    // compared with an exact text.
    knight.modelPath = "Models/hero_1002";
    addRows<CharacterInfo>({knight});
    store({{"knight"}, 0});
    useGameViews(registry());
    UIRoot::instance().attachUI("UI/FormationUI", FormationUI::instance());
    FormationUI& editor = FormationUI::instance();
    editor.showPanel(std::make_shared<FormationUI::Param>("default", 1, "", false));
    runSeconds(0.5);
    const Engine::SceneObject* grid =
        UIRoot::instance().findPanel("UI/FormationUI")->sceneObject().findDescendant("Grid");
    ASSERT_NE(grid, nullptr);
    const std::vector<Engine::SceneObject*> shown = grid->children();
    ASSERT_EQ(shown.size(), 9U);
    const auto figure = [&editor] { return editor.add("editModel").getProperty(BinderProperty::animatedModel); };
    // Frames run after each event, so that a press, a move or a release is handled before the next
    // one arrives.
    const auto send = [this](Engine::HostEvent::Kind kind, Engine::Vec2 position) {
        host().inject({.kind = kind, .position = position});
        runFrames();
    };
    // Slot 0 holds the knight, slot 1 is open and empty, slot 8 is not open yet.
    for (const int slot : {0, 1, 8}) {
        const Engine::Vec2 start = shown[slot]->rectTransform().worldBounds().center();
        send(Engine::HostEvent::Kind::PointerMove, start);
        // The pointer is already over the slot when it is pressed. It then moves 30, 60, 90 and
        // 120 units away from the centre in four steps, and the figure is read while the button is
        // still held.
        send(Engine::HostEvent::Kind::PointerDown, start);
        for (int step = 1; step <= 4; ++step)
            send(Engine::HostEvent::Kind::PointerMove, start + Engine::Vec2(0, 30.f * static_cast<float>(step)));
        if (slot == 0)
            EXPECT_EQ(figure().toText(), "Models/hero_1002");
        else
            EXPECT_TRUE(figure().isNull()) << "slot " << slot << " carries the figure of the drag before";
        // The release happens where the press was, so none of the drags is a move to another slot,
        // and the page must still hold the knight in slot 0 and nothing else.
        send(Engine::HostEvent::Kind::PointerUp, start);
    }
    EXPECT_THAT(slots(editor.getEditCache("default", 1)),
                ElementsAre("knight", "-", "-", "-", "-", "-", "-", "-", "-"));
    editor.hidePanel();
    runSeconds(0.5);
}

// Lists the properties that the editor publishes and its view does not use. The part before the
// colon is the object's path in the view and the part after it the key, so a new property without
// a binding has to be bound in the view or entered here.
TEST_F(FormationEditTest, TheEditorOnItsViewLeavesOnlyTheListedKeysUnwatched) {
    useGameViews(registry());
    UIRoot::instance().attachUI("UI/FormationUI", FormationUI::instance());
    FormationUI::instance().showPanel(std::make_shared<FormationUI::Param>("default", 1, "", false));
    runSeconds(0.5);
    const std::vector<std::string> formationKeys = {
        "FormationUI/Page/characterList/Cards/Content/Card: amount.enable",
        "FormationUI/Page/characterList/Cards/Content/Card: bonus.enable",
        "FormationUI/Page/characterList/Cards/Content/Card: fullAmount.enable",
        "FormationUI/Page/characterList/Cards/Content/Card: level.text",
        "FormationUI/Page/characterList/Cards/Content/Card: notification.count",
        "FormationUI/Page/characterList/Cards/Content/Card: selectElement",
        "FormationUI/Page/characterList/Cards/Content/Card: type.state",
        "FormationUI/Page/characterList/Cards/Content/Card: upgradeBar.owned",
        "FormationUI/Page/characterList/Cards/Content/Card: upgradeBar.spriteName",
        "FormationUI/Page/characterList/Cards/Content/Card: upgradeBar.value",
        "FormationUI: characterList.current",
        "FormationUI: characterList.max",
        "FormationUI: characterList/sortingFilter/characterClassFilter/allButton.selectElement",
        "FormationUI: characterList/sortingFilter/characterClassFilter/allButton.state",
        "FormationUI: characterList/sortingFilter/characterRarityFilter/allButton.selectElement",
        "FormationUI: characterList/sortingFilter/characterRarityFilter/allButton.state",
        "FormationUI: characterList/sortingFilter/characterTypeFilter/allButton.selectElement",
        "FormationUI: characterList/sortingFilter/characterTypeFilter/allButton.state",
        "FormationUI: formationKeyState.state",
        "FormationUI: formationPage.page",
        "FormationUI: formationPage.state",
        "FormationUI: formationSlots/heroIndicators.fillPercent",
        "FormationUI: state",
    };
    EXPECT_TRUE(unboundKeysAre("UI/FormationUI", formationKeys));
    FormationUI::instance().hidePanel();
    runSeconds(0.5);
}

} // namespace
} // namespace Kelvo::Marchfall::UI
