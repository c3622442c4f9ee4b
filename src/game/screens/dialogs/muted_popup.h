#pragma once

#include "game/info/namespaces.h"
#include "ui/core/element.h"
#include "ui/panels/animated_popup.h"

namespace Kelvo::Marchfall::UI {

/// A popup of the battle that the battle asks while its screens are hidden behind another screen. Muted, it still runs
/// its request and answers as when it is seen, so the battle keeps its pace, but its canvas is off and it leaves the
/// popup stack as soon as it is shown, out of reach of the back key.
template <class Popup>
class MutedPopup : public Popup {
public:
    void setMute(bool muted) {
        isMuted = muted;
        this->setProperty(BinderProperty::canvasEnable, !muted);
    }
    bool muted() const { return isMuted; }

protected:
    void onPanelShown(const StateParamPtr& stateParam, int prevState) override {
        Popup::onPanelShown(stateParam, prevState);
        isSessionMuted = isMuted;
        if (isSessionMuted)
            this->popSelf();
    }
    /// The hide that every answer goes through.
    void _hidePanel() override {
        Popup::_hidePanel();
        isSessionMuted = false;
    }
    bool shouldPopSelf() const override { return !isSessionMuted; }

    bool isMuted = false;
    bool isSessionMuted = false;
};

} // namespace Kelvo::Marchfall::UI
