/*
 * Checks the grid on which units reserve standing places: rounding to cells, the order in which
 * searches try cells, the count of reservations and the choice of a shooter's place. The grid is
 * static state shared by all callers, so the fixture initializes it for each test, and a cell
 * reserved in one step is taken for the steps after it. The crowded searches are compared with a
 * plain queue search written out here.
 */
#include "game/battle/world/world_grid.h"

#include "core/random.h"
#include "runtime/support/runtime_test.h"

#include <array>
#include <deque>
#include <set>

namespace Kelvo::Marchfall::Dungeon {
namespace {

using Engine::Vec2;
using Engine::Vec2i;

class WorldGridTest : public RuntimeTest {
protected:
    WorldGridTest() { WorldGrid::initialize(2, 1); }
};

TEST_F(WorldGridTest, HalvesGoToTheEvenCell) {
    // Cells are 2 units wide: 5 / 2 = 2.5 goes down to 2, while 7 / 2 = 3.5 goes up to 4.
    EXPECT_EQ(WorldGrid::convertToGridPosition({5, 7}), Vec2i(2, 4));
    EXPECT_EQ(WorldGrid::convertToGridPosition({-5, 0.9f}), Vec2i(-2, 0));
}

TEST_F(WorldGridTest, SearchesPreferTheGivenSideAndStopAtTheirDepth) {
    const WorldGrid::Handle own = WorldGrid::getTargetNearestAvailableGrid({0.5f, 0.5f}, {1, 0}, 0);
    // The handle keeps the point asked for, not the centre of its cell, which would be (0, 0).
    EXPECT_EQ(own.worldPosition, Vec2(0.5f, 0.5f));
    WorldGrid::reserve(own);

    EXPECT_FALSE(WorldGrid::getTargetNearestAvailableGrid({}, {1, 0}, 0).isValid);
    // This search prefers the side opposite to the direction it is given, whereas
    // getAvailablePosition below takes the direction as it is.
    EXPECT_EQ(WorldGrid::getTargetNearestAvailableGrid({}, {1, 0}, 1).gridPosition, Vec2i(-1, 0));
    for (const auto& [direction, cell] : {std::pair{Vec2(1, 1), Vec2i(1, 0)}, {{0, 0}, {-1, 0}}, {{0, -1}, {0, -1}}})
        EXPECT_EQ(WorldGrid::getAvailablePosition({}, direction).gridPosition, cell);

    for (int i = 0; i < 8; ++i)
        WorldGrid::reserve(WorldGrid::getAvailablePosition({}, {1, 0}));
    // The own cell and its eight neighbours are now taken. The next call fails although cells
    // farther out are free, so it looks no farther than one ring.
    EXPECT_EQ(WorldGrid::reservedCount(), 9);
    EXPECT_FALSE(WorldGrid::getAvailablePosition({}, {1, 0}).isValid);
    WorldGrid::free(own);
    EXPECT_TRUE(WorldGrid::tryGetPosition({}).isValid);
}

/// A search as it reads: a queue of cells to try, expanded in the order's sequence, skipping those already tried.
Vec2i searchedOneByOne(Vec2i start, int depth, const std::array<Vec2i, 8>& order) {
    std::set<std::pair<int, int>> tried;
    std::deque<std::pair<Vec2i, int>> queue{{start, depth}};
    while (!queue.empty()) {
        const auto [cell, depthLeft] = queue.front();
        queue.pop_front();
        // A cell can be queued by several neighbours before it is tried. The first copy has the
        // most depth left, so dropping the later ones loses nothing.
        if (!tried.insert({cell.x, cell.y}).second)
            continue;
        if (WorldGrid::isGridAvailable(cell))
            return cell;
        // The cell itself is tested before the depth, so a depth of 0 or -1 still tries the start.
        if (depthLeft < 1)
            continue;
        for (const Vec2i offset : order) {
            if (!tried.contains({cell.x + offset.x, cell.y + offset.y}))
                queue.emplace_back(cell + offset, depthLeft - 1);
        }
    }
    // Stands for no cell found, far outside the cells used here; the caller recognizes it by its
    // x.
    return {1 << 30, 1 << 30};
}

TEST_F(WorldGridTest, CrowdedSearchesFindTheCellThatAQueueOfTriedCellsFinds) {
    using Order = std::array<Vec2i, 8>;
    // Each direction comes with the sequence in which the neighbours are tried, which decides
    // between free cells at the same depth.
    const std::array<std::pair<Vec2, Order>, 4> orders{{
        {{0, 1}, {{{0, 1}, {-1, 1}, {1, 1}, {-1, 0}, {1, 0}, {0, -1}, {-1, -1}, {1, -1}}}},
        {{0, -1}, {{{0, -1}, {-1, -1}, {1, -1}, {-1, 0}, {1, 0}, {0, 1}, {-1, 1}, {1, 1}}}},
        {{-1, 0}, {{{-1, 0}, {-1, -1}, {-1, 1}, {0, -1}, {0, 1}, {1, 0}, {1, -1}, {1, 1}}}},
        {{1, 0}, {{{1, 0}, {1, 1}, {1, -1}, {0, 1}, {0, -1}, {-1, 0}, {-1, 1}, {-1, -1}}}},
    }};
    // A solid crowd that thins out past its seventh ring, so that searches end on every ring, and some find nothing.
    Random random(7);
    for (int x = -14; x <= 14; ++x) {
        for (int y = -14; y <= 14; ++y) {
            // Rings are squares around the origin. A cell on ring 10 is taken with a chance of 4 /
            // 7, and one on ring 14 never.
            const int ring = std::max(std::abs(x), std::abs(y));
            if (random.range(0.f, 1.f) < static_cast<float>(14 - ring) / 7.f)
                WorldGrid::reserve({true, {x, y}, {}});
        }
    }
    int found = 0;
    for (int trial = 0; trial < 300; ++trial) {
        const Vec2i start(random.range(-5, 5), random.range(-5, 5));
        const int depth = random.range(-1, 12);
        const auto& [direction, order] = orders[static_cast<std::size_t>(trial) % orders.size()];
        const Vec2i expected = searchedOneByOne(start, depth, order);
        // The direction is negated because this search prefers the side facing away from it.
        const WorldGrid::Handle handle =
            WorldGrid::getTargetNearestAvailableGrid(WorldGrid::convertToWorldPosition(start), -direction, depth);
        ASSERT_EQ(handle.isValid, expected.x != 1 << 30) << trial;
        if (handle.isValid) {
            EXPECT_EQ(handle.gridPosition, expected) << trial;
            ++found;
        }
    }
    // Both kinds of answer were asked for.
    EXPECT_GT(found, 50);
    EXPECT_LT(found, 300);
}

TEST_F(WorldGridTest, ThousandsOfCellsAreReservedAndFreedOneByOne) {
    // Clustered cells collide in the set, so freeing some moves others; the negative ones test the keys' sign.
    const auto handle = [](int index) {
        // Indices run through rows of 61 cells, x from -30 to 30 and y from -20 up, so that no two
        // share a cell: index 7 is (-23, -20).
        const Vec2i cell(index % 61 - 30, index / 61 - 20);
        return WorldGrid::Handle{true, cell, WorldGrid::convertToWorldPosition(cell)};
    };
    constexpr int count = 3000;
    for (int index = 0; index < count; ++index)
        WorldGrid::reserve(handle(index));
    // Reserving a taken cell again must not raise the count.
    WorldGrid::reserve(handle(7));
    EXPECT_EQ(WorldGrid::reservedCount(), count);
    for (int index = 0; index < count; index += 3)
        WorldGrid::free(handle(index));
    // Cell 0 was freed by the loop already; freeing it twice must not lower the count, which stays
    // at 2000 of 3000.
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
    // The target is at the origin: cell (-3, 0) is 6 units from it, while (-4, 0) would be 8 and
    // out of range. With that taken, the cells beside it follow, at about 6.3.
    EXPECT_EQ(take(7).gridPosition, Vec2i(-3, 0));
    EXPECT_EQ(take(7).gridPosition, Vec2i(-3, 1));
    EXPECT_EQ(take(7).gridPosition, Vec2i(-3, -1));
    // Within 1 unit there is only the target's own cell, as the next centre is 2 away, so a second
    // shooter finds none.
    EXPECT_TRUE(take(1).isValid);
    EXPECT_FALSE(take(1).isValid);

    // A range far beyond what cell numbers can hold must give an invalid handle.
    EXPECT_FALSE(take(1e30f).isValid);
    log.clear();
}

} // namespace

} // namespace Kelvo::Marchfall::Dungeon
