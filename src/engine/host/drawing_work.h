#pragma once

#include "engine/render/render_device.h"

namespace Engine {

class DrawList;

/// Adds to `work` what drawing `list` asks of a device: its batches, its vertices and the pixels its triangles fill,
/// with how many of those are of pictures not drawn at their own size and of triangles that are not opaque.
void countDrawing(const DrawList& list, DeviceWork& work);

} // namespace Engine
