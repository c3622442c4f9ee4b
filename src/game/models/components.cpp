/*
 * Puts the component classes of the animated models, from the studio and its loading camera to the
 * texture binders, into a component registry with a single call.
 */
#include "game/models/components.h"

#include "engine/scene/component_class.h"
#include "engine/scene/transform.h"
#include "engine/ui/graphic.h"
#include "engine/world/camera.h"
#include "engine/world/skeleton_renderer.h"
#include "game/models/animated_model_binders.h"

namespace ZuGameEngine {
inline namespace animatedmodel {

void registerAnimatedModelComponents(Engine::ComponentRegistry& registry) {
    // The classes are passed as template arguments, which is why their headers are included above.
    registry.add<AnimatedModelStudio, LoadingCameraBlits, AnimatedModelController, AnimatedModelFit, ModelAnimator,
                 AnimatedModelBinder, CanvasAnimatedModelTextureBinder, CanvasStaticAnimatedModelTexture,
                 RandomPlaySkeletonGraphicAnimation>();
}

} // namespace animatedmodel
} // namespace ZuGameEngine
