/*
 * Runs a text writer once, then hands it to the language manager, whose token goes back to the
 * caller.
 */
#include "game/screens/widgets/cell.h"

#include "core/events/registration.h"
#include "core/text/localization_key.h"
#include "runtime/language/language_manager.h"

namespace Kelvo::Marchfall::UI {

Registration localizeWith(std::function<void()> write) {
    write();
    return LanguageManager::instance().registerOnLanguageChange(std::move(write));
}

Registration localizeProperty(UIElement& element, std::string_view property, LocalizationKey text) {
    // The property name is copied, but the element is held by reference, so the token must not
    // outlive it.
    return localizeWith([&element, property = std::string(property), text = std::move(text)] {
        element.setProperty(property, text.toStringOrEmpty());
    });
}

} // namespace Kelvo::Marchfall::UI
