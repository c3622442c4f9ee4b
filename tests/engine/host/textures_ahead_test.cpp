/*
 * Checks the bookkeeping that decides when to make textures before a frame needs them, without
 * creating any. `TexturesAhead` learns shapes and times from `madeOnDemand`, proposes a copy
 * through `toMake`, is told the outcome by `madeAhead` and hands the copy out through `take`;
 * `frameShown` is its only clock. `SpareTextures` keeps used textures for another turn under a
 * byte limit. `RoomAfterShowing` and `ExpectedWait` judge how much of a frame is left and which
 * frame should bear the cost of a copy.
 */
#include "engine/host/textures_ahead.h"

#include <gmock/gmock.h>

#include <limits>
#include <memory>
#include <vector>

namespace Engine {
namespace {

using Shape = TexturesAhead::Shape;
using testing::ElementsAre;
using testing::IsEmpty;

// Sizes come to four bytes a pixel: 1024 * 1024 * 4 is 4 MB, and 384 * 384 * 4 is 589824 bytes,
// under the megabyte that sets large shapes apart below.
constexpr Shape page{1024, 1024, 2};     // 4 MB
constexpr Shape widePage{2048, 1024, 2}; // 8 MB
constexpr Shape target{384, 384, 2};     // under 1 MB
constexpr Shape bigPage{2048, 2048, 2};  // 16 MB
constexpr std::int64_t eightMegabytes = std::int64_t{8} << 20;
constexpr std::int64_t aMinute = 3600; // of frames

// Leaves out the plan's `letGo`, so tests that care which copies give way call `toMake`
// themselves. A plan alone makes nothing ready: `madeAhead` has to follow.
std::optional<Shape> shapeToMake(TexturesAhead& ahead, double frameSoFar) {
    const auto plan = ahead.toMake(frameSoFar);
    return plan ? std::optional(plan->shape) : std::nullopt;
}

TEST(TexturesAhead, AFrameWithRoomMakesOneCopyAheadWhichTheNextTextureOfItsShapeTakes) {
    TexturesAhead ahead(eightMegabytes, 16.7, aMinute);
    EXPECT_FALSE(ahead.toMake(0));
    ahead.madeOnDemand(page, 3);
    EXPECT_FALSE(ahead.take(page)) << "nothing was made ahead yet";

    // 14 + 3 = 17 ms is over the frame's 16.7, while 5 + 3 = 8 ms on the next line fits.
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
    // At 16 MB it can never fit in the bound of 8 MB, so it is passed over below although it is
    // the slowest.
    ahead.madeOnDemand(bigPage, 11); // larger than the bound alone
    ahead.madeOnDemand(page, 3);
    ahead.madeOnDemand(widePage, 6);
    ahead.madeOnDemand(Shape{4, 4, 2}, 0.01); // not worth it
    ahead.madeOnDemand(target, 0.5);          // nor this

    // 12 + 6 = 18 ms rules the wide page out, 12 + 3 = 15 ms lets the page in.
    auto plan = ahead.toMake(12);
    ASSERT_TRUE(plan) << "only the quickest fits in what is left of the frame";
    EXPECT_EQ(plan->shape, page);
    EXPECT_THAT(plan->letGo, IsEmpty());
    ahead.madeAhead(page, true, 3);

    // With a whole frame free the slower shape wins. 4 MB ready and 8 MB more would make 12 MB, so
    // the plan names the page as the copy to give up.
    plan = ahead.toMake(0);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->shape, widePage);
    EXPECT_THAT(plan->letGo, ElementsAre(page)) << "8 MB does not fit beside 4 MB";
    ahead.madeAhead(widePage, true, 6);
    EXPECT_EQ(ahead.readyBytes(), widePage.bytes());
    EXPECT_FALSE(ahead.take(page));
    // The page is wanted again and would fit in the frame, but only by evicting a copy that takes
    // 6 ms to make for one that takes 3.
    EXPECT_FALSE(ahead.toMake(0)) << "the page ahead may not push out the slower one";
    EXPECT_TRUE(ahead.take(widePage));
}

TEST(TexturesAhead, ALargeShapeIsMadeAheadHoweverQuicklyItWasMadeWhereASmallOneIsNot) {
    TexturesAhead ahead(eightMegabytes, 16.7, aMinute);
    ahead.madeOnDemand(target, 0.7);
    EXPECT_FALSE(ahead.toMake(0)) << "under a megabyte, made in no time";
    // The same 0.7 ms as the small target above, so size alone makes the difference.
    ahead.madeOnDemand(widePage, 0.7); // in memory faulted in for it beforehand
    EXPECT_EQ(shapeToMake(ahead, 0), widePage);
}

TEST(TexturesAhead, AShapeThatCouldNotBeMadeAheadIsNotTriedAgainUntilAFrameMakesOne) {
    TexturesAhead ahead(eightMegabytes, 16.7, aMinute);
    ahead.madeOnDemand(page, 3);
    // A failed make adds no ready copy and bars the shape, even with an empty frame, until
    // `madeOnDemand` reports it again.
    ahead.madeAhead(page, false, 0);
    EXPECT_FALSE(ahead.toMake(0));
    EXPECT_FALSE(ahead.take(page));
    ahead.madeOnDemand(page, 3);
    EXPECT_EQ(shapeToMake(ahead, 0), page);
}

TEST(TexturesAhead, JudgesWhetherACopyFitsByTheLongestOfItsLatestMakesAndMakesNoneOfAShapeAtHand) {
    TexturesAhead ahead(eightMegabytes, 16.7, aMinute);
    ahead.madeOnDemand(page, 7);
    ahead.madeOnDemand(page, 3);
    // The longest make counts, not the last: 10 + 7 = 17 ms overruns 16.7, and 9 + 7 = 16 ms fits.
    EXPECT_FALSE(ahead.toMake(10)) << "it took 7 ms once, which 10 ms of work leave no room for";
    EXPECT_EQ(shapeToMake(ahead, 9), page);
    // Starts at 2 because two makes are recorded already; after the loop exactly `kept` are, the
    // one of 7 ms being the oldest. One more pushes it out, and 13 + 3 = 16 ms fits.
    for (int make = 2; make < RecentWorst::kept; ++make)
        ahead.madeOnDemand(page, 3);
    EXPECT_FALSE(ahead.toMake(10)) << "the slow one is among the latest still";
    ahead.madeOnDemand(page, 3);
    EXPECT_EQ(shapeToMake(ahead, 13), page) << "but no longer";

    // Shows one frame more than the patience, so that the earlier makes no longer pair with the
    // next one. Two requests close together would ask for a second copy even with a spare at hand.
    for (std::int64_t frame = 0; frame <= TexturesAhead::framesPatient; ++frame)
        EXPECT_THAT(ahead.frameShown(), IsEmpty());
    ahead.madeOnDemand(page, 3); // the only one in a second
    EXPECT_FALSE(ahead.toMake(0, {widePage, page})) << "the next page will take the spare at hand";
    EXPECT_EQ(shapeToMake(ahead, 0), page);
}

TEST(TexturesAhead, ACopyThatFindsNoRoomForItsSlowestMakeForASecondIsJudgedByItsLastOne) {
    TexturesAhead ahead(eightMegabytes, 16.7, aMinute);
    ahead.madeOnDemand(widePage, 15); // at launch, say
    ahead.madeOnDemand(widePage, 6);
    // Judged by the slowest make, 6 + 15 = 21 ms does not fit. The loop stops one frame short of
    // the patience, and the frame shown after it completes the wait.
    for (std::int64_t frame = 1; frame < TexturesAhead::framesPatient; ++frame) {
        EXPECT_FALSE(ahead.toMake(6)) << "after " << frame << " frames";
        EXPECT_THAT(ahead.frameShown(), IsEmpty());
    }
    EXPECT_THAT(ahead.frameShown(), IsEmpty());
    // From here the last make counts: 11 + 6 = 17 ms is still too long, 6 + 6 = 12 ms fits.
    EXPECT_FALSE(ahead.toMake(11)) << "the last make does not fit either";
    ASSERT_EQ(shapeToMake(ahead, 6), widePage);
    ahead.madeAhead(widePage, true, 6);

    EXPECT_TRUE(ahead.take(widePage));
    EXPECT_FALSE(ahead.toMake(6)) << "taken, the next is judged by the slowest again";
    // The wait starts over for the next copy. It runs by frames shown, not by calls to `toMake`,
    // of which there are none in this loop.
    for (std::int64_t frame = 0; frame < TexturesAhead::framesPatient; ++frame)
        EXPECT_THAT(ahead.frameShown(), IsEmpty());
    EXPECT_EQ(shapeToMake(ahead, 6), widePage);
}

// Lets time pass and expects that no copy is given up in any of these frames, so a copy that goes
// too early fails at the frame where it went.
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
    // Taking the copy counts as asking for its shape and restarts the minute; the copy made next
    // is therefore measured from here.
    EXPECT_TRUE(ahead.take(widePage)) << "a frame asks for it within the minute";
    ASSERT_EQ(shapeToMake(ahead, 0), widePage);
    ahead.madeAhead(widePage, true, 4);

