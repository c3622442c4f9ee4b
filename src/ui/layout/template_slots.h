#pragma once

#include "ui/core/element.h"

// Places in a screen where one of several large views is shown, with an element of its own. Write the view first and
// the sub-property second: changing the view unbinds what was bound.

namespace ZuRuntime {
class TemplatePreloadTicket;
}

namespace ZuRuntime::UI {

class TemplateSlotElement : public UIElement {
public:
    /// The root of the tree that the view shows; null for none.
    void setSubProperty(const UIElement* property) {
        setProperty(BinderProperty::subProperty, property ? property->map() : nullptr);
    }
};

/// Shows the one instance of a preload ticket. The view keeps it for the next ticket of that path.
class TemplatePreloadElement : public TemplateSlotElement {
public:
    /// Null shows nothing.
    void setTicket(std::shared_ptr<TemplatePreloadTicket> ticket) {
        setProperty(BinderProperty::templateTicket, std::move(ticket));
    }
};

/// Shows a pooled copy of the template at a path.
class ReusableTemplateElement : public TemplateSlotElement {
public:
    void setAssetPath(const std::string& assetPath) { setProperty(BinderProperty::assetPath, assetPath); }
};

} // namespace ZuRuntime::UI
