/*
 * Gives approximate roots and lengths, small vector helpers, an integral over a curve and vectors
 * read from text properties. The functions keep no state between calls.
 */
#include "runtime/scene/math_helpers.h"

#include "core/containers/property_block.h"
#include "core/text/parse.h"
#include "core/text/strings.h"
#include "engine/math/curve.h"

#include <algorithm>
#include <bit>

namespace ZuRuntime {
namespace {

// Takes one piece for each axis and ignores further ones: for two axes "1.5;2;9" gives (1.5, 2),
// while "1.5" gives the whole default, not a mix of both.
template <typename Vector>
Vector parseVector(const std::string& text, Vector defaultValue) {
    const auto pieces = split(text, ';');
    Vector vector{};
    for (int axis = 0; axis < Vector::length(); ++axis) {
        const auto index = static_cast<std::size_t>(axis);
        const std::optional<float> value = index < pieces.size() ? tryParseFloat(pieces[index]) : std::nullopt;
        if (!value)
            return defaultValue;
        vector[axis] = *value;
    }
    return vector;
}

} // namespace

float Approximate::Sqrt(float z) {
    // Halving the bits of a float roughly halves its exponent.
    const auto halved = static_cast<std::int32_t>(std::bit_cast<std::uint32_t>(z) - 0x800000u) >> 1;
    // For 4, the bits 0x40800000 less 0x800000 halve to 0x20000000, and adding 0x20000000 gives
    // 0x40000000, which is 2. Zero is answered apart, as its bits would wrap around in the
    // subtraction.
    return z == 0 ? 0 : std::bit_cast<float>(halved + 0x20000000);
}

float Approximate::Sqrt2(float z) {
    // An estimate of the inverse root, refined by one Newton step.
    const auto halved = static_cast<std::uint32_t>(std::bit_cast<std::int32_t>(z) >> 1);
    const auto inverse = std::bit_cast<float>(0x5F375A86u - halved);
    // The bracket corrects the estimate of 1 / sqrt(z), and the last factor `z` turns that into
    // the root itself.
    return z == 0 ? 0 : (z * -0.5f * inverse * inverse + 1.5f) * inverse * z;
}

float Approximate::ApproxMagnitude(Engine::Vec3 vector) {
    constexpr float alpha = 0.9475430250167847f;
    constexpr float beta = 0.39248499274253845f;
    const Engine::Vec3 size = glm::abs(vector);
    return std::max({size.x, size.y, size.z}) * alpha + (std::min(size.x, size.y) + std::min(size.y, size.z)) * beta;
}

bool VectorExtension::isZero(Engine::Vec2 vector) {
    // This is the squared length, so vectors shorter than about 0.0032 count as zero.
    return glm::dot(vector, vector) < 1e-5f;
}

Engine::Vec2 VectorExtension::RotateAroundPivot(Engine::Vec2 point, Engine::Vec2 pivot, float degrees) {
    return pivot + Engine::rotated(point - pivot, degrees);
}

float ZuEngineMath::approxIntegrate(const Engine::Curve& curve, int step) {
    if (curve.isEmpty() || step <= 0)
        return 0;
    const float start = curve.keys().front().time;
    const float width = (curve.duration() - start) / static_cast<float>(step);
    float sum = 0;
    // Each slice is sampled at its middle: keys from 1 to 3 in 4 steps give a width of 0.5 and
    // samples at 1.25, 1.75, 2.25 and 2.75.
    for (int slice = 0; slice < step; ++slice)
        sum += curve.evaluate(start + (static_cast<float>(slice) + 0.5f) * width);
    return width * sum;
}

Engine::Vec2 PropertyListExtension::getVector2(const PropertyList& properties, const std::string& key,
                                               Engine::Vec2 defaultValue) {
    return parseVector(properties.getString(key, ""), defaultValue);
}

Engine::Vec3 PropertyListExtension::getVector3(const PropertyList& properties, const std::string& key,
                                               Engine::Vec3 defaultValue) {
    return parseVector(properties.getString(key, ""), defaultValue);
}

} // namespace ZuRuntime
