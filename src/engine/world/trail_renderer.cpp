/*
 * Records where the object was drawn in each late frame and turns those places into a ribbon mesh
 * in world space. New points go to the back and old ones drop out by age, so the list stays in the
 * order of time that the mesh building relies on. The mesh is made anew in each draw, since the
 * ages move on even while the object rests.
 */
#include "engine/world/trail_renderer.h"

#include "engine/time.h"

#include <algorithm>

namespace Engine {
namespace {

constexpr float shortestPiece = 0.05f;

/// White, with clear edges that keep the ribbon's own from looking jagged.
SpritePtr plainRibbon() {
    return std::make_shared<Sprite>(Sprite::Definition{
        .size = {64, 16}, .detail = 1, .shapes = R"(<rect y="1" width="63" height="14" rx="5" fill="#fff"/>)"});
}

} // namespace

void TrailRenderer::onDisabled() {
    WorldRenderer::onDisabled();
    clear();
}

void TrailRenderer::onLateFrame() {
    const double now = Time::time();
    std::erase_if(points, [&](const Point& point) { return now - point.time >= duration; });
    const Vec2 position = drawnTransform().origin();
    // At rest the old points run out and a single one takes their place, which is too few to draw.
    if (points.empty() || glm::distance(points.back().position, position) >= shortestPiece)
        points.push_back({position, now});
}

void TrailRenderer::draw(DrawList& list, const Affine& localToPixels, const Paint& paint) {
    if (points.size() < 2)
        return;
    buildMesh();
    const Affine worldToPixels = localToPixels * drawnTransform().inverse();
    if (!sprite)
        sprite = plainRibbon();
    list.draw(mesh, *sprite, worldToPixels, paint);
}

void TrailRenderer::buildMesh() {
    mesh.clear();
    const double now = Time::time();
    // The oldest point sets the span, so that the tail has age 1: with a span of 0.2, a point 0.05
    // old has age 0.25 and takes its colour from the sprite at 0.75. The floor keeps the division
    // from being by zero.
    const double span = std::max(now - points.front().time, 0.001);
    const int last = static_cast<int>(points.size()) - 1;
    for (int i = last; i >= 0; --i) {
        const float age = static_cast<float>((now - points[i].time) / span);
        const Vec2 along =
            normalizedOrZero(points[std::min(i + 1, last)].position - points[std::max(i - 1, 0)].position);
        const Vec2 across = Vec2(-along.y, along.x) * (std::lerp(width, endWidth, age) / 2);
        const Color32 color = lerp(Color::white(), endColor, age).toBytes();
        const int first = static_cast<int>(mesh.vertices.size());
        mesh.vertices.push_back({points[i].position + across, color, {1 - age, 0}});
        mesh.vertices.push_back({points[i].position - across, color, {1 - age, 1}});
        if (i > 0) {
            // These triangles name the two vertices that the next, older point is yet to add, so
            // the oldest point adds none.
            mesh.addTriangle(first, first + 1, first + 2);
            mesh.addTriangle(first + 1, first + 3, first + 2);
        }
    }
}

} // namespace Engine
