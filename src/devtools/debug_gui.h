#pragma once

#include "engine/math/color.h"
#include "engine/math/rect.h"
#include "engine/scene/handle.h"
#include "game/info/namespaces.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {
class Canvas;
class Image;
class SceneObject;
class Text;
} // namespace Engine

namespace Kelvo::Marchfall {

/// How a button of the developer overlay looks. Sizes are in screen pixels.
struct DebugGuiStyle {
    float fontSize = 8;
    Engine::Color textColor{1, 1, 1, 1};
    Engine::Color background{0.12f, 0.12f, 0.14f, 0.86f};

    /// The "button" style of the overlay's skin.
    static DebugGuiStyle button();
};

/// Immediate-mode buttons over everything else, for developer tools. Between `begin` and `end` of a frame the caller
/// asks for each button it wants, at a rectangle in screen pixels from the top left; the answer is whether the button
/// was pressed since it was last asked for. Underneath, one toolkit button stands for each place in the order of the
/// calls, and those not asked for in a frame are hidden, so the overlay is hit and drawn like any other interface.
class DebugGui {
public:
    /// The overlay is a root canvas below `owner`, drawn after every canvas of a lower order.
    DebugGui(Engine::SceneObject& owner, int sortingOrder);
    DebugGui(const DebugGui&) = delete;
    ~DebugGui();

    void begin();
    bool button(const Engine::Rect& pixels, const std::string& label, const DebugGuiStyle& style);
    void end();

    /// The screen's size in pixels.
    static Engine::Vec2 screenSize();

private:
    /// One button's objects and its click listener, defined in the source so that this header needs no token.
    struct Slot;

    Slot& slotAt(std::size_t index);

    Engine::Handle<Engine::SceneObject> root;
    Engine::Handle<Engine::Canvas> canvas;
    std::vector<std::unique_ptr<Slot>> slots; // stable, as each click listener captures its slot
    std::size_t used = 0;
};

} // namespace Kelvo::Marchfall
