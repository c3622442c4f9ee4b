#pragma once

#include "core/events/registration.h"
#include "game/screens/widgets/states.h"
#include "ui/elements/state.h"

namespace Kelvo::Marchfall::UI {

/// Active while a preference is true. It never writes the preference: its owner's click does.
class OptionToggleButtonElement : public StateButtonElement<ActiveInactiveState> {
public:
    OptionToggleButtonElement() = default;
    explicit OptionToggleButtonElement(const std::string& optionKey) { setOption(optionKey); }

    void setOption(const std::string& optionKey);
    /// Takes presses only while the option of `optionKey` is on, for a switch whose press does nothing until then.
    void takePressesWhile(const std::string& optionKey);

private:
    Registration reg;
    Registration requiredReg;
};

/// A volume slider from 0 to 100 with a mute button. Moving the slider unmutes.
class OptionVolumeElement : public SliderElement {
public:
    OptionVolumeElement();
    OptionVolumeElement(const std::string& volumeOptionKey, const std::string& muteOptionKey);

    void setOption(const std::string& volumeOptionKey, const std::string& muteOptionKey);
    /// Only shows it; from 0 to 1.
    void setVolume(float volume);

private:
    void showSetting(const std::string& volumeOptionKey, const std::string& muteOptionKey);

    StateControl<ActiveInactiveState>& state = add<StateControl<ActiveInactiveState>>("");
    ButtonElement& muteButton = add<ButtonElement>("");
};

} // namespace Kelvo::Marchfall::UI
