#pragma once

#include "engine/math/color.h"
#include "engine/math/rect.h"

#include <vector>

namespace Engine {

class Sprite;

struct Vertex {
    Vec2 position{};
    Color32 color;
    Vec2 uv{}; ///< (0, 0) is the top left of the sprite or texture shown, (1, 1) its bottom right
};

/// Triangles in some object's own space, y up. They do not depend on where a sprite's pixels are kept, so a mesh
/// stays good for as long as the shape does.
struct Mesh {
    std::vector<Vertex> vertices;
    std::vector<int> indices;

    bool isEmpty() const { return indices.empty(); }
    void clear();

    void addTriangle(int a, int b, int c);
    /// Adds four vertices: bottom left, top left, top right, bottom right.
    void addQuad(const Rect& rect, Color32 color, Vec2 uvTopLeft = {0, 0}, Vec2 uvBottomRight = {1, 1});
    /// Stretches the sprite's middle over `rect`. Its borders are drawn `borderScale` units to the art pixel, or
    /// smaller where they would not fit.
    void addSliced(const Sprite& sprite, const Rect& rect, Color32 color, float borderScale = 1,
                   bool fillCenter = true);
    /// Repeats a whole picture of `tileSize` over `rect`, from the bottom left.
    void addTiled(Vec2 tileSize, const Rect& rect, Color32 color);
};

} // namespace Engine
