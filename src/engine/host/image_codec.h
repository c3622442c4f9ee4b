#pragma once

#include "engine/render/bitmap.h"

#include <string>
#include <string_view>

namespace Engine {

/// Reads the contents of a PNG or JPEG file, or rasterises an SVG document at its own size.
/// Throws `FormatException` if they are damaged.
Bitmap decodeImage(std::string_view bytes);
/// Rasterises an SVG document at its own size. It touches nothing shared, so any thread may call it, several at once.
/// Throws `FormatException` if the document is damaged.
Bitmap rasteriseSvg(std::string_view document);

/// The contents of a PNG file.
std::string encodePng(const Bitmap& bitmap);

} // namespace Engine
