#include "engine/render/bitmap.h"

#include <algorithm>

namespace Engine {

Bitmap::Bitmap(int width, int height, Rgba8 fill)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), fill) {}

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
