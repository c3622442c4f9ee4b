#pragma once

#include "engine/render/draw_list.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Playtest {

/// How a device takes the texels of a triangle (`DrawList::uniformRuns`).
enum class Sampling : std::uint8_t {
    Filtered,
    Nearest,
    /// The nearest texel, drawn without blending.
    NearestOpaque,
};

/// One triangle as a device is given it, with all that decides the pixels it fills: its batch's texture, clip and
/// opacity, how its texels are taken, and its corners' places, colours (which also tell an additive blend, as it has
/// no alpha) and texture coordinates, in the order given.
struct ShownTriangle {
    const Engine::Texture* texture = nullptr;
    Engine::PixelRect clip;
    bool isOpaque = false;
    Sampling sampling = Sampling::Filtered;
    std::array<Engine::DrawVertex, 3> corners{};
    /// Where the first corner is in the list's vertices, to tell what drew it.
    int vertex = 0;
};

/// The triangles that a device is given for the list, in the order it draws them: those hidden under a cover of the
/// whole target, or left out around a smaller one, are not among them.
std::vector<ShownTriangle> shownTriangles(const Engine::DrawList& list);

/// Where two drawings of one target first differ in what a device is given, counted from their ends: the vertex in
/// `afresh` of its triangle there (where the copy has more triangles, of the first of those that follow them), if it
/// has one.
struct DrawingDifference {
    std::optional<int> vertex;
    std::string what;
    /// Whether either triangle there draws from a render texture, as a view that shows a picture of what it drew in
    /// an earlier frame does in place of its own triangles.
    bool isOfPicture = false;
};
/// How two drawings compare. A triangle that the copy draws within a larger clip, and otherwise alike, is no
/// difference in the picture: the drawing from scratch cut the clip around a cover drawn after it, opaque over what it
/// left out, that the copy did not cut around. That fills more pixels for the same picture; such triangles are counted,
/// and the first of them from the ends told by its vertex in `afresh`.
struct DrawingComparison {
    std::optional<DrawingDifference> difference;
    int cutLess = 0;
    std::optional<int> firstCutLess;
};
DrawingComparison compareDrawings(const Engine::DrawList& copied, const Engine::DrawList& afresh);

} // namespace Playtest
