#pragma once

#include "engine/math/vector.h"

namespace Engine {

/// An axis-aligned rectangle, given by its lowest corner and its size.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    static Rect fromMinMax(Vec2 min, Vec2 max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }
    static Rect fromCenter(Vec2 center, Vec2 size) {
        return {center.x - size.x / 2, center.y - size.y / 2, size.x, size.y};
    }

    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {xMax(), yMax()}; }
    Vec2 size() const { return {width, height}; }
    Vec2 center() const { return {x + width / 2, y + height / 2}; }
    bool isEmpty() const { return width <= 0 || height <= 0; }

    bool contains(Vec2 point) const { return point.x >= x && point.x < xMax() && point.y >= y && point.y < yMax(); }
    bool overlaps(const Rect& o) const { return o.xMax() > x && o.x < xMax() && o.yMax() > y && o.y < yMax(); }
    /// The common area, of size zero when there is none.
    Rect intersection(const Rect& other) const;
    /// The smallest rectangle around both.
    Rect united(const Rect& other) const;

    bool operator==(const Rect&) const = default;
};

} // namespace Engine
