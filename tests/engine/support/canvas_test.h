#pragma once

#include "engine/render/bitmap.h"
#include "engine/support/engine_test.h"

namespace Engine {

/// Works a canvas through the host's raw input, as a player would. Every gesture runs the frames it needs.
class CanvasTest : public EngineTest {
protected:
    /// The root canvas, made on first use.
    SceneObject& canvas();
    /// An instance of a template under the canvas, laid out.
    SceneObject& show(const std::string& yaml);
    /// The object of that name under the canvas; throws when there is none.
    SceneObject& object(std::string_view name);
    template <class T>
    T& get(std::string_view name) {
        return *Handle<T>(object(name).getComponent<T>());
    }
    /// On screen.
    Rect boundsOf(std::string_view name) { return object(name).rectTransform().worldBounds(); }

    void pointer(HostEvent::Kind kind, Vec2 position, int pointerId = 0);
    void tap(Vec2 position);
    void tap(std::string_view name) { tap(boundsOf(name).center()); }
    /// Presses and moves, one step a frame, without letting go.
    void pull(Vec2 from, Vec2 to, int steps = 10);
    void drag(Vec2 from, Vec2 to, int steps = 10);
    void pressKey(Key key, bool control = false);
    void type(const std::string& text);

    Bitmap screenshot();

private:
    Handle<SceneObject> canvas_;
};

} // namespace Engine
