/*
 * Drives the pet screens through their views and callbacks and checks what they show, which popups
 * open and what the player's pets end up with. The fixture installs small tables, attaches the
 * panels, puts recorders in place of the error dialog and the toast element, and logs in. A test
 * then gives items, calls open(), invokes button callbacks by path, and runs frames or seconds so
 * that views load and timers fire. The screens and the pet controller are singletons reached
 * through static helpers, so the fixture's setup has to come before a test touches them.
 */
#include "core/futures/validation.h"
#include "core/observable/map.h"
#include "framework/player_data/user_data.h"
#include "framework/support/error_dialog.h"
#include "framework/support/tables.h"
#include "framework/tables/records/level_table_info.h"
#include "game/features/display/system_message.h"
#include "game/features/modifiers/modifier_sources.h"
#include "game/features/pets/pet_gallery_controller.h"
#include "game/features/support/features_test.h"
#include "game/info/support/shipped_tables.h"
#include "game/screens/pets/pet_popups.h"
#include "game/screens/pets/pet_ui.h"
#include "game/screens/support/view_keys.h"
#include "ui/core/scope.h"
#include "ui/panels/ui_root.h"

#include <functional>
#include <gmock/gmock.h>
#include <map>

namespace Kelvo::Marchfall::UI {
namespace {

using testing::ElementsAre;

/// Three pets of rarities 1, 2 and 3 and a hidden one, with four levels that cost gold and three stars of two shards.
class PetScreens : public FeaturesTest {
protected:
    // The order counts: tables come first, as log-in and the screens read them, and the panels and
    // recorders are in place before log-in, so that whatever log-in changes or reports already
    // reaches them.
    PetScreens() {
        // The mouse's bonus rises from 0.01 at star 1 to 0.1 at star 2, and the owl's changes kind
        // between its two stars, from attack damage to max health; the advance tests need both.
        // The weak anchor is shared by the mouse's third star and both of the drake's, so editing
        // it changes those rows too.
        installTables(R"yaml(
PetInfo:
  - {petId: mouse, rarity: 1, levelTable: petLevels, starLevelTable: petStars, displayName: Mouse, iconName: icon_paw}
  - {petId: owl, rarity: 2, levelTable: petLevels, starLevelTable: petStars, displayName: Owl, iconName: icon_paw}
  - {petId: drake, rarity: 3, levelTable: petLevels, starLevelTable: petStars, displayName: Drake, iconName: icon_paw}
  - {petId: secret, rarity: 6, levelTable: petLevels, starLevelTable: petStars, hidden: true}
PetSkillInfo:
  - {petId: mouse, skillIdx: 1, cooldown: 10, statInfos: [{star: 1}, {star: 2}, {star: 3}]}
  - {petId: owl, skillIdx: 1, cooldown: 10, statInfos: [{star: 1}, {star: 2}, {star: 3}]}
  - {petId: drake, skillIdx: 1, cooldown: 10, statInfos: [{star: 1}, {star: 2}, {star: 3}]}
PetSkillDisplayInfo:
  - {petId: mouse, skillIndex: 1, iconName: icon_paw}
  - {petId: owl, skillIndex: 1, iconName: icon_paw}
  - {petId: drake, skillIndex: 1, iconName: icon_paw}
PetCollectionEffectInfo:
  - petId: mouse
    starLevel: 1
    levelInfos: &weak [{actions: ["PercentAddAttackDamage(mouse,0.01)"]}, {actions: ["PercentAddAttackDamage(mouse,0.02)"]},
                       {actions: ["PercentAddAttackDamage(mouse,0.03)"]}, {actions: ["PercentAddAttackDamage(mouse,0.04)"]}]
  - petId: mouse
    starLevel: 2
    levelInfos: [{actions: ["PercentAddAttackDamage(mouse,0.1)"]}, {actions: ["PercentAddAttackDamage(mouse,0.2)"]},
                 {actions: ["PercentAddAttackDamage(mouse,0.3)"]}, {actions: ["PercentAddAttackDamage(mouse,0.4)"]}]
  - {petId: mouse, starLevel: 3, levelInfos: *weak}
  - {petId: drake, starLevel: 1, levelInfos: *weak}
  - {petId: drake, starLevel: 2, levelInfos: *weak}
  - petId: owl
    starLevel: 1
    levelInfos: [{actions: ["PercentAddAttackDamage(owl,0.05)"]}, {actions: ["PercentAddAttackDamage(owl,0.05)"]},
                 {actions: ["PercentAddAttackDamage(owl,0.05)"]}, {actions: ["PercentAddAttackDamage(owl,0.05)"]}]
  - petId: owl
    starLevel: 2
    levelInfos: [{actions: ["PercentAddMaxHealth(owl,0.05)"]}, {actions: ["PercentAddMaxHealth(owl,0.05)"]},
                 {actions: ["PercentAddMaxHealth(owl,0.05)"]}, {actions: ["PercentAddMaxHealth(owl,0.05)"]}]
)yaml");
        // Builds a table with one level more than it has costs, as a cost is what leaving a level
        // takes. Three costs give levels 1 to 4, and level 4, with an empty cost list, is the
        // last.
        const auto levels = [](std::string id, std::vector<std::string> costs) {
            LevelTableInfo table{.levelId = std::move(id), .levelingMethod = "costs"};
            // Levels count from 1 and costs from 0, so level 2 reads costs[1]. The loop's extra
            // turn lies past the last cost and must not index the vector, hence the test inside
            // the row.
            for (int level = 1; level <= std::ssize(costs) + 1; ++level)
                table.levelInfos.push_back({.level = level,
                                            .costsToNextLevel = level <= std::ssize(costs)
                                                                    ? std::vector<std::string>{costs[level - 1]}
                                                                    : std::vector<std::string>{}});
            return table;
        };
        const std::string gold = "currency(softCurrency,100)";
        // Going from level 1 to 4 takes 300 gold, and from star 1 to 3 four shards. The shards are
        // the pet's own: the mouse pays with mouse shards and cannot use the owl's.
        addRows<LevelTableInfo>(
            {levels("petLevels", {gold, gold, gold}), levels("petStars", {"petShard(own,2)", "petShard(own,2)"})});
        useGameViews(registry());
        attach<PetUI>("UI/VuzidarozUI/PetUI");
        attach<PetAdvanceResultUI>("UI/PetAdvanceResultUI");
        attach<PetAdvanceAllResultUI>("UI/PetAdvanceAllResultUI");
        attach<PetCollectionEffectUI>("UI/VuzidarozUI/PetCollectionEffectUI");
        // No dialog is left waiting for an answer: an error is counted and ignored at once, so a
        // test runs on and can assert at its end that the count is still 0.
        answerErrorsAtOnce([this](const ErrorPtr&, ErrorResolution) {
            ++errorsShown;
            return ErrorResolution::Ignore;
        });
        SystemMessage::setActiveElement(toasts);
        logIn();
    }
    // The toast recorder is a member and is destroyed after this body has run, so it has to be
    // taken out of SystemMessage here, while it still exists.
    ~PetScreens() override { SystemMessage::clear(); }

