#pragma once

#include "core/events/registration.h"
#include "core/events/smart_event.h"
#include "engine/ui/widgets.h"
#include "ui/namespaces.h"

namespace ZuRuntime::UI {

/// A slider that also tells how far along its range it stands, from 0 at the minimum to 1 at the maximum. A range of
/// no width counts as full.
class ZuSlider : public Engine::Slider {
public:
    SmartEvent<float> onPercentageChanged;

    void onCreated() override;
    /// Of `value`, for the slider's range.
    float percentageOf(float value) const;

private:
    Registration valueWatch; // ends with the slider, so it may capture `this`
};

} // namespace ZuRuntime::UI
