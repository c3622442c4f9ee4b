/*
 * Checks how codex rewards and daily dishes are claimed, paid for and refused, by running the
 * controllers over a handful of table rows. A test typically logs in, hands the player heroes or
 * gems, acts through a controller and reads the gems back with owned(), so that a wrong payout or
 * cost shows as a number. State carries over from line to line inside a test, so the order of its
 * steps matters. An action that went through has an empty refusal code.
 */
#include "core/error_ptr.h"
#include "core/events/registration.h"
#include "core/futures/future.h"
#include "core/numbers/big_int.h"
#include "core/observable/map.h"
#include "framework/economy/stackable_item.h"
#include "framework/errors/exceptions.h"
#include "framework/player_data/user_data.h"
#include "game/features/codex/codex_controller.h"
#include "game/features/codex/codex_helper.h"
#include "game/features/dishes/daily_dish_controller.h"
#include "game/features/features.h"
#include "game/features/heroes/character_item.h"
#include "game/features/notifications/notification_path.h"
#include "game/features/support/features_test.h"
#include "game/info/codex_info.h"
#include "game/info/support/shipped_tables.h"

#include <gmock/gmock.h>

namespace Kelvo::Marchfall {
namespace {

using namespace Dungeon;
using testing::ElementsAre;

/// One hero with a three-step level track and a one-step star track, and two dishes that cost the same gems.
constexpr const char* tables = R"yaml(
CodexInfo: [{codexId: guard}]
CodexCharacterInfo:
  - codexId: guard
    characterId: knight
    rewards:
      - {type: level, order: 1, reward: "currency(hardCurrency,1)", objective: "CharacterLevel(knight,2)",
         modifier: "PercentAddAttackDamage(level,0.05)"}
      - {type: level, order: 2, reward: "currency(hardCurrency,2)", objective: "CharacterLevel(knight,3)",
         modifier: "PercentAddAttackDamage(level,0.1)"}
      - {type: level, order: 3, reward: "currency(hardCurrency,4)", objective: "CharacterLevel(knight,4)"}
      - {type: star, order: 1, reward: "currency(hardCurrency,8)", objective: "CharacterLevel(knight,2)",
         modifier: "PercentAddAttackDamage(star,0.2)"}
DailyDishInfo:
  - {dishId: stew, order: 1, durationSeconds: 600, costs: ["currency(hardCurrency,4)"],
     actions: ["PercentAddAttackDamage(stew,1,600)"]}
  - {dishId: bread, order: 2, durationSeconds: 600, costs: ["currency(hardCurrency,4)"],
     actions: ["PercentAddAttackDamage(bread,1,600)"]}
)yaml";

class CollectionTest : public FeaturesTest {
protected:
    // The constructor runs before the body of each test, so the rows are already installed when
    // logIn() is called.
    CollectionTest() {
        installTables(tables);
        useControllers<DailyDishController>();
    }

