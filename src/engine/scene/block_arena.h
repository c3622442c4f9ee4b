#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace Engine {

/// Memory for many small objects that a frame walks again and again, such as the scene's objects and components. Blocks
/// of one size share pages of 64 KB, so that objects of one class lie side by side rather than among everything else
/// the heap hands out, and the pages lie in regions of 2 MB that the system is asked to back with huge pages where it
/// can: a walk over thousands of units then touches a few dozen pages of the page tables rather than thousands.
///
/// A freed block is reused by the next block of its size. A page whose blocks are all free goes back to the arena for
/// blocks of any size, and a region whose pages are all free goes back to the system, but for one kept in reserve, so
/// that a crowd that comes and goes does not map and unmap every time. Blocks above `largestBlock` come from the heap.
/// Blocks are aligned to 16 bytes; any thread may allocate and free.
class BlockArena {
public:
    static constexpr std::size_t alignment = 16;
    static constexpr std::size_t pageSize = std::size_t{64} * 1024;
    static constexpr std::size_t regionSize = std::size_t{2} * 1024 * 1024;
    static constexpr std::size_t largestBlock = std::size_t{16} * 1024;

    /// The arena of the scene's objects and components. Never destroyed, as an object may end after the singletons and
    /// the statics have.
    static BlockArena& entities();

    BlockArena() = default;
    /// Gives every region back; no block may be used after.
    ~BlockArena();
    BlockArena(const BlockArena&) = delete;
    BlockArena& operator=(const BlockArena&) = delete;

    /// Throws `std::bad_alloc` when the system has no memory left.
    void* allocate(std::size_t bytes);
    /// `bytes` as given to `allocate`.
    void deallocate(void* block, std::size_t bytes) noexcept;

    /// Whether `block` lies in one of this arena's regions.
    bool owns(const void* block) const;
    /// The bytes of the regions held, in use or not.
    std::size_t bytesMapped() const;
    std::size_t blocksInUse() const;
    /// The bytes of the blocks in use, each counted at the size it takes in its page.
    std::size_t bytesInUse() const;

private:
    struct FreeBlock;
    struct Page;
    static constexpr std::size_t classCount = largestBlock / alignment + 1;

    Page* takePage();
    void releasePage(Page& page);
    void mapRegion();
    void unmapRegion(Page& first);
    static void unlink(Page*& list, Page& page);
    static void pushFront(Page*& list, Page& page);

    mutable std::mutex lock;
    std::array<Page*, classCount> pagesWithRoom{}; // by block size over the alignment
    Page* freePages = nullptr;
    Page* spareRegion = nullptr; // the first page of the one region kept whole while all of it is free
    std::vector<std::byte*> regions;
    std::size_t blockCount = 0;
    std::size_t blockBytes = 0;
};

} // namespace Engine
