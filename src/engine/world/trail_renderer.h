#pragma once

#include "engine/render/sprite.h"
#include "engine/world/world_renderer.h"

namespace Engine {

/// A ribbon along the way its object has just come, which narrows and fades towards its end. It starts empty each
/// time it is enabled. A sprite is stretched along it, with its right side at the object.
class TrailRenderer final : public WorldRenderer {
public:
    /// Forgets the way so far, as after a jump.
    void clear() { points.clear(); }

    void draw(DrawList& list, const Affine& localToPixels, const Paint& paint) override;

private:
    struct Point {
        Vec2 position;
        double time;
    };

    void onDisabled() override;
    void onLateFrame() override;
    void buildMesh();

    SpritePtr sprite;
    float duration = 0.2f; ///< how long a piece of it lasts
    float width = 1;       ///< in world units, at the object
    float endWidth = 0;
    Color endColor = Color::white().withAlpha(0);
    std::vector<Point> points; // oldest first
    Mesh mesh;

    ENGINE_FIELDS(WorldRenderer, sprite, duration, width, endWidth, endColor)
};

} // namespace Engine
