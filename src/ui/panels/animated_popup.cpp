#include "ui/panels/animated_popup.h"

namespace ZuRuntime::UI {

void AnimatedPopupPanelElement::onPanelShown(const StateParamPtr& stateParam, int prevState) {
    PopupAnimation::onPanelShown(stateParam, prevState);
    playAnimation(ANIM_SHOW_PANEL);
}

void AnimatedPopupPanelElement::hidePanel() {
    beginHide();
}

} // namespace ZuRuntime::UI
