#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>

namespace Engine {

/// A pixel. Its colour is already multiplied by its alpha.
struct Rgba8 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;

    bool operator==(const Rgba8&) const = default;
};

/// A rectangle of whole pixels, from the top left of an image.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;

    bool isEmpty() const { return width <= 0 || height <= 0; }
    bool operator==(const PixelRect&) const = default;
};

PixelRect intersection(PixelRect a, PixelRect b);
/// The smallest rectangle around both.
PixelRect boundsOf(PixelRect a, PixelRect b);

/// Pixels in memory, top row first.
class Bitmap {
public:
    Bitmap() = default;
    /// Transparent pixels cost nothing until they are written: their memory comes zeroed from the system, so a large
    /// page that is filled bit by bit is not cleared all at once.
    Bitmap(int width, int height, Rgba8 fill = {});
    Bitmap(const Bitmap& other);
    Bitmap& operator=(const Bitmap& other);
    Bitmap(Bitmap&&) noexcept = default;
    Bitmap& operator=(Bitmap&&) noexcept = default;
    ~Bitmap() = default;

    int width() const { return width_; }
    int height() const { return height_; }
    PixelRect bounds() const { return {0, 0, width_, height_}; }

    std::span<Rgba8> pixels() { return {pixels_.get(), pixelCount()}; }
    std::span<const Rgba8> pixels() const { return {pixels_.get(), pixelCount()}; }
    Rgba8& at(int x, int y) { return pixels_[offset(x, y)]; }
    const Rgba8& at(int x, int y) const { return pixels_[offset(x, y)]; }

    /// Copies `area` of `source` to (x, y). Both rectangles must lie inside their bitmaps.
    void copy(const Bitmap& source, PixelRect area, int x, int y);

    /// Has the system map all of its memory now, on the calling thread, leaving the pixels as they are: a bitmap made
    /// on a worker and filled whole in one frame would otherwise take each page of its memory in that frame.
    void commitMemory();

private:
    /// Large bitmaps have memory of their own from the system (`mappedBytes` of it), smaller ones from the heap.
    struct Release {
        std::size_t mappedBytes;
        void operator()(Rgba8* pixels) const;
    };
    /// Memory for `count` pixels, transparent; throws `std::bad_alloc` if there is none.
    static std::unique_ptr<Rgba8[], Release> allocate(std::size_t count);

    /// Nothing while the memory has been moved elsewhere.
    std::size_t pixelCount() const {
        return pixels_ ? static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) : 0;
    }
    /// Widened before multiplying, as a large bitmap has more pixels than an `int` counts.
    std::size_t offset(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
    }

    int width_ = 0;
    int height_ = 0;
    std::unique_ptr<Rgba8[], Release> pixels_{nullptr, Release{0}};
};

} // namespace Engine
