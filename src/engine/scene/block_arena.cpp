/*
 * Hands out small blocks from 64 KB pages cut out of 2 MB regions, and passes larger requests to
 * the global heap. An allocation takes the first page with room for its rounded size, or else a
 * free page, mapping a region when none is left. Freeing masks the block's address to find its
 * page header, then may move the page back to the free pages and unmap its region. One mutex
 * guards the lists and counters; the private helpers don't lock it themselves, so their callers
 * must already hold it.
 */
#include "engine/scene/block_arena.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// Under AddressSanitizer, touching a hidden range is reported, so a block must be opened before
// its link is read and hidden only after the link is written.
#define HIDE_FROM_USE(start, size) ASAN_POISON_MEMORY_REGION(start, size)
#define OPEN_FOR_USE(start, size) ASAN_UNPOISON_MEMORY_REGION(start, size)
#else
#define HIDE_FROM_USE(start, size) ((void)(start), (void)(size))
#define OPEN_FOR_USE(start, size) ((void)(start), (void)(size))
#endif

namespace Engine {

/// What a free block holds: the next free block of its page.
struct BlockArena::FreeBlock {
    // The link lies in the block's own first bytes, so a free list costs no extra memory; the
    // 16-byte minimum block leaves room for it.
    FreeBlock* next;
};

/// The head of each page. Its blocks follow it.
struct BlockArena::Page {
    // In its size's list of pages with room, or among the free pages.
    Page* next = nullptr;
    Page* previous = nullptr;
    FreeBlock* freeBlocks = nullptr;
    std::uint32_t blockSize = 0;    // 0 while the page is free
    std::uint32_t used = 0;         // blocks handed out
    std::uint32_t carved = 0;       // where the blocks never handed out begin, from the page's start
    // Lets `deallocate` tell whether a page must be put back in its list; a full page is in none.
    bool listed = false;            // among the pages with room of its size
    std::uint32_t freeInRegion = 0; // of the region's pages; kept by the region's first page only
};

namespace {

constexpr std::size_t headerSize = 64;
constexpr std::size_t pagesPerRegion = BlockArena::regionSize / BlockArena::pageSize;

// Rounds up to a multiple of 16: 20 gives (20 + 15) & ~15 = 32. Zero bytes become 16, so an empty
// request still gets a block of its own.
std::size_t roundedUp(std::size_t bytes) {
    return std::max(BlockArena::alignment, (bytes + BlockArena::alignment - 1) & ~(BlockArena::alignment - 1));
}

// Clears the low bits of the address, which gives the start of the enclosing span. `span` must be
// a power of two, and pages and regions must be aligned to their size.
std::byte* startOf(const void* address, std::size_t span) {
    const auto* const byte = static_cast<const std::byte*>(address);
    return const_cast<std::byte*>(byte - (reinterpret_cast<std::uintptr_t>(address) & (span - 1)));
}

/// A region of memory of its own, aligned to its size, which the system may back with huge pages.
std::byte* mapAligned(std::size_t size) {
#if defined(__linux__)
    // `mmap` promises only the system's page alignment, so twice the size is mapped to be sure an
    // aligned stretch lies within, and the ends are trimmed. With a size of 2 MB and a start at 3
    // MB, the region is 4 to 6 MB, and 1 MB is given back on each side.
    void* mapped = mmap(nullptr, 2 * size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    auto* const start = static_cast<std::byte*>(mapped);
    std::byte* const aligned = startOf(start + size - 1, size);
    if (aligned != start)
        munmap(start, static_cast<std::size_t>(aligned - start));
    munmap(aligned + size, static_cast<std::size_t>(start + size - aligned));
#if defined(MADV_HUGEPAGE)
    madvise(aligned, size, MADV_HUGEPAGE); // a hint: where the system has no huge pages, small ones do
#endif
    return aligned;
#else
    void* aligned = std::aligned_alloc(size, size);
    if (!aligned)
        throw std::bad_alloc();
    return static_cast<std::byte*>(aligned);
#endif
}

void unmap(std::byte* region, std::size_t size) {
    OPEN_FOR_USE(region, size); // the system may hand the addresses out again, to anyone
#if defined(__linux__)
    munmap(region, size);
#else
    (void)size;
    std::free(region);
#endif
}

} // namespace

BlockArena& BlockArena::entities() {
    static BlockArena& arena = *new BlockArena;
    return arena;
}

BlockArena::~BlockArena() {
    for (std::byte* region : regions)
        unmap(region, regionSize);
}

void* BlockArena::allocate(std::size_t bytes) {
    // Heap blocks have no page header and enter none of the counters. `deallocate` makes the same
    // test on `bytes`, so a different size there could send a block the wrong way.
    if (bytes > largestBlock)
        return ::operator new(bytes);
    const std::size_t size = roundedUp(bytes);
    const std::lock_guard guard(lock);
    // A reference to the list's head, so that `pushFront` and `unlink` change the array entry
    // itself and a fresh page is seen below.
    Page*& withRoom = pagesWithRoom[size / alignment];
    if (!withRoom) {
        Page& fresh = *takePage();
        fresh.blockSize = static_cast<std::uint32_t>(size);
        fresh.carved = headerSize;
        fresh.listed = true;
        pushFront(withRoom, fresh);
    }
    Page& page = *withRoom;
    std::byte* block = nullptr;
    if (page.freeBlocks) {
        block = reinterpret_cast<std::byte*>(page.freeBlocks);
        OPEN_FOR_USE(block, size);
        page.freeBlocks = page.freeBlocks->next;
    } else {
        block = reinterpret_cast<std::byte*>(&page) + page.carved;
        OPEN_FOR_USE(block, size);
        page.carved += static_cast<std::uint32_t>(size);
    }
    ++page.used;
    ++blockCount;
    blockBytes += size;
    // Full pages leave the list, so its first page can always serve a request without a search.
    // With blocks of 16384 bytes, `carved` is 49216 after three, and a fourth would end at 65600,
    // past 65536.
    if (!page.freeBlocks && page.carved + size > pageSize) {
        unlink(withRoom, page);
        page.listed = false;
    }
    return block;
}

void BlockArena::deallocate(void* block, std::size_t bytes) noexcept {
    if (!block)
        return;
    if (bytes > largestBlock) {
        ::operator delete(block);
        return;
    }
    const std::size_t size = roundedUp(bytes);
    const std::lock_guard guard(lock);
    Page& page = *reinterpret_cast<Page*>(startOf(block, pageSize));
    page.freeBlocks = new (block) FreeBlock{page.freeBlocks};
    HIDE_FROM_USE(block, size);
    --page.used;
    --blockCount;
    blockBytes -= size;
    // The page must leave its size's list before `releasePage`, since both lists use the same
    // links.
    if (page.used == 0) {
        if (page.listed)
            unlink(pagesWithRoom[size / alignment], page);
        releasePage(page);
    } else if (!page.listed) {
        page.listed = true;
        pushFront(pagesWithRoom[size / alignment], page);
    }
}

bool BlockArena::owns(const void* block) const {
    const std::lock_guard guard(lock);
    std::byte* const region = startOf(block, regionSize);
    return std::find(regions.begin(), regions.end(), region) != regions.end();
}

std::size_t BlockArena::bytesMapped() const {
    const std::lock_guard guard(lock);
    return regions.size() * regionSize;
}

std::size_t BlockArena::blocksInUse() const {
    const std::lock_guard guard(lock);
    return blockCount;
}

std::size_t BlockArena::bytesInUse() const {
    const std::lock_guard guard(lock);
    return blockBytes;
}

BlockArena::Page* BlockArena::takePage() {
    if (!freePages)
        mapRegion();
    Page& page = *freePages;
    unlink(freePages, page);
    Page& first = *reinterpret_cast<Page*>(startOf(&page, regionSize));
    // The count before the decrement tells whether the region was wholly free; if it was the
    // spare, it is so no longer.
    if (first.freeInRegion-- == pagesPerRegion && spareRegion == &first)
        spareRegion = nullptr;
    return &page;
}

void BlockArena::releasePage(Page& page) {
    page.blockSize = 0;
    page.freeBlocks = nullptr;
    page.carved = 0;
    HIDE_FROM_USE(reinterpret_cast<std::byte*>(&page) + headerSize, pageSize - headerSize);
    pushFront(freePages, page);
    Page& first = *reinterpret_cast<Page*>(startOf(&page, regionSize));
    // A region goes only when all 32 of its pages are free. `page` may be gone after this call, as
    // its header lies in the region.
    if (++first.freeInRegion < pagesPerRegion)
        return;
    if (spareRegion)
        unmapRegion(first);
    else
        spareRegion = &first;
}

void BlockArena::mapRegion() {
    static_assert(sizeof(Page) <= headerSize && headerSize % alignment == 0 && pageSize % alignment == 0);
    // Reserved before mapping, so that `push_back` cannot throw and leak the new region.
    regions.reserve(regions.size() + 1);
    std::byte* const region = mapAligned(regionSize);
    regions.push_back(region);
    // Pushed from the last, so that the pages are taken in the order of their addresses.
    for (std::size_t index = pagesPerRegion; index-- > 0;) {
        std::byte* const start = region + index * pageSize;
        pushFront(freePages, *new (start) Page);
        HIDE_FROM_USE(start + headerSize, pageSize - headerSize);
    }
    // Set after the loop, because constructing the first page's header there resets the count to
    // 0.
    reinterpret_cast<Page*>(region)->freeInRegion = pagesPerRegion;
}

void BlockArena::unmapRegion(Page& first) {
    auto* const region = reinterpret_cast<std::byte*>(&first);
    // Every page must be in `freePages` here. Their links lie in the region, so they are taken out
    // before it is unmapped.
    for (std::size_t index = 0; index < pagesPerRegion; ++index)
        unlink(freePages, *reinterpret_cast<Page*>(region + index * pageSize));
    std::erase(regions, region);
    unmap(region, regionSize);
}

void BlockArena::unlink(Page*& list, Page& page) {
    if (page.previous)
        page.previous->next = page.next;
    else
        list = page.next;
    if (page.next)
        page.next->previous = page.previous;
    page.next = page.previous = nullptr;
}

void BlockArena::pushFront(Page*& list, Page& page) {
    page.previous = nullptr;
    page.next = list;
    if (list)
        list->previous = &page;
    list = &page;
}

} // namespace Engine
