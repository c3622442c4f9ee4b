#include "engine/host/memory_ahead.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>
#include <utility>
#include <vector>

#if defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 33)
#include <malloc.h>
#define ENGINE_KNOWS_THE_HEAP 1
#endif

namespace Engine {
namespace {

constexpr std::int64_t largePage = std::int64_t{2048} * 2048 * 4; // 16 MB, a sprite page of 2048 by 2048

#ifdef ENGINE_KNOWS_THE_HEAP

/// For what needs the heap's settings to hold: another allocator put in the heap's place heeds none of them.
class MemoryAheadInTheHeap : public testing::Test {
protected:
    void SetUp() override {
        if (!heapTakesSettings())
            GTEST_SKIP() << "The program's blocks do not come from the heap";
    }
};

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
TEST(MemoryAhead, FindsTheHeapServingTheProgramsBlocksWhereNoSanitizerStandsInForIt) {
    EXPECT_TRUE(heapTakesSettings()) << "else the large pages' memory would never be made ahead";
}
#endif

TEST_F(MemoryAheadInTheHeap, HoldsBlocksThatTheHeapCanBeToldToServeItself) {
    for (const auto& [bytes, isHeld] :
         {std::pair(std::int64_t{100} << 10, false), std::pair(std::int64_t{4} << 20, true), std::pair(largePage, true),
          std::pair(std::int64_t{32} << 20, false)})
        EXPECT_EQ(MemoryAhead::canHold(bytes), isHeld) << bytes;
}

TEST_F(MemoryAheadInTheHeap, FaultsInItsPagesAPartAtATime) {
    MemoryAhead memory(largePage);
    ASSERT_NE(memory.data(), nullptr);
    const std::int64_t pages = memory.pagesLeft();
    EXPECT_GE(pages, largePage / 4096);
    EXPECT_LE(pages, largePage / 4096 + 3) << "the block's pages, and a few beyond for what a driver adds";
    int steps = 1;
    for (; !memory.touch(1000); ++steps) {
        ASSERT_LT(steps, 10);
        EXPECT_EQ(memory.pagesLeft(), pages - std::int64_t{1000} * steps);
    }
    EXPECT_EQ(steps, (pages + 999) / 1000);
    EXPECT_TRUE(memory.isReady());
    EXPECT_EQ(memory.pagesLeft(), 0);

    const MemoryAhead moved = std::move(memory);
    EXPECT_TRUE(moved.isReady());
}

TEST_F(MemoryAheadInTheHeap, HandsItsMemoryToTheLargeBlockAskedForMeanwhileAndLargeBlocksGetMemoryOfTheirOwnAfter) {
    giveLargeBlocksMemoryOfTheirOwn();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        MemoryAhead memory(largePage);
        ASSERT_TRUE(memory.data());
        while (!memory.touch(4096)) {
        }
        // Blocks that other work takes while the memory is faulted in, some of which stay.
        std::vector<void*> others;
        for (int i = 0; i < 200; ++i)
            others.push_back(std::malloc(std::size_t{32} + std::size_t{7} * std::size_t(i)));
        for (std::size_t i = 0; i < others.size(); i += 2)
            std::free(std::exchange(others[i], nullptr));

        const std::byte* const held = memory.data();
        void* taken = nullptr;
        // As a driver does: a few small blocks of its own first, then the pixels with a little beside them.
        memory.handOver([&] {
            for (int i = 0; i < 8; ++i)
                others.push_back(std::malloc(96));
            taken = std::malloc(std::size_t(largePage + 64));
        });
        const auto* const at = static_cast<const std::byte*>(taken);
        EXPECT_TRUE(at >= held && at - held < 4096) << "the driver took the memory ahead";
        EXPECT_EQ(memory.data(), nullptr);
        EXPECT_EQ(memory.bytes(), 0);

        const std::size_t ownBefore = mallinfo2().hblkhd;
        void* volatile const later = std::malloc(std::size_t(largePage));
        EXPECT_GE(mallinfo2().hblkhd, ownBefore + std::size_t(largePage)) << "with memory of its own again";
        std::free(later);
        std::free(taken);
        for (void* other : others)
            std::free(other);
        trimHeap();
    }
}

/// A frame's worth of blocks under a megabyte, as a driver's vertices and lists of work or a worker's raster, written
/// and freed.
constexpr int frameBlocks = 32;
constexpr std::size_t frameBlockBytes = std::size_t{96} << 10;
constexpr std::int64_t framePages = std::int64_t{frameBlocks} * std::int64_t{frameBlockBytes} / 4096;

void drawAFrame() {
    std::vector<char*> taken;
    taken.reserve(frameBlocks); // no smaller blocks among the large ones, which would keep them from joining when freed
    for (int i = 0; i < frameBlocks; ++i) {
        auto* const block = static_cast<char*>(std::malloc(frameBlockBytes));
        for (std::size_t at = 0; block && at < frameBlockBytes; at += 4096)
            static_cast<volatile char*>(block)[at] = 1;
        taken.push_back(block);
    }
    for (char* block : taken)
        std::free(block);
}

TEST_F(MemoryAheadInTheHeap, KeepsWhatAFrameTookAndFreedAtTheHeapsTopForTheNextOnceLargeBlocksHaveMemoryOfTheirOwn) {
    giveLargeBlocksMemoryOfTheirOwn();
    const auto frame = drawAFrame;
    // On a thread of its own, whose arena's top the blocks come from, rather than from what earlier tests left free in
    // the main thread's.
    std::int64_t faults = 0;
    std::thread([&] {
        frame();
        const std::int64_t faultsBefore = pageFaultsSoFar();
        frame();
        frame();
        faults = pageFaultsSoFar() - faultsBefore;
    }).join();
    EXPECT_LT(faults, framePages / 4) << "of " << 2 * framePages << " pages written";
    trimHeap();
}

TEST_F(MemoryAheadInTheHeap, GivesBackWhatAThreadLeftFreeAtItsTopWhenItIsDoneAndKeepsItOtherwise) {
    giveLargeBlocksMemoryOfTheirOwn();
    for (const bool isDone : {false, true}) {
        std::int64_t faults = 0;
        std::thread([&] {
            drawAFrame();
            if (isDone)
                giveBackThisThreadsFreeTop();
            const std::int64_t faultsBefore = pageFaultsSoFar();
            drawAFrame();
            faults = pageFaultsSoFar() - faultsBefore;
        }).join();
        if (isDone)
            EXPECT_GT(faults, framePages * 3 / 4) << "its memory went back to the system";
        else
            EXPECT_LT(faults, framePages / 4) << "its memory stayed with its arena";
    }
    trimHeap();
}

#endif

TEST(MemoryAhead, HoldsNoBlockWhereTheHeapCannotBeToldHowToServeLargeBlocks) {
    if (heapTakesSettings())
        GTEST_SKIP() << "The heap takes its settings here";
    EXPECT_FALSE(MemoryAhead::canHold(largePage));
    const MemoryAhead memory(largePage);
    EXPECT_EQ(memory.data(), nullptr);
    EXPECT_FALSE(memory.isReady());
    EXPECT_EQ(memory.pagesLeft(), 0);
    EXPECT_EQ(heapFreeBytes(), 0);
}

} // namespace
} // namespace Engine
