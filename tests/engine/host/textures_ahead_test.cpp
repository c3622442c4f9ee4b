#include "engine/host/textures_ahead.h"

#include <gmock/gmock.h>

#include <memory>

namespace Engine {
namespace {

using Shape = TexturesAhead::Shape;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr Shape page{1024, 1024, 2};     // 4 MB
constexpr Shape widePage{2048, 1024, 2}; // 8 MB
constexpr Shape target{384, 384, 2};     // under 1 MB
constexpr Shape bigPage{2048, 2048, 2};  // 16 MB
constexpr std::int64_t eightMegabytes = std::int64_t{8} << 20;
constexpr std::int64_t aMinute = 3600; // of frames

std::optional<Shape> shapeToMake(TexturesAhead& ahead, double frameSoFar) {
    const auto plan = ahead.toMake(frameSoFar);
    return plan ? std::optional(plan->shape) : std::nullopt;
}

TEST(TexturesAhead, AFrameWithRoomMakesOneCopyAheadWhichTheNextTextureOfItsShapeTakes) {
    TexturesAhead ahead(eightMegabytes, 16.7, aMinute);
    EXPECT_FALSE(ahead.toMake(0));
    ahead.madeOnDemand(page, 3);
    EXPECT_FALSE(ahead.take(page)) << "nothing was made ahead yet";

    EXPECT_FALSE(ahead.toMake(14)) << "14 ms of work and 3 ms of making overrun the frame";
    ASSERT_EQ(shapeToMake(ahead, 5), page);
    ahead.madeAhead(page, true, 2.5);
    EXPECT_EQ(ahead.readyBytes(), page.bytes());
    EXPECT_FALSE(ahead.toMake(0)) << "one copy ahead, not more";

    EXPECT_FALSE(ahead.take(Shape{1024, 1024, 1})) << "of another kind";
    EXPECT_TRUE(ahead.take(page));
    EXPECT_FALSE(ahead.take(page)) << "taken once";
    EXPECT_EQ(ahead.readyBytes(), 0);
    EXPECT_EQ(shapeToMake(ahead, 0), page) << "taken, another is wanted";
}

TEST(TexturesAhead, TheSlowestToMakeComesFirstAndQuickerCopiesGiveWayToItWithinTheBound) {
    TexturesAhead ahead(eightMegabytes, 16.7, aMinute);
    ahead.madeOnDemand(bigPage, 11); // larger than the bound alone
    ahead.madeOnDemand(page, 3);
    ahead.madeOnDemand(widePage, 6);
    ahead.madeOnDemand(Shape{4, 4, 2}, 0.01); // not worth it
    ahead.madeOnDemand(target, 0.5);          // nor this

    auto plan = ahead.toMake(12);
    ASSERT_TRUE(plan) << "only the quickest fits in what is left of the frame";
    EXPECT_EQ(plan->shape, page);
    EXPECT_THAT(plan->letGo, IsEmpty());
    ahead.madeAhead(page, true, 3);

    plan = ahead.toMake(0);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->shape, widePage);
    EXPECT_THAT(plan->letGo, ElementsAre(page)) << "8 MB does not fit beside 4 MB";
    ahead.madeAhead(widePage, true, 6);
    EXPECT_EQ(ahead.readyBytes(), widePage.bytes());
    EXPECT_FALSE(ahead.take(page));
    EXPECT_FALSE(ahead.toMake(0)) << "the page ahead may not push out the slower one";
    EXPECT_TRUE(ahead.take(widePage));
}

TEST(TexturesAhead, AShapeThatCouldNotBeMadeAheadIsNotTriedAgainUntilAFrameMakesOne) {
    TexturesAhead ahead(eightMegabytes, 16.7, aMinute);
    ahead.madeOnDemand(page, 3);
    ahead.madeAhead(page, false, 0);
    EXPECT_FALSE(ahead.toMake(0));
    EXPECT_FALSE(ahead.take(page));
    ahead.madeOnDemand(page, 3);
    EXPECT_EQ(shapeToMake(ahead, 0), page);
}

void showFrames(TexturesAhead& ahead, std::int64_t frames) {
    for (std::int64_t frame = 0; frame < frames; ++frame)
        EXPECT_THAT(ahead.frameShown(), IsEmpty()) << "after " << frame << " frames";
}

TEST(TexturesAhead, ACopyWhoseShapeNoFrameAsksForGoesAfterAWhileAndIsMadeAgainOnceAFrameNeedsOne) {
    TexturesAhead ahead(eightMegabytes, 16.7, aMinute);
    ahead.madeOnDemand(page, 3);
    ahead.madeOnDemand(widePage, 4);
    ASSERT_EQ(shapeToMake(ahead, 0), widePage);
    ahead.madeAhead(widePage, true, 4);
    showFrames(ahead, aMinute / 2);
    EXPECT_TRUE(ahead.take(widePage)) << "a frame asks for it within the minute";
    ASSERT_EQ(shapeToMake(ahead, 0), widePage);
    ahead.madeAhead(widePage, true, 4);

    showFrames(ahead, aMinute);
    EXPECT_THAT(ahead.frameShown(), ElementsAre(widePage)) << "a minute since the frame that took the last one";
    EXPECT_EQ(ahead.readyBytes(), 0);
    EXPECT_FALSE(ahead.take(widePage));
    EXPECT_FALSE(ahead.toMake(0)) << "neither it nor the page that no frame has asked for since is made again";
    EXPECT_THAT(ahead.frameShown(), IsEmpty()) << "given once";

    ahead.madeOnDemand(page, 3);
    EXPECT_EQ(shapeToMake(ahead, 0), page) << "a frame had to make one again";
}

TEST(SpareTextures, KeepTheNewestWithinTheBoundForAWhileAndGiveEachOnceToItsOwnShape) {
    using Copy = std::unique_ptr<int>; // a copy's number
    SpareTextures<Copy> spares(eightMegabytes, aMinute);
    spares.keep(page, std::make_unique<int>(1));
    spares.keep(target, std::make_unique<int>(2));
    spares.keep(target, std::make_unique<int>(3));
    spares.keep(page, std::make_unique<int>(4));
    EXPECT_EQ(spares.heldBytes(), page.bytes() + 2 * target.bytes())
        << "the oldest page gave way: two pages do not fit beside the targets";
    EXPECT_FALSE(spares.take(Shape{1024, 1024, 1})) << "of another kind";
    std::optional<Copy> taken = spares.take(page);
    ASSERT_TRUE(taken);
    EXPECT_EQ(**taken, 4);
    EXPECT_FALSE(spares.take(page)) << "the first page went";
    taken = spares.take(target);
    ASSERT_TRUE(taken);
    EXPECT_EQ(**taken, 2);

    spares.keep(bigPage, std::make_unique<int>(5));
    EXPECT_FALSE(spares.take(bigPage)) << "larger than the bound alone, it goes at once";
    EXPECT_EQ(spares.heldBytes(), target.bytes()) << "and pushes nothing out";

    for (std::int64_t frame = 0; frame < aMinute; ++frame)
        spares.frameShown();
    EXPECT_EQ(spares.heldBytes(), target.bytes()) << "kept for a minute";
    spares.frameShown();
    EXPECT_FALSE(spares.take(target)) << "and no longer";
}

} // namespace
} // namespace Engine
