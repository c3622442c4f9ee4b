#pragma once

#include "core/events/registration.h"
#include "core/singleton.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"

#include <vector>

namespace Engine {

class Graphic;

/// Draws all canvases over the world and answers what lies under a point. Both come from one walk of the hierarchy,
/// so what is hit is always what is seen.
class CanvasSystem final : public Singleton<CanvasSystem>, public View {
public:
    CanvasSystem();
    ~CanvasSystem();

    /// A root canvas is drawn from now on whenever it is enabled.
    void add(Canvas& canvas);

    /// The objects whose hit areas contain the screen point, topmost first.
    std::vector<SceneObject*> objectsAt(Vec2 point);
    /// Whether the object is active, under enabled canvases only and not faded out by a group.
    static bool isShown(const SceneObject& object);

    int viewDepth() const override { return overlayDepth; }
    void drawView(DrawList& list) override;

private:
    struct Item {
        Component* component;
        Graphic* graphic; // null for a bare hit area
        CanvasState state;
    };
    struct HeldText {
        const Item* item;
        Rect bounds;
    };

    void fitCanvases();
    void collectAll();
    void collect(const SceneObject& object, CanvasState state);
    void drawClipped(DrawList& list, std::span<const Item> run);
    void drawHeldTexts(DrawList& list);

    std::vector<Handle<Canvas>> roots; // oldest first
    std::vector<Item> items;           // back to front
    std::vector<HeldText> heldTexts;
    Rect screen;
    Registration fitting;
};

} // namespace Engine
