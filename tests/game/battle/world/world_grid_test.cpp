#include "game/battle/world/world_grid.h"

#include "runtime/support/runtime_test.h"

namespace Kelvo::Marchfall::Dungeon {
namespace {

using Engine::Vec2;
using Engine::Vec2i;

class WorldGridTest : public RuntimeTest {
protected:
    WorldGridTest() { WorldGrid::initialize(2, 1); }
};

TEST_F(WorldGridTest, HalvesGoToTheEvenCell) {
    EXPECT_EQ(WorldGrid::convertToGridPosition({5, 7}), Vec2i(2, 4));
    EXPECT_EQ(WorldGrid::convertToGridPosition({-5, 0.9f}), Vec2i(-2, 0));
}

TEST_F(WorldGridTest, SearchesPreferTheGivenSideAndStopAtTheirDepth) {
    const WorldGrid::Handle own = WorldGrid::getTargetNearestAvailableGrid({0.5f, 0.5f}, {1, 0}, 0);
    EXPECT_EQ(own.worldPosition, Vec2(0.5f, 0.5f));
    WorldGrid::reserve(own);

    EXPECT_FALSE(WorldGrid::getTargetNearestAvailableGrid({}, {1, 0}, 0).isValid);
    EXPECT_EQ(WorldGrid::getTargetNearestAvailableGrid({}, {1, 0}, 1).gridPosition, Vec2i(-1, 0));
    for (const auto& [direction, cell] : {std::pair{Vec2(1, 1), Vec2i(1, 0)}, {{0, 0}, {-1, 0}}, {{0, -1}, {0, -1}}})
        EXPECT_EQ(WorldGrid::getAvailablePosition({}, direction).gridPosition, cell);

    for (int i = 0; i < 8; ++i)
        WorldGrid::reserve(WorldGrid::getAvailablePosition({}, {1, 0}));
    EXPECT_EQ(WorldGrid::reservedCount(), 9);
    EXPECT_FALSE(WorldGrid::getAvailablePosition({}, {1, 0}).isValid);
    WorldGrid::free(own);
    EXPECT_TRUE(WorldGrid::tryGetPosition({}).isValid);
}

TEST_F(WorldGridTest, ThousandsOfCellsAreReservedAndFreedOneByOne) {
    // Clustered cells collide in the set, so freeing some moves others; the negative ones test the keys' sign.
    const auto handle = [](int index) {
        const Vec2i cell(index % 61 - 30, index / 61 - 20);
        return WorldGrid::Handle{true, cell, WorldGrid::convertToWorldPosition(cell)};
    };
    constexpr int count = 3000;
    for (int index = 0; index < count; ++index)
        WorldGrid::reserve(handle(index));
    WorldGrid::reserve(handle(7));
    EXPECT_EQ(WorldGrid::reservedCount(), count);
    for (int index = 0; index < count; index += 3)
        WorldGrid::free(handle(index));
    WorldGrid::free(handle(0));
    int reserved = 0;
    for (int index = 0; index < count; ++index) {
        const bool isFree = WorldGrid::isGridAvailable(handle(index).gridPosition);
        EXPECT_EQ(isFree, index % 3 == 0) << index;
        reserved += isFree ? 0 : 1;
    }
    EXPECT_EQ(WorldGrid::reservedCount(), reserved);
    EXPECT_TRUE(WorldGrid::isGridAvailable({1000, 1000}));
    WorldGrid::clear();
    EXPECT_TRUE(WorldGrid::isGridAvailable(handle(1).gridPosition));
    EXPECT_EQ(WorldGrid::reservedCount(), 0);
}

TEST_F(WorldGridTest, AShooterStandsAsFarBackAsItsRangeAllows) {
    const auto take = [](float range) {
        const WorldGrid::Handle cell = WorldGrid::getTargetFarthestAvailableGridInDistance({-50, 0}, {}, range);
        WorldGrid::reserve(cell);
        return cell;
    };
    EXPECT_EQ(take(7).gridPosition, Vec2i(-3, 0));
    EXPECT_EQ(take(7).gridPosition, Vec2i(-3, 1));
    EXPECT_EQ(take(7).gridPosition, Vec2i(-3, -1));
    EXPECT_TRUE(take(1).isValid);
    EXPECT_FALSE(take(1).isValid);

    EXPECT_FALSE(take(1e30f).isValid);
    log.clear();
}

} // namespace

} // namespace Kelvo::Marchfall::Dungeon
