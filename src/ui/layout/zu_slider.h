#pragma once

#include "core/events/smart_event.h"
#include "engine/ui/widgets.h"
#include "ui/namespaces.h"

#include <memory>

namespace ZuRuntime::UI {

/// A slider that also tells how far along its range it stands, from 0 at the minimum to 1 at the maximum. A range of
/// no width counts as full.
class ZuSlider : public Engine::Slider {
public:
    SmartEvent<float> onPercentageChanged;

    ZuSlider();
    ~ZuSlider() override;

    void onCreated() override;
    /// Of `value`, for the slider's range.
    float percentageOf(float value) const;

private:
    /// Ends with the slider, so it may capture `this`. By pointer, so that this header needs only the token's name.
    std::unique_ptr<Registration> valueWatch;
};

} // namespace ZuRuntime::UI
