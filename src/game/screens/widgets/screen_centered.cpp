/*
 * Sets the world position anew in each late frame, and leaves it alone while no canvas is above
 * the object.
 */
#include "game/screens/widgets/screen_centered.h"

#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"

namespace Kelvo::Marchfall::UI {

void ScreenCentered::onLateFrame() {
    if (auto* canvas = sceneObject().getComponentInParent<Engine::Canvas>())
        transform().setPosition(canvas->root().rectTransform().worldBounds().center());
}

} // namespace Kelvo::Marchfall::UI
