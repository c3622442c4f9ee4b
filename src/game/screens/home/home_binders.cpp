/*
 * Feeds the home screen's stage display from bound properties: one binder scales stage numbers
 * down to pips, the other passes them to a slider.
 */
#include "game/screens/home/home_binders.h"

#include "core/log.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/widgets.h"

namespace Kelvo::Marchfall::UI {

// Whole division, so a pip counts only once complete: with a factor of 5, stage 23 gives 4. A
// factor of 0 or less passes the value through undivided.
void HomeUIStageProgressBinder::changeCurrent(std::int64_t value) {
    CanvasActiveInactiveImageProgressBinder::changeCurrent(divideFactor > 0 ? value / divideFactor : value);
}

void HomeUIStageProgressBinder::changeMax(std::int64_t value) {
    CanvasActiveInactiveImageProgressBinder::changeMax(divideFactor > 0 ? value / divideFactor : value);
}

void HomeUIStageSliderBinder::monitorProperties() {
    CanvasSliderBinder::monitorProperties();
    monitorProperty("min", [this](std::int64_t value) { setRange(value, std::nullopt, std::nullopt); });
    monitorProperty("max", [this](std::int64_t value) { setRange(std::nullopt, value, std::nullopt); });
    monitorProperty("current", [this](std::int64_t value) { setRange(std::nullopt, std::nullopt, value); });
}

// Each property arrives by itself, so an empty argument means that this part of the slider stays
// as it is.
void HomeUIStageSliderBinder::setRange(std::optional<std::int64_t> min, std::optional<std::int64_t> max,
                                       std::optional<std::int64_t> value) {
    if (!mySlider) {
        LogUtil::logError("Slider missing on " + sceneObject().name());
        return;
    }
    if (min)
        mySlider->setMinValue(static_cast<float>(*min));
    if (max)
        mySlider->setMaxValue(static_cast<float>(*max));
    if (value)
        mySlider->setValue(static_cast<float>(*value));
}

} // namespace Kelvo::Marchfall::UI