    // All 3600 frames keep the copy, and the one after them gives it up.
    showFrames(ahead, aMinute);
    EXPECT_THAT(ahead.frameShown(), ElementsAre(widePage)) << "a minute since the frame that took the last one";
    EXPECT_EQ(ahead.readyBytes(), 0);
    EXPECT_FALSE(ahead.take(widePage));
    EXPECT_FALSE(ahead.toMake(0)) << "neither it nor the page that no frame has asked for since is made again";
    EXPECT_THAT(ahead.frameShown(), IsEmpty()) << "given once";

    ahead.madeOnDemand(page, 3);
    EXPECT_EQ(shapeToMake(ahead, 0), page) << "a frame had to make one again";
}

TEST(TexturesAhead, ACopyStaysWhileLargeTexturesOfOtherShapesStillComeAndGo) {
    TexturesAhead ahead(eightMegabytes, 16.7, aMinute);
    ahead.madeOnDemand(widePage, 4);
    ASSERT_EQ(shapeToMake(ahead, 0), widePage);
    ahead.madeAhead(widePage, true, 4);
    showFrames(ahead, aMinute / 2);
    ahead.cameOrWent(page);
    showFrames(ahead, aMinute / 2);
    ahead.cameOrWent(bigPage);
    showFrames(ahead, aMinute / 2);
    // Under a megabyte, so it does not restart the minute. The 1800 frames before it and the 1800
    // after it add up to the 3600 since `bigPage`.
    ahead.cameOrWent(target); // too small to tell
    showFrames(ahead, aMinute / 2);
    EXPECT_THAT(ahead.frameShown(), ElementsAre(widePage)) << "a minute after the last large one";
    EXPECT_FALSE(ahead.take(widePage));
}

