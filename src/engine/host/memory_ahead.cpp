#include "engine/host/memory_ahead.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <utility>

#if defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 33)
#include <malloc.h>
// The heap's own figures, which tell whether it is the one that serves the program's blocks.
#define ENGINE_KNOWS_THE_HEAP 1
#endif
#if __has_include(<sys/resource.h>)
#include <sys/resource.h>
#define ENGINE_COUNTS_PAGE_FAULTS 1
#endif

namespace Engine {
namespace {

constexpr std::int64_t pageBytes = 4096;

#ifdef ENGINE_KNOWS_THE_HEAP
/// Blocks of at least this many bytes get memory of their own.
constexpr int ownMemoryBytes = 1 << 20;
/// How much the heap keeps free at the top of each of its arenas before it gives that back to the system. A frame's
/// work takes and frees a megabyte or so at the top of the main thread's (the driver's vertices and its lists of
/// work, our own draw lists): given back after each, every page of it was faulted in anew by the next, some 200
/// faults of 3 us for each frame that draws much, where a few megabytes kept cost nothing. A worker's raster takes as
/// much in its own, which the worker gives back once it has had nothing to do for a while
/// (`giveBackThisThreadsFreeTop`). A texture's memory has a block of its own, or is trimmed from the heap once it is
/// free there.
constexpr int keptAtTop = 4 << 20;
/// What the top of the arena of a thread whose memory does not come and go every frame keeps once it has given back
/// the rest: the heap's own default.
constexpr int keptByOtherThreads = 128 << 10;
/// A block whose freeing has the heap look at the top of its arena, as smaller ones are only put aside.
constexpr std::size_t trimmingBlock = std::size_t{64} << 10;
/// The largest block that the heap can be told to serve itself rather than give memory of its own.
constexpr std::int64_t largestServed = std::int64_t{4} * 1024 * 1024 * std::int64_t{sizeof(long)};
/// Taken beyond the bytes asked for: what a driver adds to a texture's pixels, and room for a few small blocks that
/// the heap may cut from the memory before the large one.
constexpr std::int64_t slack = pageBytes;

/// The heap's settings, which one thread at a time changes.
struct HeapSettings {
    std::mutex mutex;
    bool areUsual = false; ///< those of `giveLargeBlocksMemoryOfTheirOwn`
};

HeapSettings& heapSettings() {
    static HeapSettings settings;
    return settings;
}

/// Sets what `giveLargeBlocksMemoryOfTheirOwn` asks for, with the settings held.
void setUsualSettings() {
    mallopt(M_MMAP_THRESHOLD, ownMemoryBytes);
    mallopt(M_TRIM_THRESHOLD, keptAtTop);
    heapSettings().areUsual = true;
}

/// While it lasts, the heap serves large blocks itself and keeps what is free at its top, rather than give it back;
/// meanwhile no other thread changes the heap's settings.
class HeapServesLargeBlocks {
public:
    HeapServesLargeBlocks() : settings(heapSettings().mutex) {
        heapSettings().areUsual = false;
        mallopt(M_TRIM_THRESHOLD, static_cast<int>(2 * largestServed));
        mallopt(M_MMAP_THRESHOLD, static_cast<int>(largestServed));
    }
    ~HeapServesLargeBlocks() { setUsualSettings(); }
    HeapServesLargeBlocks(const HeapServesLargeBlocks&) = delete;
    HeapServesLargeBlocks& operator=(const HeapServesLargeBlocks&) = delete;

private:
    std::scoped_lock<std::mutex> settings;
};

/// Whether the heap whose settings and figures these are serves the program's blocks, rather than an allocator put in
/// its place (as the sanitizers' is), which heeds none of them: a block taken from it shows in its figures.
bool isHeapInUse() {
    static const bool isInUse = [] {
        constexpr std::size_t probe = std::size_t{64} << 10;
        // Three tries, as another thread that frees blocks meanwhile can hide the probe's bytes in the figures.
        for (int tries = 0; tries < 3; ++tries) {
            const struct mallinfo2 before = mallinfo2();
            void* volatile const block = std::malloc(probe); // not left out as unused
            const struct mallinfo2 after = mallinfo2();
            std::free(block);
            if (block && after.uordblks + after.hblkhd >= before.uordblks + before.hblkhd + probe)
                return true;
        }
        return false;
    }();
    return isInUse;
}
#else
constexpr std::int64_t slack = 0;
#endif

} // namespace

bool heapTakesSettings() {
#ifdef ENGINE_KNOWS_THE_HEAP
    return isHeapInUse();
#else
    return false;
#endif
}

void giveLargeBlocksMemoryOfTheirOwn() {
#ifdef ENGINE_KNOWS_THE_HEAP
    if (!isHeapInUse())
        return;
    const std::scoped_lock settings(heapSettings().mutex);
    setUsualSettings();
#endif
}

void giveBackThisThreadsFreeTop() {
#ifdef ENGINE_KNOWS_THE_HEAP
    // Not while a large block is made in the heap, whose memory must stay: that is waited for. Nor does one thread
    // change the settings while another gives back its top, so that several workers that run out of work at once each
    // give theirs back, rather than all but one keep it.
    HeapSettings& heap = heapSettings();
    const std::scoped_lock settings(heap.mutex);
    if (!heap.areUsual)
        return;
    // The heap keeps less for the moment that the block is freed, and so gives back the rest of the top of the arena
    // that the block came from, the calling thread's. The main thread's own arena may give back its top too, if it
    // frees such a block in that moment; its next frames then fault that memory in again.
    mallopt(M_TRIM_THRESHOLD, keptByOtherThreads);
    void* volatile const block = std::malloc(trimmingBlock); // not left out as unused
    std::free(block);
    mallopt(M_TRIM_THRESHOLD, keptAtTop);
#endif
}

void trimHeap() {
#ifdef ENGINE_KNOWS_THE_HEAP
    if (isHeapInUse())
        malloc_trim(0);
#endif
}

std::int64_t heapFreeBytes() {
#ifdef ENGINE_KNOWS_THE_HEAP
    return isHeapInUse() ? static_cast<std::int64_t>(mallinfo2().fordblks) : 0;
#else
    return 0;
#endif
}

std::int64_t pageFaultsSoFar() {
#ifdef ENGINE_COUNTS_PAGE_FAULTS
    rusage usage{};
    return getrusage(RUSAGE_SELF, &usage) == 0 ? static_cast<std::int64_t>(usage.ru_minflt) : 0;
#else
    return 0;
#endif
}

bool MemoryAhead::canHold(std::int64_t bytes) {
#ifdef ENGINE_KNOWS_THE_HEAP
    return bytes >= ownMemoryBytes && bytes + slack <= largestServed && isHeapInUse();
#else
    (void)bytes;
    return false;
#endif
}

MemoryAhead::MemoryAhead(std::int64_t bytes) : bytes_(bytes) {
#ifdef ENGINE_KNOWS_THE_HEAP
    if (!canHold(bytes))
        return;
    // Where the heap would put a block of that size now, which is where it will put the driver's as the memory is
    // handed over: the free block that fits best.
    const HeapServesLargeBlocks heap;
    memory = static_cast<std::byte*>(std::malloc(static_cast<std::size_t>(bytes + slack)));
#endif
}

MemoryAhead::~MemoryAhead() {
    release();
}

MemoryAhead::MemoryAhead(MemoryAhead&& other) noexcept
    : bytes_(std::exchange(other.bytes_, 0)), memory(std::exchange(other.memory, nullptr)),
      touched(std::exchange(other.touched, 0)) {}

MemoryAhead& MemoryAhead::operator=(MemoryAhead&& other) noexcept {
    if (this != &other) {
        release();
        bytes_ = std::exchange(other.bytes_, 0);
        memory = std::exchange(other.memory, nullptr);
        touched = std::exchange(other.touched, 0);
    }
    return *this;
}

std::int64_t MemoryAhead::pageCount() const {
    if (!memory)
        return 0;
    // The pages that the block reaches into, which need not start at a page's start.
    const auto start = reinterpret_cast<std::uintptr_t>(memory);
    const std::uintptr_t firstPage = start - start % pageBytes;
    return static_cast<std::int64_t>((start + static_cast<std::uintptr_t>(bytes_ + slack) - firstPage + pageBytes - 1) /
                                     pageBytes);
}

bool MemoryAhead::touch(std::int64_t pages) {
    const std::int64_t until = std::min(pageCount(), touched + std::max<std::int64_t>(pages, 0));
    // The first page may start before the block does: its part of the block is written at the block's start.
    const auto misalignment = static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(memory) % pageBytes);
    for (; touched < until; ++touched) {
        // A write maps the page, where a read would only map the system's page of zeros; through a volatile pointer
        // it is not left out for writing what is there.
        const std::int64_t offset = touched == 0 ? 0 : touched * pageBytes - misalignment;
        auto* const byte = static_cast<volatile std::byte*>(memory + offset);
        *byte = std::byte{0};
    }
    return isReady();
}

void MemoryAhead::handOver(const std::function<void()>& allocating) {
#ifdef ENGINE_KNOWS_THE_HEAP
    if (memory) {
        const HeapServesLargeBlocks heap;
        release();
        allocating();
        return;
    }
#endif
    release();
    allocating();
}

void MemoryAhead::release() {
    std::free(std::exchange(memory, nullptr));
    touched = 0;
    bytes_ = 0;
}

} // namespace Engine
