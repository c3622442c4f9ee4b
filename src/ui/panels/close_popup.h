#pragma once

#include "ui/panels/panel.h"

#include <algorithm>

namespace ZuRuntime::UI {

/// Whether the singleton popup lies on the stack of popups: made, shown, and not on its way out, so that one more hide
/// would not be a second.
template <class Popup>
bool isPopupUp() {
    if (!Popup::hasInstance())
        return false;
    const auto& stack = PopupPanelElement::popupUIStack();
    return std::ranges::find(stack, &Popup::instance()) != stack.end();
}

/// Hides the singleton popup if it is up, as the screen or popup that opened it goes away.
template <class Popup>
void closePopupIfUp() {
    if (isPopupUp<Popup>())
        Popup::instance().hidePanel();
}

/// Hides the singleton popup if it is up in front of `opener`, which it then belongs to: a popup shared by many, such
/// as a hint, that came over the one now going away.
template <class Popup>
void closePopupIfOver(const PopupPanelElement& opener) {
    if (!Popup::hasInstance())
        return;
    const auto& stack = PopupPanelElement::popupUIStack();
    const auto below = std::ranges::find(stack, &opener);
    if (below != stack.end() && std::find(below, stack.end(), &Popup::instance()) != stack.end())
        Popup::instance().hidePanel();
}

} // namespace ZuRuntime::UI
