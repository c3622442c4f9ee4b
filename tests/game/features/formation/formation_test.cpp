/*
 * Checks the player's formations: how pages are filled, saved, bought and restored, and how many
 * slots and heroes they may hold. A formation is a list of hero ids by slot, with an empty string
 * for a free slot, and the index of the leader's slot. Pages are numbered from 1 within a named
 * group. Many tests save and restart half-way, because what the controllers show must come back
 * from the save, and what was not saved must be gone.
 */
#include "core/events/registration.h"
#include "core/futures/validation.h"
#include "core/observable/map.h"
#include "core/observable/seq.h"
#include "framework/feature/feature_unlock_controller.h"
#include "framework/formation/formation_controller.h"
#include "framework/highest_score/highest_score_controller.h"
#include "framework/player_data/user_data.h"
#include "framework/profile/user_profile_controller.h"
#include "framework/support/tables.h"
#include "framework/tables/records/feature_info.h"
#include "game/features/formation/formation_capacity.h"
#include "game/features/formation/hero_deploy_bonus.h"
#include "game/features/heroes/lobby_portrait.h"
#include "game/features/support/features_test.h"
#include "game/info/character_info.h"
#include "game/info/character_skill_info.h"
#include "game/info/formation_info.h"

#include <gmock/gmock.h>

namespace Kelvo::Marchfall {
namespace {

class Formations : public FeaturesTest {
protected:
    static FormationController& formations() { return FormationController::instance(); }
};

TEST_F(Formations, TheFirstHeroLeadsTheDefaultFormation) {
    logIn();
    const auto pages = formations().getFormationGroup("default");
    EXPECT_FALSE(pages->at(1).isFormationValid());
    give({"character(archer)", "character(knight)"});
    // The first hero given is put in slot 3, counted from zero, and leads from there. The second
    // is not added.
    const FormationRecord expected{{"", "", "", "archer"}, 3};
    EXPECT_EQ(pages->at(1), expected);
    saveAndRestart();
    // The page map was fetched before the restart and still shows the restored page, so holders
    // need not fetch it again.
    EXPECT_EQ(pages->at(1), expected);
}

// The home screen hears the team's pages over a soft restart, and asks how many are open as each comes back.
TEST_F(Formations, ATeamsPagesAreOpenAsItsFormationsComeBackOverARestart) {
    logIn();
    give({"character(archer)", "character(knight)"});
    ASSERT_EQ(refusalOf(formations().saveFormation({{"knight", "", "archer"}, 0}, 1, "default")), "");
    std::vector<int> openPages;
    // The count is asked for inside the callback, while the pages are being restored. It would be
    // wrong there if the formations came back before the data that tells how many pages are open.
    const Registration watch = formations().getFormationGroup("default")->onAnyChange(
        [&] { openPages.push_back(formations().getUnlockedFormationPage("default")); });
    saveAndRestart();
    // Has to be checked apart, as the next line would also pass for an empty list.
    EXPECT_THAT(openPages, testing::Not(testing::IsEmpty()));
    EXPECT_THAT(openPages, testing::Each(1));
}

TEST_F(Formations, TheHomesPortraitIsTheChosenHeroOrElseTheSelectedTeamsLeader) {
    logIn();
    EXPECT_EQ(LobbyPortrait::tryGetHomeHero(), nullptr);
    give({"character(archer)", "character(knight)"});
    ASSERT_NE(LobbyPortrait::tryGetHomeHero(), nullptr);
    // The archer leads the default formation, being the first hero given. No portrait has been
    // chosen yet.
    EXPECT_EQ(LobbyPortrait::tryGetHomeHero()->characterId, "archer");
    EXPECT_EQ(refusalOf(UserProfileController::instance().setLobbyPortrait("knight")), "");
    EXPECT_EQ(LobbyPortrait::tryGetHomeHero()->characterId, "knight");
}

TEST_F(Formations, BoughtPagesAndSavedFormationsSurviveARestart) {
    logIn();
    give({"character(archer)", "character(knight)", "currency(hardCurrency,60)"});
    const FormationRecord pair{{"knight", "", "archer"}, 0};
    // The same hero may not stand in two slots.
    EXPECT_EQ(refusalOf(formations().saveFormation({{"knight", "knight"}, 0}, 1, "default")), "INVALID_FORMATION");
    // The formation itself is fine, but page 2 has to be bought first. The same call goes through
    // after the upgrade.
    EXPECT_EQ(refusalOf(formations().saveFormation(pair, 2, "default")), "INVALID_FORMATION_PAGE");
    EXPECT_EQ(refusalOf(formations().upgradeFormationPages("default")), "");
    EXPECT_EQ(refusalOf(formations().upgradeFormationPages("default")), "MAX_LEVEL_REACHED");
    EXPECT_EQ(refusalOf(formations().saveFormation(pair, 2, "default")), "");
    EXPECT_EQ(refusalOf(formations().saveFormation({{"knight"}, 0}, 1, "default")), "");

    saveAndRestart();
    EXPECT_EQ(formations().getUnlockedFormationPage("default"), 2);
    EXPECT_EQ(formations().getFormationGroup("default")->at(2), pair);
    // The two accepted saves each put the knight in a team. The refused ones are not counted.
    EXPECT_EQ(timesUsed("AssignCharacter-knight"), 2);
    // The pair on page 2 set the score to 2, and the later save of the knight alone does not lower
    // it.
    EXPECT_EQ(HighestScoreController::instance().getHighestScore("FormationUnitCount-default"), 2);
}

// A save from a newer version may put in a team a hero that this version does not know, and keeps out of play.
TEST_F(Formations, AHeroThatThePlayerDoesNotHaveLeavesAnEmptySlotAndStaysInTheSave) {
    logIn(R"({"characters": [{"templateId": "archer", "itemType": "character"},
                             {"templateId": "newcomer", "itemType": "character"}],
              "formationPresets": {"formationPageLevelRecords": {}, "formations": {
                  "default_1": {"characters": ["archer", "", "newcomer"], "leaderIndex": 0},
                  "tower_1": {"characters": ["newcomer", "archer"], "leaderIndex": 0}}}})");
    EXPECT_EQ(formations().getFormationGroup("default")->at(1), (FormationRecord{{"archer", "", ""}, 0}));
    // The stored leader is the unknown hero of slot 0, so the lead passes to the archer in slot 1.
    EXPECT_EQ(formations().getFormationGroup("tower")->at(1), (FormationRecord{{"", "archer"}, 1}));
    saveAndRestart();
    // The slots that are blank in play are written back with their stored ids, so that saving does
    // not lose the hero.
    Json saved = records()["formationPresets"]["formations"];
    EXPECT_EQ(saved["default_1"]["characters"].at(2).asString(), "newcomer");
    EXPECT_EQ(saved["tower_1"]["characters"].at(0).asString(), "newcomer");
}

