/*
 * Registers the toolkit's component classes with the given registry, grouped as canvas parts,
 * graphics, layout, controls and animation. It keeps no state, and a further class has to be added
 * to one of these lists to be registered here.
 */
#include "engine/ui/toolkit_components.h"

#include "engine/scene/component_class.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/animation.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout_groups.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"

namespace Engine {

void registerToolkitComponents(ComponentRegistry& registry) {
    registry.add<Canvas, CanvasScaler, CanvasGroup, RectMask>();
    registry.add<Image, RawImage, HitArea, Text, Gradient>();
    registry.add<LayoutElement, RowLayout, ColumnLayout, GridLayout, ContentFitter, AspectFitter>();
    registry.add<Selectable, Button, Toggle, ToggleGroup, Slider, Scrollbar, ScrollRect, InputField, Dropdown>();
    registry.add<Animation>();
}

} // namespace Engine
