/*
 * Turns each value change of the slider into a position between 0 and 1 and passes it on, through
 * a subscription made on creation.
 */
#include "ui/layout/zu_slider.h"

#include "core/events/registration.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ZuRuntime::UI {

ZuSlider::ZuSlider() : valueWatch(std::make_unique<Registration>()) {}

ZuSlider::~ZuSlider() = default;

void ZuSlider::onCreated() {
    Engine::Slider::onCreated();
    *valueWatch = onValueChanged().subscribe([this](float value) { onPercentageChanged.fire(percentageOf(value)); });
}

float ZuSlider::percentageOf(float value) const {
    const float range = maxValue() - minValue();
    if (std::abs(range) <= std::numeric_limits<float>::epsilon())
        return 1;
    // In a range from 10 to 30, the value 15 gives 0.25.
    return std::clamp((value - minValue()) / range, 0.0f, 1.0f);
}

} // namespace ZuRuntime::UI
