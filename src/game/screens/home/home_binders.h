#pragma once

#include "game/info/namespaces.h"
#include "ui/binders/button_binder.h"
#include "ui/lists/image_progress.h"

namespace Kelvo::Marchfall::UI {

/// The stage pips of the home screen: each pip stands for `divideFactor` stages.
class HomeUIStageProgressBinder final : public CanvasActiveInactiveImageProgressBinder {
protected:
    void changeCurrent(std::int64_t value) override;
    void changeMax(std::int64_t value) override;

private:
    int divideFactor = 5;

    ENGINE_FIELDS(CanvasActiveInactiveImageProgressBinder, divideFactor)
};

/// A slider that shows the stages of the world by "min", "max" and "current".
class HomeUIStageSliderBinder final : public CanvasSliderBinder {
protected:
    void monitorProperties() override;

private:
    void setRange(std::optional<std::int64_t> min, std::optional<std::int64_t> max, std::optional<std::int64_t> value);

    ENGINE_FIELDS(CanvasSliderBinder)
};

} // namespace Kelvo::Marchfall::UI
