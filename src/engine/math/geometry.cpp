/*
 * Implements the vector, rectangle and affine operations of the math headers. Rotating a vector
 * goes through Affine::from, so both follow one sign convention. Degenerate input (a vector too
 * short to normalize, disjoint rectangles, a singular matrix) gives a zero result.
 */
#include "engine/math/affine.h"

#include <algorithm>
#include <cmath>

namespace Engine {

Vec2 rotated(Vec2 vector, float degrees) {
    return Affine::from({}, degrees, {1, 1}).applyToVector(vector);
}

float angleOf(Vec2 direction) {
    return std::atan2(direction.y, direction.x) * radiansToDegrees;
}

Vec2 normalizedOrZero(Vec2 vector) {
    const float length = glm::length(vector);
    return length > 1e-5f ? vector / length : Vec2();
}

float moveTowards(float current, float target, float maxStep) {
    const float gap = target - current;
    return std::abs(gap) <= maxStep ? target : current + (gap < 0 ? -maxStep : maxStep);
}

Vec2 moveTowards(Vec2 current, Vec2 target, float maxStep) {
    const Vec2 gap = target - current;
    const float distance = glm::length(gap);
    // The test for 0 keeps a negative `maxStep` from dividing by a zero distance. From (0, 0) to
    // (3, 4) with step 2, the distance is 5 and the result (1.2, 1.6).
    return distance == 0 || distance <= maxStep ? target : current + gap / distance * maxStep;
}

Rect Rect::intersection(const Rect& other) const {
    const Vec2 low = glm::max(min(), other.min());
    // Raising the upper corner to `low` prevents negative sizes: x ranges 0..2 and 5..7 give 5..5,
    // width 0.
    return fromMinMax(low, glm::max(low, glm::min(max(), other.max())));
}

Rect Rect::united(const Rect& other) const {
    return fromMinMax(glm::min(min(), other.min()), glm::max(max(), other.max()));
}

Affine Affine::from(Vec2 position, float degrees, Vec2 scale) {
    if (degrees == 0)
        return {scale.x, 0, 0, scale.y, position.x, position.y};
    const float sine = std::sin(degrees * degreesToRadians);
    const float cosine = std::cos(degrees * degreesToRadians);
    return {cosine * scale.x, sine * scale.x, -sine * scale.y, cosine * scale.y, position.x, position.y};
}

Rect Affine::bounds(const Rect& rect) const {
    const Vec2 corner = apply(rect.min());
    const Vec2 across = applyToVector({rect.width, 0});
    const Vec2 up = applyToVector({0, rect.height});
    // Only negative parts of the edge vectors move the lowest corner. A 2 by 1 rectangle at the
    // origin turned by 90 degrees has edges (0, 2) and (-1, 0), so low is (-1, 0) and size (1, 2).
    const Vec2 low = corner + glm::min(across, 0.f) + glm::min(up, 0.f);
    const Vec2 size = glm::abs(across) + glm::abs(up);
    return {low.x, low.y, size.x, size.y};
}

Affine Affine::inverse() const {
    const float det = determinant();
    if (det == 0)
        return {0, 0, 0, 0, 0, 0};
    return {d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
}

} // namespace Engine
