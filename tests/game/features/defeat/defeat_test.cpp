/*
 * Checks when the suggestions shown after a defeat open and close. The rows are grouped, and a row
 * enters its group's list at the landing if it has no condition or its condition is already met,
 * or else later, when the condition completes. A restart empties the lists until the next landing.
 * The test follows one list object through all of this, so the list has to change in place.
 */
#include "core/futures/validation.h"
#include "core/views/views.h"
#include "framework/game_states/game_state_machine.h"
#include "framework/player_data/user_data.h"
#include "framework/statistics/statistics_controller.h"
#include "framework/support/tables.h"
#include "game/features/defeat/defeat_suggestions.h"
#include "game/features/support/features_test.h"
#include "game/info/lose_suggestion_info.h"

#include <gmock/gmock.h>

namespace Kelvo::Marchfall {
namespace {

class Defeat : public FeaturesTest {
protected:
    // Gives the icons in the order of the list, so that a test can check which rows are open and
    // how they are sorted in one go.
    static std::vector<std::string> icons(const std::string& group) {
        std::vector<std::string> shown;
        for (const LoseSuggestionInfo* info : *DefeatSuggestions::instance().ofGroup(group))
            shown.push_back(info->iconName);
        return shown;
    }
};

TEST_F(Defeat, SuggestionsOpenAtLandingOrWhenTheirConditionCompletesAndCloseOnARestart) {
    // The row of order 3 stands before that of order 1, so a list left in table order would fail.
    installYaml<LoseSuggestionInfo>(R"yaml([
        {order: 3, group: DungeonGame, iconName: level, description: Suggestion_Level},
        {order: 1, group: DungeonGame, iconName: summon, condition: "Statistics_UseFeature(Gacha-*,1)",
         description: Suggestion_Summon},
        {order: 2, group: SideDungeon, iconName: formation, description: Suggestion_Formation}])yaml");
    logIn();
    const auto dungeon = DefeatSuggestions::instance().ofGroup("DungeonGame");
    EXPECT_TRUE(dungeon->empty()) << "nothing is open before the landing";
    enterState(GameStateID::Landing);
    EXPECT_THAT(icons("DungeonGame"), testing::ElementsAre("level"));
    EXPECT_THAT(icons("SideDungeon"), testing::ElementsAre("formation"));

    // The condition counts any feature that matches Gacha-*, so a single use of Gacha-1 completes
    // it.
    StatisticsController::instance().useFeature("Gacha-1").value();
    EXPECT_THAT(icons("DungeonGame"), testing::ElementsAre("summon", "level")) << "in the rows' order";
    StatisticsController::instance().useFeature("Gacha-2").value();
    EXPECT_EQ(dungeon->count(), 2) << "a completed condition opens its row once";

    saveAndRestart();
    EXPECT_TRUE(dungeon->empty());
    EXPECT_TRUE(icons("SideDungeon").empty());
    enterState(GameStateID::Landing);
    // The use was counted before the save, and the count survives the restart, so the summon row
    // needs no new use.
    EXPECT_THAT(icons("DungeonGame"), testing::ElementsAre("summon", "level")) << "a met condition opens at once";
}

} // namespace
} // namespace Kelvo::Marchfall
