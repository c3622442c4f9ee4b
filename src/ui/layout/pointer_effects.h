#pragma once

#include "ui/core/scope.h"

namespace ZuRuntime::UI {

class UIElement;

/// Shows one of its tooltips, chosen by name, at the widget that asks. Any press, or the back key, hides it.
class TooltipController final : public Engine::Component {
public:
    /// The one created last, or null.
    static TooltipController* instance();

    /// Does nothing for an unknown style, or an origin outside any canvas.
    void showTooltip(std::string_view displayStyle, const UIElement& uiElement, const Engine::Component& triggerOrigin);
    void hideTooltip();

    void onCreated() override;
    void onFrame() override;

private:
    void hideAll();

    std::vector<Engine::Handle<ZuScope>> tooltips;
    std::int64_t shownInFrame = -1;

    ENGINE_FIELDS(Engine::Component, tooltips)
};

} // namespace ZuRuntime::UI