TEST_F(Formations, ASubscribersBestScoreStartsAfreshAndUnsavedScoresAreRolledBack) {
    logIn();
    auto& scores = HighestScoreController::instance();
    scores.updateHighestScore("size", 50);
    // The subscriber counts from here on: it sees the 30 that follows but not the 50 before, while
    // the overall best stays at 50.
    scores.trySubscribeHighestScore("size", "quest");
    scores.updateHighestScore("size", 30);
    save();
    // Set after the save, so the soft restart takes it back to 0.
    scores.updateHighestScore("other", 1);
    softRestart();
    EXPECT_EQ(scores.getHighestScore("size"), 50);
    EXPECT_EQ(scores.getSubscribedHighestScore("size", "quest"), 30);
    EXPECT_EQ(scores.getHighestScore("other"), 0);
}

TEST_F(Formations, SlotsAndFeaturesFollowTheirConditions) {
    // The step of 3 slots stands before that of 2 to show that the order of the rows does not
    // matter. The tests ask for "tower", which has no rows here and uses those of the default key.
    installYaml<FormationCapacityUnlockInfo>(
        "[{key: default, infos: [{capacity: 1}, {capacity: 3, condition: 'Currency(hardCurrency,9)', displayStage: 12},"
        " {capacity: 2, condition: 'Currency(hardCurrency,5)', displayStage: 7}]}]");
    installYaml<FeatureUnlockInfo>("[{featureId: UI_Formation, conditions: ['Currency(hardCurrency,5)']}]");
    logIn();
    const auto capacity = FormationCapacity::getSingleSeq("tower");
    EXPECT_EQ(capacity->content(), 1);
    EXPECT_FALSE(FeatureUnlockController::instance().isUnlocked("UI_Formation"));
    give({"currency(hardCurrency,5)"});
    // Five gems meet the condition of the second slot but not the 9 of the third. The sequence
    // fetched at the start follows by itself.
    EXPECT_EQ(capacity->content(), 2);
    EXPECT_TRUE(FeatureUnlockController::instance().isUnlocked("UI_Formation"));

    EXPECT_EQ(FormationCapacity::getMaxCapacity("tower"), 3); // the slots still locked count too
    EXPECT_EQ(FormationCapacity::getUnlockDisplayStage("tower", 2), 7);
    EXPECT_EQ(FormationCapacity::getUnlockDisplayStage("tower", 3), 12);
    // No row gives a fourth slot, so there is no stage to show.
    EXPECT_EQ(FormationCapacity::getUnlockDisplayStage("tower", 4), 0);
}

