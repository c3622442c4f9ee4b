#pragma once

#include "engine/math/vector.h"
#include "runtime/namespaces.h"

#include <optional>
#include <string>

namespace ZuEngine {
class PropertyList;
}
namespace Engine {
class Curve;
}

namespace ZuRuntime {

/// A component field that a template may leave unset.
template <typename T>
using ZuNullable = std::optional<T>;

/// Rough and quick.
namespace Approximate {
float Sqrt(float z);
/// Within a fifth of a percent.
float Sqrt2(float z);
float ApproxMagnitude(Engine::Vec3 vector);
} // namespace Approximate

namespace VectorExtension {
bool isZero(Engine::Vec2 vector);
Engine::Vec2 RotateAroundPivot(Engine::Vec2 point, Engine::Vec2 pivot, float degrees);
} // namespace VectorExtension

namespace ZuEngineMath {

/// Carries `value` from the range [a1, b1] to [a2, b2], and answers its distance from `a2`.
template <typename V>
V remap(V value, V a1, V b1, V a2, V b2) {
    return (value - a1) / (b1 - a1) * (b2 - a2);
}

/// `t` is not clamped.
template <typename V>
V lerp(V a, V b, float t) {
    return a + (b - a) * t;
}

/// The area under the curve between its first and last key, from `step` slices.
float approxIntegrate(const Engine::Curve& curve, int step);

} // namespace ZuEngineMath

/// Vectors are written "1.5;2". A missing key or a malformed value gives the default.
namespace PropertyListExtension {
Engine::Vec2 getVector2(const PropertyList& properties, const std::string& key, Engine::Vec2 defaultValue);
Engine::Vec3 getVector3(const PropertyList& properties, const std::string& key, Engine::Vec3 defaultValue);
} // namespace PropertyListExtension

} // namespace ZuRuntime
