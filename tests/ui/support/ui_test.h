#pragma once

#include "runtime/support/runtime_test.h"
#include "ui/core/element.h"

namespace ZuRuntime::UI {

/// An engine with the interface's components registered.
class UITest : public RuntimeTest {
protected:
    UITest();

    /// Instantiates a view written in place, binds `element` to its root and runs a frame, so its binders have started.
    Engine::SceneObject& bind(UIElement& element, const std::string& yaml, Engine::SceneObject* parent = nullptr);
    /// Calls one of the element's callbacks as a binder would.
    static void invoke(const UIElement& element, std::string_view key, std::initializer_list<PropertyValue> args = {});
    /// Loads the interface's root canvas of that path, as the game does, and waits for it.
    void loadRoot(const std::string& path);
};

} // namespace ZuRuntime::UI
