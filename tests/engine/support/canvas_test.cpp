/*
 * Turns gestures into raw input events for the windowless host and runs the frames in which the
 * canvas takes them in. Each pointer event gets a frame of its own, so a press, its moves and its
 * release are seen one after another. Objects are looked up by name under a single canvas, which
 * the first use creates.
 */
#include "engine/support/canvas_test.h"

#include "core/throw_error.h"
#include "engine/render/renderer.h"
#include "engine/scene/component_class.h"
#include "engine/ui/canvas.h"

namespace Engine {

using enum HostEvent::Kind;

SceneObject& CanvasTest::canvas() {
    if (!canvas_) {
        canvas_ = &SceneObject::create("Canvas");
        canvas_->addComponent<Canvas>();
    }
    return *canvas_;
}

SceneObject& CanvasTest::show(const std::string& yaml) {
    SceneObject& root = instantiate(yaml, &canvas());
    runFrames();
    return root;
}

SceneObject& CanvasTest::object(std::string_view name) {
    if (SceneObject* found = canvas().findDescendant(name))
        return *found;
    throwError<KeyNotFoundException>("No object named " + std::string(name));
}

void CanvasTest::pointer(HostEvent::Kind kind, Vec2 position, int pointerId) {
    host().inject({.kind = kind, .position = position, .pointerId = pointerId});
    runFrames();
}

void CanvasTest::tap(Vec2 position) {
    pointer(PointerDown, position);
    pointer(PointerUp, position);
}

void CanvasTest::pull(Vec2 from, Vec2 to, int steps) {
    pointer(PointerDown, from);
    // Starts at 1 because the press already stands at `from`, and ends exactly on `to`: from 0 to
    // 100 in 10 steps moves to 10, 20 and on to 100.
    for (int step = 1; step <= steps; ++step)
        pointer(PointerMove, glm::mix(from, to, float(step) / float(steps)));
}

void CanvasTest::drag(Vec2 from, Vec2 to, int steps) {
    pull(from, to, steps);
    pointer(PointerUp, to);
}

void CanvasTest::pressKey(Key key, bool control) {
    // Both events go into the same frame, unlike the press and release of a tap.
    host().inject({.kind = KeyDown, .key = key, .control = control});
    host().inject({.kind = KeyUp, .key = key});
    runFrames();
}

void CanvasTest::type(const std::string& text) {
    host().inject({.kind = HostEvent::Kind::Text, .text = text});
    runFrames();
}

Bitmap CanvasTest::screenshot() {
    Application::instance().drawNow();
    return Renderer::instance().screenshot(host().screenSize().x, host().screenSize().y);
}

} // namespace Engine
