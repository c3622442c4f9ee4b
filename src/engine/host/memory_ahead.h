#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace Engine {

/// Whether the program's blocks come from a heap that can be told how to serve large blocks and asked what it holds;
/// not where another allocator stands in for it, as under the sanitizers. Where it cannot, the functions below do
/// nothing, or tell 0, and `MemoryAhead` holds no block.
bool heapTakesSettings();

/// Has the heap give blocks of a megabyte or more memory of their own, which goes back to the system as each is freed:
/// a driver that draws without a card takes its textures from the heap, which would otherwise keep their memory after
/// them. What is free at the top of an arena stays up to a few megabytes, as each frame takes and frees about as much
/// there again. Where the heap cannot be told so, nothing changes.
void giveLargeBlocksMemoryOfTheirOwn();

/// Gives back to the system what is free at the top of the calling thread's arena of the heap, past a little, where
/// `giveLargeBlocksMemoryOfTheirOwn` has the heap keep a few megabytes: for a thread whose memory does not come and go
/// every frame, such as a worker that has run out of work. Takes a few microseconds, or waits while a large block is
/// made in the heap (`MemoryAhead`) or another thread gives back its own; any thread.
void giveBackThisThreadsFreeTop();

/// Gives the memory that the heap holds free back to the system, as after a large block handed over by `MemoryAhead`
/// has been freed: unlike memory of its own, it stays with the heap otherwise. Takes a millisecond or two.
void trimHeap();

/// The bytes that the heap holds in free blocks, in all its arenas, whether their memory has gone back to the system
/// or not; 0 where that is not known. Takes as long as going through the heap's lists of free blocks.
std::int64_t heapFreeBytes();

/// The faults that the process has taken so far on pages of memory that it had not used yet; 0 where that is not known.
std::int64_t pageFaultsSoFar();

/// Memory for a large block that a driver is about to take from the heap, such as a new texture's, faulted in ahead a
/// part at a time. A driver that draws without a card clears a new texture's memory as it makes it, and memory that is
/// new to the process costs it a fault for each page (some 4,000 of 3 us for a texture of 2048 by 2048, more than a
/// frame lasts), where clearing memory already mapped takes a tenth of that. So the memory is taken from the heap and
/// each page written once, over the room of several frames; then it goes back to the heap just as the driver asks for
/// a block of its size, which the heap hands it, as no other free block fits as well. If the heap hands it another all
/// the same, it only takes as long as it would have.
class MemoryAhead {
public:
    /// Whether the heap can serve blocks of that many bytes so, rather than give each memory of its own.
    static bool canHold(std::int64_t bytes);

    /// For a block of `bytes`, which `canHold`; nothing is faulted in yet.
    explicit MemoryAhead(std::int64_t bytes);
    ~MemoryAhead();
    MemoryAhead(MemoryAhead&& other) noexcept;
    MemoryAhead& operator=(MemoryAhead&& other) noexcept;
    MemoryAhead(const MemoryAhead&) = delete;
    MemoryAhead& operator=(const MemoryAhead&) = delete;

    /// The bytes of the block that it was made for; 0 once handed over.
    std::int64_t bytes() const { return bytes_; }
    /// Faults in up to `pages` more of its pages, of 4 KB; true once all are.
    bool touch(std::int64_t pages);
    bool isReady() const { return memory && touched >= pageCount(); }
    std::int64_t pagesLeft() const { return memory ? pageCount() - touched : 0; }
    std::int64_t touchedPages() const { return touched; }
    /// Where the memory is, for a test to see who took it; null once handed over, or if the heap had none.
    const std::byte* data() const { return memory; }
    /// Gives the memory back to the heap and calls `allocating` while the heap serves a block of its size from the
    /// heap rather than from memory of its own, so that the block that `allocating` takes is this memory.
    void handOver(const std::function<void()>& allocating);

private:
    std::int64_t pageCount() const;
    void release();

    std::int64_t bytes_ = 0;
    std::byte* memory = nullptr;
    std::int64_t touched = 0; ///< of its pages, from the first
};

} // namespace Engine
