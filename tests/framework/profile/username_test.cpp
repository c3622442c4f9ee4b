/*
 * Checks the rules for a player's name and the price of changing it. Validation is tested on its
 * own through refusal codes, where an empty string means accepted. The second test runs names
 * through the profile controller, which takes the cost from the inventory and leaves a trace in
 * the statistics.
 */
#include "core/futures/validation.h"
#include "framework/economy/game_item_factory.h"
#include "framework/economy/inventory_controller.h"
#include "framework/player_data/user_data.h"
#include "framework/profile/user_profile_controller.h"
#include "framework/statistics/statistics_controller.h"
#include "framework/support/player_data_test.h"
#include "framework/support/tables.h"
#include "framework/tables/records/currency_info.h"

namespace ZuGameEngine {
namespace {

class Username : public PlayerDataTest {
protected:
    Username() {
        // Names may have 3 to 12 characters, and a change that is not free costs 30 gems.
        addSettings(
            {{"usernameMinLength", "3"}, {"usernameMaxLength", "12"}, {"changeUsernameCost", "currency(gem,30)"}});
        installYaml<CurrencyInfo>("- {templateId: gem}");
        useControllers<UserProfileController, InventoryController, StatisticsController>();
        logIn();
    }

    UserProfileController& profile = UserProfileController::instance();
};

TEST_F(Username, TakesLettersAndDigitsOfAnyScript) {
    // Length is judged after trimming: " Al " has four characters but counts as two, below the
    // minimum of 3. The last case holds a letter above U+FFFF, which is refused although Unicode
    // classes it as a letter.
    const std::pair<const char*, const char*> cases[] = {
        {"  Ada7 ", ""},
        {"騎士団", ""},
        {" Al ", "INVALID_USERNAME_TOO_SHORT"},
        {"ThirteenChars", "INVALID_USERNAME_TOO_LONG"},
        {"a_b", "INVALID_USERNAME_CHARACTER"},
        {"a𝒜", "INVALID_USERNAME_CHARACTER"},
    };
    for (const auto& [name, refusal] : cases)
        EXPECT_EQ(refusalOf(UsernameValidation::validateUsername(name)), refusal) << name;
}

// Ada is free and stored trimmed, so the second "Ada" is refused as the same name. Bea costs 30 of
// the 50 gems. The 20 left cannot pay for Cid, which also shows that the restart does not bring
// back the free change.
TEST_F(Username, OnlyTheFirstChangeIsFree) {
    InventoryController::instance().addGameItem(GameItemFactory::decode("currency(gem,50)"));
    EXPECT_EQ(refusalOf(profile.setUsername(" Ada ")), "");
    EXPECT_EQ(refusalOf(profile.setUsername("Ada")), "PROFILE_SAME_USERNAME_ALREADY_SET");
    EXPECT_EQ(refusalOf(profile.setUsername("Bea")), "");
    saveAndRestart();
    EXPECT_EQ(refusalOf(profile.setUsername("Cid")), "NOT_ENOUGH_COSTS");
    EXPECT_EQ(profile.username(), "Bea");
    EXPECT_EQ(StatisticsController::instance().getStatisticsValue(StatisticsType::Statistics_SpendCost, "currency-gem"),
              30);
}

} // namespace
} // namespace ZuGameEngine
