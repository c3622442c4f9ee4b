#pragma once

#include "engine/render/render_device.h"

#include <span>

namespace Engine {

class DrawList;

/// Adds to `work` what drawing `list` asks of a device: its batches, its vertices and the pixels its triangles fill,
/// with how many of those are of pictures not drawn at their own size and of triangles that are not opaque.
void countDrawing(const DrawList& list, DeviceWork& work);
/// Adds to the pixels redrawn in `work` the area of the triangles of `list` within `regions`, drawn again there alone:
/// of those from its `fromTriangle`th on, counted through all its batches.
void countRedrawing(const DrawList& list, std::span<const PixelRect> regions, DeviceWork& work,
                    std::size_t fromTriangle = 0);

} // namespace Engine
