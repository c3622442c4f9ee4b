#include "engine/host/textures_ahead.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

using Shape = TexturesAhead::Shape;

constexpr Shape page{1024, 1024, 2};    // 4 MB
constexpr Shape target{384, 384, 2};    // under 1 MB
constexpr Shape bigPage{2048, 2048, 2}; // 16 MB
constexpr std::int64_t eightMegabytes = std::int64_t{8} << 20;

TEST(TexturesAhead, AFrameWithRoomMakesOneCopyAheadWhichTheNextTextureOfItsShapeTakes) {
    TexturesAhead ahead(eightMegabytes, 16.7);
    EXPECT_FALSE(ahead.toMake(0));
    ahead.madeOnDemand(page, 3);
    EXPECT_FALSE(ahead.take(page)) << "nothing was made ahead yet";

    EXPECT_FALSE(ahead.toMake(14)) << "14 ms of work and 3 ms of making overrun the frame";
    ASSERT_EQ(ahead.toMake(5), page);
    ahead.madeAhead(page, true, 2.5);
    EXPECT_EQ(ahead.readyBytes(), page.bytes());
    EXPECT_FALSE(ahead.toMake(0)) << "one copy ahead, not more";

    EXPECT_FALSE(ahead.take(Shape{1024, 1024, 1})) << "of another kind";
    EXPECT_TRUE(ahead.take(page));
    EXPECT_FALSE(ahead.take(page)) << "taken once";
    EXPECT_EQ(ahead.readyBytes(), 0);
    EXPECT_EQ(ahead.toMake(0), page) << "taken, another is wanted";
}

TEST(TexturesAhead, WhatIsMadeAheadStaysWithinItsBound) {
    TexturesAhead ahead(eightMegabytes, 16.7);
    ahead.madeOnDemand(bigPage, 11);             // larger than the bound alone
    ahead.madeOnDemand(Shape{1024, 2048, 2}, 6); // 8 MB, the bound
    ahead.madeOnDemand(page, 3);
    ahead.madeOnDemand(Shape{4, 4, 2}, 0.01); // not worth it
    ahead.madeOnDemand(target, 0.5);          // nor this

    ASSERT_EQ(ahead.toMake(0), (Shape{1024, 2048, 2}));
    ahead.madeAhead(Shape{1024, 2048, 2}, true, 6);
    EXPECT_FALSE(ahead.toMake(0)) << "the bound is full";

    ASSERT_TRUE(ahead.take(Shape{1024, 2048, 2}));
    EXPECT_EQ(ahead.toMake(11), page) << "what fits in the frame's room comes first";
    ahead.madeAhead(page, true, 3);
    EXPECT_FALSE(ahead.toMake(0)) << "8 MB does not fit beside 4 MB";
    EXPECT_LE(ahead.readyBytes(), eightMegabytes);
}

TEST(TexturesAhead, AShapeThatCouldNotBeMadeAheadIsNotTriedAgainUntilAFrameMakesOne) {
    TexturesAhead ahead(eightMegabytes, 16.7);
    ahead.madeOnDemand(page, 3);
    ahead.madeAhead(page, false, 0);
    EXPECT_FALSE(ahead.toMake(0));
    EXPECT_FALSE(ahead.take(page));
    ahead.madeOnDemand(page, 3);
    EXPECT_EQ(ahead.toMake(0), page);
}

} // namespace
} // namespace Engine
