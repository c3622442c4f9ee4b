/*
 * Registers runtime, interface and probe components on the test's engine, and gives tests a way to
 * tie an element to a view: the element's map goes onto the scope of the view's root.
 */
#include "ui/support/ui_test.h"

#include "core/futures/future.h"
#include "engine/scene/component_class.h"
#include "runtime/components.h"
#include "ui/components.h"
#include "ui/core/scope.h"
#include "ui/panels/ui_root.h"
#include "ui/support/probe.h"

namespace ZuRuntime::UI {

UITest::UITest() {
    registerRuntimeComponents(registry());
    registerUIComponents(registry());
    registry().add<Probe>();
}

Engine::SceneObject& UITest::bind(UIElement& element, const std::string& yaml, Engine::SceneObject* parent) {
    Engine::SceneObject& view = instantiate(yaml, parent);
    // The scope is set first, so that the frames run next already see the element's properties.
    view.getOrAddComponent<ZuScope>().setProperty(element.map());
    runFrames();
    return view;
}

void UITest::invoke(const UIElement& element, std::string_view key, std::initializer_list<PropertyValue> args) {
    element.getProperty(key).as<OnElementCallback>().dispatch(nullptr, args);
}

void UITest::loadRoot(const std::string& path) {
    await(UIRoot::instance().loadRoot(path));
}

} // namespace ZuRuntime::UI
