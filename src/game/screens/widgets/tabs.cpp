/*
 * Sets a tab's text, either fixed or following the language, and mirrors its selection in its
 * state.
 */
#include "game/screens/widgets/tabs.h"

#include "core/text/localization_key.h"
#include "ui/core/property_value_enum.h"

namespace Kelvo::Marchfall::UI {

void TabButtonElement::setText(const std::string& value) {
    // Without this, the next change of language would overwrite the fixed text.
    languageReg = {};
    text.setText(value);
}

void TabButtonElement::setLocalizedText(const LocalizationKey& key) {
    languageReg = localizeProperty(text, BinderProperty::text, key);
}

void TabButtonElement::setSelected(bool value) {
    setCurrentState(activeIf(value));
    // Only becoming selected is passed on to `selectElement`; deselecting just changes the state.
    if (value)
        selectElement();
}

} // namespace Kelvo::Marchfall::UI
