#pragma once

#include "engine/support/canvas_test.h"
#include "ui/core/element.h"

namespace ZuRuntime::UI {

/// Works bound views through real pointer events.
class ViewTest : public Engine::CanvasTest {
protected:
    ViewTest();

    /// Shows a view written in place under the canvas, bound to `element`.
    Engine::SceneObject& bind(UIElement& element, const std::string& yaml);
    /// Saves NAME.png in the folder that the variable SCREENSHOTS names, if it is set.
    void keepScreenshot(const std::string& name);
};

} // namespace ZuRuntime::UI