TEST(TexturesAhead, TwoOfAShapeAskedForWithinASecondAreMadeAheadTheSecondInTheRoomThatTheSparesLeave) {
    TexturesAhead ahead(eightMegabytes, 16.7, aMinute);
    // Plans for an empty frame and at once reports the copy as made, so each call that returns a
    // shape also raises `readyBytes`.
    const auto make = [&](std::int64_t spareRoom, const std::vector<Shape>& atHand = {}) {
        const auto plan = ahead.toMake(0, atHand, spareRoom);
        if (plan)
            ahead.madeAhead(plan->shape, true, 6);
        return plan ? std::optional(plan->shape) : std::nullopt;
    };
    ahead.madeOnDemand(widePage, 6);
    showFrames(ahead, 10);
    ahead.madeOnDemand(widePage, 6); // as two caches grow their pages together
    EXPECT_EQ(make(0), widePage);
    // One wide page fills the bound of 8 MB; a second needs the 8 MB of `spareRoom` passed further
    // down.
    EXPECT_FALSE(make(0)) << "no room beyond the bound";
    EXPECT_FALSE(make(eightMegabytes, {widePage})) << "a spare of its shape is the second";
    EXPECT_EQ(make(eightMegabytes), widePage) << "in the room that the spares leave";
    EXPECT_EQ(ahead.readyBytes(), 2 * widePage.bytes());
    EXPECT_THAT(ahead.keepWithin(eightMegabytes), ElementsAre(widePage)) << "the spares want their room back";
    EXPECT_EQ(ahead.readyBytes(), widePage.bytes());

    // Moves the two earlier requests out of the second, so the `take` that follows stands alone
    // and one copy is enough.
    showFrames(ahead, TexturesAhead::framesPatient + 1);
    EXPECT_TRUE(ahead.take(widePage)); // the only one asked for in a second
    EXPECT_EQ(make(eightMegabytes), widePage);
    EXPECT_FALSE(make(eightMegabytes)) << "one is enough";
    EXPECT_TRUE(ahead.take(widePage));
    // Reusing a spare counts as a request for the shape, just as `take` and `madeOnDemand` do.
    ahead.tookSpare(widePage); // two within a second again
    EXPECT_EQ(make(eightMegabytes), widePage);
    EXPECT_EQ(make(eightMegabytes), widePage);
}

