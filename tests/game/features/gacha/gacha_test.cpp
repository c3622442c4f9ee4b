/*
 * Checks the drop rates shown for a gacha page, from the walk through nested pools to the view of
 * a single level. The fixture installs a few small pools, adds the group's level table and logs
 * in. The tests then ask GachaDropRates either by pool id, for the chance of each item, or by page
 * and level, for chances grouped by rarity. Both ways read the same rows, so a new portion in the
 * ignoring pool changes the figures of two tests.
 */
#include "core/text/format.h"
#include "framework/economy/game_item.h"
#include "framework/support/tables.h"
#include "framework/tables/records/gacha_info.h"
#include "framework/tables/records/level_table_info.h"
#include "game/features/gacha/gacha_drop_rates.h"
#include "game/features/support/features_test.h"
#include "game/info/support/shipped_tables.h"

#include <gmock/gmock.h>

namespace Kelvo::Marchfall {
namespace {

using testing::ElementsAre;
using testing::Pair;

/// A page whose group starts at level 1, with pools from level 2: a pool with a nested one, a pool that leaves an item
/// of the nested one out, one whose resolver is unknown, and one that does not exist.
constexpr const char* tables = R"yaml(
ClientDropPoolInfo:
  - dropPoolId: outer
    dropInfo:
      - {portion: 70, value: "character(knight)"}
      - {portion: 30, value: "character(?RollDropPool(inner))", extraData: {isPickUp: "true"}}
  - dropPoolId: inner
    dropInfo: [{portion: 1, value: "knight"}, {portion: 1, value: "archer"}]
  - dropPoolId: ignoring
    dropInfo:
      - {portion: 60, value: "character(knight)"}
      - {portion: 20, value: "character(?RollDropPoolIgnore(inner,knight))"}
      - {portion: 20, value: "currency(hardCurrency,5)"}
  - dropPoolId: broken
    dropInfo: [{portion: 1, value: "character(?RollSomething(inner))"}]
GachaGroupInfo: [{groupId: heroes, levelTableId: summons}]
GachaInfo:
  - pageId: open
    groupId: heroes
    dropPoolInfos:
      - {level: 2, dropPoolId: outer}
      - {level: 3, dropPoolId: ignoring}
      - {level: 4, dropPoolId: broken}
      - {level: 5, dropPoolId: missing}
)yaml";

class GachaTest : public FeaturesTest {
protected:
    GachaTest() {
        installTables(tables);
        // The level table ends at 2 while the page's pools run from 2 to 5, so the tests can ask
        // for levels past the group's own.
        addRows<LevelTableInfo>({{.levelId = "summons",
                                  .levelingMethod = "exp",
                                  .levelInfos = {{.level = 1, .expToNextLevel = 100}, {.level = 2}}}});
        logIn();
    }

    static const GachaInfo& page() { return GachaInfo::manager().at("open"); }
    /// Each item's chance as the list writes it, and whether it is picked up.
    static std::map<std::string, std::pair<std::string, bool>> ratesOf(const GachaDropRates::ItemRates& rates) {
        std::map<std::string, std::pair<std::string, bool>> byItem;
        // The map sorts by template id, whatever order the rates come in, so the expectations list
        // archer before hardCurrency before knight.
        for (const GachaDropRates::ItemDropRate& data : rates)
            byItem[data.item->templateId()] = {formatNumber(data.dropRate, "0.####%"), data.isPickUp};
        return byItem;
    }
};

TEST_F(GachaTest, DropRatesAddUpNestedPoolsOncePerItem) {
    // knight is 70 + 30 × 1/2 = 85 and archer is 30 × 1/2 = 15. The pick-up flag of the nested row
    // reaches archer, but not knight, which also drops from the row without the flag.
    EXPECT_THAT(ratesOf(GachaDropRates::getItemRates("outer")),
                ElementsAre(Pair("archer", Pair("15%", true)), Pair("knight", Pair("85%", false))));
    // With knight ignored, archer is all that is left of inner and takes the whole 20, not the 10
    // of an even split.
    EXPECT_THAT(ratesOf(GachaDropRates::getItemRates("ignoring")),
                ElementsAre(Pair("archer", Pair("20%", false)), Pair("hardCurrency", Pair("20%", false)),
                            Pair("knight", Pair("60%", false))));
}

TEST_F(GachaTest, TheRatesOpenAtTheGroupsLevelWithinThePoolsAndGroupTheHighestRarityFirst) {
    EXPECT_EQ(GachaDropRates::getShownLevel(page()), 2); // the group is at level 1, below the first pool

    const std::optional<GachaDropRates::LevelRates> rates = GachaDropRates::viewLevelRates(page(), 3);
    ASSERT_TRUE(rates);
    std::vector<std::pair<int, std::string>> groups;
    for (const GachaDropRates::RarityGroup& group : rates->groups)
        groups.emplace_back(group.rarity, formatNumber(group.dropRate, "0.##%"));
    // The portions 60, 20 and 20 fall into two rarities, as 60 + 20 and 20.
    EXPECT_THAT(groups, ElementsAre(Pair(1, "80%"), Pair(0, "20%")));
    EXPECT_TRUE(rates->hasPreviousLevel);
    EXPECT_TRUE(rates->hasNextLevel);
    EXPECT_FALSE(GachaDropRates::viewLevelRates(page(), 2)->hasPreviousLevel);
}

TEST_F(GachaTest, APoolThatCannotBeWalkedShowsNoRates) {
    const std::optional<GachaDropRates::LevelRates> broken = GachaDropRates::viewLevelRates(page(), 4);
    // An unknown resolver still gives a view, but one with no groups and a logged exception. A
    // level without an existing pool gives no view, so callers have to handle both results.
    ASSERT_TRUE(broken);
    EXPECT_TRUE(broken->groups.empty());
    EXPECT_THAT(log.exceptions, ElementsAre(testing::HasSubstr("RollSomething")));
    log.clear();
    EXPECT_FALSE(GachaDropRates::viewLevelRates(page(), 5)); // its pool does not exist
    EXPECT_FALSE(GachaDropRates::viewLevelRates(page(), 6)); // nor has it a pool
}

} // namespace
} // namespace Kelvo::Marchfall
