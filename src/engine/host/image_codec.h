#pragma once

#include "engine/render/bitmap.h"

#include <string>
#include <string_view>

namespace Engine {

/// Reads the contents of a PNG or JPEG file, or rasterises an SVG document at its own size (with `VectorPicture`).
/// Throws `FormatException` if they are damaged.
Bitmap decodeImage(std::string_view bytes);
/// The image library's rasteriser of an SVG document at its own size, in a bitmap larger by `margin` pixels to each
/// side, which are left transparent. The game draws its art with `VectorPicture`; this stays as the reference that
/// is held against it, in tests and benchmarks. Any thread may call it, several at once. Throws `FormatException` if
/// the document is damaged.
Bitmap rasteriseSvg(std::string_view document, int margin = 0);

/// The contents of a PNG file.
std::string encodePng(const Bitmap& bitmap);

} // namespace Engine