TEST(TexturesAhead, ACopyAheadGoesOnceASpareOfItsShapeServesInItsPlaceUnlessTwoAreWanted) {
    TexturesAhead ahead(eightMegabytes, 16.7, aMinute);
    ahead.madeOnDemand(widePage, 6);
    ASSERT_EQ(shapeToMake(ahead, 0), widePage);
    ahead.madeAhead(widePage, true, 6);
    EXPECT_THAT(ahead.servedByThoseAtHand({page}), IsEmpty()) << "a spare of another shape serves none";
    EXPECT_THAT(ahead.servedByThoseAtHand({}), IsEmpty());
    // The call both returns the copies to let go and strikes them from the ready ones, as the zero
    // bytes on the next line show.
    EXPECT_THAT(ahead.servedByThoseAtHand({widePage}), ElementsAre(widePage)) << "as the page it was made for went";
    EXPECT_EQ(ahead.readyBytes(), 0);
    EXPECT_FALSE(ahead.toMake(0, {widePage})) << "nor is it made again while the spare is at hand";
    EXPECT_FALSE(ahead.take(widePage)) << "none is left to take";

    showFrames(ahead, TexturesAhead::framesPatient + 1);
    ahead.tookSpare(widePage);
    ahead.tookSpare(widePage); // two within a second: both a spare and a copy are wanted
    ASSERT_EQ(shapeToMake(ahead, 0), widePage);
    ahead.madeAhead(widePage, true, 6);
    // Two are wanted, and one spare with one copy makes two, so the copy stays. Three spares cover
    // both by themselves, and it goes.
    EXPECT_THAT(ahead.servedByThoseAtHand({widePage}), IsEmpty());
    EXPECT_THAT(ahead.servedByThoseAtHand({widePage, widePage, widePage}), ElementsAre(widePage));
}

TEST(TexturesAhead, AMakingThatTheCallerKnowsBetterIsJudgedAsItTellsAndTheNextToMakeChangesNothing) {
    TexturesAhead ahead(eightMegabytes, 16.7, aMinute);
    ahead.madeOnDemand(widePage, 8); // its memory new to the process
    ahead.madeOnDemand(page, 3);
    // Gives a time for the wide page alone; for a shape answered with `nullopt` the recorded times
    // still hold.
    const auto quickWide = [](Shape shape) { return shape == widePage ? std::optional(1.0) : std::nullopt; };
    const auto wideNotYet = [](Shape shape) {
        return shape == widePage ? std::optional(std::numeric_limits<double>::infinity()) : std::nullopt;
    };

    EXPECT_EQ(ahead.nextToMake(), widePage) << "the slowest, whatever room a frame has";
    EXPECT_EQ(ahead.nextToMake({widePage}), page) << "one of its shape at hand";
    EXPECT_EQ(ahead.readyBytes(), 0);
    // An infinite time fits in no frame, which is how a caller puts a shape off. The page goes by
    // its recorded 3 ms: 10 + 3 = 13.
    const auto plan = ahead.toMake(10, {}, 0, wideNotYet);
    ASSERT_TRUE(plan) << "8 ms does not fit in what is left, 3 does";
    EXPECT_EQ(plan->shape, page);
    ahead.madeAhead(page, true, 3);
    EXPECT_FALSE(ahead.toMake(10, {}, 0, wideNotYet)) << "its memory is not ready yet";
    EXPECT_EQ(ahead.nextToMake(), widePage);
    // The told time settles only whether it fits, 10 + 1 = 11 ms. The wide page still displaces
    // the page, which it could not if it ranked by 1 ms against 3.
    const auto quick = ahead.toMake(10, {}, 0, quickWide);
    ASSERT_TRUE(quick) << "its memory is ready, and it takes a millisecond";
    EXPECT_EQ(quick->shape, widePage);
    EXPECT_THAT(quick->letGo, ElementsAre(page));
}

