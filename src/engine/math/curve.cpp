/*
 * Computes easing shapes and evaluates keyed curves with them. A curve keeps its keys sorted by
 * time; evaluate() finds the two around the given time and blends their values by the later key's
 * ease.
 */
#include "engine/math/curve.h"

#include "engine/math/vector.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

float cube(float t) {
    return t * t * t;
}

float backIn(float t) {
    constexpr float overshoot = 1.70158f;
    // Dips below 0 before it rises: at 0.5 the result is about -0.088.
    return t * t * ((overshoot + 1) * t - overshoot);
}

/// A fall and three ever lower rebounds, each a parabola of the same width.
float bounceOut(float t) {
    const float x = t * 2.75f;
    const auto arc = [x](float apex, float height) { return (x - apex) * (x - apex) + height; };
    // Neighbouring arcs meet at height 1, at x = 1, 2 and 2.5, and the last ends there at 2.75, so
    // there are no jumps.
    return x < 1 ? arc(0, 0) : x < 2 ? arc(1.5f, 0.75f) : x < 2.5f ? arc(2.25f, 0.9375f) : arc(2.625f, 0.984375f);
}

} // namespace

float ease(Ease shape, float t) {
    // Pins both ends exactly. Step needs this to reach 1 at all, and OutElastic's formula would
    // end slightly above it.
    if (t <= 0 || t >= 1)
        return clamp01(t);
    const float rest = 1 - t;
    switch (shape) {
    case Ease::Linear: return t;
    case Ease::Step: return 0;
    case Ease::In: return t * t;
    case Ease::Out: return 1 - rest * rest;
    case Ease::InOut: return t * t * (3 - 2 * t);
    case Ease::InCubic: return cube(t);
    case Ease::OutCubic: return 1 - cube(rest);
    case Ease::InOutCubic: return t < 0.5f ? 4 * cube(t) : 1 - 4 * cube(rest);
    case Ease::InBack: return backIn(t);
    case Ease::OutBack: return 1 - backIn(rest);
    case Ease::OutElastic: return 1 - std::exp2(-10 * t) * std::cos(t * 20 * pi / 3);
    case Ease::OutBounce: return bounceOut(t);
    }
    return t;
}

std::optional<Ease> parseEase(std::string_view name) {
    // The index found is cast to Ease, so the names must keep the order of the enum.
    static constexpr std::string_view names[] = {"linear", "step",    "in",         "out",
                                                 "inOut",  "inCubic", "outCubic",   "inOutCubic",
                                                 "inBack", "outBack", "outElastic", "outBounce"};
    const auto found = std::find(std::begin(names), std::end(names), name);
    return found == std::end(names) ? std::nullopt : std::optional(static_cast<Ease>(found - names));
}

Curve::Curve(std::vector<Key> keys) : keys_(std::move(keys)) {
    // Stable, so keys of equal time keep their given order and the last of them sets the value
    // from that time on.
    std::stable_sort(keys_.begin(), keys_.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

Curve Curve::constant(float value) {
    return Curve({Key{0, value}});
}

Curve Curve::between(float from, float to, Ease shape) {
    return Curve({Key{0, from}, Key{1, to, shape}});
}

float Curve::evaluate(float time) const {
    if (keys_.empty())
        return 0;
    // Strictly later, so the interval blended below is never empty.
    const auto next = std::find_if(keys_.begin(), keys_.end(), [time](const Key& key) { return key.time > time; });
    if (next == keys_.begin())
        return next->value;
    const Key& previous = next[-1];
    if (next == keys_.end())
        return previous.value;
    // With linear keys of value 10 at time 0 and 20 at time 2, time 0.5 is a quarter of the way
    // and gives 12.5.
    return glm::mix(previous.value, next->value, ease(next->ease, inverseLerp(previous.time, next->time, time)));
}

} // namespace Engine