    // Keeps the messages in the order they come, whatever their type, and ignores the call to take
    // them down, so a test can still count them after time has passed.
    struct Toasts final : SystemMessage::IElement {
        void showMessage(SystemMessage::Type, const std::string& message) override { messages.push_back(message); }
        void deactivateMessages() override {}
        std::vector<std::string> messages;
    };

    template <class Screen>
    void attach(const std::string& path) {
        UIRoot::instance().attachUI(path, Screen::instance());
    }

    static PetUI& screen() { return PetUI::instance(); }
    static PetUI::SelectionElement& list() { return PetUI::instance().selection(); }
    static PetGalleryController& pets() { return PetGalleryController::instance(); }
    static int level(const std::string& id) { return pets().petMap()->at(id)->level(); }
    static int star(const std::string& id) { return pets().petMap()->at(id)->starLevel(); }
    /// A second element that reads and calls the keys of the child at that path, one step at a time.
    static UIElement& at(UIElement& element, std::string_view path) {
        // Takes off the first step and recurses on the rest: "buttonState/levelUpButton" adds
        // "buttonState" and then, on that child, "levelUpButton". A path without a slash ends the
        // recursion.
        const std::size_t slash = path.find('/');
        if (slash == path.npos)
            return element.add(path);
        return at(element.add(path.substr(0, slash)), path.substr(slash + 1));
    }
    static std::string text(UIElement& element, std::string_view path, std::string_view key) {
        return at(element, path).getProperty(key).toText();
    }
    static bool enabled(UIElement& element, std::string_view path) {
        return at(element, path).getProperty(BinderProperty::enable).as<bool>();
    }
    static void call(UIElement& element, std::string_view path, std::string_view key) {
        invoke(at(element, path), key);
    }
    // Searches the rows shown now, so a filter or a new sort counts. It gives null for a pet that
    // is not listed; tests that dereference the result rely on the pet being in the list at that
    // moment.
    static PetUI::SelectionElement::Row row(const std::string& id) {
        for (const auto& shown : list().shownRows())
            if (shown->petId() == id)
                return shown;
        return nullptr;
    }
    // Entering Landing builds the list, so it comes before the panel is shown. A test that wants a
    // pet equipped from the start, or a view not yet made, does its part before this call.
    void open() {
        enterState(GameStateID::Landing);
        screen().showPanel();
        runFrames(2); // the view loads
    }
    void press() { call(screen(), "buttonState/levelUpButton", BinderProperty::leftMouseDownCallback); }
    // A tap ends with both events, the button going up and then the click. A hold has to cope with
    // the click that follows it, so both are sent here in that order.
    void release() {
        call(screen(), "buttonState/levelUpButton", BinderProperty::leftMouseUpCallback);
        call(screen(), "buttonState/levelUpButton", BinderProperty::leftClickCallback);
    }