TEST(RoomAfterShowing, IsWhatTheSlowerOfTheLastTwoFramesLeavesOfAFrameLessAMillisecond) {
    RoomAfterShowing room(16);
    // 16 less the millisecond kept back less the slower of the last two frames: 16 - 1 - 5 = 10.
    // The 5 still counts after the first frame of 3 ms and is gone after the second.
    EXPECT_DOUBLE_EQ(room.frameShown(5), 10);
    EXPECT_DOUBLE_EQ(room.frameShown(3), 10) << "the frame before took longer";
    EXPECT_DOUBLE_EQ(room.frameShown(3), 12);
    EXPECT_DOUBLE_EQ(room.frameShown(20), -5) << "none after a frame that overran";
    EXPECT_DOUBLE_EQ(room.mostOfLate(), 12);
    // One frame of 20 ms was shown above, so these bring the run to `framesOfLate` and the room of
    // 12 drops out of the record.
    for (int frame = 1; frame < RoomAfterShowing::framesOfLate; ++frame)
        room.frameShown(20);
    EXPECT_DOUBLE_EQ(room.mostOfLate(), -5) << "a second later";
}

/// The frame after whose showing an expected copy is made, counting from 1, whose making took `slowest` ms at the
/// longest of late and `last` ms the last time, with `rooms` left after the frames in turn; 0 for none.
int frameMaking(double slowest, double last, const std::vector<double>& rooms, double roomOfLate) {
    ExpectedWait wait(roomOfLate);
    // Each frame's room is recorded before the question is asked about that same frame, so the
    // decision already takes it into account.
    for (std::size_t frame = 0; frame < rooms.size(); ++frame) {
        wait.frameShown(rooms[frame]);
        if (wait.isTimeToMake(slowest, last, rooms[frame]))
            return static_cast<int>(frame) + 1;
    }
    return 0;
}

TEST(ExpectedWait, MakesACopyInTheFirstRoomForItOrAfterAWhileWhereItHoldsTheNextFrameBackTheLeast) {
    // One frame longer than `framesForRoom`, so a copy held back until that limit still shows up
    // as a frame number and not as 0.
    const std::vector<double> calm(ExpectedWait::framesForRoom + 1, 6);
    std::vector<double> roomyEarly = calm;
    // Indices count from 0 and frames from 1: index 1 is the second frame, index 11 the twelfth.
    // Likewise `framesWaiting - 2` is the last frame before the wait is over.
    roomyEarly[1] = 10;
    std::vector<double> roomyAgain = roomyEarly;
    roomyAgain[11] = 10.5;
    std::vector<double> lessRoomAgain = roomyEarly;
    lessRoomAgain[11] = 9;
    std::vector<double> roomyTooEarly = calm;
    roomyTooEarly[ExpectedWait::framesWaiting - 2] = 10.5;
    // Frame 8 has 4.5 ms, more than the 4 of all before it, so the copy goes there without holding
    // out for the 5 that follows.
    const std::vector<double> rising{4, 4, 4, 4, 4, 4, 4, 4.5, 5};
    // A screen that opens: heavy frames, then light ones again.
    std::vector<double> opening(20, -3);
    // Frame 21 leaves 7 ms, enough for the last make of 6 though not for the slowest of 10. The
    // heavy frames before it are waited out only where `roomOfLate` reaches those 6 ms: 10 does, 5
    // does not.
    opening.push_back(7);
    const std::vector<double> heavy(ExpectedWait::framesForRoom + 1, -3);
    struct Case {
        const char* what;
        double slowest, last, roomOfLate;
        std::vector<double> rooms;
        int frame;
    } cases[] = {
        {"the first frame with room", 3, 3, 5, {2, 2.5, 5, 9}, 3},
        {"the first frame, a copy at hand costing nothing", 0, 0, 5, {0.5}, 1},
        {"a copy that never fits, after the frame with the most room once it has waited", 11, 11, 5, rising, 8},
        {"or later, one with as much room as any before", 11, 11, 5, roomyAgain, 12},
        {"not one with less room than an earlier frame had", 11, 11, 5, lessRoomAgain, ExpectedWait::framesAtMost},
        {"nor one before it has waited, and then before what waits for it gives up, whatever the room", 11, 11, 5,
         roomyTooEarly, ExpectedWait::framesAtMost},
        {"likewise when the most room came early", 11, 11, 5, roomyEarly, ExpectedWait::framesAtMost},
        {"one that a frame of late had room for as it took last, in the first frame that has, once it has waited", 10,
         6, 10, calm, ExpectedWait::framesWaiting},
        {"not after the heavy frames of an opening", 10, 6, 10, opening, 21},
        {"and all the same when no frame has room for it", 10, 6, 10, heavy, ExpectedWait::framesForRoom},
        {"but one that no frame of late had room for, as the rest", 10, 6, 5, opening, ExpectedWait::framesWaiting},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frameMaking(c.slowest, c.last, c.rooms, c.roomOfLate), c.frame) << c.what;
}

