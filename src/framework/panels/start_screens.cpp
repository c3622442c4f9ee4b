/*
 * Points the update screen's button at the link it is shown with, and defines the accessors of
 * both start screens.
 */
#include "framework/panels/start_screens.h"

#include "core/singleton.h"
#include "core/text/strings.h"
#include "engine/device/device.h"

namespace ZuGameEngine {

void AppUpdateConfirmationUI::onPanelShown(const StateParamPtr& stateParam, int prevState) {
    UIPanelElement::onPanelShown(stateParam, prevState);
    const auto* param = dynamic_cast<const Param*>(stateParam.get());
    // A missing parameter or one of another type casts to null; the button is then disabled and
    // loses any earlier action.
    const bool hasUrl = param && !isBlank(param->url);
    okButton.setEnabled(hasUrl);
    okButton.setLeftClick(hasUrl ? Action([url = param->url] { Engine::Device::instance().openUrl(url); }) : Action());
}

ZU_SINGLETON_ACCESSORS(AppUpdateConfirmationUI)

ZU_SINGLETON_ACCESSORS(TitleScreenUI)

} // namespace ZuGameEngine