    int errorsShown = 0;
    Toasts toasts;
};

// With no pet equipped the list starts with the owned pets by falling rarity, owl (2) and mouse
// (1). The drake comes last in spite of its rarity of 3, because it is not owned.
TEST_F(PetScreens, TheFollowingPetLeadsThenOwnedPetsThenTheRestEachByRarity) {
    give({"pet(mouse)", "pet(owl)"});
    open();
    EXPECT_THAT(list().shownPetIds(), ElementsAre("owl", "mouse", "drake")); // the hidden pet is never listed
    EXPECT_EQ(screen().shownPetId(), "owl");
    EXPECT_EQ(list().markedPetId(), "owl"); // its row is marked as if tapped
    EXPECT_FALSE(enabled(screen(), "noDetail"));
    // The count covers the listed pets: three in all, of which two are owned. The hidden pet is in
    // neither number.
    EXPECT_EQ(screen().getProperty("max").toText(), "3");
    EXPECT_EQ(screen().getProperty("current").toText(), "2");
    runSeconds(0.5);
    // The keys expected to stay unbound in this view, each as the element's path and the key.
    // Being here does not mean a key has no value: max and current were read from the screen just
    // above. A change to the view or to the keys the screen uses has to be carried over to this
    // list.
    const std::vector<std::string> petKeys = {
        "PetUI/Page/List/Pets/Content/PetRow: amount.enable",
        "PetUI/Page/List/Pets/Content/PetRow: fullAmount.enable",
        "PetUI/Page/List/Pets/Content/PetRow: level.text",
        "PetUI/Page/List/Pets/Content/PetRow: notification.count",
        "PetUI/Page/List/Pets/Content/PetRow: selectElement",
        "PetUI/Page/List/Pets/Content/PetRow: upgradeBar.owned",
        "PetUI/Page/List/Pets/Content/PetRow: upgradeBar.spriteName",
        "PetUI/Page/List/Pets/Content/PetRow: upgradeBar.value",
        "PetUI: buttonState/levelUpButton.owned",
        "PetUI: current",
        "PetUI: level",
        "PetUI: levelContent.level",
        "PetUI: levelContent.maxLevel",
        "PetUI: max",
        "PetUI: maxLevel",
        "PetUI: sortingFilter/rarityFilter/allButton.selectElement",
        "PetUI: sortingFilter/rarityFilter/allButton.state",
    };
    EXPECT_TRUE(unboundKeysAre("UI/VuzidarozUI/PetUI", petKeys));

    // Equipping the mouse moves it ahead of the owl although its rarity is lower, and swaps its
    // add button for the remove button. The list is sorted anew by the tap itself, with no refresh
    // in between.
    call(*row("mouse"), "addButton", BinderProperty::leftClickCallback);
    EXPECT_THAT(list().shownPetIds(), ElementsAre("mouse", "owl", "drake"));
    EXPECT_TRUE(enabled(*row("mouse"), "equipped"));
    EXPECT_TRUE(enabled(*row("mouse"), "removeButton"));
    EXPECT_FALSE(enabled(*row("mouse"), "addButton"));
    EXPECT_TRUE(enabled(*row("drake"), "inactive"));
    EXPECT_FALSE(enabled(screen(), "equippedPet/noPet"));

    // Either way round, the following pet leads.
    list().changeSort(SortingState::ascending);
    EXPECT_THAT(list().shownPetIds(), ElementsAre("mouse", "owl", "drake"));
    // Back to the descending order, on which the expectations further down are built.
    list().changeSort(SortingState::descending);

    // Under a filter the following pet leads only where its rarity matches.
    list().onRefreshFilter(2);
    EXPECT_THAT(list().shownPetIds(), ElementsAre("owl"));
    list().onRefreshFilter(3);
    EXPECT_THAT(list().shownPetIds(), ElementsAre("drake"));
    invoke(at(list(), "ownedOnlyToggle"), BinderProperty::toggle, {true});
    // The two filters combine: rarity 3 leaves the drake, and owned-only then takes it away, as
    // the player has the mouse and the owl.
    EXPECT_TRUE(list().shownPetIds().empty());
    EXPECT_TRUE(enabled(list(), "emptyText"));
    // The state tells why the list is empty. Here the player has pets and the filter hides them; a
    // player with no pets at all gets "unowned" in the next test.
    EXPECT_EQ(text(list(), "emptyText", "state"), "owned");

    // Taking away the rarity filter leaves the owned-only toggle on, so the drake stays out until
    // the toggle is turned off below.
    list().onRefreshFilter(std::nullopt);
    EXPECT_THAT(list().shownPetIds(), ElementsAre("mouse", "owl"));
    // Without a following pet the order goes back to rarity alone among the owned, which is why
    // the owl is the first pet when the screen is shown again at the end.
    call(*row("mouse"), "removeButton", BinderProperty::leftClickCallback);
    EXPECT_FALSE(pets().activePetSeq()->hasContent());
    EXPECT_TRUE(enabled(screen(), "equippedPet/noPet"));
    EXPECT_EQ(errorsShown, 0);

    // Back on the screen, the first pet is shown and marked again, whichever was tapped before.
    invoke(at(list(), "ownedOnlyToggle"), BinderProperty::toggle, {false});
    invoke(*row("drake"), BinderProperty::leftClickCallback);
    EXPECT_EQ(list().markedPetId(), "drake");
    screen().hidePanel();
    screen().showPanel();
    runFrames(2);
    EXPECT_EQ(screen().shownPetId(), "owl");
    EXPECT_EQ(list().markedPetId(), "owl");
}

// No pet is shown by itself when none is owned, though the list does have rows. Tapping one fills
// the detail with a preview at level 1 and star 1.
TEST_F(PetScreens, APlayerWithoutPetsSeesNoDetailAndAPetNotOwnedIsOnlyPreviewed) {
    open();
    EXPECT_TRUE(screen().shownPetId().empty());
    EXPECT_FALSE(enabled(screen(), "rarity"));
    EXPECT_FALSE(enabled(screen(), "skillContent"));
    EXPECT_FALSE(enabled(screen(), "levelContent")); // no "Level /" with nothing around it
    EXPECT_EQ(text(screen(), "buttonState", "state"), "inactive");
    EXPECT_TRUE(enabled(screen(), "noDetail")); // says where pets come from, over the empty card
    EXPECT_TRUE(list().markedPetId().empty());
    // The toggle is tried and then turned off again, or there would be no drake row to tap below.
    invoke(at(list(), "ownedOnlyToggle"), BinderProperty::toggle, {true});
    EXPECT_EQ(text(list(), "emptyText", "state"), "unowned");
    EXPECT_TRUE(enabled(list(), "emptyText"));
    invoke(at(list(), "ownedOnlyToggle"), BinderProperty::toggle, {false});

    invoke(*row("drake"), BinderProperty::leftClickCallback);
    EXPECT_EQ(screen().shownPetId(), "drake");
    EXPECT_EQ(list().markedPetId(), "drake");
    EXPECT_FALSE(enabled(screen(), "noDetail"));
    EXPECT_EQ(screen().getProperty("level").toText(), "1");
    EXPECT_TRUE(enabled(screen(), "levelContent"));
    EXPECT_EQ(text(screen(), "levelContent", "maxLevel"), screen().getProperty("maxLevel").toText());
    EXPECT_EQ(text(screen(), "star", "state"), "1");
    EXPECT_EQ(text(screen(), "buttonState", "state"), "inactive");
    // Their taps do nothing, not even tell of a refusal.
    call(screen(), "buttonState/levelUpButton", BinderProperty::leftClickCallback);
    call(screen(), "buttonState/advanceButton", BinderProperty::leftClickCallback);
    EXPECT_EQ(errorsShown, 0);
    EXPECT_TRUE(toasts.messages.empty());
    // The toast list was checked to be empty just before, so the one message found now comes from
    // this tap. The refusal goes out as a toast and leaves no pet equipped.
    call(*row("drake"), "addButton", BinderProperty::leftClickCallback);
    EXPECT_THAT(toasts.messages, ElementsAre("PetUI_NotUnlocked"));
    EXPECT_FALSE(pets().activePetSeq()->hasContent());
}

// The owl is equipped before the screen opens and the mouse is tapped after it, so the two skill
// buttons belong to different pets and both get checked.
TEST_F(PetScreens, APetsSkillTooltipIsOfTheOrdinaryKindForTheShownPetAndTheOneThatFollows) {
    give({"pet(mouse)", "pet(owl)"});
    pets().equipActivePet("owl");
    open();
    // A button without tooltip content yields no value, which fails the comparison with Normal
    // instead of reading through a null pointer.
    const auto kindOf = [](const PetUI::SkillButtonElement& button) {
        const auto tooltip = button.tooltip.content();
        return tooltip ? std::optional(tooltip->currentState()) : std::nullopt;
    };
    invoke(*row("mouse"), BinderProperty::leftClickCallback);
    EXPECT_EQ(kindOf(screen().shownSkill()), SkillType::Normal);
    EXPECT_EQ(kindOf(screen().equippedSkill()), SkillType::Normal);
    invoke(*row("drake"), BinderProperty::leftClickCallback); // a preview too
    EXPECT_EQ(kindOf(screen().shownSkill()), SkillType::Normal);
}

// The gold pays for two levels at 100 each. Nothing happens in the first 0.45 seconds, then both
// levels and the refused third try fall within the next 0.3, so the steps of a hold follow time
// and come quickly once it has begun.
TEST_F(PetScreens, AHoldLevelsOnRealTimeAndStopsAtTheFirstRefusalOrTheLastLevel) {
    give({"pet(mouse)", "pet(owl)", "currency(softCurrency,200)"});
    open();
    invoke(*row("mouse"), BinderProperty::leftClickCallback);
    press();
    runSeconds(0.45);
    EXPECT_EQ(level("mouse"), 1);
    runSeconds(0.3);
    EXPECT_EQ(level("mouse"), 3); // then the gold runs out
    EXPECT_FALSE(screen().isLevelUpHeld());
    // One toast and not several: the first refusal ends the hold, so the tries do not go on while
    // the button is still down.
    EXPECT_EQ(toasts.messages.size(), 1U);
    release();
    EXPECT_EQ(level("mouse"), 3);

    // Far more than the one step from 3 to 4 costs, so that the end of the level table stops the
    // hold this time and not a lack of gold. The button has not been released when the hold is
    // found to be over.
    give({"currency(softCurrency,10000)"});
    press();
    runSeconds(2);
    EXPECT_EQ(level("mouse"), 4);
    EXPECT_FALSE(screen().isLevelUpHeld());
    EXPECT_EQ(text(screen(), "buttonState/levelUpButton", "state"), "max");
    // The detail follows the pet it shows, and no other.
    EXPECT_EQ(screen().getProperty("level").toText(), "4");
    EXPECT_EQ(errorsShown, 0);
}

// The mouse starts with six shards, five given and one that came with it. The tapped advance
// leaves four, the advance-all two, and the owl's single shard is one short of a star.
TEST_F(PetScreens, AdvancingShowsHowTheOwnedBonusGrewAndAdvanceAllRaisesEachListedPetOnce) {
    give({"pet(mouse)", "pet(owl)", "petShard(mouse,5)"}); // each pet also brings a shard
    open();
    invoke(*row("mouse"), BinderProperty::leftClickCallback);
    call(screen(), "buttonState/advanceButton", BinderProperty::leftClickCallback);
    runFrames(2);
    EXPECT_EQ(star("mouse"), 2);
    EXPECT_TRUE(std::ranges::count(PopupPanelElement::popupUIStack(), &PetAdvanceResultUI::instance()));
    PetAdvanceResultUI& result = PetAdvanceResultUI::instance();
    EXPECT_EQ(text(result, "oldStar", "state"), "1");
    EXPECT_EQ(text(result, "newStar", "state"), "2");
    runSeconds(0.5);
    const std::vector<std::string> petAdvanceResultKeys = {
        "PetAdvanceResultUI: pet.displayName",   "PetAdvanceResultUI: pet.selectElement",
        "PetAdvanceResultUI: pet/amount.enable", "PetAdvanceResultUI: pet/fullAmount.enable",
        "PetAdvanceResultUI: pet/level.text",
    };
    EXPECT_TRUE(unboundKeysAre("UI/PetAdvanceResultUI", petAdvanceResultKeys));
    // Asks for level 1 at star 2. The pair has the new action first, 0.1 from star 2, and the old
    // one second, 0.01 from star 1, both taken from the first entry of their level lists.
    const auto pairs = PetAdvanceResultUI::tryGetNewOldAction("mouse", 1, 2);
    ASSERT_TRUE(pairs);
    EXPECT_THAT(*pairs, ElementsAre(std::pair<std::string, std::string>("PercentAddAttackDamage(mouse,0.1)",
                                                                        "PercentAddAttackDamage(mouse,0.01)")));
    // No row for the star before the first, and a change of kind leaves its line blank.
    EXPECT_FALSE(PetAdvanceResultUI::tryGetNewOldAction("mouse", 1, 1));
    // The two kinds differ, as they do for an owl that goes from star 1 to 2. Such a pair gets no
    // new stat and logs a problem, since the two numbers cannot be compared.
    const PetAdvanceResultUI::CollectionEffectItem mismatch("PercentAddMaxHealth(owl,0.05)",
                                                            "PercentAddAttackDamage(owl,0.05)");
    EXPECT_FALSE(mismatch.containsKey(PetAdvanceResultUI::CollectionEffectItem::newStat));
    // The exact list matters: the first problem is from the lookup without an earlier star, the
    // second from the mismatched pair, and nothing before them logged anything. It is then
    // cleared, as both were provoked on purpose.
    EXPECT_THAT(log.problems(),
                ElementsAre("No collection effect found for pet mouse.", "New and old collection effect mismatch"));
    log.clear();

    // Only the mouse can pay for a star: one pet advanced, and no popup of them all.
    const int shards = owned("mouse", ItemTypes::PetShard);
    list().onAdvanceAllButtonClicked();
    EXPECT_EQ(star("mouse"), 3);
    EXPECT_EQ(star("owl"), 1);
    // Two shards less means one star was paid for. The mouse is now at star 3, its last, and the
    // owl is short of a shard, so the button has nothing left to do and turns inactive.
    EXPECT_EQ(owned("mouse", ItemTypes::PetShard), shards - 2);
    EXPECT_FALSE(std::ranges::count(PopupPanelElement::popupUIStack(), &PetAdvanceAllResultUI::instance()));
    EXPECT_EQ(text(list(), "advanceAllButton", "state"), "inactive");

    // The drake's own shard and the owl's make two each with the ones given here, so this tap
    // advances two pets, which is enough for the common popup.
    give({"pet(drake)", "petShard(drake,1)", "petShard(owl,1)"});
    list().onAdvanceAllButtonClicked();
    // The popup does not open within the tap itself but in a later frame, so the stack is looked
    // at after these.
    runFrames(2);
    EXPECT_EQ(star("owl"), 2);
    EXPECT_EQ(star("drake"), 2);
    EXPECT_TRUE(std::ranges::count(PopupPanelElement::popupUIStack(), &PetAdvanceAllResultUI::instance()));
    runSeconds(0.5);
    const std::vector<std::string> petAdvanceAllResultKeys = {
        "PetAdvanceAllResultUI/Stage/Window/Pets/Content/PetResult: amount.enable",
        "PetAdvanceAllResultUI/Stage/Window/Pets/Content/PetResult: fullAmount.enable",
        "PetAdvanceAllResultUI/Stage/Window/Pets/Content/PetResult: level.text",
        "PetAdvanceAllResultUI/Stage/Window/Pets/Content/PetResult: selectElement",
    };
    EXPECT_TRUE(unboundKeysAre("UI/PetAdvanceAllResultUI", petAdvanceAllResultKeys));
    EXPECT_EQ(errorsShown, 0);
}

// The rows are held across several changes and compared by identity: a pet that changes must be
// updated in the row it has, because the marked row and the scroll position of the player depend
// on it.
TEST_F(PetScreens, AChangedPetKeepsItsRowWhichShowsTheChangeAndStandsWhereAFreshListPutsIt) {
    give({"pet(mouse)", "pet(owl)", "pet(drake)", "petShard(mouse,1)", "petShard(owl,1)",
          "currency(softCurrency,1000)"});
    ASSERT_FALSE(pets().equipActivePet("owl").hasException());
    open();
    invoke(*row("mouse"), BinderProperty::leftClickCallback);
    // Maps each listed pet to its row object. Two such maps are equal when the same ids lead to
    // the very same rows, so a row that was rebuilt with equal contents would still be noticed.
    const auto rowsById = [] {
        std::map<std::string, PetUI::SelectionElement::Row> rows;
        for (const auto& shown : list().shownRows())
            rows[shown->petId()] = shown;
        return rows;
    };
    const auto before = rowsById();
    // The equipped owl leads, and the drake (3) comes before the mouse (1). No step below changes
    // the equipped pet or a rarity, so this order holds through all of them.
    ASSERT_THAT(list().shownPetIds(), ElementsAre("owl", "drake", "mouse"));
    const std::string mouseName = before.at("mouse")->getProperty(displayNameLabel).toText();
    ASSERT_FALSE(mouseName.empty());

    struct Step {
        std::function<void()> change;
        std::string pet;
        std::string star;
        std::string level;
    };
    // Each step names the pet to look at and the star and level it should show then. The owl's 2
    // is a number of levels and not a target, so it goes from 1 to 3; its star is 2 because the
    // first step advanced it along with the mouse.
    const std::vector<Step> steps = {
        {[] { list().onAdvanceAllButtonClicked(); }, "mouse", "2", "1"}, // the following owl advances too
        {[] { ASSERT_FALSE(pets().upgradePetLevel("owl", 2).hasException()); }, "owl", "2", "3"},
        {[] { ASSERT_FALSE(pets().upgradePetLevel("drake", 1).hasException()); }, "drake", "1", "2"},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_THAT(list().shownPetIds(), ElementsAre("owl", "drake", "mouse")) << step.pet;
        EXPECT_EQ(rowsById(), before) << step.pet;
        EXPECT_EQ(text(*before.at(step.pet), "star", "state"), step.star);
        EXPECT_EQ(text(*before.at(step.pet), "level", "text"), step.level);
    }
    EXPECT_EQ(list().markedPetId(), "mouse"); // the marked row is still the one shown
    // An update of the row must leave alone what did not change, the name among it.
    EXPECT_EQ(before.at("mouse")->getProperty(displayNameLabel).toText(), mouseName);

    // The other order, built from the changed pets, and a list rebuilt from scratch agree with it.
    list().changeSort(SortingState::ascending);
    EXPECT_THAT(list().shownPetIds(), ElementsAre("owl", "mouse", "drake"));
    // Entering Landing again builds the list from nothing. The result has to match what the
    // updates in place led to, or the order would jump the next time the player came by.
    enterState(GameStateID::Landing);
    EXPECT_THAT(list().shownPetIds(), ElementsAre("owl", "mouse", "drake"));
    EXPECT_EQ(text(*row("owl"), "level", "text"), "3");
    EXPECT_EQ(errorsShown, 0);
}

TEST_F(PetScreens, TheAdvanceAllPopupShowsThePetsOfTheLastTapWhetherItsViewWasLoadingOrThere) {
    give({"pet(mouse)", "pet(owl)"});
    PetAdvanceAllResultUI& popup = PetAdvanceAllResultUI::instance();
    // A list that was never set counts as -1, which keeps it apart from a list that is there and
    // empty. The check before the view has loaded expects the latter.
    const auto rows = [&] {
        const auto shown = popup.getProperty(BinderProperty::list).as<ItemListPtr>();
        return shown ? shown->count() : -1;
    };
    const PetItemPtr mouse = pets().petMap()->at("mouse");
    const PetItemPtr owl = pets().petMap()->at("owl");
    popup.inquire({mouse});
    // The second call replaces the first and does not add to it: once the view is there, two rows
    // appear and not three.
    popup.inquire({mouse, owl}); // before the view has loaded
    EXPECT_EQ(rows(), 0);
    runSeconds(0.5);
    EXPECT_EQ(rows(), 2);
    popup.hidePanel();
    runSeconds(0.5);
    popup.inquire({owl}); // the view is there: at once
    EXPECT_EQ(rows(), 1);
}

TEST_F(PetScreens, TheAdvanceAllPopupMakesTheRowsOfItsWindowAtOnceAndTheOthersOneAFrame) {
    give({"pet(mouse)", "pet(owl)"});
    PetAdvanceAllResultUI& popup = PetAdvanceAllResultUI::instance();
    const auto shown = [&] { return popup.getProperty(BinderProperty::list).as<ItemListPtr>(); };
    const PetItemPtr mouse = pets().petMap()->at("mouse");
    const PetItemPtr owl = pets().petMap()->at("owl");
    // A first round with one pet gets the view made. What follows is then about how rows are
    // spread over frames, without the wait for loading mixed in.
    popup.inquire({mouse});
    runSeconds(0.5); // the view loads
    popup.hidePanel();
    runSeconds(0.5);

    std::vector<PetItemPtr> many;
    // Ten times the mouse and then the owl twice. The popup takes the same pet more than once, so
    // twelve rows can be made from two pets.
    for (int index = 0; index < 12; ++index)
        many.push_back(index < 10 ? mouse : owl);
    popup.inquire(many);
    constexpr int atOnce = static_cast<int>(PetAdvanceAllResultUI::rowsShownAtOnce);
    ASSERT_EQ(shown()->count(), atOnce);
    // Kept to show later that the first row is still the same object, and that the rows that
    // follow are appended to the list and do not replace it.
    const PropertyMapPtr firstMouse = shown()->at(0).map;
    // The count has to rise by exactly one with each frame until it gets to 12. With 8 rows made
    // at once, for example, that would take four frames.
    for (int frame = 1; frame <= 12 - atOnce; ++frame) {
        runFrames(1);
        EXPECT_EQ(shown()->count(), atOnce + frame);
    }
    // A few frames more than needed, to show that the adding stops at the last pet.
    runFrames(3);
    ASSERT_EQ(shown()->count(), 12);
    EXPECT_EQ(shown()->at(0).map, firstMouse); // the rows made at once stay, and the others come after them

    popup.hidePanel();
    runSeconds(0.5);
    // The first call leaves rows still to be made when the second arrives in the same frame. If
    // those were not dropped, mice would turn up below the owl in the frames after.
    popup.inquire(many);
    popup.inquire({owl}); // the rows of the tap before, still coming, do not come after it
    runFrames(5);
    EXPECT_EQ(shown()->count(), 1);
}

TEST_F(PetScreens, TheAdvanceAllPopupsViewIsMadeWhileTheListShowsAndTheTapsPopupOpensInTheFrameAfterIt) {
    give({"pet(mouse)", "pet(owl)", "petShard(mouse,2)", "petShard(owl,2)"});
    PetAdvanceAllResultUI& popup = PetAdvanceAllResultUI::instance();
    const auto isOpen = [&] { return std::ranges::count(PopupPanelElement::popupUIStack(), &popup) > 0; };
    enterState(GameStateID::Landing);
    // Entering Landing does not make the popup's view. Without this check the one below would
    // prove nothing about the list being what causes it.
    ASSERT_EQ(UIRoot::instance().findPanel(popup.panelPath()), nullptr);
    screen().showPanel();
    runSeconds(1);
    ASSERT_NE(UIRoot::instance().findPanel(popup.panelPath()), nullptr);
    EXPECT_FALSE(UIRoot::instance().findPanel(popup.panelPath())->sceneObject().activeSelf()); // made, not shown
    EXPECT_FALSE(popup.enabled());

    // The stars are raised at once while the popup waits for the next frame, so the work of the
    // advance and that of opening the popup do not fall into one frame.
    list().onAdvanceAllButtonClicked();
    EXPECT_EQ(star("mouse"), 2);
    EXPECT_EQ(star("owl"), 2);
    EXPECT_FALSE(isOpen());
    runFrames(1);
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(popup.getProperty(BinderProperty::list).as<ItemListPtr>()->count(), 2);
    EXPECT_EQ(errorsShown, 0);
}

TEST_F(PetScreens, LeavingTheScreenCallsOffTheAdvanceAllPopupsViewAndATapsPopupThatHasNotOpened) {
    give({"pet(mouse)", "pet(owl)", "petShard(mouse,2)", "petShard(owl,2)"});
    PetAdvanceAllResultUI& popup = PetAdvanceAllResultUI::instance();
    enterState(GameStateID::Landing);
    screen().showPanel();
    // Long enough for the screen to be up, and short of the moment when the popup's view would be
    // made. If that delay is ever shortened below ten frames, this test has to change with it.
    runFrames(10);
    screen().hidePanel(); // before the moment the view would be made
    runSeconds(1);
    EXPECT_EQ(UIRoot::instance().findPanel(popup.panelPath()), nullptr);

    screen().showPanel();
    runFrames(10);
    list().onAdvanceAllButtonClicked();
    screen().hidePanel(); // in the tap's frame, as a soft restart does
    runSeconds(1);
    // Leaving calls off the popup and not the advance: the shards were spent and the stars raised
    // within the tap.
    EXPECT_EQ(star("owl"), 2);
    EXPECT_EQ(std::ranges::count(PopupPanelElement::popupUIStack(), &popup), 0);
    EXPECT_FALSE(popup.enabled());
    EXPECT_EQ(errorsShown, 0);
}

TEST_F(PetScreens, AdvanceAllSavesWhatAdvancingEachListedPetInTurnSaves) {
    give({"pet(mouse)", "pet(owl)", "pet(drake)", "petShard(mouse,5)", "petShard(owl,1)", "petShard(drake,1)"});
    // Has to come after the items are given and before the first advance, because it is the state
    // the soft restart goes back to for the second half.
    save();
    open();
    // One star for each listed pet, in the order of the list. The mouse has six shards and could
    // pay for two, but gets one turn here, just as it gets one star from the button.
    for (const std::string& id : list().shownPetIds())
        if (pets().petMap()->containsKey(id) && pets().petMap()->valueOr(id)->canAdvanceStar()) {
            ASSERT_FALSE(pets().advancePetStar(id).hasException());
        }
    // The whole record is compared as text, so a difference in anything saved would show, and not
    // just one in stars or shards.
    const std::string inTurn = records().dump();
    log.clear();

    softRestart(); // back to the save from before the advances
    open();
    list().onAdvanceAllButtonClicked();
    EXPECT_EQ(star("owl"), 2);
    EXPECT_EQ(records().dump(), inTurn);
    log.clear();
}

TEST_F(PetScreens, AdvanceAllSumsEachKindOfOwnedBonusOnceWhereTheAdvancesEnd) {
    give({"pet(mouse)", "pet(owl)", "pet(drake)", "petShard(mouse,5)", "petShard(owl,1)", "petShard(drake,1)"});
    open();
    std::map<std::string, std::vector<float>> announced;
    // The registration has to live until after the tap, as the counting ends with it. It is
    // declared after the map it writes to, so it is gone before the map is.
    const Registration counting = PetModifiers::cumulatedPetModifiers()->onAnyChange(
        [&](const std::string& kind, const float& sum, const float&) { announced[kind].push_back(sum); });
    list().onAdvanceAllButtonClicked();
    ASSERT_EQ(star("owl"), 2);
    // Without an announcement the loop below would have nothing to check and would pass by itself.
    ASSERT_FALSE(announced.empty());
    for (const auto& [kind, sums] : announced) {
        // Three pets advance, and the bonuses of the mouse and the drake are of one kind, so a sum
        // made anew after each pet would be announced more than once.
        EXPECT_EQ(sums.size(), 1u) << kind;
        EXPECT_FLOAT_EQ(sums.back(), PetModifiers::cumulatedPetModifiers()->at(kind)) << kind;
    }
}

TEST_F(PetScreens, TheOwnedBonusesAddUpOverAllPetsAndFollowTheirGrowth) {
    // Opened before the player has a pet and not asked again afterwards, so the empty text that
    // goes away below shows that the popup follows the data by itself.
    PetCollectionEffectUI::instance().inquire();
    EXPECT_TRUE(enabled(PetCollectionEffectUI::instance(), "emptyText"));
    give({"pet(mouse)", "pet(owl)", "currency(softCurrency,1000)"});
    open();
    // The mouse gives 0.01 at level 1 and the owl 0.05, both at star 1, which makes 0.06. The
    // level-up below takes the mouse to 0.02 and the sum to 0.07, the owl's share being the same
    // at each level.
    EXPECT_FLOAT_EQ(PetModifiers::cumulatedPetModifiers()->at("PercentAddAttackDamage"), 0.06f);
    EXPECT_FALSE(enabled(PetCollectionEffectUI::instance(), "emptyText"));
    runSeconds(0.5);
    EXPECT_TRUE(unboundKeysAre("UI/VuzidarozUI/PetCollectionEffectUI", {}));
    invoke(*row("mouse"), BinderProperty::leftClickCallback);
    call(screen(), "buttonState/levelUpButton", BinderProperty::leftClickCallback);
    EXPECT_FLOAT_EQ(PetModifiers::cumulatedPetModifiers()->at("PercentAddAttackDamage"), 0.07f);
    EXPECT_EQ(screen().getProperty("level").toText(), "2");
}

} // namespace
} // namespace Kelvo::Marchfall::UI