    // The index is the place in the row's list from zero, not the step's order: reward(1) is the
    // level step of order 2, and reward(3) is the star step of order 1.
    static const CodexRewardInfo& reward(int index) {
        return CodexCharacterInfo::manager().at("guard", "knight").rewards.at(index);
    }
    static int levelOrder() { return CodexController::instance().codexModifierMap()->at("guard-knight-level").order; }
    // The bonus is a fraction, 0.1 for ten percent. A stat that no claimed step raises has no
    // entry in the sums, which reads as zero here.
    static float attackBonus() {
        const auto sums = CodexHelper::getCodexStatPercentageIncreaseComponent();
        const auto found = sums.find(GlobalModifier::Stat::AttackDamage);
        return found == sums.end() ? 0 : found->second.sumOfBaseAddPercent;
    }
};

// A knight of level 4 meets all four objectives, so the steps can be claimed out of order: second
// level step, first, star, third. This tells a track that keeps its highest step from one that
// keeps its latest, or that adds its steps up.
TEST_F(CollectionTest, ATracksBonusIsItsHighestClaimedStepAndTheTracksAddUp) {
    logIn();
    auto& codex = CodexController::instance();
    give({"character(knight,4)"});
    ASSERT_EQ(refusalOf(codex.claimCodexReward("guard", "knight", reward(1))), "");
    EXPECT_EQ(levelOrder(), 2);
    EXPECT_FLOAT_EQ(attackBonus(), 0.1f) << "the second step's bonus, not the sum of both";
    ASSERT_EQ(refusalOf(codex.claimCodexReward("guard", "knight", reward(0))), "");
    EXPECT_EQ(levelOrder(), 2) << "an earlier step never lowers the track";
    // The star step adds its 0.2 to the 0.1 of the level track, where the first level step's 0.05
    // stays out.
    ASSERT_EQ(refusalOf(codex.claimCodexReward("guard", "knight", reward(3))), "");
    EXPECT_FLOAT_EQ(attackBonus(), 0.3f) << "each track's bonus counts once";
    // The third level step has no modifier. It replaces the second one's 0.1 with nothing, so only
    // the 0.2 of the star track is left.
    ASSERT_EQ(refusalOf(codex.claimCodexReward("guard", "knight", reward(2))), "");
    EXPECT_EQ(levelOrder(), 3);
    EXPECT_FLOAT_EQ(attackBonus(), 0.2f) << "a step without a bonus still moves the track on";
    // All four rewards are paid in full, whatever became of their bonuses: 2 + 1 + 8 + 4 gems.
    EXPECT_EQ(owned("hardCurrency"), 15);
}

// The codex is read before the heroes, so that each hero loaded from the save finds its codex steps in place.
TEST_F(CollectionTest, TheCodexIsLoadedBeforeTheHeroesItFollows) {
    std::vector<int> codexStepsAsHeroesLoad;
    // The watch is set before the log-in, or the changes made while the save loads would go
    // unseen.
    const Registration watch = gallery().characterMap()->onAnyChange(
        [&] { codexStepsAsHeroesLoad.push_back(CodexController::instance().codexRecordSetMap()->count()); });
    logIn(R"({"characters": [{"templateId": "knight", "itemType": "character"}]})");
    ASSERT_FALSE(codexStepsAsHeroesLoad.empty());
    // Only the first count tells the order of loading, as by the later ones the codex could have
    // caught up.
    EXPECT_EQ(codexStepsAsHeroesLoad.front(), 4) << "the four steps of the knight's codex";
}

// The save holds a level step of order 9, where the tables end at 3. The record is kept in the map
// under its id, but without a reward it can't be claimed.
TEST_F(CollectionTest, AStoredRewardThatTheTablesLostIsNamedInTheLogAndNeverClaimable) {
    logIn(R"({"codex": [
        {"codexRecordId": "ClaimCodexReward-guard-knight-level-9", "codexId": "guard", "characterId": "knight",
         "type": "level", "order": 9}]})");
    EXPECT_THAT(log.errors, ElementsAre("codexRewardInfo is null. codexId: guard,  characterId: knight"));
    log.clear();
    give({"character(knight,4)"});
    const auto lost = CodexController::instance().codexRecordSetMap()->at("ClaimCodexReward-guard-knight-level-9");
    EXPECT_FALSE(lost.isCompletedButNotClaimed());
    // The knight of level 4 has the four known steps ready, which pay 1 + 2 + 4 + 8 gems. The lost
    // one neither adds to the sum nor stops the others.
    CodexController::instance().claimAllCodexSetRewards("guard").value();
    EXPECT_EQ(owned("hardCurrency"), 15);
}

// A step once reached stays lit after a level reset brings its hero below it, as its own row tells it is out of reach
// again: claiming all passes over it quietly, where each refusal was logged as a fault and stopped the auto-save.
TEST_F(CollectionTest, AClaimOfAllPassesOverTheStepsThatAResetHasPutOutOfReachAgain) {
    logIn();
    auto& codex = CodexController::instance();
    // Level 3 reaches the level steps of orders 1 and 2 and the star step, while the third level
    // step needs level 4.
    give({"character(knight,3)", "currency(softCurrency,100000)", "currency(hardCurrency,10)"}); // the reset costs 10
    ASSERT_EQ(refusalOf(gallery().resetCharacterLevel("knight")), "");
    ASSERT_EQ(gallery().tryGetCharacter("knight")->level(), 1);
    // Nothing to claim is a success with an empty list, not a refusal.
    EXPECT_EQ(codex.claimAllCodexSetRewards("guard").value().count(), 0);
    EXPECT_EQ(owned("hardCurrency"), 0);

    ASSERT_EQ(refusalOf(gallery().upgradeCharacterLevel("knight", 1)), "");
    EXPECT_EQ(codex.claimAllCodexSetRewards("guard").value().count(), 2); // the first level step and the star step
    // The reset took all ten gems, so the balance is the two rewards alone: 1 for the level step
    // and 8 for the star step.
    EXPECT_EQ(owned("hardCurrency"), 9);
}

