#include "engine/render/bitmap.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#define ENGINE_BITMAP_MAPS_MEMORY 1
#endif

namespace Engine {
namespace {

/// Bitmaps of at least this many bytes take memory of their own from the system. The heap could hand them a block
/// that it kept from earlier ones, as it does once large blocks have come and gone, and that block would have to be
/// cleared whole, in the frame that makes the bitmap; memory of its own comes zeroed, a page at a time as it is first
/// written, and goes back to the system with the bitmap.
constexpr std::size_t ownMemoryBytes = std::size_t{1} << 20;

} // namespace

static_assert(std::is_trivially_copyable_v<Rgba8> && sizeof(Rgba8) == 4, "pixels are copied and cleared as bytes");

Bitmap::Bitmap(int width, int height, Rgba8 fill) : width_(std::max(width, 0)), height_(std::max(height, 0)) {
    const std::size_t count = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    if (count == 0)
        return;
    pixels_ = allocate(count);
    if (fill != Rgba8{})
        std::fill_n(pixels_.get(), count, fill);
}

void Bitmap::commitMemory() {
    // A write to each page maps it. Reading the byte first, to write it back, would fault twice on memory never used:
    // once to map the system's page of zeros for the read, and again to give the page memory of its own for the write.
    // Adding nothing to a byte in one instruction writes without that read, leaves the pixels as they are, and, being
    // atomic, is not left out for changing nothing.
    constexpr std::size_t pageBytes = 4096;
    auto* const bytes = reinterpret_cast<unsigned char*>(pixels_.get());
    const std::size_t byteCount = pixelCount() * sizeof(Rgba8);
    for (std::size_t at = 0; at < byteCount; at += pageBytes)
        std::atomic_ref(bytes[at]).fetch_or(0, std::memory_order_relaxed);
}

Bitmap::Bitmap(const Bitmap& other) : width_(other.width_), height_(other.height_) {
    const std::size_t count = other.pixelCount();
    if (count == 0)
        return;
    pixels_ = allocate(count);
    std::memcpy(pixels_.get(), other.pixels_.get(), count * sizeof(Rgba8));
}

std::unique_ptr<Rgba8[], Bitmap::Release> Bitmap::allocate(std::size_t count) {
    if (count > std::numeric_limits<std::size_t>::max() / sizeof(Rgba8))
        throw std::bad_alloc();
    const std::size_t bytes = count * sizeof(Rgba8);
#ifdef ENGINE_BITMAP_MAPS_MEMORY
    if (bytes >= ownMemoryBytes) {
        void* const memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED)
            throw std::bad_alloc();
        return {static_cast<Rgba8*>(memory), Release{bytes}};
    }
#endif
    // Zeroed memory is transparent pixels.
    std::unique_ptr<Rgba8[], Release> pixels(static_cast<Rgba8*>(std::calloc(count, sizeof(Rgba8))), Release{0});
    if (!pixels)
        throw std::bad_alloc();
    return pixels;
}

void Bitmap::Release::operator()(Rgba8* pixels) const {
#ifdef ENGINE_BITMAP_MAPS_MEMORY
    if (mappedBytes > 0) {
        munmap(pixels, mappedBytes);
        return;
    }
#endif
    std::free(pixels);
}

Bitmap& Bitmap::operator=(const Bitmap& other) {
    if (this != &other)
        *this = Bitmap(other);
    return *this;
}

void Bitmap::copy(const Bitmap& source, PixelRect area, int x, int y) {
    if (area.isEmpty())
        return;
    for (int row = 0; row < area.height; ++row)
        std::copy_n(&source.at(area.x, area.y + row), area.width, &at(x, y + row));
}

PixelRect intersection(PixelRect a, PixelRect b) {
    const int left = std::max(a.x, b.x);
    const int top = std::max(a.y, b.y);
    return {left, top, std::max(std::min(a.x + a.width, b.x + b.width) - left, 0),
            std::max(std::min(a.y + a.height, b.y + b.height) - top, 0)};
}

PixelRect boundsOf(PixelRect a, PixelRect b) {
    if (a.isEmpty() || b.isEmpty())
        return a.isEmpty() ? b : a;
    const int left = std::min(a.x, b.x);
    const int top = std::min(a.y, b.y);
    return {left, top, std::max(a.x + a.width, b.x + b.width) - left, std::max(a.y + a.height, b.y + b.height) - top};
}

} // namespace Engine
