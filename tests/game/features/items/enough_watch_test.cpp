#include "core/events/registration.h"
#include "core/observable/change_scope.h"
#include "core/observable/map.h"
#include "framework/economy/game_item_factory.h"
#include "framework/economy/inventory_controller.h"
#include "framework/economy/stackable_item.h"
#include "framework/player_data/user_data.h"
#include "game/features/items/enough_watch.h"
#include "game/features/support/features_test.h"

#include <gmock/gmock.h>

namespace Kelvo::Marchfall {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class EnoughWatchTest : public FeaturesTest {
protected:
    EnoughWatchTest() { logIn(); }

    static StackableList costs(const std::vector<std::string>& items) {
        return GameItemFactory::decodeListAs<StackableItem>(items);
    }
    /// A callback that notes what it is told, after its name.
    EnoughWatch::Callback noting(std::string name) {
        return [this, name](bool enough) { told.push_back(name + (enough ? ": enough" : ": short")); };
    }

    std::vector<std::string> told;
};

TEST_F(EnoughWatchTest, ItTellsEachTurnOnceAndCountsTheNextAmountsOfTheSameStacksFromThen) {
    give({"currency(softCurrency,50)"});
    EnoughWatch watch;
    watch.watch(costs({"currency(softCurrency,100)"}), noting("first"));
    give({"currency(softCurrency,40)"});
    EXPECT_THAT(told, IsEmpty());
    give({"currency(softCurrency,20)"});
    give({"currency(softCurrency,10)"});
    EXPECT_THAT(told, ElementsAre("first: enough"));

    // The next level of the same thing: short again, and nothing is said of it until that changes.
    watch.watch(costs({"currency(softCurrency,200)"}), noting("next"));
    give({"currency(softCurrency,50)"});
    EXPECT_THAT(told, ElementsAre("first: enough"));
    give({"currency(softCurrency,50)"});
    EXPECT_THAT(told, ElementsAre("first: enough", "next: enough"));
    InventoryController::instance().deductStackableItems(costs({"currency(softCurrency,100)"}));
    EXPECT_THAT(told, ElementsAre("first: enough", "next: enough", "next: short"));
}

TEST_F(EnoughWatchTest, OtherStacksAreFollowedInsteadAndAStoppedWatchSaysNothing) {
    give({"currency(softCurrency,100)"});
    EnoughWatch watch;
    watch.watch(costs({"currency(softCurrency,100)"}), noting("gold"));
    watch.watch(costs({"currency(softCurrency,100)", "currency(hardCurrency,5)"}), noting("both"));
    InventoryController::instance().deductStackableItems(costs({"currency(softCurrency,1)"}));
    give({"currency(hardCurrency,5)"});
    EXPECT_THAT(told, IsEmpty()) << "the gold alone was short, and then both";
    give({"currency(softCurrency,1)"});
    EXPECT_THAT(told, ElementsAre("both: enough"));

    watch.watch(costs({"currency(hardCurrency,10)"}), noting("gems"));
    give({"currency(softCurrency,1000)"});
    give({"currency(hardCurrency,5)"});
    EXPECT_THAT(told, ElementsAre("both: enough", "gems: enough"));

    watch.stop();
    InventoryController::instance().deductStackableItems(costs({"currency(hardCurrency,10)"}));
    EXPECT_THAT(told, ElementsAre("both: enough", "gems: enough"));
}

TEST_F(EnoughWatchTest, InsideAnOperationItTellsOnlyWhereTheOperationLeavesThePlayer) {
    give({"currency(softCurrency,100)", "currency(hardCurrency,5)"});
    EnoughWatch steady;
    steady.watch(costs({"currency(softCurrency,100)"}), noting("steady"));
    EnoughWatch turned;
    turned.watch(costs({"currency(softCurrency,100)", "currency(hardCurrency,5)"}), noting("turned"));
    {
        const ChangeScope operation;
        InventoryController::instance().deductStackableItems(costs({"currency(softCurrency,60)"}));
        give({"currency(softCurrency,60)"}); // short and back again: nothing to tell in the end
        InventoryController::instance().deductStackableItems(costs({"currency(hardCurrency,1)"}));
        EXPECT_THAT(told, IsEmpty());
    }
    EXPECT_THAT(told, ElementsAre("turned: short"));
    give({"currency(hardCurrency,1)"}); // with the operation over, at once
    EXPECT_THAT(told, ElementsAre("turned: short", "turned: enough"));
}

// A row made while the purse announces a change, as a relic's row is made again when a summon brings its shards,
// counts from what the purse holds then and follows it from there, as a view that follows its source.
TEST_F(EnoughWatchTest, AWatchMadeWhileThePurseChangesFollowsItFromThen) {
    give({"currency(softCurrency,50)"});
    EnoughWatch watch;
    bool made = false;
    const Registration making = InventoryController::instance().getStackableMap(ItemTypes::Currency)->onAnyChange([&] {
        if (!std::exchange(made, true))
            watch.watch(costs({"currency(softCurrency,100)"}), noting("row"));
    });
    give({"currency(softCurrency,10)"});
    give({"currency(softCurrency,40)"});
    EXPECT_THAT(told, ElementsAre("row: enough"));
    EXPECT_THAT(log.warnings, IsEmpty());
}

} // namespace
} // namespace Kelvo::Marchfall