// Each dish costs 4 gems. Six pay for either one but not for the 8 of both, and then cooking all
// serves none instead of choosing one for the player.
TEST_F(CollectionTest, DishesThatCanOnlyBePaidForApartAreNotCookedTogether) {
    logIn();
    auto& dishes = DailyDishController::instance();
    give({"currency(hardCurrency,6)"});
    EXPECT_EQ(dishes.useAllDailyDish().value().count(), 0);
    EXPECT_EQ(owned("hardCurrency"), 6);
    EXPECT_FALSE(dishes.dailyDishMap()->at("stew").isActive());

    EXPECT_TRUE(dishes.quoteUseDailyDish("stew").isAllowed());
    ASSERT_EQ(refusalOf(dishes.useDailyDish("stew")), "");
    // Two gems are left and the stew is active. The refusal names the active dish, not the missing
    // gems.
    const Quote again = dishes.quoteUseDailyDish("stew");
    EXPECT_EQ(again.refusal, "ALREADY_UNLOCKED");
    EXPECT_FALSE(again.isSanityFailure); // no fault of the screens, so the auto-save goes on
    EXPECT_FALSE(dishes.useDailyDish("stew").exception().is<SanityCheckException>());
    EXPECT_EQ(refusalOf(dishes.useDailyDish("stew")), "ALREADY_UNLOCKED");
    EXPECT_EQ(refusalOf(dishes.useDailyDish("soup")), "NOT_FOUND");
    // The 2 gems left and these 2 make 4, just the price of the bread. The stew is passed over and
    // must not be charged again.
    give({"currency(hardCurrency,2)"});
    dishes.useAllDailyDish();
    EXPECT_TRUE(dishes.dailyDishMap()->at("bread").isActive()) << "only the dish that is not serving";
    EXPECT_EQ(owned("hardCurrency"), 0);
    EXPECT_EQ(timesUsed("UseDailyDish-bread"), 1);
    // The refused attempts at a second stew are not counted as uses.
    EXPECT_EQ(timesUsed("UseDailyDish-stew"), 1);
}

// The two dishes cost 8 gems together. With 4 granted beforehand the player has to pay only the
// other 4, which the 6 owned can cover.
TEST_F(CollectionTest, AServingCountsWhatIsGrantedBeforeItAndSaysWhatThePlayerPays) {
    logIn();
    auto& dishes = DailyDishController::instance();
    give({"currency(hardCurrency,6)"});
    EXPECT_TRUE(dishes.servingAll().dishes.empty()) << "apart only";
    // These gems are only decoded, never given to the player, so the balance stays at 6
    // throughout.
    const auto granted = GameItemFactory::decodeListAs<StackableItem>({"currency(hardCurrency,4)"});
    const DailyDishController::Serving serving = dishes.servingAll(granted);
    EXPECT_TRUE(serving.serves("stew") && serving.serves("bread"));
    // Both dishes cost the same currency, so their costs are merged into one entry.
    ASSERT_EQ(serving.spent.size(), 1U);
    EXPECT_EQ(serving.spent.front()->bigAmount(), BigInt(4));
    // An item that the grant covers in full drops out of the list instead of staying with an
    // amount of zero.
    EXPECT_TRUE(DailyDishController::lessGranted(granted, granted).empty());
    EXPECT_EQ(owned("hardCurrency"), 6) << "a serving spends nothing";
}

} // namespace
} // namespace Kelvo::Marchfall