TEST_F(Formations, ASaveBeyondTheOpenSlotsOrTheHeroLimitIsRefused) {
    installYaml<FormationSizeInfo>(
        "[{key: default, row: 3, column: 3, unlockInfo: [{capacity: 1, count: 3, heroCount: 1},"
        " {capacity: 3, count: 9, heroCount: 2}]}]");
    installYaml<FormationCapacityUnlockInfo>("[{key: default, infos: [{capacity: 1}, {capacity: 2}, {capacity: 3, "
                                             "condition: 'Currency(hardCurrency,5)'}]}]");
    logIn();
    give({"character(archer)", "character(knight)"});
    const auto limits = [] {
        const FormationCapacity::Limits limits = FormationCapacity::getLimits("default");
        return std::tuple{limits.capacity, limits.slotCount, limits.heroCount};
    };
    // Two capacities are open without a condition. The size step that applies is the highest one
    // not above 2, which is that of capacity 1: three slots and one hero.
    EXPECT_EQ(limits(), std::tuple(2, 3, 1));

    const std::vector<std::pair<FormationRecord, std::string>> cases{
        {{{"archer"}, 0}, ""},
        {{{"archer", "", "", "knight"}, 0}, "ERROR_FORMATION_NOT_ENOUGH_SPACE"}, // beyond the open slots
        {{{"archer", "knight"}, 0}, "ERROR_FORMATION_NO_HERO_SPACE"},
    };
    for (const auto& [formation, refusal] : cases)
        EXPECT_EQ(refusalOf(formations().saveFormation(formation, 1, "default")), refusal)
            << formation.characters.size();

    // Opens capacity 3 and with it nine slots for two heroes, so the formation refused above is
    // now accepted.
    give({"currency(hardCurrency,5)"});
    EXPECT_EQ(limits(), std::tuple(3, 9, 2));
    EXPECT_EQ(refusalOf(formations().saveFormation({{"archer", "", "", "knight"}, 0}, 1, "default")), "");
    EXPECT_EQ(formations().getFormationGroup("default")->at(1).characters.size(), 4u);
}

TEST_F(Formations, AKeyWithoutRowsOfItsOwnTakesTheDefaultGridAndSteps) {
    installYaml<FormationSizeInfo>(
        "[{key: default, row: 3, column: 3, unlockInfo: [{capacity: 0, count: 3, heroCount: 1},"
        " {capacity: 2, count: 9, heroCount: 2}]}]");
    installYaml<FormationCapacityUnlockInfo>("[{key: default, infos: [{capacity: 1}, {capacity: 2}]}]");
    logIn();
    give({"character(archer)"});

    const FormationCapacity::Limits limits = FormationCapacity::getLimits("tower");
    // With capacity 2 open, the default step of capacity 2 applies in full, as a step holds from
    // its own number on.
    EXPECT_EQ(std::tuple(limits.capacity, limits.slotCount, limits.heroCount), std::tuple(2, 9, 2));
    EXPECT_EQ(FormationCapacity::refusalOf("tower", {{"", "", "archer"}, 2}), "");
}

// The grid has five rows of three slots, numbered row by row, and the hero stands at slot 7, the
// middle of the third row. Positive steps lead to lower slots: Vertical(1) is the row 3 to 5, and
// Vertical(3) falls off the grid and gives none. Direction takes a starting offset, a step and a
// count, so (1,1,-1,-1,3) starts at 3 and goes on to 7 and 11.
TEST(DeployBonuses, PositionsAreRelativeToTheHero) {
    const std::vector<std::pair<std::string, std::set<int>>> cases{{"Vertical(1)", {3, 4, 5}},
                                                                   {"vertical(-1)", {9, 10, 11}},
                                                                   {"Vertical(3)", {}},
                                                                   {"Horizontal(1)", {0, 3, 6, 9, 12}},
                                                                   {"Direction(0,0,1,0,3)", {7, 4, 1}},
                                                                   {"Direction(1,1,-1,-1,3)", {3, 7, 11}}};
    for (const auto& [position, slots] : cases)
        EXPECT_EQ(HeroDeployBonusHelper::getDeployIndices({.positions = {position}}, {5, 3}, 7), slots) << position;
}

} // namespace
} // namespace Kelvo::Marchfall