TEST(SpareTextures, KeepACopyOfEachSizeBeforeASecondOfAnyAndGiveEachOnceToItsOwnShape) {
    using Copy = std::unique_ptr<int>; // a copy's number
    // The limits are 16 MB in all and 8 MB for a single texture, then the frames without large
    // textures after which the spares go.
    SpareTextures<Copy> spares(2 * eightMegabytes, eightMegabytes, aMinute);
    // Answers 0 when there is no spare, which is why the copies are numbered from 1.
    const auto takenNumber = [&](Shape shape) {
        std::optional<Copy> taken = spares.take(shape);
        return taken ? **taken : 0;
    };
    spares.keep(widePage, std::make_unique<int>(1));
    spares.keep(page, std::make_unique<int>(2));
    spares.keep(page, std::make_unique<int>(3));
    // 8 + 4 + 4 MB just fill the 16, so even this small one needs room. A shape held twice pays
    // first, and copy 2 goes.
    spares.keep(target, std::make_unique<int>(4));
    EXPECT_EQ(spares.heldBytes(), widePage.bytes() + page.bytes() + target.bytes())
        << "the older of two pages gave way, not the only wide one, though it is the oldest";
    // No shape is held twice now, and another 4 MB beside about 12.6 goes over the limit, so age
    // decides and the wide page leaves.
    spares.keep(Shape{1024, 1024, 1}, std::make_unique<int>(5));
    EXPECT_EQ(spares.heldBytes(), page.bytes() + target.bytes() + page.bytes())
        << "with none of a size twice, the oldest gave way";
    EXPECT_EQ(takenNumber(widePage), 0);
    EXPECT_EQ(takenNumber(page), 3) << "and a page of another kind is not one of its own";
    EXPECT_EQ(takenNumber(page), 0) << "given once";
    EXPECT_EQ(takenNumber(Shape{1024, 1024, 1}), 5);

    spares.keep(bigPage, std::make_unique<int>(6));
    EXPECT_EQ(takenNumber(bigPage), 0) << "larger than the largest kept, it goes at once";
    EXPECT_EQ(spares.heldBytes(), target.bytes()) << "and pushes nothing out";
}

TEST(SpareTextures, AreKeptWhileLargeTexturesComeAndGoAndAllGoAfterAWhileInWhichNoneDid) {
    using Copy = std::unique_ptr<int>;
    SpareTextures<Copy> spares(2 * eightMegabytes, eightMegabytes, aMinute);
    const auto showFrames = [&](std::int64_t frames) {
        for (std::int64_t frame = 0; frame < frames; ++frame)
            spares.frameShown();
    };
    spares.keep(widePage, std::make_unique<int>(1));
    showFrames(aMinute / 2);
    // A request that finds nothing still counts as a large texture coming, and restarts the minute
    // for all the spares together.
    EXPECT_FALSE(spares.take(bigPage)) << "none of its size, but a large texture came";
    showFrames(aMinute / 2);
    spares.keep(page, std::make_unique<int>(2));
    showFrames(aMinute / 2);
    spares.keep(bigPage, std::make_unique<int>(3)); // too large to keep, but it went
    // The full 3600 frames since the last large texture leave everything in place; one more frame
    // empties the store.
    showFrames(aMinute);
    EXPECT_EQ(spares.heldBytes(), widePage.bytes() + page.bytes())
        << "a minute and a half after the first was kept, and a minute after a large one went";

    spares.keep(target, std::make_unique<int>(4));
    // Neither keeping a small texture nor asking for one restarts the minute, so the next frame
    // clears even the target kept just before.
    EXPECT_FALSE(spares.take(Shape{6, 6, 2}));
    showFrames(1);
    EXPECT_EQ(spares.heldBytes(), 0) << "small ones coming and going keep nothing";
    EXPECT_FALSE(spares.take(widePage));
}

} // namespace
} // namespace Engine
