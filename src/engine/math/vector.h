#pragma once

#include "engine/namespaces.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace Engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Vec2i = glm::ivec2;

inline constexpr float pi = 3.14159265358979f;
inline constexpr float degreesToRadians = pi / 180;
inline constexpr float radiansToDegrees = 180 / pi;

constexpr float clamp01(float value) {
    return value < 0 ? 0 : value > 1 ? 1 : value;
}

/// Where `value` lies between `from` (0) and `to` (1), clamped; 0 when the two are equal.
constexpr float inverseLerp(float from, float to, float value) {
    return from == to ? 0 : clamp01((value - from) / (to - from));
}

/// `vector` turned counter-clockwise.
Vec2 rotated(Vec2 vector, float degrees);

/// The counter-clockwise angle from the x axis, in (-180, 180].
float angleOf(Vec2 direction);

/// The unit vector of the same direction, or zero for a vector too short to have one.
Vec2 normalizedOrZero(Vec2 vector);

/// Steps towards `target` by at most `maxStep`, never past it.
float moveTowards(float current, float target, float maxStep);
Vec2 moveTowards(Vec2 current, Vec2 target, float maxStep);

} // namespace Engine
