#pragma once

#include "engine/render/bitmap.h"

#include <string>
#include <string_view>

namespace Engine {

/// Reads the contents of a PNG or JPEG file, or rasterises an SVG document at its own size.
/// Throws `FormatException` if they are damaged.
Bitmap decodeImage(std::string_view bytes);
/// Rasterises an SVG document at its own size, in a bitmap larger by `margin` pixels to each side, which are left
/// transparent for the caller to fill: one bitmap where a copy with room around it would take a second as large. It
/// touches nothing shared, so any thread may call it, several at once. Throws `FormatException` if the document is
/// damaged.
Bitmap rasteriseSvg(std::string_view document, int margin = 0);

/// The contents of a PNG file.
std::string encodePng(const Bitmap& bitmap);

} // namespace Engine
