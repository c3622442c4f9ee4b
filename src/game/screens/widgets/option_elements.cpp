/*
 * Binds toggles and volume sliders to preferences held by `OptionsController`. A toggle reads its
 * preference once and then follows it through a registration that it owns. The volume element
 * holds no such watch: its mute button and slider write the preferences and then call
 * `showSetting` to bring the display in line, so a change made elsewhere does not reach it by
 * itself.
 */
#include "game/screens/widgets/option_elements.h"

#include "core/numbers/math.h"
#include "core/observable/collections.h"
#include "core/text/format.h"
#include "framework/options/options_controller.h"
#include "ui/core/property_value_enum.h"

namespace Kelvo::Marchfall::UI {

namespace {
constexpr float sliderMax = 100;
}

void OptionToggleButtonElement::setOption(const std::string& optionKey) {
    const auto show = [this, optionKey] {
        setCurrentState(activeIf(OptionsController::instance().getPreferenceBool(optionKey)));
    };
    // The key is captured by value because the callback outlives this call. Assigning `reg` also
    // ends the watch on an earlier option.
    reg = OptionsController::instance().preferences()->monitor(optionKey, show);
    show();
}

void OptionToggleButtonElement::takePressesWhile(const std::string& optionKey) {
    const auto follow = [this, optionKey] {
        setInteractable(OptionsController::instance().getPreferenceBool(optionKey));
    };
    // Kept apart from `reg`, so the option shown and the option required can be changed
    // independently.
    requiredReg = OptionsController::instance().preferences()->monitor(optionKey, follow);
    follow();
}

OptionVolumeElement::OptionVolumeElement() {
    setMinMax(0, sliderMax);
}

OptionVolumeElement::OptionVolumeElement(const std::string& volumeOptionKey, const std::string& muteOptionKey)
    : OptionVolumeElement() {
    setOption(volumeOptionKey, muteOptionKey);
}

void OptionVolumeElement::setOption(const std::string& volumeOptionKey, const std::string& muteOptionKey) {
    showSetting(volumeOptionKey, muteOptionKey);
    muteButton.setLeftClick([=, this] {
        auto& options = OptionsController::instance();
        options.setPreference(muteOptionKey, !options.getPreferenceBool(muteOptionKey));
        showSetting(volumeOptionKey, muteOptionKey);
    });
    onSliderChanged = [=, this](float value) {
        auto& options = OptionsController::instance();
        // The slider runs to 100 but the preference holds a share: 45 is stored as 0.45, which
        // `setVolume` turns back into 45.
        options.setPreference(volumeOptionKey, clamp01(value / sliderMax));
        // Must come before `showSetting`, which would put the slider back to 0 while the mute
        // preference is still on.
        if (options.getPreferenceBool(muteOptionKey))
            options.setPreference(muteOptionKey, false);
        showSetting(volumeOptionKey, muteOptionKey);
    };
}

void OptionVolumeElement::setVolume(float volume) {
    setSliderValue(volume * sliderMax);
    setProperty("volume", formatNumber(volume * sliderMax, "N0"));
}

void OptionVolumeElement::showSetting(const std::string& volumeOptionKey, const std::string& muteOptionKey) {
    const auto& options = OptionsController::instance();
    const bool isMuted = options.getPreferenceBool(muteOptionKey);
    state.setCurrentState(activeIf(!isMuted));
    // Muting shows 0 without touching the stored volume, so unmuting brings the former value back.
    setVolume(isMuted ? 0 : clamp01(options.getPreferenceFloat(volumeOptionKey)));
}

} // namespace Kelvo::Marchfall::UI
