#pragma once

#include "engine/math/rect.h"

namespace Engine {

/// A 2D affine map: x' = a x + c y + tx, y' = b x + d y + ty. In `outer * inner`, `inner` applies first.
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    /// Scales, then turns counter-clockwise, then moves.
    static Affine from(Vec2 position, float degrees, Vec2 scale);
    static Affine translation(Vec2 offset) { return {1, 0, 0, 1, offset.x, offset.y}; }
    static Affine scaling(Vec2 scale) { return {scale.x, 0, 0, scale.y, 0, 0}; }

    Vec2 apply(Vec2 point) const { return {a * point.x + c * point.y + tx, b * point.x + d * point.y + ty}; }
    Vec2 applyToVector(Vec2 vector) const { return {a * vector.x + c * vector.y, b * vector.x + d * vector.y}; }
    /// The smallest axis-aligned rectangle around the image of `rect`.
    Rect bounds(const Rect& rect) const;

    Vec2 origin() const { return {tx, ty}; }
    float determinant() const { return a * d - b * c; }
    /// A map that flattens the plane has no inverse; it gets the map of everything to zero.
    Affine inverse() const;

    Affine operator*(const Affine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    bool operator==(const Affine&) const = default;
};

} // namespace Engine
