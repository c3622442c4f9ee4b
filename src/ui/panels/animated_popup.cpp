/*
 * Ties showing and hiding to their clips, and logs a repeated hide.
 */
#include "ui/panels/animated_popup.h"

#include "core/log.h"

namespace ZuRuntime::UI {

void logPopupHiddenTwice(std::string_view panelPath) {
    LogUtil::logError("Popup stack is this but panel is already hidden: " + std::string(panelPath));
}

void AnimatedPopupPanelElement::onPanelShown(const StateParamPtr& stateParam, int prevState) {
    // Goes first because it clears the hidden flag, under which playAnimation drops this clip.
    PopupAnimation::onPanelShown(stateParam, prevState);
    playAnimation(ANIM_SHOW_PANEL);
}

void AnimatedPopupPanelElement::hidePanel() {
    beginHide();
}

} // namespace ZuRuntime::UI
