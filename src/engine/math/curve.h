#pragma once

#include "engine/namespaces.h"

#include <optional>
#include <string_view>
#include <vector>

namespace Engine {

/// The shape of a movement from 0 to 1.
enum class Ease { Linear, Step, In, Out, InOut, InCubic, OutCubic, InOutCubic, InBack, OutBack, OutElastic, OutBounce };

/// `t` is clamped to [0, 1]; the result may overshoot.
float ease(Ease shape, float t);

/// By the name used in content: "linear", "step", "in", "out", "inOut", "outBack" and so on.
std::optional<Ease> parseEase(std::string_view name);

/// A value over time, through keys. Before the first key and after the last it is constant; without keys it is 0.
class Curve {
public:
    struct Key {
        float time = 0;
        float value = 0;
        Ease ease = Ease::Linear; ///< How the value arrives at this key from the one before.

        bool operator==(const Key&) const = default;
    };

    Curve() = default;
    explicit Curve(std::vector<Key> keys);
    static Curve constant(float value);
    /// From `from` at time 0 to `to` at time 1.
    static Curve between(float from, float to, Ease shape = Ease::Linear);

    float evaluate(float time) const;
    /// The time of the last key.
    float duration() const { return keys_.empty() ? 0 : keys_.back().time; }
    bool isEmpty() const { return keys_.empty(); }
    const std::vector<Key>& keys() const { return keys_; }

    bool operator==(const Curve&) const = default;

private:
    std::vector<Key> keys_; // in order of time
};

} // namespace Engine
