/*
 * Drives the bar over a unit's head and the drawing order of things that stand among the units.
 * The bar passes visibility, fill, order and rarity on to its sprite renderers; the order of
 * standing things comes from their height in the world.
 */
#include "game/battle/feedback/unit_overlays.h"

#include "core/numbers/math.h"
#include "engine/scene/scene_object.h"
#include "engine/world/sprite_renderer.h"

namespace Kelvo::Marchfall::Dungeon {

// The result is kept, so renderers added after the first successful search are not seen. Inactive
// ones are included, or parts hidden at that moment would be left out for good.
const std::vector<Engine::Handle<Engine::SpriteRenderer>>& UnitHealthBar::allRenderers() {
    // Found on first use, since the unit is created, and sets its bar up, before the bar is.
    if (renderers.empty()) {
        const auto found = getComponentsInChildren<Engine::SpriteRenderer>(Engine::Search::IncludeInactive);
        renderers.assign(found.begin(), found.end());
    }
    return renderers;
}

void UnitHealthBar::setEnableRenderer(bool enable) {
    for (const auto& renderer : allRenderers())
        renderer->setVisible(enable);
}

void UnitHealthBar::setFillAmount(float amount) {
    for (const auto& renderer : fillRenderers)
        renderer->setFill(amount);
}

void UnitHealthBar::setSortingLayer(int order) {
    for (const auto& renderer : allRenderers())
        renderer->setSortingOrder(order++);
}

void UnitHealthBar::setRarity(int rarity) {
    for (const auto& [renderer, settings, fallbackSprite] : raritySettings) {
        const auto match = settings.find(rarity);
        if (renderer)
            renderer->setSprite(match == settings.end() ? fallbackSprite : match->second);
    }
}

// Height 1.5 gives -15 and height -2 gives 20, so the lower one is drawn in front. Heights less
// than 0.1 apart can share an order.
int sortingOrderAt(float y) {
    return saturatingCast<int>(y * -10);
}

// Reads the height once; something that moves up or down afterwards keeps its order until this is
// called again.
void SortOrderSetter::setSortOrderWithYPosition() {
    for (const auto& renderer : renderers) {
        renderer->setSortingLayer(Engine::SortingLayer::Unit);
        renderer->setSortingOrder(sortingOrderAt(transform().position().y) + offset);
    }
}

} // namespace Kelvo::Marchfall::Dungeon
