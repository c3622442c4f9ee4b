/*
 * Puts bound views under a real canvas, so that a test can work them by pointer and look at the
 * picture they make.
 */
#include "ui/support/view_test.h"

#include "engine/host/image_codec.h"
#include "engine/scene/component_class.h"
#include "engine/scene/scene_object.h"
#include "ui/components.h"
#include "ui/core/scope.h"

#include <fstream>

namespace ZuRuntime::UI {

ViewTest::ViewTest() {
    registerUIComponents(registry());
}

Engine::SceneObject& ViewTest::bind(UIElement& element, const std::string& yaml) {
    Engine::SceneObject& view = instantiate(yaml, &canvas());
    view.getOrAddComponent<ZuScope>().setProperty(element.map());
    runFrames(3);
    return view;
}

void ViewTest::keepScreenshot(const std::string& name) {
    // The stream creates the file but not its folder, so the folder has to exist beforehand.
    if (const char* folder = std::getenv("SCREENSHOTS"))
        std::ofstream(std::string(folder) + "/" + name + ".png", std::ios::binary) << Engine::encodePng(screenshot());
}

} // namespace ZuRuntime::UI
