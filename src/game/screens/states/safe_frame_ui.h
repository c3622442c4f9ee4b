#pragma once

#include "core/singleton.h"
#include "game/info/namespaces.h"
#include "ui/panels/panel.h"

namespace Kelvo::Marchfall::UI {

/// The frame around the game on screens of an unusual shape. It stays until all who showed it have hidden it.
class SafeFrameUI final : public UIPanelElement, public Singleton<SafeFrameUI> {
public:
    void hidePanel() override {
        showCount = std::max(showCount - 1, 0);
        if (showCount == 0)
            UIPanelElement::hidePanel();
    }

private:
    void onPanelShown(const StateParamPtr&, int) override { ++showCount; }

    int showCount = 0;
};

} // namespace Kelvo::Marchfall::UI
