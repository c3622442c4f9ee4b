#include "engine/scene/block_arena.h"

#include "engine/scene/component_class.h"
#include "engine/support/engine_test.h"

#include <gmock/gmock.h>

#include <cstring>
#include <set>
#include <thread>

namespace Engine {
namespace {

std::uintptr_t addressOf(const void* block) {
    return reinterpret_cast<std::uintptr_t>(block);
}

TEST(BlockArenaTest, BlocksAreAlignedApartAndKeepWhatIsWritten) {
    BlockArena arena;
    std::vector<std::pair<std::byte*, std::size_t>> blocks;
    for (const std::size_t bytes : {1, 8, 15, 16, 17, 24, 100, 1000, 4200, 16384}) {
        for (int copy = 0; copy < 3; ++copy) {
            auto* const block = static_cast<std::byte*>(arena.allocate(bytes));
            EXPECT_EQ(addressOf(block) % BlockArena::alignment, 0u) << bytes;
            EXPECT_TRUE(arena.owns(block)) << bytes;
            std::memset(block, static_cast<int>(blocks.size()), bytes);
            blocks.emplace_back(block, bytes);
        }
    }
    EXPECT_EQ(arena.blocksInUse(), blocks.size());
    EXPECT_EQ(arena.bytesInUse(), 3 * (16 + 16 + 16 + 16 + 32 + 32 + 112 + 1008 + 4208 + 16384));
    // Every block still holds its own bytes after all the others were written: none overlaps another or a page's head.
    for (std::size_t index = 0; index < blocks.size(); ++index) {
        const auto& [block, bytes] = blocks[index];
        for (std::size_t at = 0; at < bytes; ++at)
            ASSERT_EQ(std::to_integer<std::size_t>(block[at]), index) << bytes;
    }
    for (const auto& [block, bytes] : blocks)
        arena.deallocate(block, bytes);
    EXPECT_EQ(arena.blocksInUse(), 0u);
}

TEST(BlockArenaTest, BlocksOfOneSizeShareAPageAndBlocksOfAnotherDoNot) {
    BlockArena arena;
    void* first = arena.allocate(200);
    void* second = arena.allocate(200);
    void* other = arena.allocate(300);
    const auto pageOf = [](const void* block) { return addressOf(block) / BlockArena::pageSize; };
    EXPECT_EQ(pageOf(first), pageOf(second));
    EXPECT_NE(pageOf(first), pageOf(other));
    arena.deallocate(first, 200);
    arena.deallocate(second, 200);
    arena.deallocate(other, 300);
}

TEST(BlockArenaTest, AFreedBlockIsReusedByTheNextOfItsSize) {
    BlockArena arena;
    void* kept = arena.allocate(48);
    void* freed = arena.allocate(48);
    arena.deallocate(freed, 48);
    EXPECT_EQ(arena.allocate(40), freed); // 40 rounds up to the same size
    arena.deallocate(freed, 40);
    arena.deallocate(kept, 48);
}

TEST(BlockArenaTest, LargeBlocksComeFromTheHeap) {
    BlockArena arena;
    void* large = arena.allocate(BlockArena::largestBlock + 1);
    EXPECT_FALSE(arena.owns(large));
    EXPECT_EQ(arena.blocksInUse(), 0u);
    EXPECT_EQ(arena.bytesMapped(), 0u);
    arena.deallocate(large, BlockArena::largestBlock + 1);
}

/// A crowd that comes and goes over and over again: the arena grows by regions for it, reuses them each time, and once
/// the crowd is gone keeps one region in reserve.
TEST(BlockArenaTest, GrowsByRegionsReusesThemAndGivesThemBack) {
    BlockArena arena;
    constexpr std::size_t sizes[] = {64, 272, 1040, 4208};
    constexpr std::size_t units = 600; // some 3.4 MB: two regions
    std::size_t mappedAtPeak = 0;
    for (int round = 0; round < 5; ++round) {
        std::vector<std::pair<void*, std::size_t>> crowd;
        for (std::size_t unit = 0; unit < units; ++unit) {
            for (const std::size_t bytes : sizes)
                crowd.emplace_back(arena.allocate(bytes), bytes);
        }
        if (round == 0)
            mappedAtPeak = arena.bytesMapped();
        EXPECT_GE(mappedAtPeak, 2 * BlockArena::regionSize);
        EXPECT_EQ(arena.bytesMapped(), mappedAtPeak) << round;
        // They die in another order than they came.
        for (std::size_t index = 0; index < crowd.size(); index += 2)
            arena.deallocate(crowd[index].first, crowd[index].second);
        for (std::size_t index = 1; index < crowd.size(); index += 2)
            arena.deallocate(crowd[index].first, crowd[index].second);
        EXPECT_EQ(arena.blocksInUse(), 0u);
        EXPECT_EQ(arena.bytesInUse(), 0u);
        EXPECT_EQ(arena.bytesMapped(), BlockArena::regionSize) << round;
    }
}

/// A page whose blocks are all free serves blocks of another size.
TEST(BlockArenaTest, AnEmptiedPageServesAnotherSize) {
    BlockArena arena;
    std::vector<void*> small;
    for (std::size_t count = 0; count < 3 * BlockArena::pageSize / 512; ++count)
        small.push_back(arena.allocate(512));
    for (void* block : small)
        arena.deallocate(block, 512);
    std::set<std::uintptr_t> pagesOfSmall;
    for (void* block : small)
        pagesOfSmall.insert(addressOf(block) / BlockArena::pageSize);
    void* other = arena.allocate(2048);
    EXPECT_TRUE(pagesOfSmall.contains(addressOf(other) / BlockArena::pageSize));
    EXPECT_EQ(arena.bytesMapped(), BlockArena::regionSize);
    arena.deallocate(other, 2048);
}

/// Threads that take and give back blocks at once each find their own bytes in their blocks.
TEST(BlockArenaTest, ThreadsShareTheArena) {
    BlockArena arena;
    std::vector<std::thread> threads;
    std::vector<int> mixedUp(4, 0);
    for (int thread = 0; thread < 4; ++thread) {
        threads.emplace_back([&, thread] {
            std::vector<std::pair<unsigned char*, std::size_t>> held;
            for (int round = 0; round < 2000; ++round) {
                const std::size_t bytes = 16 + static_cast<std::size_t>((round * 37 + thread * 11) % 700);
                auto* const block = static_cast<unsigned char*>(arena.allocate(bytes));
                std::memset(block, thread + 1, bytes);
                held.emplace_back(block, bytes);
                if (round % 3 == 2) {
                    for (const auto& [kept, size] : held) {
                        for (std::size_t at = 0; at < size; ++at)
                            mixedUp[thread] += kept[at] != thread + 1 ? 1 : 0;
                        arena.deallocate(kept, size);
                    }
                    held.clear();
                }
            }
            for (const auto& [kept, size] : held)
                arena.deallocate(kept, size);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_THAT(mixedUp, testing::Each(0));
    EXPECT_EQ(arena.blocksInUse(), 0u);
}

using EntityMemoryTest = EngineTest;

class Ballast : public Component {
public:
    std::array<char, 600> bytes{};
};

/// Scene objects and components live in the arena (but under the address sanitizer, which keeps them on its own heap
/// to see every use after a free), and their memory goes back to it when they are destroyed.
TEST_F(EntityMemoryTest, SceneObjectsAndComponentsComeFromTheArena) {
    BlockArena& arena = BlockArena::entities();
    const std::size_t before = arena.blocksInUse();
    SceneObject& object = SceneObject::create("Crowd");
    Ballast& ballast = object.addComponent<Ballast>();
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_FALSE(arena.owns(&object));
    EXPECT_FALSE(arena.owns(&ballast));
#else
    EXPECT_TRUE(arena.owns(&object));
    EXPECT_TRUE(arena.owns(&ballast));
    EXPECT_EQ(arena.blocksInUse(), before + 3); // with the transform
#endif
    object.destroy();
    runFrames();
    EXPECT_EQ(arena.blocksInUse(), before);
}

} // namespace
} // namespace Engine
