/*
 * Gives the text that names one part of the menu frame, from a switch that matches a flag's exact
 * value.
 */
#include "game/screens/states/overlay_option.h"

#include "core/throw_error.h"

namespace Kelvo::Marchfall::UI {

std::string toStr(OverlayOption::Flag option) {
    switch (option) {
    case OverlayOption::NavigationBar: return "NavigationBar";
    case OverlayOption::MenuBar: return "MenuBar";
    case OverlayOption::Message: return "Message";
    case OverlayOption::SoftCurrency: return "SoftCurrency";
    case OverlayOption::HardCurrency: return "HardCurrency";
    case OverlayOption::CombatPower: return "CombatPower";
    case OverlayOption::CustomCurrencyList: return "CustomCurrencyList";
    // Common, being 1 | 4 | 8 | 16 = 29, equals no case and ends here.
    default: throwError<ArgumentOutOfRangeException>("option");
    }
}

} // namespace Kelvo::Marchfall::UI
