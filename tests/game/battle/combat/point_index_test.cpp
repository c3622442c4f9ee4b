/*
 * Checks the nearest-point index against a plain scan that defines the right answer. One index is
 * refilled with crowd after crowd, so leftovers from an earlier crowd would show as mismatches,
 * and each crowd is queried 400 times from random spots with varying filters. Since indexes are
 * compared, not distances, ties must resolve to the lowest accepted index in both.
 */
#include "game/battle/combat/point_index.h"

#include "core/random.h"

#include <gtest/gtest.h>

namespace Kelvo::Marchfall::Dungeon {
namespace {

using Engine::Vec2;

/// What the index must answer: every point in order, keeping only a strictly nearer one that is accepted.
template <typename Accept>
std::size_t nearestOneByOne(const std::vector<Vec2>& points, Vec2 from, Accept accept) {
    std::size_t best = PointIndex::none;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (std::size_t index = 0; index < points.size(); ++index) {
        const float distance = CombatUtil::squaredDistance(from, points[index]);
        // The strict comparison keeps the earlier of two equally near points. It also drops points
        // whose distance is NaN or infinite, because neither is less than the initial infinity, so
        // a crowd of only such points answers none.
        if (distance < bestDistance && accept(index)) {
            best = index;
            bestDistance = distance;
        }
    }
    return best;
}

TEST(PointIndexTest, FindsWhatTryingEveryPointInOrderFinds) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float infinity = std::numeric_limits<float>::infinity();
    struct Crowd {
        const char* name;
        std::vector<Vec2> points;
    };
    Random random(3);
    const auto scattered = [&](int count, float width, float height) {
        std::vector<Vec2> points;
        for (int index = 0; index < count; ++index)
            points.emplace_back(random.range(-width, width), random.range(-height, height));
        return points;
    };
    // Whole units, so that many lie at the same distance and ties decide.
    const auto onWholeUnits = [&](int count, int side) {
        std::vector<Vec2> points;
        for (int index = 0; index < count; ++index)
            points.emplace_back(static_cast<float>(random.range(-side, side)),
                                static_cast<float>(random.range(-side, side)));
        return points;
    };
    std::vector<Vec2> withStrays = scattered(200, 40, 20);
    withStrays[5] = {nan, 0};
    withStrays[50] = {infinity, 3};
    withStrays[120] = {1e30f, -1e30f};
    const std::vector<Crowd> crowds{
        {"a crowd in a circle's box", scattered(500, 42, 42)},
        {"a long thin line", scattered(300, 400, 0.5f)},
        {"ties on whole units", onWholeUnits(400, 6)},
        {"all in one place", std::vector<Vec2>(30, Vec2(7, -2))},
        {"far apart and not finite", withStrays},
        {"one", {{1, 1}}},
        {"none", {}},
    };
    PointIndex index;
    for (const Crowd& crowd : crowds) {
        index.assign(crowd.points);
        for (int query = 0; query < 400; ++query) {
            // Inside the crowd, just around it, and far away, with a share of the points refused.
            const float reach = query % 4 == 0 ? 5000.f : 60.f;
            const Vec2 from(random.range(-reach, reach), random.range(-reach, reach));
            const int refusedEvery = query % 3 + 1;
            // With refusedEvery 1 all points pass, with 2 the even indexes are refused, and with 3
            // the multiples of three. Index 0 is refused in both latter cases, so the crowd of one
            // point must then answer none.
            const auto accept = [&](std::size_t point) { return refusedEvery == 1 || point % refusedEvery != 0; };
            ASSERT_EQ(index.nearest(from, accept), nearestOneByOne(crowd.points, from, accept))
                << crowd.name << " from " << from.x << ", " << from.y;
        }
        // A NaN origin makes every distance NaN, so no point can be nearer than another, even when
        // all are accepted.
        EXPECT_EQ(index.nearest(Vec2(nan, 0), [](std::size_t) { return true; }), PointIndex::none) << crowd.name;
        EXPECT_EQ(index.nearest(Vec2(0), [](std::size_t) { return false; }), PointIndex::none) << crowd.name;
    }
}

} // namespace
} // namespace Kelvo::Marchfall::Dungeon
