/*
 * Turns the short layout properties of an object into the fields of its transform. Anchors and
 * margins are first read from their several spellings into pairs of vectors; `transformFields`
 * then works out pivot, size and position axis by axis, depending on whether the anchors stretch
 * the object along that axis. Fields that equal their usual value are left out of the result.
 */
#include "content/templates/placement.h"

#include <fmt/core.h>

namespace ContentTools {
namespace {

using Engine::Vec2;

// Fractions of the parent, from 0 at the left or bottom to 1 at the right or top. Equal `min` and
// `max` pin an axis to a point; different ones stretch it.
struct Anchors {
    Vec2 min{0.5f};
    Vec2 max{0.5f};
};

struct Margins {
    Vec2 low{};  // left and bottom
    Vec2 high{}; // right and top
};

Anchors readPreset(const ContentNode& node) {
    static constexpr struct {
        std::string_view name;
        float minX, minY, maxX, maxY;
    } presets[] = {
        {"center", .5, .5, .5, .5}, {"top", .5, 1, .5, 1},       {"bottom", .5, 0, .5, 0},
        {"left", 0, .5, 0, .5},     {"right", 1, .5, 1, .5},     {"top-left", 0, 1, 0, 1},
        {"top-right", 1, 1, 1, 1},  {"bottom-left", 0, 0, 0, 0}, {"bottom-right", 1, 0, 1, 0},
        {"fill", 0, 0, 1, 1},       {"fill-x", 0, .5, 1, .5},    {"fill-y", .5, 0, .5, 1},
        {"fill-top", 0, 1, 1, 1},   {"fill-bottom", 0, 0, 1, 0}, {"fill-left", 0, 0, 0, 1},
        {"fill-right", 1, 0, 1, 1},
    };
    std::vector<std::string_view> names;
    for (const auto& preset : presets) {
        if (preset.name == node.asString())
            return {{preset.minX, preset.minY}, {preset.maxX, preset.maxY}};
        names.push_back(preset.name);
    }
    node.fail(fmt::format("there is no anchor '{}'{}", node.asString(), Engine::suggestion(node.asString(), names)));
}

Anchors readAnchors(const ContentNode& node) {
    if (node.isNull())
        return {};
    if (node.isScalar())
        return readPreset(node);
    // Two numbers are a single point, used for both `min` and `max`; four are the minimum's x and
    // y, then the maximum's.
    if (node.items().size() == 2)
        return {node.asVec2(), node.asVec2()};
    float v[4];
    node.readFloats(v);
    return {{v[0], v[1]}, {v[2], v[3]}};
}

Margins readMargins(const ContentNode& node) {
    if (node.isNull())
        return {};
    if (node.isScalar() || node.items().size() == 2)
        return {node.asVec2(), node.asVec2()};
    float v[4];
    node.readFloats(v);
    // Four margins are written as left, top, right, bottom, so [1, 2, 3, 4] gives a `low` of (1,
    // 4) and a `high` of (3, 2).
    return {{v[0], v[3]}, {v[2], v[1]}};
}

Vec2 vectorOr(Vec2 fallback, const ContentNode& node) {
    return node.isNull() ? fallback : node.asVec2();
}

float numberOr(float fallback, const ContentNode& node) {
    return node.isNull() ? fallback : node.asFloat();
}

void setUnless(Vec2 usual, ContentNode& fields, const char* name, Vec2 value) {
    if (value == usual)
        return;
    ContentNode& list = fields.set(name, {});
    for (const float part : {value.x, value.y})
        list.add(ContentNode::scalar(fmt::format("{}", part)));
}

} // namespace

ContentNode transformFields(const ContentNode& properties) {
    const Anchors anchors = readAnchors(properties["anchor"]);
    const Margins margins = readMargins(properties["margin"]);
    Vec2 position = vectorOr({}, properties["pos"]);
    Vec2 size = vectorOr({}, properties["size"]);
    // `width` and `height` each override their part of `size`: a size of [100, 50] with a width of
    // 80 gives 80 by 50.
    size = {numberOr(size.x, properties["width"]), numberOr(size.y, properties["height"])};

    const glm::bvec2 stretches = glm::notEqual(anchors.min, anchors.max);
    // Where an axis is pinned, the pivot defaults to the anchor, so an object at the `top` hangs
    // by its upper edge. A stretched axis takes the middle.
    const Vec2 pivot = vectorOr(glm::mix(anchors.min, Vec2(0.5f), stretches), properties["pivot"]);
    for (int axis = 0; axis < 2; ++axis) {
        if (stretches[axis]) {
            // On a stretched axis the size is relative to the span between the anchors, so margins
            // make it negative, and a written size is replaced. Margins of 10 and 30 give -40;
            // with a pivot of 0.5 the position moves by 10 - 20 = -10.
            size[axis] = -margins.low[axis] - margins.high[axis];
            position[axis] += margins.low[axis] + size[axis] * pivot[axis];
        } else if (anchors.min[axis] == 0) {
            position[axis] += margins.low[axis];
        } else if (anchors.min[axis] == 1) {
            // At the far edge inward is negative: a margin of 20 on the right moves the object by
            // -20. Pinned anywhere but at an edge, an axis ignores its margins.
            position[axis] -= margins.high[axis];
        }
    }

    ContentNode fields;
    setUnless(Vec2(0.5f), fields, "anchorMin", anchors.min);
    setUnless(Vec2(0.5f), fields, "anchorMax", anchors.max);
    setUnless(Vec2(0.5f), fields, "pivot", pivot);
    setUnless(Vec2(0), fields, "position", position);
    setUnless(Vec2(0), fields, "sizeDelta", size);
    setUnless(Vec2(1), fields, "scale", vectorOr(Vec2(1), properties["scale"]));
    if (numberOr(0, properties["rotation"]) != 0)
        fields.set("rotation", properties["rotation"]);
    return fields;
}

} // namespace ContentTools
