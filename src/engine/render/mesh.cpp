/*
 * Builds the triangles of rectangular pictures: plain, stretched between borders, or repeated.
 * Each shape is appended to the same two lists, so several can gather in one mesh until it is
 * cleared. The sliced and tiled shapes cut their rectangle into cells and pass each on as a quad,
 * whose indices count from the vertices already there.
 */
#include "engine/render/mesh.h"

#include "engine/render/sprite.h"

#include <algorithm>
#include <array>

namespace Engine {
namespace {

constexpr float mostTilesPerAxis = 256;

/// The largest scale, up to `wanted`, at which `borders` fit into `length`.
float fittingScale(float wanted, float borders, float length) {
    // Borders of 20 wanted at scale 1 in a length of 10 give 0.5.
    return borders * wanted > length ? std::max(length, 0.0f) / borders : wanted;
}

} // namespace

void Mesh::clear() {
    vertices.clear();
    indices.clear();
}

void Mesh::addTriangle(int a, int b, int c) {
    indices.insert(indices.end(), {a, b, c});
}

void Mesh::addQuad(const Rect& rect, Color32 color, Vec2 uvTopLeft, Vec2 uvBottomRight) {
    const int first = static_cast<int>(vertices.size());
    // Positions grow upwards but v grows downwards, so the bottom corners take the larger v.
    vertices.insert(vertices.end(), {{rect.min(), color, {uvTopLeft.x, uvBottomRight.y}},
                                     {{rect.x, rect.yMax()}, color, uvTopLeft},
                                     {rect.max(), color, {uvBottomRight.x, uvTopLeft.y}},
                                     {{rect.xMax(), rect.y}, color, uvBottomRight}});
    indices.insert(indices.end(), {first, first + 1, first + 2, first + 2, first + 3, first});
}

void Mesh::addSliced(const Sprite& sprite, const Rect& rect, Color32 color, float borderScale, bool fillCenter) {
    const Border& border = sprite.border();
    // One scale for both axes keeps round corners round.
    const float scale = std::min(fittingScale(borderScale, border.left + border.right, rect.width),
                                 fittingScale(borderScale, border.top + border.bottom, rect.height));
    // Only the cuts in the rectangle are scaled; those in the sprite stay at its full borders.
    const std::array x{rect.x, rect.x + border.left * scale, rect.xMax() - border.right * scale, rect.xMax()};
    const std::array y{rect.y, rect.y + border.bottom * scale, rect.yMax() - border.top * scale, rect.yMax()};
    const std::array u{0.0f, border.left / sprite.size().x, 1 - border.right / sprite.size().x, 1.0f};
    const std::array v{1.0f, 1 - border.bottom / sprite.size().y, border.top / sprite.size().y, 0.0f};

    // The middle comes last on each axis, so that the first quad is one that is not stretched.
    for (const std::size_t row : {0, 2, 1}) {
        for (const std::size_t column : {0, 2, 1}) {
            const Rect cell = Rect::fromMinMax({x[column], y[row]}, {x[column + 1], y[row + 1]});
            // Borders shrunk to fit leave no middle between them, and such a cell adds nothing.
            if (!cell.isEmpty() && (fillCenter || row != 1 || column != 1))
                addQuad(cell, color, {u[column], v[row + 1]}, {u[column + 1], v[row]});
        }
    }
}

void Mesh::addTiled(Vec2 tileSize, const Rect& rect, Color32 color) {
    if (rect.isEmpty())
        return;
    // Tiles too small for the limit are enlarged: 1024 units in tiles of 2 become 256 tiles of 4.
    const Vec2 tile = glm::max(tileSize, rect.size() / mostTilesPerAxis);
    const Vec2i count(glm::ceil(rect.size() / tile));
    for (int row = 0; row < count.y; ++row) {
        for (int column = 0; column < count.x; ++column) {
            const Vec2 from = rect.min() + Vec2(column, row) * tile;
            const Vec2 to = glm::min(rect.min() + Vec2(column + 1, row + 1) * tile, rect.max());
            // The last tile is cut, not squeezed: 25 units in tiles of 10 end with one showing 0.5
            // of its width. A cut top row keeps the picture's bottom.
            const Vec2 shown = (to - from) / tile;
            addQuad(Rect::fromMinMax(from, to), color, {0, 1 - shown.y}, {shown.x, 1});
        }
    }
}

} // namespace Engine
