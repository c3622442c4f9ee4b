#pragma once

#include "engine/render/bitmap.h"

#include <string>
#include <string_view>

namespace Engine {

/// Reads the contents of a PNG or JPEG file, or rasterises an SVG document at its own size.
/// Throws `FormatException` if they are damaged.
Bitmap decodeImage(std::string_view bytes);

/// The contents of a PNG file.
std::string encodePng(const Bitmap& bitmap);

} // namespace Engine
